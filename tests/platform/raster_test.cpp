// Tests of the rasteriser: lines of every style, ellipses, bars and pixels, clipped at and far
// beyond the screen's edges.
#include "platform/raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core_test_util.h"

namespace {

Page page;
Page expected;

void clear(Page& p) {
    std::memset(&p, 0, sizeof p);
}

// The pixels of the line from (x1, y1) to (x2, y2) that lie on the screen, worked out step by
// step from the definition: on the major axis one pixel per step, the minor coordinate of step i
// the exact rational i*b/a rounded half up.  Dotted keeps steps with i % 4 < 2.
void reference_line(Page& p, long long x1, long long y1, long long x2, long long y2, std::uint8_t c,
                    bool dotted) {
    const long long dx = x2 - x1, dy = y2 - y1;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const long long a = x_major ? std::llabs(dx) : std::llabs(dy);
    const long long b = x_major ? std::llabs(dy) : std::llabs(dx);
    const long long sM = (x_major ? dx : dy) < 0 ? -1 : 1;
    const long long sm = (x_major ? dy : dx) < 0 ? -1 : 1;
    for (long long i = 0; i <= a; ++i) {
        if (dotted && i % 4 >= 2) continue;
        const long long q = a == 0 ? 0 : (2 * i * b + a) / (2 * a);
        const long long x = x_major ? x1 + sM * i : x1 + sm * q;
        const long long y = x_major ? y1 + sm * q : y1 + sM * i;
        if (x >= 0 && x < SCREEN_W && y >= 0 && y < SCREEN_H) p.px[y][x] = c;
    }
}

// First difference between two pages, as text; empty when equal.
std::string diff(const Page& got, const Page& want) {
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (got.px[y][x] != want.px[y][x]) {
                std::ostringstream s;
                s << "at (" << x << "," << y << ") expected " << int(want.px[y][x]) << ", got "
                  << int(got.px[y][x]);
                return s.str();
            }
    return {};
}

struct LineCase {
    int x1, y1, x2, y2;
};

// Short lines on the screen in all eight octants, the axes, a single point, and lines that
// cross one or more edges from far outside.
const LineCase LINES[] = {
    {10, 10, 60, 30},     {60, 30, 10, 10},     {10, 10, 30, 60},     {30, 60, 10, 10},
    {100, 50, 40, 80},    {40, 80, 100, 50},    {100, 50, 80, 120},   {80, 120, 100, 50},
    {5, 5, 40, 40},       {40, 5, 5, 40},       {0, 0, 639, 0},       {639, 0, 639, 349},
    {7, 7, 7, 7},         {200, 100, 220, 101}, {200, 100, 201, 120}, {-50, -20, 700, 400},
    {-9000, 175, 9000, 176}, {320, -20000, 321, 20000}, {-30000, -7000, 25000, 31000},
    {650, 10, 700, 300},  {-100, -100, -1, 349}, {639, 349, 20000, -20000}, {-1, -1, 640, 350},
};

// One thin line drawn and as the definition has it: the pixels where they part ("" if none).
std::string line_against_definition(const LineCase& k, bool dotted) {
    clear(page);
    clear(expected);
    raster::line(page, k.x1, k.y1, k.x2, k.y2, 9, dotted ? raster::Stroke::dotted : raster::Stroke::solid, false);
    reference_line(expected, k.x1, k.y1, k.x2, k.y2, 9, dotted);
    return diff(page, expected);
}

TEST(RasterLine, ThinAndDottedLinesMatchTheDefinitionIncludingClippedOnes) {
    for (bool dotted : {false, true})
        for (const auto& k : LINES)
            EXPECT_EQ(line_against_definition(k, dotted), "")
                << (dotted ? "dotted" : "solid") << " line (" << k.x1 << "," << k.y1 << ")-(" << k.x2
                << "," << k.y2 << ")";
}

// Lines on the screen at every slope up to its full width and height, from corners to every
// pixel of the far edges (both directions of both axes, x-major and y-major), and rows of every
// short length either way: the ends and every step as the definition has them.
TEST(RasterLine, LinesOfEverySlopeAndShortRowsMatchTheDefinition) {
    std::vector<LineCase> cases;
    for (int y = 0; y < SCREEN_H; ++y) cases.push_back({0, 0, SCREEN_W - 1, y});
    for (int x = 0; x < SCREEN_W; ++x) cases.push_back({SCREEN_W - 1, SCREEN_H - 1, x, 0});
    for (int n = 1; n <= 24; ++n) {
        cases.push_back({100, 40, 100 + n - 1, 40});
        cases.push_back({100 + n - 1, 41, 100, 41});
    }
    for (bool dotted : {false, true})
        for (const auto& k : cases)
            ASSERT_EQ(line_against_definition(k, dotted), "")
                << (dotted ? "dotted" : "solid") << " line (" << k.x1 << "," << k.y1 << ")-(" << k.x2
                << "," << k.y2 << ")";
}

// Many lines in one call are the lines one by one, in every style, on the screen or not.
TEST(RasterLine, LinesInOneCallAreTheLinesOneByOne) {
    int ends[std::size(LINES)][4];
    for (std::size_t i = 0; i < std::size(LINES); ++i) {
        ends[i][0] = LINES[i].x1;
        ends[i][1] = LINES[i].y1;
        ends[i][2] = LINES[i].x2;
        ends[i][3] = LINES[i].y2;
    }
    for (const raster::Stroke stroke : {raster::Stroke::solid, raster::Stroke::dotted})
        for (bool thick : {false, true}) {
            clear(page);
            clear(expected);
            raster::lines(page, ends, static_cast<int>(std::size(LINES)), 5, stroke, thick);
            for (const auto& k : LINES) raster::line(expected, k.x1, k.y1, k.x2, k.y2, 5, stroke, thick);
            EXPECT_EQ(diff(page, expected), "") << (stroke == raster::Stroke::dotted ? "dotted" : "solid")
                                                << (thick ? ", thick" : ", thin");
        }
    clear(page);
    raster::lines(page, ends, 0, 5, raster::Stroke::solid, false);
    EXPECT_EQ(testutil::count_colour(page, 5), 0) << "no lines";
}

TEST(RasterLine, BothEndPointsAreDrawn) {
    for (const auto& k : LINES) {
        if (k.x1 < 0 || k.x1 >= SCREEN_W || k.y1 < 0 || k.y1 >= SCREEN_H) continue;
        if (k.x2 < 0 || k.x2 >= SCREEN_W || k.y2 < 0 || k.y2 >= SCREEN_H) continue;
        clear(page);
        raster::line(page, k.x1, k.y1, k.x2, k.y2, 4, raster::Stroke::solid, false);
        EXPECT_EQ(page.px[k.y1][k.x1], 4) << "first end of (" << k.x1 << "," << k.y1 << ")-(" << k.x2
                                           << "," << k.y2 << ")";
        EXPECT_EQ(page.px[k.y2][k.x2], 4) << "last end of (" << k.x1 << "," << k.y1 << ")-(" << k.x2
                                           << "," << k.y2 << ")";
        const int steps = std::max(std::abs(k.x2 - k.x1), std::abs(k.y2 - k.y1)) + 1;
        EXPECT_EQ(testutil::count_colour(page, 4), steps) << "one pixel per major step";
    }
}

TEST(RasterLine, DottedPatternIsTwoOnTwoOffFromTheFirstPoint) {
    clear(page);
    raster::line(page, 10, 5, 25, 5, 15, raster::Stroke::dotted, false);
    std::string row;
    for (int x = 10; x <= 25; ++x) row += page.px[5][x] ? '#' : '.';
    EXPECT_EQ(row, "##..##..##..##..");
    // Drawn from the other end the count starts there.
    clear(page);
    raster::line(page, 25, 5, 10, 5, 15, raster::Stroke::dotted, false);
    row.clear();
    for (int x = 10; x <= 25; ++x) row += page.px[5][x] ? '#' : '.';
    EXPECT_EQ(row, "..##..##..##..##");
}

TEST(RasterLine, ThickLinesAreThreeParallelLinesAcrossTheMajorDirection) {
    const LineCase cases[] = {{20, 40, 90, 60}, {90, 60, 20, 40}, {50, 20, 70, 120}, {-40, 300, 700, 340},
                              {30, 30, 30, 30}};
    for (const auto& k : cases) {
        clear(page);
        clear(expected);
        raster::line(page, k.x1, k.y1, k.x2, k.y2, 12, raster::Stroke::solid, true);
        const bool x_major = std::abs(k.x2 - k.x1) >= std::abs(k.y2 - k.y1);
        for (int off = -1; off <= 1; ++off) {
            if (x_major)
                reference_line(expected, k.x1, k.y1 + off, k.x2, k.y2 + off, 12, false);
            else
                reference_line(expected, k.x1 + off, k.y1, k.x2 + off, k.y2, 12, false);
        }
        EXPECT_EQ(diff(page, expected), "")
            << "thick line (" << k.x1 << "," << k.y1 << ")-(" << k.x2 << "," << k.y2 << ")";
    }
    // Along the top edge only the two lines inside remain.
    clear(page);
    raster::line(page, 0, 0, 639, 0, 12, raster::Stroke::solid, true);
    EXPECT_EQ(testutil::count_colour(page, 12), 2 * 640);
}

TEST(RasterLine, HugeCoordinatesDrawOnlyTheVisiblePart) {
    // The main diagonal through the origin: exactly the pixels (k, k).
    clear(page);
    raster::line(page, -2000000000, -2000000000, 2000000000, 2000000000, 14, raster::Stroke::solid, false);
    EXPECT_EQ(testutil::count_colour(page, 14), SCREEN_H);
    for (int k = 0; k < SCREEN_H; ++k) EXPECT_EQ(page.px[k][k], 14) << "pixel (" << k << "," << k << ")";

    // Extreme ints in every combination: never more than one pixel per column or row of the
    // major axis, and nothing outside the screen touched (the page is the whole buffer).
    const int ends[] = {INT_MIN, -1, 0, 175, 639, INT_MAX};
    for (int x1 : ends)
        for (int y1 : ends)
            for (int x2 : ends)
                for (int y2 : ends) {
                    clear(page);
                    raster::line(page, x1, y1, x2, y2, 1, raster::Stroke::solid, true);
                    ASSERT_LE(testutil::count_colour(page, 1), 3 * SCREEN_W)
                        << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
                }

    // A horizontal line across the whole int range fills its row, a vertical one its column.
    clear(page);
    raster::line(page, INT_MIN, 100, INT_MAX, 100, 3, raster::Stroke::solid, false);
    raster::line(page, 200, INT_MAX, 200, INT_MIN, 3, raster::Stroke::solid, false);
    EXPECT_EQ(testutil::count_colour(page, 3), SCREEN_W + SCREEN_H - 1);

    // A steep line spanning 4e9 rows crosses the screen with one pixel per row, near x = 319.5.
    clear(page);
    raster::line(page, 0, -2000000000, 639, 2000000000, 5, raster::Stroke::solid, false);
    EXPECT_EQ(testutil::count_colour(page, 5), SCREEN_H);
    for (int y = 0; y < SCREEN_H; ++y) EXPECT_TRUE(page.px[y][319] == 5 || page.px[y][320] == 5) << "row " << y;
}

// Whether the pixel set of colour c is a one-pixel-wide closed-or-clipped curve: every pixel has
// one or two 8-neighbours of its colour and no 2x2 block is filled.
std::string curve_problem(const Page& p, std::uint8_t c) {
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            if (p.px[y][x] != c) continue;
            int n = 0;
            for (int v = -1; v <= 1; ++v)
                for (int u = -1; u <= 1; ++u) {
                    if ((u == 0 && v == 0) || x + u < 0 || x + u >= SCREEN_W || y + v < 0 || y + v >= SCREEN_H)
                        continue;
                    n += p.px[y + v][x + u] == c;
                }
            const bool edge = x == 0 || y == 0 || x == SCREEN_W - 1 || y == SCREEN_H - 1;
            if (n == 0 || (n == 1 && !edge))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") has " + std::to_string(n) +
                       " neighbours";
            if (x + 1 < SCREEN_W && y + 1 < SCREEN_H && p.px[y][x + 1] == c && p.px[y + 1][x] == c &&
                p.px[y + 1][x + 1] == c)
                return "2x2 block at (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    return {};
}

struct EllipseCase {
    int cx, cy;
    long long rx, ry;
};

TEST(RasterEllipse, OutlineLiesOnTheCurveAndReachesItsExtremes) {
    const EllipseCase cases[] = {{100, 100, 10, 10}, {320, 175, 170, 170}, {200, 150, 40, 30},
                                 {300, 170, 25, 60},  {50, 50, 1, 1},      {60, 60, 2, 5},
                                 {320, 2100, 2000, 2000}, {320, 2600, 3000, 2500},
                                 {-2400, 175, 2700, 2600}};
    for (const auto& k : cases) {
        clear(page);
        raster::ellipse(page, k.cx, k.cy, k.rx, k.ry, 11);
        std::ostringstream what;
        what << "ellipse (" << k.cx << "," << k.cy << ") radii " << k.rx << "," << k.ry;
        // Extremes, when on the screen.
        const long long ext[4][2] = {{k.cx + k.rx, k.cy}, {k.cx - k.rx, k.cy}, {k.cx, k.cy + k.ry}, {k.cx, k.cy - k.ry}};
        for (const auto& e : ext) {
            if (e[0] < 0 || e[0] >= SCREEN_W || e[1] < 0 || e[1] >= SCREEN_H) continue;
            EXPECT_EQ(page.px[e[1]][e[0]], 11) << what.str() << ": extreme (" << e[0] << "," << e[1] << ")";
        }
        // Every pixel within a pixel of the curve: the normalised radius times the smaller
        // radius differs from it by less than 1.
        int n = 0;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                if (page.px[y][x] != 11) continue;
                ++n;
                const double u = (x - k.cx) / double(k.rx), v = (y - k.cy) / double(k.ry);
                const double off = (std::sqrt(u * u + v * v) - 1) * double(std::min(k.rx, k.ry));
                ASSERT_LT(std::fabs(off), 1.0) << what.str() << ": pixel (" << x << "," << y << ")";
            }
        EXPECT_GT(n, 0) << what.str();
        EXPECT_EQ(curve_problem(page, 11), "") << what.str();
    }
}

