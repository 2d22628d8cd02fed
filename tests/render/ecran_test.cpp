// Tests of the screen mapping and the three drawing primitives, read from the scripted pixels.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "render/ecran.h"
#include "render_fixture.h"

namespace {

class Ecran : public RenderTest {};

long lit_pixels() {
    long n = 0;
    const Page& p = page_data(active_page());
    for (int y = 0; y < SCREEN_H; y++) {
        for (int x = 0; x < SCREEN_W; x++) n += p.px[y][x] != 0;
    }
    return n;
}

TEST(ToPixel, TruncatesTowardZeroAndClamps) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int expected;
    };
    const Case cases[] = {
        {0.9, 0},          {-0.5, 0},        {-0.9999, 0},     {-1.5, -1},
        {329.875, 329},    {112.5, 112},     {1e300, 1000000000}, {-1e300, -1000000000},
        {inf, 1000000000}, {-inf, -1000000000}, {2147483648.0, 1000000000},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_pixel(c.v), c.expected) << "to_pixel(" << c.v << "): expected " << c.expected
                                             << ", got " << to_pixel(c.v);
    }
}

TEST_F(Ecran, PointFormPlacesPointAndLabel) {
    struct Case {
        double zoom, asp;
        CPunct p;
        Px expected;
        int label_x;  // trunc(x * zoom + O.x + 5)
    };
    const Case cases[] = {
        {87.0, 1.0, CPunct(0, 0), {330, 175}, 335},
        {125.0, 1.0, CPunct(1, 1), {455, 50}, 460},
        {125.0, 1.0, CPunct(-0.001, 0), {329, 175}, 334},  // trunc(329.875), trunc(334.875)
        {125.0, 0.5, CPunct(0, 1), {330, 112}, 335},       // 175 - 62.5 toward zero
        {1.0, 1.0, CPunct(-330.5, 0), {0, 175}, 4},        // -0.5 becomes 0, not -1
    };
    for (const Case& c : cases) {
        clear_page();
        scripted::clear_text_calls();
        zoom = c.zoom;
        asp = c.asp;
        c.p.Deseneaza("P", 13);
        const std::vector<Row> calls = recorded();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].x, c.label_x) << "label x of (" << c.p.x << ", " << c.p.y
                                                << ") at zoom " << c.zoom << ", asp " << c.asp;
        EXPECT_EQ(calls[0].y, c.expected.y) << "label y of (" << c.p.x << ", " << c.p.y << ")";
        EXPECT_EQ(calls[0].colour, 13);
        EXPECT_EQ(calls[0].text, "P");
        EXPECT_EQ(pixel(c.expected.x, c.expected.y), 13)
            << "expected the point of (" << c.p.x << ", " << c.p.y << ") at (" << c.expected.x
            << ", " << c.expected.y << ") at zoom " << c.zoom << ", asp " << c.asp;
        EXPECT_EQ(getcolor(), 13);
    }
}

TEST_F(Ecran, PointFarOffScreenDrawsNothing) {
    zoom = 1e6;
    CPunct(1e300, -1e300).Deseneaza("X", 8);
    CPunct(std::nan(""), 5.0).Deseneaza("Y", 8);  // x not a number: column 0, y off screen
    EXPECT_EQ(lit_pixels(), 0) << "expected both points to land off screen";
    const std::vector<Row> calls = recorded();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].x, 1000000000);
    EXPECT_EQ(calls[0].y, 1000000000);
    EXPECT_EQ(calls[1].x, 0);
}

