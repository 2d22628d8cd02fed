// Tests of the built-in font: every glyph's extent, widths, clipping, texts drawn again and the
// font sheet; what draws text runs on every vector path the processor has.
#include "platform/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core_test_util.h"
#include "vector_path_test_util.h"

namespace {

class FontPath : public testutil::OnEveryPath {};

INSTANTIATE_TEST_SUITE_P(Paths, FontPath, ::testing::ValuesIn(testutil::machine_paths()), testutil::path_name);

Page page;

int set_pixels(const font::Glyph& g) {
    int n = 0;
    for (auto bits : g.rows) n += __builtin_popcount(bits);
    return n;
}

TEST(Font, EveryPrintableGlyphHasPixelsInsideItsWidthExceptSpace) {
    for (int c = 32; c <= 126; ++c) {
        const font::Glyph& g = font::glyph(static_cast<unsigned char>(c));
        if (c == ' ') {
            EXPECT_EQ(set_pixels(g), 0) << "space must be blank";
            EXPECT_GT(g.width, 0) << "space must advance";
            continue;
        }
        EXPECT_GT(set_pixels(g), 0) << "glyph '" << static_cast<char>(c) << "' is empty";
        EXPECT_GE(g.width, 1);
        EXPECT_LE(g.width, font::MAX_W);
        for (int r = 0; r < font::CELL_H; ++r)
            EXPECT_EQ(g.rows[r] >> g.width, 0u) << "glyph '" << static_cast<char>(c) << "' row " << r
                                                << " has pixels beyond its width " << int(g.width);
        EXPECT_EQ(g.rows[0], 0u) << "glyph '" << static_cast<char>(c) << "' uses the free top row";
    }
}

TEST(Font, NonAsciiBytesDrawTheBox) {
    const font::Glyph& box = font::glyph(200);
    EXPECT_GT(set_pixels(box), 0);
    for (int c : {0x01, 0x7f, 0x80, 0xff})
        EXPECT_EQ(std::memcmp(&font::glyph(static_cast<unsigned char>(c)), &box, sizeof box), 0)
            << "byte " << c << " should draw as the box";
}

TEST(Font, TextWidthIsTheSumOfAdvances) {
    EXPECT_EQ(font::text_width(""), 0);
    EXPECT_EQ(font::text_width(nullptr), 0);
    EXPECT_EQ(font::text_width("i"), font::glyph('i').width + font::SPACING);
    EXPECT_EQ(font::text_width("ab"), font::advance('a') + font::advance('b'));
    EXPECT_GT(font::text_width("M"), font::text_width("i")) << "the font is proportional";
}

TEST(Font, TheLongestPanelRowsStayUnder320Pixels) {
    const char* rows[] = {
        "Apasati PageUp/PgDn pentru a modifica MAX_FPS-ul (frames/sec)",
        "Apasati ESC pentru a iesi si P pentru pauza",
        "Apasati [/] pentru a modifica N-ul (N=2.0) ",
        "Pentru o miscare lina e necesar ca REAL_FPS>15",
    };
    for (const char* text : rows) {
        const int w = font::text_width(text);
        EXPECT_LT(w, 320) << "\"" << text << "\": expected < 320 px, got " << w;
    }
}

TEST_P(FontPath, DrawingClipsAtEveryEdgeAndFarBeyond) {
    struct Case {
        long long x, y;
    } cases[] = {{-3, 5}, {636, 5}, {100, -4}, {100, 345}, {-5, -5}, {637, 346},
                 {-4000000000LL, 10}, {10, 4000000000LL}, {4000000000LL, -4000000000LL}};
    for (const auto& k : cases) {
        std::memset(&page, 0, sizeof page);
        font::draw_text(page, k.x, k.y, "Wg@#", 15);
        // Every pixel set must belong to the text drawn unclipped on a bigger canvas.
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                if (page.px[y][x] == 0) continue;
                const long long gx = x - k.x;
                const long long gy = y - k.y;
                ASSERT_GE(gy, 0) << "text at (" << k.x << "," << k.y << ") set (" << x << "," << y << ")";
                ASSERT_LT(gy, font::CELL_H);
                ASSERT_GE(gx, 0);
                ASSERT_LT(gx, font::text_width("Wg@#"));
            }
    }
}

