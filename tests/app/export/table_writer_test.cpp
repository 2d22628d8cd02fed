// Tests of the table writer: the same bytes as the rows written one after another, whatever the
// number of threads and however the rows fall into chunks, and a failed write reported.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "app/export/help_table.h"
#include "app/export/table.h"
#include "app/export/table_writer.h"
#include "model/linkage.h"

namespace {
// The text of f from its start.
std::string contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    return s;
}

// The sweep rows of N = 2 and of a crossed linkage, crank angle k * step.
void sweep(double step, int k0, TableRow& row) {
    const Linkage g = k0 % 2 == 0 ? linkage_of_n(2) : linkage_of_lengths(0.4, 1.1, 0.9, 1, Branch::crossed);
    sweep_row(g, 2, static_cast<double>(k0 / 2) * step, 1, 1 + k0 % 2, row);
}

TEST(TableWriter, SameBytesAsRowByRowForAnyJobsAndRowCount) {
    const Layout layout = layout_of(sweep_columns());
    // Fewer rows than a chunk, one chunk and a row, and more than every chunk in flight.
    for (long rows : {1L, 257L, 6001L}) {
        std::FILE* want = std::tmpfile();
        ASSERT_NE(want, nullptr);
        TableRow row;
        for (long k = 0; k < rows; ++k) {
            sweep(0.37, static_cast<int>(k), row);
            ASSERT_TRUE(table_write_row(want, layout, row));
        }
        const std::string expected = contents(want);
        std::fclose(want);
        for (int jobs : {1, 2, 3, 8}) {
            std::FILE* got = std::tmpfile();
            ASSERT_NE(got, nullptr);
            TableWriter w;
            w.open(got, layout, jobs);
            for (long k = 0; k < rows; ++k) {
                sweep(0.37, static_cast<int>(k), row);
                ASSERT_TRUE(w.add(row));
            }
            ASSERT_TRUE(w.finish());
            EXPECT_TRUE(contents(got) == expected) << rows << " rows at --jobs " << jobs << " differ";
            std::fclose(got);
        }
    }
}

TEST(TableWriter, FailedWriteIsReportedWithItsErrno) {
    const Layout layout = layout_of(sweep_columns());
    for (int jobs : {1, 4}) {
        std::FILE* full = std::fopen("/dev/full", "w");
        if (full == nullptr) GTEST_SKIP() << "no /dev/full";
        TableWriter w;
        w.open(full, layout, jobs);
        TableRow row;
        bool ok = true;
        errno = 0;
        // Far more text than the stream's buffer, so that a write reaches the device.
        for (int k = 0; k < 20000 && ok; ++k) {
            sweep(0.01, k, row);
            ok = w.add(row);
        }
        if (ok) ok = w.finish();
        EXPECT_FALSE(ok) << "at --jobs " << jobs;
        EXPECT_EQ(errno, ENOSPC) << "at --jobs " << jobs;
        std::fclose(full);
    }
}
}  // namespace