// An outline partly off the screen keeps the pixels it has where the whole of it fits: the same
// outline drawn with its centre moved onto the screen, shifted back, gives the same visible set.
TEST(RasterEllipse, AClippedOutlineHasThePixelsOfTheWholeOne) {
    struct Case {
        int rx, ry, cx, cy;
    };
    const Case cases[] = {{100, 100, -40, 175}, {100, 100, 700, 175}, {120, 90, 320, -30}, {120, 90, 320, 400},
                          {170, 170, -100, -100}, {60, 170, 650, 20}, {171, 2, 10, 348}, {3, 170, 639, 0}};
    for (const Case& k : cases) {
        // Where the whole outline fits: centred on the screen.
        const int wx = SCREEN_W / 2, wy = SCREEN_H / 2;
        clear(expected);
        raster::ellipse(expected, wx, wy, k.rx, k.ry, 13);
        clear(page);
        raster::ellipse(page, k.cx, k.cy, k.rx, k.ry, 13);
        int wrong = 0;
        for (int y = 0; y < SCREEN_H && wrong < 3; ++y)
            for (int x = 0; x < SCREEN_W && wrong < 3; ++x) {
                const int ex = x - k.cx + wx, ey = y - k.cy + wy;
                const int want = ex >= 0 && ex < SCREEN_W && ey >= 0 && ey < SCREEN_H ? expected.px[ey][ex] : -1;
                if (want < 0 || page.px[y][x] == want) continue;
                ++wrong;
                ADD_FAILURE() << "ellipse (" << k.cx << "," << k.cy << ") radii " << k.rx << "," << k.ry << ": pixel ("
                              << x << "," << y << ") expected " << want << ", got " << int{page.px[y][x]};
            }
    }
}

