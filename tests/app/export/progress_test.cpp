// Tests of the progress bar's line; whether it is drawn at all is tested on the built tool.
#include <gtest/gtest.h>

#include <string>

#include "app/export/progress.h"

// Feeds progress_format counts at and beyond both ends and compares the whole line, so bar,
// percentage and counts are checked together. Both shares round down: 2999 of 3000 gives 29 marks
// and 99%, so a full bar means done. Out-of-range counts are clamped: 5 of 3 prints as 3/3, and -2
// of 0 as 0/1.
TEST(Progress, LineShowsTheShareDone) {
    struct Case {
        long done, total;
        const char* expected;
    };
    const Case cases[] = {
        {0, 3000, "patrulater-export [..............................]   0% 0/3000 frames"},
        {1500, 3000, "patrulater-export [###############...............]  50% 1500/3000 frames"},
        {2999, 3000, "patrulater-export [#############################.]  99% 2999/3000 frames"},
        {3000, 3000, "patrulater-export [##############################] 100% 3000/3000 frames"},
        {5, 3, "patrulater-export [##############################] 100% 3/3 frames"},
        {-2, 0, "patrulater-export [..............................]   0% 0/1 frames"},
        {1000000, 1000000, "patrulater-export [##############################] 100% 1000000/1000000 frames"},
    };
    for (const Case& c : cases) {
        char buf[128];
        const int n = progress_format(c.done, c.total, buf, sizeof buf);
        EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.expected) << c.done << " of " << c.total;
    }
    // A short buffer cuts the line: 8 bytes hold 7 characters and the terminator, and the result
    // counts the characters kept.
    char tiny[8];
    EXPECT_EQ(progress_format(1, 2, tiny, sizeof tiny), 7);
    EXPECT_EQ(std::string(tiny), "patrula");
}
