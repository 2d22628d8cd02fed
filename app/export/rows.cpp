// Formatting the panel transcript: one CSV line per drawn row, the text always quoted.
#include "app/export/rows.h"

namespace {
// A row's text has at most 199 characters, each doubled at worst by quoting.
constexpr std::size_t LINE_BYTES = 2 * ROW_CHARS + 64;
}  // namespace

const char* rows_header() { return "frame,row,y,colour,text"; }

int rows_format(long frame, const PanelRow& row, char* buf, std::size_t size) {
    if (buf == nullptr || size == 0) return -1;
    const int head = std::snprintf(buf, size, "%ld,%d,%d,%d,\"", frame, row.row, row.y, row.colour);
    if (head < 0 || static_cast<std::size_t>(head) >= size) return -1;
    std::size_t len = static_cast<std::size_t>(head);
    for (const char* p = row.text; *p != '\0'; ++p) {
        const int need = *p == '"' ? 2 : 1;
        if (len + static_cast<std::size_t>(need) + 2 > size) return -1;
        if (*p == '"') buf[len++] = '"';
        buf[len++] = *p;
    }
    if (len + 2 > size) return -1;
    buf[len++] = '"';
    buf[len] = '\0';
    return static_cast<int>(len);
}

bool rows_write_header(std::FILE* f) {
    return std::fprintf(f, "%s\n", rows_header()) > 0;
}

bool rows_write_frame(std::FILE* f, const FrameRecord& rec) {
    char buf[LINE_BYTES];
    for (int i = 0; i < rec.row_count; ++i) {
        const int n = rows_format(rec.frame, rec.rows[i], buf, sizeof buf);
        if (n < 0) return false;
        buf[n] = '\n';
        const std::size_t total = static_cast<std::size_t>(n) + 1;
        if (std::fwrite(buf, 1, total, f) != total) return false;
    }
    return true;
}