// The midpoint walk, written here with each decision value evaluated afresh, plotted pixel by
// pixel where it lands on the screen.
void midpoint_reference(Page& out, long long cx, long long cy, long long rx, long long ry, std::uint8_t c) {
    const long long rx2 = rx * rx;
    const long long ry2 = ry * ry;
    const auto put4 = [&](long long x, long long y) {
        for (long long sx : {-1, 1})
            for (long long sy : {-1, 1}) {
                const long long px = cx + sx * x, py = cy + sy * y;
                if (px >= 0 && px < SCREEN_W && py >= 0 && py < SCREEN_H) out.px[py][px] = c;
            }
    };
    long long x = 0, y = ry;
    while (ry2 * x < rx2 * y) {
        put4(x, y);
        // 4 f(x + 1, y - 1/2)
        const long long f = 4 * ry2 * (x + 1) * (x + 1) + rx2 * (2 * y - 1) * (2 * y - 1) - 4 * rx2 * ry2;
        if (f >= 0) --y;
        ++x;
    }
    while (y >= 0) {
        put4(x, y);
        // 4 f(x + 1/2, y - 1)
        const long long f = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
        if (f <= 0) ++x;
        --y;
    }
}

// The first pixels where page and the reference differ, as failure text; empty when none do.
std::string first_differences(const Page& got, const Page& want) {
    std::ostringstream out;
    int wrong = 0;
    for (int py = 0; py < SCREEN_H && wrong < 3; ++py)
        for (int px = 0; px < SCREEN_W && wrong < 3; ++px) {
            if (got.px[py][px] == want.px[py][px]) continue;
            ++wrong;
            out << " pixel (" << px << "," << py << ") expected " << int{want.px[py][px]} << ", got "
                << int{got.px[py][px]} << ";";
        }
    return out.str();
}

