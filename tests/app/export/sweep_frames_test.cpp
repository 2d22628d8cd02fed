// Tests of the sweep's pictures: a double-crank's coupler curve traced so far in its own colour,
// a triple rocker's crank alone where it does not close, the delays and the sense of rotation,
// and the N family's GIF drawn by the same scene as the pictures handed to a sink.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/export/export.h"
#include "app/export/sweep_frames.h"
#include "export_test_util.h"
#include "model/cinematica.h"
#include "model/solve.h"
#include "platform/colours.h"
#include "render/ecran.h"

using namespace export_test;

namespace {
constexpr double DEG = std::numbers::pi / 180;

struct Px {
    int x, y;
};

// The view starts right of the panel: pixels left of this belong to the rows.
constexpr int PANEL_RIGHT = 200;

struct Sweep {
    ExportResult result;
    GifFrames gif;
    double zoom = 0;  // the view the pictures were drawn with
    CPunct O;
};

Sweep gif_of(ExportOptions o) {
    ScratchDir dir;
    o.gif_path = dir.file("s.gif");
    Sweep s;
    s.result = run_export(o, false);
    EXPECT_EQ(s.result.status, 0) << s.result.message;
    s.zoom = zoom;
    s.O = O;
    std::string why;
    EXPECT_TRUE(read_gif(o.gif_path, s.gif, why)) << why;
    return s;
}

ExportOptions lengths_sweep(double l1, double l2, double l3, double d, double step, double w1) {
    ExportOptions o;
    o.n_texts.clear();
    o.lengths.push_back({l1, l2, l3, d});
    o.sweep = step;
    o.w1 = w1;
    return o;
}

Px pixel_of(const Sweep& s, CPunct p) {
    return {to_pixel(p.x * s.zoom + s.O.x), to_pixel(s.O.y - p.y * s.zoom)};
}

// Whether colour c is within one pixel of p.
bool near_colour(const Page& page, Px p, int c) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = p.x + dx, y = p.y + dy;
            if (x >= 0 && x < SCREEN_W && y >= 0 && y < SCREEN_H && page.px[y][x] == c) return true;
        }
    return false;
}

int count_colour(const Page& page, int c, int x_from) {
    int n = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = x_from; x < SCREEN_W; ++x) n += page.px[y][x] == c;
    return n;
}
}  // namespace

TEST(SweepPictures, ADoubleCranksCouplerCurveIsTracedSoFarInLightMagenta) {
    ExportOptions o = lengths_sweep(0.4, 0.5, 0.45, 0.2, 5, 1);
    o.coupler = true;
    o.coupler_p = 0.25;
    o.coupler_q = 0.15;
    const Sweep s = gif_of(o);
    ASSERT_EQ(s.gif.pages.size(), 72u);
    Linkage g = linkage_of_lengths(0.4, 0.5, 0.45, 0.2, Branch::open);
    g.p = 0.25;
    g.q = 0.15;
    std::vector<CPunct> C;
    for (int k = 0; k < 72; ++k) {
        const Pose p = solve(g, k * 5 * DEG);
        ASSERT_EQ(p.outcome, Outcome::assembled) << "a double-crank closes at every angle, not at " << k * 5;
        C.push_back(kinematics(g, p, 1, 0).C);
    }
    // Frame 60: C of every frame so far lies on light magenta (a few may be drawn over by the
    // links); C of the frames still to come, away from the part traced, does not.
    const Page& page = s.gif.pages[60];
    int traced = 0, ahead = 0;
    for (int j = 0; j <= 60; ++j) traced += near_colour(page, pixel_of(s, C[static_cast<std::size_t>(j)]), LIGHTMAGENTA);
    for (int j = 63; j < 70; ++j) ahead += near_colour(page, pixel_of(s, C[static_cast<std::size_t>(j)]), LIGHTMAGENTA);
    EXPECT_GE(traced, 55) << "of 61 positions traced so far";
    EXPECT_LE(ahead, 1) << "of 7 positions not traced yet";
    // The first frame has no curve yet: only C's label and the panel's viteza(C) row.
    EXPECT_LT(count_colour(s.gif.pages[0], LIGHTMAGENTA, PANEL_RIGHT), 40);
    EXPECT_GT(count_colour(page, LIGHTMAGENTA, PANEL_RIGHT), 300);
}