TEST_F(Ecran, LinieStyles) {
    zoom = 100;
    // Horizontal segment (0, 0)-(1, 0): pixels 330..430 on row 175.
    struct Case {
        int stil;
        bool thick;
        bool dotted;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {7, false, false}};
    for (const Case& c : cases) {
        clear_page();
        linie(CPunct(0, 0), CPunct(1, 0), 11, c.stil);
        EXPECT_EQ(getcolor(), 11) << "style " << c.stil;
        int on = 0;
        for (int x = 330; x <= 430; x++) on += pixel(x, 175) == 11;
        if (c.dotted) {
            EXPECT_GT(on, 30) << "style 2: expected a dotted line, got " << on << " of 101 pixels";
            EXPECT_LT(on, 71) << "style 2: expected a dotted line, got " << on << " of 101 pixels";
        } else {
            EXPECT_EQ(on, 101) << "style " << c.stil << ": expected a solid line";
        }
        for (int x = 330; x <= 430; x++) {
            const int expected = c.thick ? 11 : 0;
            if (pixel(x, 174) != expected || pixel(x, 176) != expected) {
                ADD_FAILURE() << "style " << c.stil << ": expected rows 174 and 176 at x = " << x
                              << " to be " << expected << ", got " << pixel(x, 174) << " and "
                              << pixel(x, 176);
                break;
            }
        }
        EXPECT_EQ(pixel(329, 175), 0) << "style " << c.stil << " beyond the first end point";
        EXPECT_EQ(pixel(431, 175), 0) << "style " << c.stil << " beyond the last end point";
        // Whatever the style, the line style in force afterwards is solid and thin.
        clear_page();
        line(100, 300, 200, 300);
        int after = 0;
        for (int x = 100; x <= 200; x++) after += pixel(x, 300) == 11;
        EXPECT_EQ(after, 101) << "after style " << c.stil << ": expected a solid line";
        EXPECT_EQ(pixel(150, 299), 0) << "after style " << c.stil << ": expected a thin line";
    }
}

TEST_F(Ecran, LinieStyleSevenDrawsAsStyleZero) {
    zoom = 87;
    auto styled = [](int stil) {
        clear_page();
        linie(CPunct(-1.3, 0.7), CPunct(2.1, -1.2), 5, stil);
        auto copy = std::make_unique<Page>();
        std::memcpy(copy.get(), &page_data(active_page()), sizeof(Page));
        return copy;
    };
    const auto zero = styled(0);
    linie(CPunct(0, 0), CPunct(1, 1), 5, 2);  // leaves the style solid thin again
    const auto seven = styled(7);
    EXPECT_EQ(std::memcmp(zero.get(), seven.get(), sizeof(Page)), 0)
        << "expected style 7 to draw the pixels of style 0";
}

TEST_F(Ecran, LinieSegmentFormTruncatesAndClips) {
    zoom = 1;
    // Both ends map to -0.5 + k: truncated toward zero, the first lands on column 0.
    linie(CPunct(-330.5, 0), CPunct(-320.5, 0), 14, 0);
    for (int x = 0; x <= 9; x++) EXPECT_EQ(pixel(x, 175), 14) << "x = " << x;
    EXPECT_EQ(pixel(10, 175), 0);
    // An end point far beyond the int range is clamped; the visible part is drawn.
    clear_page();
    zoom = 87;
    linie(CPunct(0, 0), CPunct(1e300, 0), 14, 1);
    for (int x = 330; x < SCREEN_W; x++) {
        if (pixel(x, 175) != 14) {
            ADD_FAILURE() << "expected the clipped segment at (" << x << ", 175), got "
                          << pixel(x, 175);
            break;
        }
    }
    EXPECT_EQ(pixel(329, 175), 0);
}