// Outlines larger than the screen, of the radii the midpoint walk still takes, have the pixels
// of that walk wherever they cross the screen.
TEST(RasterEllipse, LargeOutlinesHaveTheMidpointPixelsWhereTheyCrossTheScreen) {
    struct Case {
        int rx, ry, cx, cy;
    };
    // Centres on and off the screen, the outline's top, bottom or sides crossing it.
    const Case cases[] = {{300, 300, 320, 175},      {500, 420, 320, 500},    {640, 640, 100, 700},
                          {1000, 980, 400, 1105},    {1500, 1500, 100, -1200}, {2048, 2048, 320, 2100},
                          {2000, 300, 320, 400},     {300, 2000, 600, 100},   {1200, 1200, 1500, -400},
                          {900, 1100, -200, 500},    {1800, 700, 640, -600},  {700, 1900, -100, 175}};
    for (const Case& k : cases) {
        clear(expected);
        midpoint_reference(expected, k.cx, k.cy, k.rx, k.ry, 13);
        clear(page);
        raster::ellipse(page, k.cx, k.cy, k.rx, k.ry, 13);
        EXPECT_EQ(first_differences(page, expected), "")
            << "ellipse (" << k.cx << "," << k.cy << ") radii " << k.rx << "," << k.ry;
        EXPECT_GT(testutil::count_colour(expected, 13), 0) << "case (" << k.cx << "," << k.cy << ") crosses the screen";
    }
}