// Every byte's glyph drawn at every column within a block of eight, and across the left and
// right edges, sets exactly the pixels of its bitmap.
TEST_P(FontPath, EveryGlyphAtEveryAlignmentIsItsBitmap) {
    auto drawn = std::make_unique<Page>();
    auto want = std::make_unique<Page>();
    for (int c = 1; c < 256; ++c) {
        const font::Glyph& g = font::glyph(static_cast<unsigned char>(c));
        for (long long x : {96LL, 97LL, 98LL, 99LL, 100LL, 101LL, 102LL, 103LL, -5LL, -1LL, 633LL, 636LL}) {
            const long long y = 40 + c % 7;
            std::memset(drawn.get(), 0, sizeof(Page));
            std::memset(want.get(), 0, sizeof(Page));
            const char text[2] = {static_cast<char>(c), 0};
            font::draw_text(*drawn, x, y, text, 9);
            for (int r = 0; r < font::CELL_H; ++r)
                for (int i = 0; i < font::MAX_W; ++i)
                    if ((g.rows[r] >> i & 1) != 0 && x + i >= 0 && x + i < SCREEN_W) want->px[y + r][x + i] = 9;
            ASSERT_EQ(std::memcmp(drawn.get(), want.get(), sizeof(Page)), 0) << "byte " << c << " at x " << x;
        }
    }
}

// What a text must set on a black page: each glyph's bitmap at its place, clipped to the screen.
void want_text(Page& want, long long x, long long y, const char* text, std::uint8_t c) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const font::Glyph& g = font::glyph(*p);
        for (int r = 0; r < font::CELL_H; ++r)
            for (int i = 0; i < font::MAX_W; ++i)
                if ((g.rows[r] >> i & 1) != 0 && x + i >= 0 && x + i < SCREEN_W && y + r >= 0 && y + r < SCREEN_H)
                    want.px[y + r][x + i] = c;
        x += font::advance(*p);
    }
}

// Texts drawn again, as a frame draws its panel, come out as their glyphs every time: the same
// text where it was, in another colour, on another row, at another column, a text changed in
// one byte or cut short, texts that take each other's place, one too long to be kept, one off
// the screen and one across an edge.
TEST_P(FontPath, TextDrawnAgainIsItsGlyphsEveryTime) {
    const std::string long_text(120, 'M');
    struct Draw {
        long long x, y;
        const char* text;
        std::uint8_t c;
    } draws[] = {
        {40, 30, "Unghi manivela: 12.5", 15}, {40, 30, "Unghi manivela: 12.5", 15},
        {40, 30, "Unghi manivela: 12.5", 4},  {40, 94, "Unghi manivela: 12.5", 15},
        {40, 30, "Unghi manivela: 12.6", 15}, {40, 30, "Unghi manivela: 12.5", 15},
        {47, -1, "Viteza", 14},               {40, 30, "Unghi manivela: 12.5", 15},
        {47, -1, "Viteza", 14},               {41, 30, "Unghi manivela: 12.5", 15},
        {40, 30, "Unghi manivela: 12.5", 15}, {104, 30, "Unghi manivela: 12.5", 15},
        {40, 30, "Unghi manivela: 12.5", 15}, {40, 30, "Unghi manivela", 15},
        {40, 30, long_text.c_str(), 2},       {40, 30, long_text.c_str(), 3},
        {-900, 30, "ascuns", 15},             {-900, 30, "ascuns", 15},
        {610, 340, "margine", 12},            {610, 340, "margine", 12},
        {40, 30, "", 15},                     {40, 30, "Unghi manivela: 12.5", 15},
    };
    auto drawn = std::make_unique<Page>();
    auto want = std::make_unique<Page>();
    for (const Draw& d : draws) {
        std::memset(drawn.get(), 0, sizeof(Page));
        std::memset(want.get(), 0, sizeof(Page));
        font::draw_text(*drawn, d.x, d.y, d.text, d.c);
        want_text(*want, d.x, d.y, d.text, d.c);
        ASSERT_EQ(std::memcmp(drawn.get(), want.get(), sizeof(Page)), 0)
            << "\"" << d.text << "\" at (" << d.x << ", " << d.y << ") in colour " << int{d.c};
    }
}

