// The time run's table: the columns of the help table, each row filled from the frame record.
#include "app/export/csv.h"

#include "app/export/table.h"

namespace {
const Layout& time_layout() {
    static const Layout layout = layout_of(time_columns());
    return layout;
}
}  // namespace

const char* csv_header() {
    static char header[1024] = "";
    if (header[0] == '\0') table_header(time_columns(), header, sizeof header);
    return header;
}

int csv_format_row(const FrameRecord& rec, char* buf, std::size_t size, int run) {
    if (rec.analysis == nullptr) return -1;
    TableRow row;
    time_row(rec, run, row);
    return table_format(time_layout(), row, buf, size);
}

bool csv_write_header(std::FILE* f) { return table_write_header(f, time_columns()); }

bool csv_write_row(std::FILE* f, const FrameRecord& rec, int run) {
    if (rec.analysis == nullptr) return false;
    TableRow row;
    time_row(rec, run, row);
    return table_write_row(f, time_layout(), row);
}