// The columns at the start of a walk whose rows are all off the screen are passed over without
// a pixel lost or added, whatever the radii, round or flat, and wherever the centre lies: above,
// inside or below the screen's rows, so that either row or both reach the screen first, and
// with the outline's side near or beyond a side of the screen.
TEST(RasterEllipse, OutlinesCrossingTheScreenHaveTheMidpointPixelsWhateverTheirSize) {
    const long long radii[] = {2, 7, 176, 349, 351, 700, 1001, 2047, 2048};
    const long long centre_rows[] = {-1500, -1, 0, 175, 349, 350, 1800};
    const long long centre_columns[] = {-300, 0, 320, 900};
    for (long long rx : radii)
        for (long long ry : radii)
            for (long long cy : centre_rows)
                for (long long cx : centre_columns) {
                    // Outlines whose box misses the screen draw nothing either way.
                    if (cx + rx < 0 || cx - rx > SCREEN_W - 1 || cy + ry < 0 || cy - ry > SCREEN_H - 1) continue;
                    clear(expected);
                    midpoint_reference(expected, cx, cy, rx, ry, 9);
                    clear(page);
                    raster::ellipse(page, static_cast<int>(cx), static_cast<int>(cy), rx, ry, 9);
                    const std::string wrong = first_differences(page, expected);
                    ASSERT_EQ(wrong, "") << "ellipse (" << cx << "," << cy << ") radii " << rx << "," << ry;
                }
}

TEST(RasterEllipse, ZeroAndNegativeRadiiSetTheCentreAndFlatOnesASegment) {
    for (long long r : {0LL, -1LL, -1000000000LL}) {
        clear(page);
        raster::ellipse(page, 30, 40, r, r, 7);
        EXPECT_EQ(testutil::count_colour(page, 7), 1) << "radius " << r;
        EXPECT_EQ(page.px[40][30], 7) << "radius " << r;
    }
    clear(page);
    raster::ellipse(page, 30, 40, 5, 0, 7);
    EXPECT_EQ(testutil::count_colour(page, 7), 11);
    clear(page);
    raster::ellipse(page, 30, 40, 0, 1000000000LL, 7);
    EXPECT_EQ(testutil::count_colour(page, 7), SCREEN_H) << "the whole column";
}

