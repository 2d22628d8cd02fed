// Tests of the 80x25 text screen on its own: what its text reads after writes, and its bounds.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_screen.h"

namespace {
std::string text_of(const TextScreen& s) {
    char buf[TextScreen::W * TextScreen::H + TextScreen::H + 1];
    s.text(buf, sizeof buf);
    return buf;
}
}  // namespace

TEST(TextScreen, TextAfterWrites) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        int cx, cy;
    };
    const Case cases[] = {
        {"line ends", "ab\ncd", "ab\ncd", 3, 2},
        {"carriage return overwrites", "abc\rX", "Xbc", 2, 1},
        {"backspace stops at column 1", "\b\bab\b\b\bZ", "Zb", 2, 1},
        {"wrap after column 80", std::string(81, 'w'), std::string(80, 'w') + "\nw", 2, 2},
        {"a full row waits for the next byte", std::string(80, 'f'), std::string(80, 'f'), 81, 1},
        {"trailing blanks and rows dropped", "a   \n\n\n", "a", 1, 4},
    };
    for (const Case& c : cases) {
        TextScreen s;
        s.write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(text_of(s), c.text) << c.name;
        EXPECT_EQ(s.cx, c.cx) << c.name;
        EXPECT_EQ(s.cy, c.cy) << c.name;
    }
}

TEST(TextScreen, ScrollDeleteAndBoundedCopies) {
    TextScreen s;
    for (int i = 0; i < 30; ++i) {
        const std::string line = std::to_string(i) + "\n";
        s.write(line.data(), static_cast<int>(line.size()));
    }
    char row[8];
    EXPECT_EQ(s.row_text(1, row, sizeof row), 1);
    EXPECT_STREQ(row, "6") << "expected rows 0-5 scrolled away";
    s.go_to(1, 1);
    s.delete_line();
    EXPECT_EQ(s.row_text(1, row, sizeof row), 1);
    EXPECT_STREQ(row, "7");
    EXPECT_EQ(s.row_text(26, row, sizeof row), 0) << "a row outside the screen is empty";

    // A copy into a short buffer is cut and terminated; the full length is still told.
    char small[4];
    const std::size_t full = s.text(small, sizeof small);
    EXPECT_STREQ(small, "7\n8");
    EXPECT_EQ(full, text_of(s).size());
    s.go_to(0, 1);
    s.go_to(81, 1);
    EXPECT_EQ(s.cx, 1) << "positions outside the screen are ignored";
    s.clear();
    EXPECT_EQ(text_of(s), "");
}

// The row rewritten in place, as the dialogue's line editor does it after every key: the cursor
// to column 1 of its row, the row deleted, the line written again. The row never wraps: once
// wider than 79 cells it shows its last 79, the cursor in column 80, as the terminal shows it.
TEST(TextScreen, RowRewrittenInPlaceShowsItsLastPartOnce) {
    struct Case {
        const char* name;
        int length;  // of the line written after the prompt's ": "
        int cx;      // the cursor's column afterwards
    };
    const Case cases[] = {
        {"shorter than the row", 10, 13},
        {"up to the next-to-last column", 77, 80},
        {"one cell too many", 78, 80},
        {"wider than the screen", 97, 80},
        {"as long as the editor takes", 99, 80},
    };
    for (const Case& c : cases) {
        TextScreen s;
        s.write("prompt\n:", 8);
        std::string line;
        for (int i = 0; i < c.length; ++i) {
            line += static_cast<char>('a' + i % 26);
            s.go_to(1, s.cy);
            s.delete_line();
            const std::string row = ": " + line;
            s.write(row.data(), static_cast<int>(row.size()));
        }
        const std::string row = ": " + line;
        const std::string shown = row.size() > 79 ? row.substr(row.size() - 79) : row;
        EXPECT_EQ(text_of(s), "prompt\n" + shown) << c.name;
        EXPECT_EQ(s.cx, c.cx) << c.name;
        EXPECT_EQ(s.cy, 2) << c.name;
        // The line end after it: the next row, and text there wraps as usual again.
        const std::string next = "\n" + std::string(81, 'w');
        s.write(next.data(), static_cast<int>(next.size()));
        EXPECT_EQ(text_of(s), "prompt\n" + shown + "\n" + std::string(80, 'w') + "\nw") << c.name;
    }
}

TEST(TextScreen, RowRewriteEndsAtACursorMove) {
    TextScreen s;
    s.write("abcdef", 6);
    s.go_to(4, 1);
    s.delete_line();  // the cursor stays in column 4 of the row, blank now
    s.write("XY", 2);
    EXPECT_EQ(text_of(s), "   XY");
    EXPECT_EQ(s.cx, 6);
    s.go_to(1, 2);
    const std::string wide(85, 'z');
    s.write(wide.data(), static_cast<int>(wide.size()));
    EXPECT_EQ(text_of(s), "   XY\n" + std::string(80, 'z') + "\nzzzzz") << "a write after a cursor move wraps";
}

