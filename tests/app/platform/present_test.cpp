// Tests of the page-to-pixels conversion and the placement of the picture in the window.
#include "app/platform/present.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct PaletteCase {
    int index;
    std::uint32_t argb;
};

// The standard 16 colours, written out independently of the palette table.
const PaletteCase PALETTE_CASES[] = {
    {0, 0xFF000000}, {1, 0xFF0000AA},  {2, 0xFF00AA00},  {3, 0xFF00AAAA},
    {4, 0xFFAA0000}, {5, 0xFFAA00AA},  {6, 0xFFAA5500},  {7, 0xFFAAAAAA},
    {8, 0xFF555555}, {9, 0xFF5555FF},  {10, 0xFF55FF55}, {11, 0xFF55FFFF},
    {12, 0xFFFF5555}, {13, 0xFFFF55FF}, {14, 0xFFFFFF55}, {15, 0xFFFFFFFF},
};

TEST(Present, EveryPaletteIndexGivesItsArgb) {
    auto page = std::make_unique<Page>();
    auto out = std::make_unique<std::uint32_t[]>(SCREEN_W * SCREEN_H);
    for (const PaletteCase& c : PALETTE_CASES) {
        EXPECT_EQ(palette_argb(c.index), c.argb) << "palette_argb(" << c.index << ")";
        // The index in every position of a pair and of the eight-byte round.
        for (auto& row : page->px)
            for (auto& p : row) p = static_cast<std::uint8_t>(c.index);
        page_to_argb(*page, out.get());
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, SCREEN_W * SCREEN_H - 1}) {
            EXPECT_EQ(out[i], c.argb) << "index " << c.index << " at pixel " << i << ": expected "
                                      << std::hex << c.argb << ", got " << out[i];
        }
    }
}

TEST(Present, WholePageEqualsPixelByPixelConversion) {
    auto page = std::make_unique<Page>();
    // Every ordered pair of indices appears side by side, at even and at odd positions, and
    // bytes above 15 are in the mix (they must wrap like their low four bits).
    std::uint32_t seed = 12345;
    for (int y = 0; y < SCREEN_H; ++y) {
        for (int x = 0; x < SCREEN_W; ++x) {
            seed = seed * 1103515245u + 12345u;
            page->px[y][x] = y < 16 ? static_cast<std::uint8_t>((x + y * 3) % 16 ^ (x / 16) % 16)
                                    : static_cast<std::uint8_t>(seed >> 23);
        }
    }
    auto out = std::make_unique<std::uint32_t[]>(SCREEN_W * SCREEN_H);
    page_to_argb(*page, out.get());
    int wrong = 0;
    for (int y = 0; y < SCREEN_H && wrong < 5; ++y) {
        for (int x = 0; x < SCREEN_W && wrong < 5; ++x) {
            const int idx = page->px[y][x] & 15;
            const std::uint8_t* rgb = PALETTE[idx];
            const std::uint32_t want = 0xFF000000u | (std::uint32_t{rgb[0]} << 16) |
                                       (std::uint32_t{rgb[1]} << 8) | rgb[2];
            const std::uint32_t got = out[y * SCREEN_W + x];
            if (got != want) {
                ++wrong;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") byte " << int{page->px[y][x]}
                              << ": expected " << std::hex << want << ", got " << got;
            }
        }
    }
}

// The window's path: rows at a whole factor into a picture with padded rows. Every output pixel
// of the rows asked for is its page pixel's colour; the padding and the rows not asked for stay.
TEST(Present, ScaledRowsEqualPixelByPixelConversion) {
    auto page = std::make_unique<Page>();
    std::uint32_t seed = 777;
    for (auto& row : page->px)
        for (auto& p : row) {
            seed = seed * 1103515245u + 12345u;
            p = static_cast<std::uint8_t>(seed >> 23);
        }
    constexpr std::uint32_t UNTOUCHED = 0x12345678;
    struct ScaleCase {
        int k, first, last;
    };
    const ScaleCase cases[] = {{1, 0, SCREEN_H}, {2, 0, SCREEN_H}, {2, 5, 17}, {3, -3, 400}, {2, 20, 10}};
    for (const ScaleCase& c : cases) {
        const int w = SCREEN_W * c.k + 8;  // 8 pixels of padding after every row
        const int h = SCREEN_H * c.k;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, UNTOUCHED);
        page_rows_to_argb_scaled(*page, c.first, c.last, c.k, reinterpret_cast<std::uint8_t*>(out.data()),
                                 static_cast<std::ptrdiff_t>(w) * 4);
        const int lo = c.first < 0 ? 0 : c.first;
        const int hi = c.last > SCREEN_H ? SCREEN_H : c.last;
        int wrong = 0;
        for (int y = 0; y < h && wrong < 5; ++y) {
            for (int x = 0; x < w && wrong < 5; ++x) {
                const int py = y / c.k;
                const bool drawn = x < SCREEN_W * c.k && py >= lo && py < hi;
                const std::uint32_t want = drawn ? palette_argb(page->px[py][x / c.k]) : UNTOUCHED;
                const std::uint32_t got = out[static_cast<std::size_t>(y) * w + x];
                if (got != want) {
                    ++wrong;
                    ADD_FAILURE() << "k " << c.k << ", rows " << c.first << ".." << c.last << ": pixel (" << x
                                  << ", " << y << "): expected " << std::hex << want << ", got " << got;
                }
            }
        }
    }
}

struct FitCase {
    int w, h;
    ViewRect want;
};

const FitCase FIT_CASES[] = {
    {1280, 700, {0, 0, 1280, 700}},     // the opening 2x window
    {640, 350, {0, 0, 640, 350}},       // 1x
    {1000, 700, {180, 175, 640, 350}},  // 2x does not fit the width: 1x, centred
    {1920, 1080, {0, 15, 1920, 1050}},  // 3x, borders top and bottom
    {2000, 1400, {40, 175, 1920, 1050}},
    {320, 350, {0, 87, 320, 175}},      // smaller than the picture: same aspect, width binds
    {640, 100, {229, 0, 182, 100}},     // height binds
    {1, 1, {0, 0, 1, 1}},               // never empty
    {0, 350, {0, 0, 0, 0}},
    {640, -5, {0, 0, 0, 0}},
};

TEST(Present, FitViewKeepsWholeFactorAndAspect) {
    for (const FitCase& c : FIT_CASES) {
        const ViewRect v = fit_view(c.w, c.h);
        EXPECT_TRUE(v.x == c.want.x && v.y == c.want.y && v.w == c.want.w && v.h == c.want.h)
            << "fit_view(" << c.w << ", " << c.h << "): expected {" << c.want.x << ", " << c.want.y
            << ", " << c.want.w << ", " << c.want.h << "}, got {" << v.x << ", " << v.y << ", " << v.w
            << ", " << v.h << "}";
    }
}

}  // namespace
