// Visible forms of console bytes and the row rewritten in place.
#include "platform/terminal_echo.h"

#include <cstring>

// Turns bytes into text the terminal shows instead of obeying, and keeps the newest CELLS bytes of
// a row, already in that form, so its end can be redrawn.
int visible_form(unsigned char b, char out[VISIBLE_MAX]) {
    if ((b >= 0x20 && b < 0x7F) || b == '\n' || b == '\r') {
        out[0] = static_cast<char>(b);
        return 1;
    }
    if (b < 0x20 || b == 0x7F) {
        out[0] = '^';
        out[1] = static_cast<char>(b ^ 0x40);  // 27 gives '[', 12 'L', 127 '?'
        return 2;
    }
    static const char HEX[] = "0123456789ABCDEF";
    out[0] = '<';
    out[1] = HEX[b >> 4];
    out[2] = HEX[b & 15];
    out[3] = '>';
    return 4;
}

void EditRow::append(const char* visible, int n) {
    if (n <= 0) return;
    if (n >= CELLS) {
        std::memcpy(cells, visible + n - CELLS, CELLS);
    } else {
        const int kept = len < CELLS ? len : CELLS;
        // With 510 kept and 5 new, drop is 3: 507 old cells slide forward and the new ones fill
        // 507 to 511.
        const int drop = kept + n > CELLS ? kept + n - CELLS : 0;
        std::memmove(cells, cells + drop, static_cast<std::size_t>(kept - drop));
        std::memcpy(cells + kept - drop, visible, static_cast<std::size_t>(n));
    }
    // Counts past CELLS, as callers compare it with the width; the cap prevents int overflow.
    len = len > 0x3fffffff - n ? 0x3fffffff : len + n;
}

int EditRow::tail(int count, const char*& start) const {
    const int kept = len < CELLS ? len : CELLS;
    if (count > kept) count = kept;
    if (count < 0) count = 0;
    // Points into cells, so the next append changes what it shows.
    start = cells + kept - count;
    return count;
}
