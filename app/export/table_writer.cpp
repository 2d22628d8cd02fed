// A table's rows formatted a chunk at a time on the encoder pool and written in their order.
#include "app/export/table_writer.h"

#include <algorithm>
#include <cerrno>

namespace {
// Rows per chunk: enough that handing a chunk to a thread costs little beside formatting it.
constexpr int CHUNK_ROWS = 256;
// The chunks in flight per encoder: one formatted while the caller fills another.
constexpr int CHUNKS_PER_JOB = 2;
}  // namespace

TableWriter::~TableWriter() { pool_.stop(); }

void TableWriter::open(std::FILE* f, const Layout& layout, int jobs) {
    f_ = f;
    layout_ = &layout;
    jobs = std::max(jobs, 1);
    chunks_.assign(static_cast<std::size_t>(jobs * CHUNKS_PER_JOB), Chunk{});
    for (Chunk& c : chunks_) {
        c.rows.resize(CHUNK_ROWS);
        c.text.resize(CHUNK_ROWS * TABLE_ROW_BYTES);
    }
    // A pool that could not start its threads formats on the caller.
    pool_.start(jobs, static_cast<int>(chunks_.size()), &TableWriter::format, this);
    filling_ = -1;
    ok_ = true;
}

void TableWriter::format(void* ctx, int slot, int /*worker*/) {
    TableWriter& self = *static_cast<TableWriter*>(ctx);
    Chunk& c = self.chunks_[static_cast<std::size_t>(slot)];
    char* out = c.text.data();
    long length = 0;
    for (int i = 0; i < c.count; ++i) {
        const int n = table_format(*self.layout_, c.rows[static_cast<std::size_t>(i)], out + length, TABLE_ROW_BYTES);
        if (n < 0) {
            length = -1;
            break;
        }
        length += n;
        out[length++] = '\n';
    }
    c.length = length;
}

bool TableWriter::write_oldest(bool wait) {
    const int slot = pool_.oldest_done(wait);
    if (slot < 0) return false;
    const Chunk& c = chunks_[static_cast<std::size_t>(slot)];
    if (ok_ && c.length < 0) {
        errno = 0;
        ok_ = false;
    }
    const auto n = static_cast<std::size_t>(c.length);
    if (ok_ && std::fwrite(c.text.data(), 1, n, f_) != n) ok_ = false;
    pool_.release();
    return true;
}

void TableWriter::submit() {
    pool_.submit();
    filling_ = -1;
    while (write_oldest(false)) {
    }
}

bool TableWriter::add(const TableRow& row) {
    if (!ok_) return false;
    if (filling_ < 0) {
        // Every chunk in flight: the oldest is written first, once formatted.
        if (pool_.full()) write_oldest(true);
        filling_ = pool_.next_slot();
        chunks_[static_cast<std::size_t>(filling_)].count = 0;
    }
    Chunk& c = chunks_[static_cast<std::size_t>(filling_)];
    c.rows[static_cast<std::size_t>(c.count++)] = row;
    if (c.count == CHUNK_ROWS) submit();
    return ok_;
}

bool TableWriter::finish() {
    if (filling_ >= 0) submit();
    while (write_oldest(true)) {
    }
    pool_.stop();
    return ok_;
}