// Segments reaching far beyond the pixel range (a velocity arrow at a huge zoom) keep their true
// slope: every pixel drawn lies on the line through the end points, across the whole screen.
TEST_F(Ecran, LongSegmentsKeepTheirTrueLine) {
    struct Case {
        const char* name;
        CPunct p1, p2;
        int style;
        double slack;  // pixels off the true line allowed: rounding, and the thick line's sides
    };
    // In world metres at zoom 87: the line of slope -1/2 through the origin, which is drawn as
    // y = 175 + (x - 330) / 2 on the screen.
    const Case cases[] = {
        {"near end first", CPunct(0, 0), CPunct(2e7, -1e7), 0, 1},
        {"far end first", CPunct(2e7, -1e7), CPunct(0, 0), 0, 1},
        {"both ends far, across the screen", CPunct(-2e7, 1e7), CPunct(2e7, -1e7), 0, 1},
        {"far end near the largest doubles", CPunct(2e300, -1e300), CPunct(0, 0), 0, 1},
        {"dotted", CPunct(-2e7, 1e7), CPunct(2e7, -1e7), 2, 1},
        {"thick", CPunct(0, 0), CPunct(2e9, -1e9), 1, 2},
    };
    zoom = 87;
    for (const Case& c : cases) {
        clear_page();
        linie(c.p1, c.p2, 14, c.style);
        const Page& page = page_data(active_page());
        long lit = 0;
        int first_x = SCREEN_W, last_x = -1;
        std::string off;
        for (int y = 0; y < SCREEN_H; y++) {
            for (int x = 0; x < SCREEN_W; x++) {
                if (page.px[y][x] == 0) continue;
                ++lit;
                first_x = std::min(first_x, x);
                last_x = std::max(last_x, x);
                const double want = 175 + (x - 330) / 2.0;
                if (std::fabs(y - want) > c.slack && off.empty())
                    off = "(" + std::to_string(x) + ", " + std::to_string(y) + "), expected y near " + std::to_string(want);
            }
        }
        EXPECT_EQ(off, "") << c.name << ": a pixel off the true line";
        // From the origin (or the left edge) to the right edge; a dotted line may end on a gap.
        const int gap = c.style == 2 ? 3 : 0;
        const int from = c.p1.x < 0 ? 0 : 330;
        EXPECT_TRUE(first_x >= from && first_x <= from + gap) << c.name << ": first column " << first_x;
        EXPECT_GE(last_x, SCREEN_W - 1 - gap) << c.name;
        EXPECT_GE(lit, c.style == 2 ? (last_x - first_x) / 2 : last_x - first_x) << c.name;
    }
}

// Circles whose centre or radius in pixels does not fit an int (a zoom of billions of pixels
// per metre) show the part of the true circle that lies on the screen: every pixel drawn lies on
// its outline, and the outline is drawn wherever it crosses the screen. Distances are measured
// where the outline is a circle (vertical ones times aspy / aspx).
TEST_F(Ecran, CirclesTooLargeForAnIntShowTheirPartOnTheScreen) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double x, y, r;
        int ax, ay;        // aspect factors
        double tolerance;  // pixels off the true outline allowed
        char line;         // the part on the screen is this whole column '|' or row '-', or ' '
        int at;            // its column or row; -1 when nothing shows
    };
    const Case cases[] = {
        {"centre right of the screen on its rows", 2.4e9 + 330, 175, 2.4e9 + 29, 1, 1, 0.5, '|', 301},
        {"centre left of the screen", -3e9, 100, 3e9 + 500, 1, 1, 0.5, '|', 500},
        {"centre below the screen on its columns", 200, 5e9, 5e9 - 100, 1, 1, 0.5, '-', 100},
        {"centre far above the screen", 400, -4e12, 4e12 + 250, 1, 1, 0.5, '-', 250},
        {"an outline twice as tall as wide", 3e9, 175, 3e9 - 200, 20000, 10000, 0.5, '|', 200},
        {"centre off the screen's rows and columns", -2e9, -2e9, 2828427475, 1, 1, 1.0, ' ', 0},
        {"the same, below and to the right", 3e9 + 640, 2e9 + 350, 3605551639, 1, 1, 1.0, ' ', 0},
        {"the screen inside the circle", 1e5, 175, 5e9, 1, 1, 0, ' ', -1},
        {"the screen outside the circle", 5e9, 175, 4e9, 1, 1, 0, ' ', -1},
        {"an infinite radius", 330, 175, inf, 1, 1, 0, ' ', -1},
        {"a centre at infinity", inf, 175, 1e10, 1, 1, 0, ' ', -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_aspect_ratio(c.ax, c.ay);
        clear_page();
        setcolor(LIGHTCYAN);
        circle_at({c.x, c.y}, c.r);
        const long double k = static_cast<long double>(c.ay) / c.ax;
        const Page& page = page_data(active_page());
        long lit = 0;
        std::string off;
        std::string off_line;
        for (int y = 0; y < SCREEN_H; y++) {
            for (int x = 0; x < SCREEN_W; x++) {
                const bool on_line = (c.line == '|' && x == c.at) || (c.line == '-' && y == c.at);
                if (page.px[y][x] == 0) {
                    if (on_line && off_line.empty()) off_line = "(" + std::to_string(x) + ", " + std::to_string(y) + ") unlit";
                    continue;
                }
                ++lit;
                if (c.line != ' ' && !on_line && off_line.empty())
                    off_line = "(" + std::to_string(x) + ", " + std::to_string(y) + ") lit";
                const long double dist = std::hypot(static_cast<long double>(x) - c.x, (static_cast<long double>(y) - c.y) * k) - c.r;
                if (std::fabs(dist) > c.tolerance && off.empty())
                    off = "(" + std::to_string(x) + ", " + std::to_string(y) + "), " + std::to_string(static_cast<double>(dist)) + " off";
            }
        }
        EXPECT_EQ(off, "") << "a pixel off the true outline";
        EXPECT_EQ(off_line, "") << "expected the whole " << (c.line == '|' ? "column " : "row ") << c.at << " and nothing else";
        if (c.at < 0) {
            EXPECT_EQ(lit, 0) << "expected nothing on the screen";
        }
        // A near-straight outline across the screen: a pixel in every column it spans at least.
        if (c.line == ' ' && c.at == 0) {
            EXPECT_GE(lit, SCREEN_W / 2) << "expected the outline across the screen";
        }
    }
    set_aspect_ratio(10000, 10000);
}

