// Tests of the sweep of any linkage (--lengths, --coupler, --branch): the N family's lengths give
// the --N sweep's columns, the coincident pose and the branches of a kite, the columns of a
// coupler point, and the refusals of the options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "app/export/export.h"
#include "app/export/help_table.h"
#include "app/export/options.h"
#include "export_test_util.h"
#include "model/limite.h"
#include "model/linkage.h"
#include "model/mecanism.h"

using namespace export_test;

namespace {
using Table = SweepTable;

constexpr double PI = std::numbers::pi;
// How near a limit the solvers' rounding, divided by the sine that vanishes there, outgrows
// 1e-12 of the values (the accelerations grow as the gap to the power -3/2); and how near a
// touch of delta the program's solver loses digits, taking the root of a difference of nearly
// equal squares (at N = 2, 0.25 degrees from its change point it has By 7e-12 off, the
// general solver 1e-13, against 50-digit arithmetic).
constexpr double LIMIT_NEAR = 1e-3;
constexpr double TOUCH_NEAR = 3 * PI / 180;
}  // namespace

// The N family's lengths through --lengths give the --N sweep in every column but delta, Ix, Iy
// (each solver's own) and N: to 1e-12 where the crank is at least LIMIT_NEAR from a limit and
// TOUCH_NEAR from a touch, to 1e-7 elsewhere, relative to the column's largest magnitude over
// the run (at N = 2's change point the program's solver leaves B 1.5e-8 off the axis, and a
// value close to 0 there is known to no better than that).
TEST(LinkageSweep, NFamilyLengthsGiveTheNSweep) {
    for (double x : {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 5.0, 8.0, 11.0, 11.9}) {
        const Linkage g = linkage_of_n(x);
        ExportOptions by_n;
        by_n.n_texts = {std::to_string(x)};
        by_n.sweep = 0.25;
        ExportOptions by_lengths = by_n;
        by_lengths.n_texts.clear();
        by_lengths.lengths = {{g.l1, g.l2, g.l3, g.d}};
        const Table a = run_sweep(by_n), b = run_sweep(by_lengths);
        ASSERT_EQ(a.header, b.header);
        ASSERT_EQ(a.rows.size(), b.rows.size());
        const CrankRange range = crank_range(g);
        for (const std::string& name : a.header) {
            if (name == "delta" || name == "Ix" || name == "Iy" || name == "N") continue;
            double colmax = 0;
            for (std::size_t k = 0; k < a.rows.size(); ++k)
                if (!a.cell(k, name).empty()) colmax = std::max(colmax, std::fabs(a.real(k, name)));
            for (std::size_t k = 0; k < a.rows.size(); ++k) {
                const std::string &ca = a.cell(k, name), &cb = b.cell(k, name);
                SCOPED_TRACE(testing::Message() << "N=" << x << " row " << k << " column " << name);
                ASSERT_EQ(ca.empty(), cb.empty()) << "'" << ca << "' against '" << cb << "'";
                if (ca.empty()) continue;
                if (name == "outcome" || name == "branch") {
                    EXPECT_EQ(ca, cb);
                    continue;
                }
                const double teta = a.real(k, "teta");
                double gap = INFINITY;
                for (int i = 0; i < range.count; ++i) {
                    // Beside a touch (the change point) the program's solver takes the root
                    // of a difference of nearly equal squares: held to the looser bound.
                    const double away = std::fabs(std::remainder(teta - range.at[i].teta, 2 * PI));
                    gap = std::min(gap, range.at[i].touch && away < TOUCH_NEAR ? 0.0 : away);
                }
                const double va = a.real(k, name), vb = b.real(k, name);
                const double err = std::fabs(va - vb) / std::max({std::fabs(va), std::fabs(vb), colmax, 1e-300});
                if (gap >= LIMIT_NEAR) {
                    EXPECT_LE(err, 1e-12) << ca << " against " << cb << ", " << gap << " rad from a limit";
                } else {
                    EXPECT_LE(err, 1e-7) << ca << " against " << cb;
                }
            }
        }
    }
    N = 2;
    init_calcule();
}