TEST(SweepPictures, ATripleRockerShowsTheCrankAloneWhereItDoesNotClose) {
    ExportOptions o = lengths_sweep(0.5, 1.5, 1.1, 0.6, 10, 1);
    o.coupler = true;
    o.coupler_p = 0.7;
    o.coupler_q = 0.2;
    const Sweep s = gif_of(o);
    ASSERT_EQ(s.gif.pages.size(), 36u);
    const Linkage g = linkage_of_lengths(0.5, 1.5, 1.1, 0.6, Branch::open);
    int apart = 0;
    for (int k = 0; k < 36; ++k) {
        const Pose p = solve(g, k * 10 * DEG);
        const Page& page = s.gif.pages[static_cast<std::size_t>(k)];
        // The crank is drawn whatever the pose: its middle is white.
        const CPunct mid(p.A.x / 2, p.A.y / 2);
        EXPECT_TRUE(near_colour(page, pixel_of(s, mid), WHITE)) << "crank at " << k * 10;
        if (p.outcome == Outcome::assembled) continue;
        ++apart;
        // No coupler, rocker or C right of the panel; before the first pose that closes there is no
        // curve either, and after the last the curve traced stays.
        for (int c : {LIGHTGREEN, LIGHTBLUE}) EXPECT_EQ(count_colour(page, c, PANEL_RIGHT), 0) << "colour " << c << " at " << k * 10;
        if (k * 10 < 180) {
            EXPECT_EQ(count_colour(page, LIGHTMAGENTA, 0), 0) << "at " << k * 10;
        } else {
            EXPECT_GT(count_colour(page, LIGHTMAGENTA, PANEL_RIGHT), 100) << "at " << k * 10;
        }
    }
    EXPECT_EQ(apart, 9) << "crank angles 0-40 and 320-350 degrees do not close";
}

TEST(SweepPictures, EachIsShownForTheCranksStepInItsSenseOfRotation) {
    struct Case {
        double step, w1;
        int delay;
    };
    // round(100 * STEP * pi / 180 / |w1|), at least 2.
    for (const Case c : {Case{5, 2, 4}, Case{5, -0.5, 17}, Case{90, 1, 157}, Case{5, -50, 2}}) {
        const Sweep s = gif_of(lengths_sweep(0.4, 0.5, 0.45, 0.2, c.step, c.w1));
        ASSERT_FALSE(s.gif.delays.empty());
        for (int d : s.gif.delays) EXPECT_EQ(d, c.delay) << "step " << c.step << ", w1 " << c.w1;
        // The second picture is one step on in the sense of w1.
        const double a = (c.w1 > 0 ? c.step : -c.step) * DEG;
        const CPunct mid(0.4 * std::cos(a) * 0.7, 0.4 * std::sin(a) * 0.7);
        EXPECT_TRUE(near_colour(s.gif.pages[1], pixel_of(s, mid), WHITE)) << "step " << c.step << ", w1 " << c.w1;
    }
}

namespace {
struct Held {
    std::vector<Page> pages;
};
bool hold(void* ctx, const Page& page, long, int) {
    static_cast<Held*>(ctx)->pages.push_back(page);
    return true;
}
}  // namespace

TEST(SweepPictures, TheNFamilysGifIsTheScenesPictures) {
    ExportOptions o;
    o.n_texts = {"2"};
    o.sweep = 30;
    const Sweep s = gif_of(o);
    AnalysisRun run{linkage_of_n(2), 2, "N = 2"};
    Held held;
    ASSERT_TRUE(sweep_pictures(run, 30, 1, false, hold, &held));
    ASSERT_EQ(s.gif.pages.size(), held.pages.size());
    for (std::size_t i = 0; i < held.pages.size(); ++i) {
        EXPECT_EQ(page_diff(held.pages[i], s.gif.pages[i]), "") << "picture " << i + 1;
        // Nothing of the N family's scene is light magenta without a coupler point.
        EXPECT_EQ(count_colour(s.gif.pages[i], LIGHTMAGENTA, 0), 0) << "picture " << i + 1;
    }
}