TEST_F(Ecran, VectorNeedsPreviousPositionWithoutZeroCoordinate) {
    zoom = 87;
    const CPunct none[] = {CPunct(0, 0), CPunct(0.5, 0), CPunct(0, 3)};
    for (const CPunct& prev : none) {
        clear_page();
        DeseneazaVector(prev, CPunct(1, 1), 0.1);
        EXPECT_EQ(lit_pixels(), 0) << "prev (" << prev.x << ", " << prev.y
                                   << "): expected no arrow";
    }
    clear_page();
    DeseneazaVector(CPunct(1, 1), CPunct(0, 0), 0.1);
    EXPECT_GT(lit_pixels(), 0) << "prev (1, 1), cur (0, 0): expected an arrow";
    EXPECT_EQ(pixel(330, 175), 15) << "expected the shaft to start at cur";
    EXPECT_EQ(getcolor(), 15);
}

TEST_F(Ecran, VectorShaftAndHead) {
    zoom = 125;
    DeseneazaVector(CPunct(1, 1), CPunct(1.1, 1), 0.1);
    // theta = 0 and L = 1 m: the shaft runs from (1.1, 1) to (2.1, 1), pixels 467..592 of row 50.
    for (int x = 467; x <= 592; x++) {
        if (pixel(x, 50) != 15) {
            ADD_FAILURE() << "expected the shaft at (" << x << ", 50), got " << pixel(x, 50);
            break;
        }
    }
    EXPECT_EQ(pixel(466, 50), 0) << "the shaft starts at cur";
    EXPECT_EQ(pixel(594, 50), 0) << "nothing beyond the tip";
    // The head strokes end 10 pixels back from the tip, 30 degrees off the shaft:
    // (2.1 - 8.66/zoom, 1 +- 5/zoom) is about (583.8, 45) and (583.8, 55) on screen.
    EXPECT_GT(count_near({583, 45}, 1, 15), 0)
        << "expected the upper head stroke to end near (583, 45)";
    EXPECT_GT(count_near({583, 55}, 1, 15), 0)
        << "expected the lower head stroke to end near (583, 55)";
    EXPECT_EQ(pixel(580, 43), 0) << "the strokes are 10 pixels long";
    EXPECT_EQ(pixel(580, 57), 0) << "the strokes are 10 pixels long";
    EXPECT_GT(count_near({588, 47}, 1, 15), 0) << "expected the upper stroke between tip and end";
    EXPECT_GT(count_near({588, 53}, 1, 15), 0) << "expected the lower stroke between tip and end";
}

TEST_F(Ecran, VectorOfAPointThatDidNotMove) {
    zoom = 100;
    DeseneazaVector(CPunct(1, 1), CPunct(1, 1), 0.1);
    // A zero shaft: the two head strokes start at cur itself.
    EXPECT_EQ(pixel(430, 75), 15);
    const long n = lit_pixels();
    EXPECT_GE(n, 15) << "expected two 10-pixel strokes, got " << n << " pixels";
    EXPECT_LE(n, 22) << "expected two 10-pixel strokes, got " << n << " pixels";
    EXPECT_EQ(count_near({430, 75}, 12, 15), n) << "expected the strokes within 10 pixels of cur";
}

}  // namespace
