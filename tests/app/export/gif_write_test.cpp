// Tests of the GIF writer: the pictures decode back exactly, with their delays, the palette and
// looping; unchanged and fully changed frames; failures leave no file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/export/gif_write.h"
#include "export_test_util.h"

using namespace export_test;

namespace {
// A page with a pattern that depends on the seed: stripes, a moving box, all 16 colours or few.
std::unique_ptr<Page> pattern(int seed, bool all_colours) {
    auto p = std::make_unique<Page>();
    std::memset(p.get(), 0, sizeof(Page));
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            if (all_colours)
                p->px[y][x] = static_cast<std::uint8_t>((x + y + seed) & 15);
            else if (x == 0 || y == 0 || x == SCREEN_W - 1 || y == SCREEN_H - 1)
                p->px[y][x] = 8;
        }
    for (int y = 100; y < 140; ++y)
        for (int x = 200 + 7 * seed; x < 260 + 7 * seed; ++x) p->px[y][x] = static_cast<std::uint8_t>(9 + seed % 3);
    return p;
}
}  // namespace

TEST(GifWrite, FramesDecodeToTheSamePicturesWithTheirDelays) {
    ScratchDir dir;
    const std::string path = dir.file("a.gif");
    std::vector<std::unique_ptr<Page>> pages;
    pages.push_back(pattern(0, false));
    pages.push_back(pattern(1, false));   // a box moved
    pages.push_back(pattern(1, false));   // nothing changed
    pages.push_back(pattern(2, true));    // every pixel changed, all 16 colours: nothing transparent
    pages.push_back(pattern(3, false));   // back to few colours
    const int delays[] = {4, 2, 100, 0, 70000};
    const int expected_delays[] = {4, 2, 100, 1, 65535};  // clamped to what a GIF holds

    GifWriter gif;
    ASSERT_TRUE(gif.open(path.c_str())) << gif.error();
    EXPECT_FALSE(exists(path)) << "expected no file under the final name before the end";
    for (std::size_t i = 0; i < pages.size(); ++i) ASSERT_TRUE(gif.add(*pages[i], delays[i])) << gif.error();
    EXPECT_EQ(gif.frames(), 5);
    ASSERT_TRUE(gif.finish()) << gif.error();
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"a.gif"});

    GifFrames frames;
    std::string why;
    ASSERT_TRUE(read_gif(path, frames, why)) << why;
    ASSERT_EQ(frames.pages.size(), pages.size());
    EXPECT_TRUE(frames.loops) << "expected the looping block";
    EXPECT_TRUE(frames.palette_is_program_palette) << "palette of " << frames.palette_size << " colours";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(page_diff(*pages[i], frames.pages[i]), "") << "frame " << i;
        EXPECT_EQ(frames.delays[i], expected_delays[i]) << "frame " << i << " given " << delays[i];
    }
}

TEST(GifWrite, FailuresLeaveNothingBehind) {
    ScratchDir dir;
    GifWriter gif;
    // A missing directory, and a directory in the file's place.
    EXPECT_FALSE(gif.open(dir.file("missing/a.gif").c_str()));
    EXPECT_NE(gif.error().find("missing/a.gif"), std::string::npos) << gif.error();
    EXPECT_FALSE(gif.open(dir.path().c_str()));
    EXPECT_NE(gif.error().find("directory"), std::string::npos) << gif.error();
    auto page = pattern(0, false);
    EXPECT_FALSE(gif.add(*page, 4));
    EXPECT_FALSE(gif.finish());

    // Given up half way: neither the final name nor the temporary file stays.
    {
        GifWriter half;
        ASSERT_TRUE(half.open(dir.file("half.gif").c_str())) << half.error();
        ASSERT_TRUE(half.add(*page, 4));
        half.abort();
        GifWriter dropped;
        ASSERT_TRUE(dropped.open(dir.file("dropped.gif").c_str())) << dropped.error();
        ASSERT_TRUE(dropped.add(*page, 4));
    }
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}
