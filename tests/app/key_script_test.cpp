// Tests of the key script parser: characters, names, extended keys, order, and refused items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_script.h"

namespace {
std::string bytes_of(const KeyPress& k) {
    std::string s;
    for (int i = 0; i < k.len; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%s%d", i > 0 ? " " : "", k.bytes[i]);
        s += buf;
    }
    return s;
}
}  // namespace

TEST(Keys, ItemsGiveTheirFramesAndBytes) {
    struct Case {
        const char* script;
        std::vector<std::pair<long, std::string>> expected;  // frame, bytes
    };
    const Case cases[] = {
        {"120:+ 300:] 450:t", {{120, "43"}, {300, "93"}, {450, "116"}}},
        {"1:esc 2:ESC 3:space 4:enter 5:backspace 6:tab", {{1, "27"}, {2, "27"}, {3, "32"}, {4, "13"}, {5, "8"}, {6, "9"}}},
        // Extended keys send 0 and their code.
        {"7:pgup 8:PgDn 9:up 10:down 11:left 12:right 13:home 14:end 15:ins 16:del",
         {{7, "0 73"}, {8, "0 81"}, {9, "0 72"}, {10, "0 80"}, {11, "0 75"}, {12, "0 77"},
          {13, "0 71"}, {14, "0 79"}, {15, "0 82"}, {16, "0 83"}}},
        // Single characters are taken as they are, a colon included; case is kept.
        {"5:P 5:p 6:: 7:[ 8:-", {{5, "80"}, {5, "112"}, {6, "58"}, {7, "91"}, {8, "45"}}},
        // Sorted by frame, items of one frame in their order; blanks of any kind separate.
        {"  30:b\t10:a\n30:a  10:c ", {{10, "97"}, {10, "99"}, {30, "98"}, {30, "97"}}},
        {"", {}},
        {"1000000:x", {{1000000, "120"}}},
    };
    for (const Case& c : cases) {
        std::vector<KeyPress> keys;
        std::string error;
        ASSERT_TRUE(parse_keys(c.script, keys, error)) << "script \"" << c.script << "\": " << error;
        ASSERT_EQ(keys.size(), c.expected.size()) << "script \"" << c.script << "\"";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].frame, c.expected[i].first) << "script \"" << c.script << "\" item " << i;
            EXPECT_EQ(bytes_of(keys[i]), c.expected[i].second) << "script \"" << c.script << "\" item " << i;
        }
    }
}

TEST(Keys, BadItemsAreRefusedByName) {
    struct Case {
        const char* script;
        const char* in_error;
    };
    const Case cases[] = {
        {"120", "'120'"},               // no key
        {"120:", "'120:'"},             // empty key
        {":x", "':x'"},                 // no frame
        {"0:x", "'0:x'"},               // frames start at 1
        {"-3:x", "'-3:x'"},
        {"1000001:x", "'1000001:x'"},   // beyond the largest frame
        {"99999999999999999999:x", "'99999999999999999999:x'"},
        {"12a:x", "'12a:x'"},
        {"10:pageup", "'10:pageup'"},  // unknown name
        {"10:xy", "'10:xy'"},
        {"5:+ 10:escape", "'10:escape'"},  // the bad item is named, not the first one
    };
    for (const Case& c : cases) {
        std::vector<KeyPress> keys;
        std::string error;
        EXPECT_FALSE(parse_keys(c.script, keys, error)) << "script \"" << c.script << "\"";
        EXPECT_NE(error.find(c.in_error), std::string::npos)
            << "script \"" << c.script << "\": expected the error to name " << c.in_error << ", got: " << error;
        EXPECT_NE(error.find("--keys"), std::string::npos) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "expected one line, got: " << error;
    }
}