// A kite with l1 = d on both branches: one run each, the open one first; at crank angle 0 A
// lies on P2 and the row says coincident with nothing solved; elsewhere B keeps its side.
TEST(LinkageSweep, KiteOnBothBranchesWithTheCoincidentPose) {
    ExportOptions o;
    o.n_texts.clear();
    o.lengths = {{1, 2, 2, 1}};
    o.branch = BranchChoice::both;
    o.sweep = 10;
    const Table t = run_sweep(o);
    ASSERT_EQ(t.rows.size(), 72u);
    for (std::size_t k = 0; k < t.rows.size(); ++k) {
        const bool open = k < 36;
        EXPECT_EQ(t.cell(k, "run"), open ? "1" : "2");
        EXPECT_EQ(t.cell(k, "branch"), open ? "open" : "crossed");
        EXPECT_EQ(t.cell(k, "N"), "");
        if (k % 36 == 0) {
            EXPECT_EQ(t.cell(k, "outcome"), "coincident");
            for (const char* c : {"delta", "Bx", "By", "Ix", "Iy", "teta2", "w2s", "mu", "Cx", "I24x", "branch"})
                EXPECT_EQ(t.cell(k, c).empty(), std::string(c) != "branch") << c;
            continue;
        }
        ASSERT_EQ(t.cell(k, "outcome"), "assembled") << k;
        const double ax = t.real(k, "Ax"), ay = t.real(k, "Ay"), bx = t.real(k, "Bx"), by = t.real(k, "By");
        const double side = (1 - ax) * (by - ay) - (0 - ay) * (bx - ax);
        if (std::fabs(side) > 1e-9) {
            EXPECT_EQ(side > 0, open) << "row " << k << " side " << side;
        }
    }
}

// A coupler point: C where the coupler's frame puts it, from the row's own A and B; its speed
// about I13 (the coupler turns about it), I24 on the frame line in the ratio of the rates.
TEST(LinkageSweep, CouplerPointAndInstantCentres) {
    ExportOptions o;
    o.n_texts.clear();
    o.lengths = {{0.04, 0.12, 0.09, 0.1}};
    o.coupler = true;
    o.coupler_p = 0.06;
    o.coupler_q = 0.03;
    o.sweep = 5;
    o.w1 = -3;
    const Table t = run_sweep(o);
    ASSERT_EQ(t.rows.size(), 72u);
    for (std::size_t k = 0; k < t.rows.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "row " << k);
        ASSERT_EQ(t.cell(k, "outcome"), "assembled");
        const double ax = t.real(k, "Ax"), ay = t.real(k, "Ay"), bx = t.real(k, "Bx"), by = t.real(k, "By");
        const double ux = (bx - ax) / 0.12, uy = (by - ay) / 0.12;
        const double cx = ax + 0.06 * ux - 0.03 * uy, cy = ay + 0.06 * uy + 0.03 * ux;
        EXPECT_NEAR(t.real(k, "Cx"), cx, 1e-15);
        EXPECT_NEAR(t.real(k, "Cy"), cy, 1e-15);
        // C moves at w2 about I13, perpendicular to I13 -> C.
        const double ix = t.real(k, "Ix"), iy = t.real(k, "Iy"), w2 = t.real(k, "w2s");
        EXPECT_NEAR(t.real(k, "vCx"), -w2 * (cy - iy), 1e-12);
        EXPECT_NEAR(t.real(k, "vCy"), w2 * (cx - ix), 1e-12);
        const double i24 = t.real(k, "I24x");
        EXPECT_EQ(t.real(k, "I24y"), 0.0);
        EXPECT_NEAR(i24 / (i24 - 0.1), t.real(k, "w3s") / -3, 1e-9 * (1 + std::fabs(i24 / (i24 - 0.1))));
        EXPECT_NEAR(t.real(k, "mu_deg"), t.real(k, "mu") * 180 / PI, 1e-12);
        EXPECT_NEAR(t.real(k, "teta2_deg"), t.real(k, "teta2") * 180 / PI, 1e-12);
    }
}

