// The 80x25 text console emulator: the cells, the cursor and the few control bytes it obeys.
#include "platform/text_screen.h"

#include <cstring>

namespace {
// Columns of a row up to its last non-blank.
int used_width(const char* row) {
    int n = TextScreen::W;
    while (n > 0 && row[n - 1] == ' ') --n;
    return n;
}

// Column 1 of the next row; from the last row the screen scrolls up by one.
void new_line(TextScreen& s) {
    s.cx = 1;
    if (s.cy < TextScreen::H) {
        ++s.cy;
        return;
    }
    std::memmove(s.cells[0], s.cells[1], sizeof s.cells - sizeof s.cells[0]);
    std::memset(s.cells[TextScreen::H - 1], ' ', sizeof s.cells[0]);
}

// One more cell of the row rewritten in place: written on while the row fits W - 1 cells
// (the last column stays free, as on the terminal), else the row shows its last W - 1 cells.
void edit_cell(TextScreen& s, char ch) {
    constexpr int KEEP = TextScreen::W - 1;
    if (s.edit_kept < KEEP) {
        s.edit_tail[s.edit_kept++] = ch;
    } else {
        std::memmove(s.edit_tail, s.edit_tail + 1, KEEP - 1);
        s.edit_tail[KEEP - 1] = ch;
    }
    if (s.edit_len < TextScreen::W) ++s.edit_len;
    char* row = s.cells[s.cy - 1];
    if (s.edit_len < TextScreen::W) {
        row[s.edit_len - 1] = ch;
        s.cx = s.edit_len + 1;
        return;
    }
    std::memcpy(row, s.edit_tail, KEEP);
    row[KEEP] = ' ';
    s.cx = TextScreen::W;
}
}  // namespace

void TextScreen::clear() {
    std::memset(cells, ' ', sizeof cells);
    cx = 1;
    cy = 1;
    editing = false;
}

void TextScreen::write(const char* text, int len) {
    if (text == nullptr) return;
    for (int i = 0; i < len; ++i) {
        const char ch = text[i];
        if (editing && ch != '\n' && ch != '\r') {
            edit_cell(*this, ch);
            continue;
        }
        editing = false;
        if (ch == '\n') {
            new_line(*this);
        } else if (ch == '\r') {
            cx = 1;
        } else if (ch == '\b') {
            if (cx > 1) --cx;
        } else {
            if (cx > W) new_line(*this);
            cells[cy - 1][cx - 1] = ch;
            ++cx;
        }
    }
}

void TextScreen::go_to(int x, int y) {
    if (x < 1 || x > W || y < 1 || y > H) return;
    cx = x;
    cy = y;
    editing = false;
}

void TextScreen::delete_line() {
    const int row = cy - 1;
    std::memmove(cells[row], cells[row + 1], static_cast<std::size_t>(H - 1 - row) * sizeof cells[0]);
    std::memset(cells[H - 1], ' ', sizeof cells[0]);
    // The row is rewritten from here on; the cells left of the cursor (those of the row that
    // moved up) count as its start.
    editing = true;
    edit_len = 0;
    edit_kept = 0;
    const int start = cx - 1;
    cx = 1;
    for (int c = 0; c < start; ++c) edit_cell(*this, cells[row][c]);
}

std::size_t TextScreen::text(char* out, std::size_t size) const {
    int last_row = -1;
    for (int r = 0; r < H; ++r)
        if (used_width(cells[r]) > 0) last_row = r;
    std::size_t len = 0;
    auto put = [&](char c) {
        if (len + 1 < size) out[len] = c;
        ++len;
    };
    for (int r = 0; r <= last_row; ++r) {
        const int n = used_width(cells[r]);
        for (int c = 0; c < n; ++c) put(cells[r][c]);
        if (r < last_row) put('\n');
    }
    if (size > 0) out[len < size ? len : size - 1] = '\0';
    return len;
}

int TextScreen::row_text(int y, char* out, std::size_t size) const {
    if (size == 0) return 0;
    out[0] = '\0';
    if (y < 1 || y > H) return 0;
    int n = used_width(cells[y - 1]);
    if (static_cast<std::size_t>(n) >= size) n = static_cast<int>(size - 1);
    std::memcpy(out, cells[y - 1], static_cast<std::size_t>(n));
    out[n] = '\0';
    return n;
}
