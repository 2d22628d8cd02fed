// A small picture of the primitives compared index by index with the one kept in golden/:
// PATRULATER_RECORD_GOLDEN=1 re-records it; a mismatch writes actual, expected and diff as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core_test_util.h"

namespace {

// Draws a fixed scene through the graphics calls and compares the top left 100x48 pixels of page 0
// with a text file of hex palette indices. encode and decode are the two directions of that file
// format, so a change to one needs the same change in the other. With the record variable set, the
// test writes the file and skips; otherwise it decodes the file and builds a three-panel picture
// while comparing.
constexpr int W = 100;
constexpr int H = 48;

void draw_primitives() {
    testutil::open_graphics();
    setcolor(14);
    circle(14, 14, 12);
    circle(14, 14, 3);
    circle(40, 14, 0);
    // The factors scale the vertical radius only: 9 * 2 / 3 gives 6 rows. They stay set until
    // changed, hence the reset to 1:1 below.
    set_aspect_ratio(2, 3);
    setcolor(13);
    circle(40, 14, 9);
    set_aspect_ratio(1, 1);
    setlinestyle(0, 0, 3);
    setcolor(10);
    line(54, 2, 97, 20);
    setlinestyle(1, 0, 1);
    setcolor(11);
    line(54, 24, 97, 12);
    line(-10, 40, 30, 30);
    setlinestyle(0, 0, 1);
    setcolor(15);
    rectangle(2, 30, 20, 45);
    setfillstyle(1, 4);
    bar(5, 33, 17, 42);
    setcolor(12);
    outtextxy(30, 36, "Ag1%(y)");
    putpixel(W - 1, H - 1, 9);
}

std::string golden_path() {
    return std::string(PLATFORM_TEST_DIR) + "/golden/primitives.txt";
}

std::string encode(const Page& p) {
    std::ostringstream s;
    s << "# " << W << "x" << H << " palette indices in hex, one row per line\n";
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) s << "0123456789abcdef"[p.px[y][x] & 15];
        s << '\n';
    }
    return s.str();
}

bool decode(const std::string& text, Page& p) {
    std::istringstream s(text);
    std::string line;
    int y = 0;
    while (std::getline(s, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Checked before the row is stored, so a surplus row is rejected instead of being written
        // past the picture.
        if (y >= H || static_cast<int>(line.size()) != W) return false;
        for (int x = 0; x < W; ++x) {
            const char* hex = "0123456789abcdef";
            const char* at = std::strchr(hex, line[static_cast<std::size_t>(x)]);
            // strchr also matches the terminating NUL, so a zero byte in the file would otherwise
            // decode as 16.
            if (at == nullptr || *at == '\0') return false;
            p.px[y][x] = static_cast<std::uint8_t>(at - hex);
        }
        ++y;
    }
    return y == H;
}

Page expected;
Page picture;

TEST(Golden, PrimitivesMatchTheRecordedPicture) {
    draw_primitives();
    const Page& actual = page_data(0);
    const char* record = std::getenv("PATRULATER_RECORD_GOLDEN");
    if (record != nullptr && record[0] == '1') {
        std::ofstream(golden_path()) << encode(actual);
        GTEST_SKIP() << "recorded " << golden_path();
    }
    std::ifstream in(golden_path());
    ASSERT_TRUE(in.good()) << "missing " << golden_path() << " (record it with PATRULATER_RECORD_GOLDEN=1)";
    std::stringstream text;
    text << in.rdbuf();
    std::memset(&expected, 0, sizeof expected);
    ASSERT_TRUE(decode(text.str(), expected)) << golden_path() << " is not a " << W << "x" << H << " picture";
    int wrong = 0;
    std::string first;
    std::memset(&picture, 0, sizeof picture);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int got = actual.px[y][x], want = expected.px[y][x];
            picture.px[y][x] = static_cast<std::uint8_t>(got);
            // The panels start at columns 0, 110 and 220, with gaps of ten columns.
            picture.px[y][x + W + 10] = static_cast<std::uint8_t>(want);
            // Differences show as 12 and matching drawn pixels as 8, which keeps the shapes
            // recognisable around an error.
            picture.px[y][x + 2 * (W + 10)] = got == want ? (got != 0 ? 8 : 0) : 12;
            // The short circuit makes wrong++ run for differing pixels only.
            if (got != want && wrong++ == 0) {
                char where[96];
                std::snprintf(where, sizeof where, "(%d,%d): expected %d, got %d", x, y, want, got);
                first = where;
            }
        }
    if (wrong > 0) {
        const char* dir = std::getenv("PATRULATER_WRITE_PNG");
        const std::string path = std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/primitives_diff.png";
        write_png(picture, path.c_str());
        ADD_FAILURE() << wrong << " pixels differ, first at " << first << "; actual | expected | diff in " << path;
    }
}

}  // namespace