// Values refused with one line naming the option, before anything runs.
TEST(LinkageSweep, BadValuesAreRefused) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--lengths", "1,2,3", "--sweep", "1"}, "four lengths"},
        {{"--lengths", "0,1,1,1", "--sweep", "1"}, "each from 1e-6 to 1e6"},
        {{"--lengths", "nan,1,1,1", "--sweep", "1"}, "each from 1e-6 to 1e6"},
        {{"--lengths", "1e300,1,1,1", "--sweep", "1"}, "each from 1e-6 to 1e6"},
        {{"--lengths", "1e-300,1,1,1", "--sweep", "1"}, "each from 1e-6 to 1e6"},
        {{"--lengths", "1,1,1,1,1", "--sweep", "1"}, "four lengths"},
        {{"--lengths", "1e-6,1,1,1.5", "--sweep", "1"}, "more than 1e6 times the shortest"},
        {{"--lengths", "1,1,1,5", "--summary"}, "closes at no crank angle"},
        {{"--lengths", "1,1,1,3", "--summary"}, "only in one flat pose"},
        {{"--lengths", "1,2,2,1", "--coupler", "x", "--sweep", "1"}, "two numbers P,Q"},
        {{"--lengths", "1,2,2,1", "--coupler", "1,2,3", "--sweep", "1"}, "two numbers P,Q"},
        {{"--lengths", "1,2,2,1", "--coupler", "2e6,0", "--sweep", "1"}, "at most 1e6"},
        {{"--lengths", "1,2,2,1", "--branch", "up", "--sweep", "1"}, "open, crossed or both"},
        {{"--lengths", "1,2,2,1", "--N", "2", "--sweep", "1"}, "--lengths cannot be used with --N"},
        {{"--lengths", "1,2,2,1"}, "the time run is the program's own motion: use --N"},
        {{"--lengths", "1,2,2,1", "--summary", "--csv", "x.csv"}, "the time run is the program's own motion"},
        {{"--coupler", "1,0", "--frames", "10"}, "the time run is the program's own motion"},
        {{"--branch", "both", "--sweep", "1"}, "--branch needs --lengths"},
        {{"--N", "2", "--sweep", "1", "--w1", "1e131"}, "at most 1e130"},
        {{"--N", "2", "--summary", "--w1", "-1e300"}, "at most 1e130"},
        {{"--N", "2", "--sweep", "1", "--plot", "x.svg", "--plot-y", "branch"}, "a column of text"},
        {{"--N", "2", "--sweep", "1", "--plot", "x.svg", "--plot-x", "outcome"}, "a column of text"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"patrulater-export"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ExportOptions o;
        std::string message;
        std::string joined;
        for (const char* a : c.args) joined += std::string(" ") + a;
        EXPECT_EQ(parse_options(static_cast<int>(argv.size()), argv.data(), o, message), ParseResult::error) << joined;
        EXPECT_NE(message.find(c.says), std::string::npos) << joined << ": got '" << message << "'";
    }
    // A subnormal crank speed is finite and not 0, and the bound itself is allowed.
    for (const char* w : {"1e-310", "1e130", "-1e130"}) {
        const char* argv[] = {"patrulater-export", "--N", "2", "--summary", "--w1", w};
        ExportOptions o;
        std::string message;
        EXPECT_EQ(parse_options(6, argv, o, message), ParseResult::run) << w << ": " << message;
    }
}

// The refusals end the tool with status 2 and nothing written.
TEST(LinkageSweep, RefusedLinkageWritesNothing) {
    ScratchDir dir;
    std::string err;
    const std::string cmd = sh_quote(tool()) + " --lengths 1,1,1,3 --sweep 1 --csv " + sh_quote(dir.file("s.csv"));
    EXPECT_EQ(run_command(cmd, nullptr, &err), 2);
    EXPECT_NE(err.find("only in one flat pose"), std::string::npos) << err;
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

// Any numeric column against any other: a coupler curve drawn on both branches, told apart in
// the legend.
TEST(LinkageSweep, CouplerCurveChart) {
    ScratchDir dir;
    ExportOptions o;
    const char* argv[] = {"patrulater-export", "--lengths", "0.04,0.12,0.09,0.1", "--coupler", "0.06,0.03",
                          "--branch", "both", "--sweep", "2", "--plot", "c.svg", "--plot-x", "Cx", "--plot-y", "Cy"};
    std::string message;
    ASSERT_EQ(parse_options(15, argv, o, message), ParseResult::run) << message;
    o.plot_path = dir.file("c.svg");
    const ExportResult r = run_export(o, false);
    ASSERT_EQ(r.status, 0) << r.message;
    const std::string svg = read_file(o.plot_path);
    EXPECT_GT(svg.size(), 1000u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}
