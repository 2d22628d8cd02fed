// Tests of the page-to-pixels conversion, the compare of a present and the placement of the
// picture in the window; all but the placement run on every vector path the processor has.
#include "platform/present.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "vector_path_test_util.h"

namespace {

class PresentPath : public testutil::OnEveryPath {};

INSTANTIATE_TEST_SUITE_P(Paths, PresentPath, ::testing::ValuesIn(testutil::machine_paths()), testutil::path_name);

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

TEST_P(PresentPath, EveryPaletteIndexGivesItsArgb) {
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

TEST_P(PresentPath, WholePageEqualsPixelByPixelConversion) {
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
TEST_P(PresentPath, ScaledRowsEqualPixelByPixelConversion) {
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

// A page of bytes that all differ from their neighbours' in colour often, bytes above 15 included.
// Whether the packed page, unpacked, holds the palette indices of page (its bytes & 15).
bool holds_indices_of(const PackedPage& packed, const Page& page) {
    auto unpacked = std::make_unique<Page>();
    unpack_page(packed, *unpacked);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (unpacked->px[y][x] != (page.px[y][x] & 15)) return false;
    return true;
}

std::unique_ptr<Page> noise_page(std::uint32_t seed) {
    auto page = std::make_unique<Page>();
    for (auto& row : page->px)
        for (auto& p : row) {
            seed = seed * 1103515245u + 12345u;
            p = static_cast<std::uint8_t>(seed >> 23);
        }
    return page;
}

// Only the columns asked for are drawn, at their own place: exact pixels inside, the rest of
// the picture (other columns, other rows, the padding) as it was. The spans start and end at
// every offset within a round of sixteen and of eight, touch both edges of the page, and are
// as narrow as one pixel.
TEST_P(PresentPath, ScaledSpanDrawsExactlyItsColumns) {
    const auto page = noise_page(4242);
    constexpr std::uint32_t UNTOUCHED = 0x12345678;
    struct SpanCase {
        int k, x_first, x_last, first, last;
    };
    const SpanCase cases[] = {
        {2, 0, 1, 0, 1},                      // one pixel, top-left corner
        {2, 639, 640, 349, 350},              // one pixel, bottom-right corner
        {2, 0, 7, 0, 3},                      // from the left edge, less than a word
        {2, 633, 640, 347, 350},              // to the right edge, the last rows
        {2, 5, 38, 100, 104},                 // odd start and end, two rounds of sixteen and a rest
        {2, 16, 32, 10, 11},                  // exactly one round of sixteen
        {2, 15, 17, 200, 202},                // across a round's boundary
        {2, 0, SCREEN_W, 170, 171},           // a whole row
        {2, -20, 3, 349, 400},                // clamped on the left and below
        {2, 630, 700, -5, 2},                 // clamped on the right and above
        {1, 3, 29, 7, 9},                     // 1x: the rounds of sixteen and of eight, a rest
        {1, 600, 640, 340, 350},              // 1x to the right edge
        {3, 1, 22, 0, 2},                     // 3x
        {3, 620, 640, 348, 350},              // 3x to the right edge
        {2, 40, 40, 0, SCREEN_H},             // no columns
        {2, 50, 10, 0, SCREEN_H},             // no columns, given backwards
    };
    for (const SpanCase& c : cases) {
        const int w = SCREEN_W * c.k + 8;  // 8 pixels of padding after every row
        const int h = SCREEN_H * c.k;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, UNTOUCHED);
        page_rect_to_argb_scaled(*page, c.x_first, c.x_last, c.first, c.last, c.k,
                                 reinterpret_cast<std::uint8_t*>(out.data()), static_cast<std::ptrdiff_t>(w) * 4);
        int wrong = 0;
        for (int y = 0; y < h && wrong < 5; ++y) {
            for (int x = 0; x < w && wrong < 5; ++x) {
                const int px = x / c.k;
                const int py = y / c.k;
                const bool drawn = x < SCREEN_W * c.k && px >= c.x_first && px < c.x_last && py >= c.first &&
                                   py < c.last;
                const std::uint32_t want = drawn ? palette_argb(page->px[py][px]) : UNTOUCHED;
                const std::uint32_t got = out[static_cast<std::size_t>(y) * w + x];
                if (got != want) {
                    ++wrong;
                    ADD_FAILURE() << "k " << c.k << ", columns " << c.x_first << ".." << c.x_last << ", rows "
                                  << c.first << ".." << c.last << ": pixel (" << x << ", " << y << "): expected "
                                  << std::hex << want << ", got " << got;
                }
            }
        }
    }
}

// The exact ARGB words of a span at 2x and at 3x, written out by hand: a pixel of index 14
// (yellow) at column 1 between two of index 1 (blue), on a ground of 7 (light grey).
TEST_P(PresentPath, ScaledSpanGivesTheExactArgbWords) {
    auto page = std::make_unique<Page>();
    for (auto& row : page->px)
        for (auto& p : row) p = 7;
    page->px[0][0] = 1;
    page->px[0][1] = 14;
    page->px[0][2] = 1;
    constexpr std::uint32_t B = 0xFF0000AA, Y = 0xFFFFFF55, U = 0;
    struct WordsCase {
        int k;
        std::vector<std::uint32_t> row;  // the first output row's first words; every row of the k the same
    };
    const WordsCase cases[] = {
        {2, {U, U, Y, Y, B, B, U, U}},
        {3, {U, U, U, Y, Y, Y, B, B, B, U, U, U}},
    };
    for (const WordsCase& c : cases) {
        const int w = SCREEN_W * c.k;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * SCREEN_H * c.k, U);
        page_rect_to_argb_scaled(*page, 1, 3, 0, 1, c.k, reinterpret_cast<std::uint8_t*>(out.data()),
                                 static_cast<std::ptrdiff_t>(w) * 4);
        for (int j = 0; j < c.k + 1; ++j) {
            for (std::size_t x = 0; x < c.row.size(); ++x) {
                const std::uint32_t want = j < c.k ? c.row[x] : U;  // the page's second row untouched
                EXPECT_EQ(out[static_cast<std::size_t>(j) * w + x], want)
                    << "k " << c.k << ", output row " << j << ", pixel " << x;
            }
        }
    }
}

// Changed spans are exact to the byte: the first and the last column that differ, wherever in
// a word of eight they are, at both ends of a row; equal rows leave first and last alone.
TEST_P(PresentPath, ChangedSpanIsExactToTheByte) {
    struct SpanCase {
        std::vector<int> columns;  // columns that differ; none: equal rows
        int first, last;
    };
    const SpanCase cases[] = {
        {{}, -7, -7},
        {{0}, 0, 0},
        {{639}, 639, 639},
        {{0, 639}, 0, 639},
        {{7, 8}, 7, 8},
        {{9, 14}, 9, 14},
        {{3, 300, 301, 631}, 3, 631},
        {{320}, 320, 320},
    };
    std::vector<std::uint8_t> a(SCREEN_W), b(SCREEN_W);
    for (int x = 0; x < SCREEN_W; ++x) a[x] = b[x] = static_cast<std::uint8_t>(x % 16);
    for (const SpanCase& c : cases) {
        std::vector<std::uint8_t> changed = b;
        for (int x : c.columns) changed[x] ^= 0x05;
        int first = -7;
        int last = -7;
        const bool differs = changed_span(a.data(), changed.data(), first, last);
        EXPECT_EQ(differs, !c.columns.empty()) << "case with first " << c.first;
        EXPECT_EQ(first, c.first) << "columns from " << (c.columns.empty() ? -1 : c.columns.front());
        EXPECT_EQ(last, c.last) << "columns to " << (c.columns.empty() ? -1 : c.columns.back());
    }
}

// The window's bookkeeping of a present: the spans that changed are copied into the page kept
// as shown (and nothing else), and the rectangles sent cover them, one per run of rows.
TEST_P(PresentPath, ShownPageFollowsTheChangedSpansAndRectanglesCoverThem) {
    const auto before = noise_page(99);
    auto after = std::make_unique<Page>(*before);
    struct Change {
        int y, x0, x1;  // columns x0 .. x1 of row y get another colour
    };
    const Change changes[] = {{0, 0, 2}, {1, 630, 639}, {2, 10, 10}, {200, 100, 140}, {201, 90, 95},
                              {202, 120, 121}, {349, 600, 639}};
    for (const Change& c : changes)
        for (int x = c.x0; x <= c.x1; ++x) after->px[c.y][x] = static_cast<std::uint8_t>((before->px[c.y][x] + 1) & 15);
    auto shown = std::make_unique<PackedPage>();
    RowSpan spans[SCREEN_H];
    EXPECT_EQ(update_shown(*shown, *before, true, spans), SCREEN_H);
    EXPECT_EQ(update_shown(*shown, *after, false, spans), static_cast<int>(std::size(changes)));
    EXPECT_TRUE(holds_indices_of(*shown, *after)) << "the kept page is the new one";
    for (const Change& c : changes) {
        EXPECT_EQ(spans[c.y].first, c.x0) << "row " << c.y;
        EXPECT_EQ(spans[c.y].last, c.x1) << "row " << c.y;
    }
    int changed_rows = 0;
    for (const RowSpan& s : spans) changed_rows += s.first <= s.last ? 1 : 0;
    EXPECT_EQ(changed_rows, static_cast<int>(std::size(changes)));

    ViewRect rects[MAX_CHANGED_RECTS];
    const int n = changed_rects(spans, rects);
    struct RectCase {
        int x, y, w, h;
    };
    const RectCase want[] = {{0, 0, 640, 3}, {90, 200, 51, 3}, {600, 349, 40, 1}};
    ASSERT_EQ(n, static_cast<int>(std::size(want)));
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(rects[i].x == want[i].x && rects[i].y == want[i].y && rects[i].w == want[i].w &&
                    rects[i].h == want[i].h)
            << "rect " << i << ": expected {" << want[i].x << ", " << want[i].y << ", " << want[i].w << ", "
            << want[i].h << "}, got {" << rects[i].x << ", " << rects[i].y << ", " << rects[i].w << ", "
            << rects[i].h << "}";
    }

    // Presented again unchanged: nothing to draw, nothing to send. The first present takes every row.
    EXPECT_EQ(update_shown(*shown, *after, false, spans), 0);
    EXPECT_EQ(changed_rects(spans, rects), 0);
    auto blank = std::make_unique<PackedPage>();
    EXPECT_EQ(update_shown(*blank, *after, true, spans), SCREEN_H);
    EXPECT_TRUE(holds_indices_of(*blank, *after));
    ASSERT_EQ(changed_rects(spans, rects), 1);
    EXPECT_TRUE(rects[0].x == 0 && rects[0].y == 0 && rects[0].w == SCREEN_W && rects[0].h == SCREEN_H);
}

// The chunks of a row marked as changed are exactly those holding a change.
TEST_P(PresentPath, ChangedChunksAreTheChunksHoldingAChange) {
    const auto before = noise_page(11);
    auto after = std::make_unique<Page>(*before);
    struct Change {
        int y;
        std::vector<int> columns;
        std::uint64_t chunks;  // the chunks holding a change
    };
    const Change changes[] = {
        {0, {0}, 1ull << 0},
        {1, {15, 16}, (1ull << 0) | (1ull << 1)},
        {2, {639}, 1ull << 39},
        {3, {5, 300, 633}, (1ull << 0) | (1ull << 18) | (1ull << 39)},
        {349, {64, 127, 128}, (1ull << 4) | (1ull << 7) | (1ull << 8)},
    };
    for (const Change& c : changes)
        for (int x : c.columns) after->px[c.y][x] = static_cast<std::uint8_t>((before->px[c.y][x] + 1) & 15);
    auto shown = std::make_unique<PackedPage>();
    RowSpan spans[SCREEN_H];
    update_shown(*shown, *before, true, spans);
    ASSERT_EQ(update_shown(*shown, *after, false, spans), static_cast<int>(std::size(changes)));
    for (const Change& c : changes) {
        EXPECT_EQ(spans[c.y].chunks, c.chunks) << "row " << c.y;
        EXPECT_EQ(spans[c.y].first, c.columns.front()) << "row " << c.y;
        EXPECT_EQ(spans[c.y].last, c.columns.back()) << "row " << c.y;
    }
    EXPECT_TRUE(holds_indices_of(*shown, *after));
}

// The window's picture after a series of partial presents equals the page drawn whole: each
// present draws only its spans over what the earlier ones left.
TEST_P(PresentPath, ChangedSpansDrawnOverThePictureEqualTheWholePage) {
    const int k = 2;
    const int w = SCREEN_W * k;
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(w) * 4;
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * SCREEN_H * k);
    std::vector<std::uint32_t> whole(picture.size());
    auto page = noise_page(7);
    auto shown = std::make_unique<PackedPage>();
    RowSpan spans[SCREEN_H];
    update_shown(*shown, *page, true, spans);
    draw_changed_spans(*page, spans, k, reinterpret_cast<std::uint8_t*>(picture.data()), pitch);
    std::uint32_t seed = 5;
    for (int round = 0; round < 20; ++round) {
        // A few narrow changes at random places, some at the edges of the page.
        for (int i = 0; i < 12; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int y = i == 0 ? 0 : i == 1 ? SCREEN_H - 1 : static_cast<int>((seed >> 8) % SCREEN_H);
            const int len = 1 + static_cast<int>((seed >> 20) % 24);
            const int x0 = i == 2 ? 0 : i == 3 ? SCREEN_W - len : static_cast<int>((seed >> 4) % (SCREEN_W - len));
            for (int x = x0; x < x0 + len; ++x) page->px[y][x] = static_cast<std::uint8_t>((page->px[y][x] + 3) & 15);
        }
        update_shown(*shown, *page, false, spans);
        draw_changed_spans(*page, spans, k, reinterpret_cast<std::uint8_t*>(picture.data()), pitch);
        page_rows_to_argb_scaled(*page, 0, SCREEN_H, k, reinterpret_cast<std::uint8_t*>(whole.data()), pitch);
        ASSERT_TRUE(picture == whole) << "after round " << round;
        ASSERT_TRUE(holds_indices_of(*shown, *page)) << "after round " << round;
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