// Each path writes the pixels that the portable one writes: texts of every length over a busy
// page, at every alignment and across every edge, drawn through the path and through the
// portable code in turn.
TEST_P(FontPath, TextIsThePortablePathsOverABusyPage) {
    auto busy = std::make_unique<Page>();
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) busy->px[y][x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
    auto vec = std::make_unique<Page>();
    auto port = std::make_unique<Page>();
    std::uint32_t seed = 4242;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < 400; ++i) {
        char text[200];
        const int n = static_cast<int>(next() % 150);
        for (int k = 0; k < n; ++k) text[k] = static_cast<char>(1 + next() % 255);
        text[n] = 0;
        const long long x = static_cast<long long>(next() % 800) - 80;
        const long long y = static_cast<long long>(next() % 380) - 15;
        const auto c = static_cast<std::uint8_t>(next() % 16);
        *vec = *busy;
        *port = *busy;
        font::draw_text(*vec, x, y, text, c);
        set_vector_path(VectorPath::portable);
        font::draw_text(*port, x, y, text, c);
        set_vector_path(GetParam());
        ASSERT_EQ(std::memcmp(vec.get(), port.get(), sizeof(Page)), 0)
            << "text of " << n << " bytes at (" << x << ", " << y << ") in colour " << int{c};
    }
}

// The font sheet: every glyph at 1x, then enlarged 3x, written when PATRULATER_WRITE_PNG is set.
TEST(Font, SheetOfAllGlyphs) {
    std::memset(&page, 0, sizeof page);
    char all[96];
    for (int c = 32; c <= 126; ++c) all[c - 32] = static_cast<char>(c);
    all[95] = '\0';
    font::draw_text(page, 4, 2, all, 15);
    font::draw_text(page, 4, 12, "Apasati PageUp/PgDn pentru a modifica MAX_FPS-ul (frames/sec)", 7);
    font::draw_text(page, 4, 21, "Pentru o miscare lina e necesar ca REAL_FPS>15", 10);
    font::draw_text(page, 4, 30, "dist(P1,A)=1.0  MAX_FPS: 100% CPU Power  delta=-12.34", 14);
    font::draw_text(page, 4, 39, "The quick brown fox jumps over the lazy dog; THE QUICK BROWN FOX!", 11);
    // 3x copies, 32 glyphs per band.
    Page small{};
    for (int band = 0; band < 3; ++band) {
        std::memset(&small, 0, sizeof small);
        char part[33] = {};
        std::memcpy(part, all + band * 32, band == 2 ? 31 : 32);
        font::draw_text(small, 0, 0, part, 15);
        for (int y = 0; y < font::CELL_H; ++y)
            for (int x = 0; x < 210; ++x)
                if (small.px[y][x] != 0)
                    for (int k = 0; k < 9; ++k) {
                        const int py = 60 + band * 32 + y * 3 + k / 3;
                        const int px = 4 + x * 3 + k % 3;
                        if (px < SCREEN_W) page.px[py][px] = 15;
                    }
    }
    // Guide lines of the 9-pixel cells of the first band.
    for (int x = 0; x < SCREEN_W; x += 2) {
        page.px[59][x] = 8;
        page.px[60 + 27][x] = 8;
    }
    EXPECT_GT(testutil::count_colour(page, 15), 0);
    testutil::maybe_write_png(page, "font.png");
}

}  // namespace
