// Tests of the panel transcript's lines: fields, quoting, and bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/export/rows.h"
#include "export_test_util.h"

// Formats panel rows as CSV lines with rows_format, compares the exact bytes, then parses them
// back with split_csv, so the writer and the reader must agree on quoting. The cases cover commas
// inside the text, an empty text, a trailing space and quotes, which are doubled. The second test
// takes the same path with the longest text a row can hold, and with too little room.
TEST(Rows, LinesHoldFrameRowYColourAndQuotedText) {
    struct Case {
        int row, y, colour;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 15, "Mecanism patrulater articulat - analiza cinematica",
         "12,0,0,15,\"Mecanism patrulater articulat - analiza cinematica\""},
        {17, 153, 6, "dist(P1,P2)=0.6", "12,17,153,6,\"dist(P1,P2)=0.6\""},
        {10, 90, 14, "", "12,10,90,14,\"\""},
        {4, 36, 12, "Apasati [/] pentru a modifica N-ul (N=2.0) ", "12,4,36,12,\"Apasati [/] pentru a modifica N-ul (N=2.0) \""},
        {5, 45, 1, "say \"hi\"", "12,5,45,1,\"say \"\"hi\"\"\""},
    };
    for (const Case& c : cases) {
        PanelRow r;
        r.row = c.row;
        r.y = c.y;
        r.colour = c.colour;
        std::snprintf(r.text, sizeof r.text, "%s", c.text);
        char buf[512];
        const int n = rows_format(12, r, buf, sizeof buf);
        ASSERT_GT(n, 0) << c.text;
        EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.expected);
        // And the reader gets the text back.
        const auto fields = export_test::split_csv(buf);
        ASSERT_EQ(fields.size(), 5u) << buf;
        EXPECT_EQ(fields[4], c.text);
    }
    EXPECT_EQ(export_test::split_csv(rows_header()),
              (std::vector<std::string>{"frame", "row", "y", "colour", "text"}));
}

TEST(Rows, LongestTextOfQuotesFits) {
    PanelRow r;
    std::memset(r.text, '"', sizeof r.text - 1);
    r.text[sizeof r.text - 1] = '\0';
    // Worst case: each of the ROW_CHARS - 1 quotes is doubled, and the extra 64 bytes cover the
    // numbers, commas, outer quotes and terminator.
    char buf[2 * ROW_CHARS + 64];
    const int n = rows_format(1000000, r, buf, sizeof buf);
    ASSERT_GT(n, 0);
    EXPECT_EQ(export_test::split_csv(buf)[4], std::string(ROW_CHARS - 1, '"'));
    char small[20];
    // A line that does not fit is reported as -1.
    EXPECT_EQ(rows_format(1, r, small, sizeof small), -1);
}