TEST(RasterEllipse, HugeRadiiDrawOnlyTheVisibleArc) {
    // The top of a circle of radius 1e9 whose centre lies far below: nearly flat at y = 100.
    clear(page);
    raster::ellipse(page, 320, 1000000100, 1000000000, 1000000000, 10);
    for (int x = 0; x < SCREEN_W; ++x) {
        int n = 0;
        for (int y = 0; y < SCREEN_H; ++y) n += page.px[y][x] == 10;
        EXPECT_EQ(n, 1) << "column " << x;
        EXPECT_EQ(page.px[100][x], 10) << "column " << x;
    }
    // The right side of one whose centre lies far to the left: nearly vertical at x = 200.
    clear(page);
    raster::ellipse(page, -999999800, 175, 1000000000, 1000000000, 10);
    for (int y = 0; y < SCREEN_H; ++y) EXPECT_EQ(page.px[y][200], 10) << "row " << y;
    EXPECT_EQ(testutil::count_colour(page, 10), SCREEN_H);
    // Centred on the screen it encloses it and nothing is drawn; far away nothing either.
    for (const auto& k : {EllipseCase{320, 175, 1000000000, 1000000000}, EllipseCase{INT_MAX, INT_MIN, 5, 5},
                          EllipseCase{INT_MIN, 175, INT_MAX, INT_MAX}}) {
        clear(page);
        raster::ellipse(page, k.cx, k.cy, k.rx, k.ry, 10);
        EXPECT_EQ(testutil::count_colour(page, 10), 0) << "centre (" << k.cx << "," << k.cy << ")";
    }
    // Where the outline turns through 45 degrees, put at the middle of the screen, it stays one
    // pixel wide and connected, for midpoint-sized and walked radii alike.
    const long long radii[][2] = {{300, 300}, {2000, 2000}, {2500, 2500}, {10000, 10000}, {1000000, 1000000},
                                  {1000000000, 1000000000}, {3000, 2200}, {2200, 3000}, {400000, 90000}};
    for (const auto& r : radii) {
        const double a = double(r[0]), b = double(r[1]);
        const double n = std::sqrt(a * a + b * b);
        const int cx = static_cast<int>(320 - a * a / n);
        const int cy = static_cast<int>(175 - b * b / n);
        clear(page);
        raster::ellipse(page, cx, cy, r[0], r[1], 13);
        EXPECT_GT(testutil::count_colour(page, 13), 300) << "radii " << r[0] << "," << r[1];
        EXPECT_EQ(curve_problem(page, 13), "") << "radii " << r[0] << "," << r[1];
    }
    // A very flat one: one pixel per column along its lower arc.
    clear(page);
    raster::ellipse(page, 320, 0, 4000000000LL, 300, 13);
    for (int x = 0; x < SCREEN_W; ++x) EXPECT_EQ(page.px[300][x], 13) << "column " << x;
    EXPECT_EQ(testutil::count_colour(page, 13), SCREEN_W);
}

TEST(RasterBar, FillsTheInclusiveClippedRectangleWhicheverCornersComeFirst) {
    struct Case {
        int x1, y1, x2, y2, count;
    } cases[] = {{10, 20, 14, 22, 15},        {14, 22, 10, 20, 15},   {-10, -10, 5, 5, 36},
                 {630, 340, 2000, 2000, 100}, {3, 3, 3, 3, 1},         {INT_MIN, INT_MIN, INT_MAX, INT_MAX, SCREEN_W * SCREEN_H},
                 {640, 0, 700, 10, 0},        {-5, 100, -1, 200, 0}};
    for (const auto& k : cases) {
        clear(page);
        raster::bar(page, k.x1, k.y1, k.x2, k.y2, 6);
        EXPECT_EQ(testutil::count_colour(page, 6), k.count)
            << "bar (" << k.x1 << "," << k.y1 << ")-(" << k.x2 << "," << k.y2 << ")";
    }
}

TEST(RasterPut, OffScreenPixelsAreIgnored) {
    clear(page);
    const long long coords[][2] = {{-1, 0}, {0, -1}, {640, 0}, {0, 350}, {INT_MIN, INT_MIN},
                                   {INT_MAX, INT_MAX}, {LLONG_MIN, 5}, {5, LLONG_MAX}};
    for (const auto& c : coords) raster::put(page, c[0], c[1], 15);
    EXPECT_EQ(testutil::count_colour(page, 0), SCREEN_W * SCREEN_H);
    raster::put(page, 639, 349, 15);
    raster::put(page, 0, 0, 15);
    EXPECT_EQ(page.px[349][639], 15);
    EXPECT_EQ(page.px[0][0], 15);
}

}  // namespace
