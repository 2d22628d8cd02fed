// A table's rows written in order through the encoder pool: the rows are kept in chunks, each
// chunk formatted on an encoder thread while the caller fills the next one, and the chunks'
// text written to the stream in the order the rows came, the same bytes as one row after
// another with table_write_row whatever the number of jobs. Relies on the table rows and the
// encoder pool; its storage is allocated once, when it opens.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "app/export/encode_pool.h"
#include "app/export/table.h"

class TableWriter {
public:
    TableWriter() = default;
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;
    ~TableWriter();

    // Rows of layout into f on jobs encoder threads (1: the caller formats them).
    void open(std::FILE* f, const Layout& layout, int jobs);
    // Takes the next row; false when a row could not be written (errno tells why, 0 when a row
    // did not fit its buffer). Rows already taken are written before add returns false.
    bool add(const TableRow& row);
    // Writes every row taken and ends the threads; false as add.
    bool finish();

private:
    // The rows of a chunk and their text.
    struct Chunk {
        std::vector<TableRow> rows;
        std::vector<char> text;
        int count = 0;      // rows held
        long length = 0;    // bytes of text, -1 when a row did not fit
    };
    static void format(void* ctx, int slot, int worker);
    // Hands the chunk being filled to the pool and writes the chunks done.
    void submit();
    // Writes the oldest chunk in flight once formatted, waiting for it when wait (after an
    // error it is only let go); false when there was none to write.
    bool write_oldest(bool wait);

    std::FILE* f_ = nullptr;
    const Layout* layout_ = nullptr;
    std::vector<Chunk> chunks_;
    EncodePool pool_;
    int filling_ = -1;  // the chunk the caller fills, -1 when none
    bool ok_ = true;
};
