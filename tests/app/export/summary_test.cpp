// Tests of the linkage summary: the type and the crank's range for each kind of linkage the
// program's N gives, the refined extremes against a fine sweep, and --summary on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "app/export/summary.h"
#include "export_test_util.h"
#include "model/cinematica.h"
#include "model/limite.h"
#include "model/mecanism.h"
#include "model/pozitie.h"

using namespace export_test;

namespace {
void reset_n() {
    N = 2.0;
    init_calcule();
}

// The number after a label in the summary; NaN when the label is missing.
double number_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}
}  // namespace

TEST(Summary, TypeAndCrankRangeForEachKindOfLinkage) {
    struct Case {
        double n;
        std::vector<const char*> holds;
    };
    const Case cases[] = {
        {1, {"N = 1\n", "crank l1 = 0.5 m, coupler l2 = 0.7 m, rocker l3 = 0.7 m, frame d = 0.6 m",
             "shortest + longest = 0.5 + 0.7 = 1.2 m, other two = 0.6 + 0.7 = 1.3 m", "type: crank-rocker\n",
             "crank: full turn\n", ", stretched\n", ", folded\n"}},
        {2, {"= 0.5 + 0.9 = 1.4 m, other two = 0.6 + 0.8 = 1.4 m", "type: change point\n",
             "crank: full turn\n    coupler and rocker folded in line at 0.000000 rad (0.000 deg): the change point",
             "smallest 0.000000 rad (0.000 deg) at crank 0.000000 rad"}},
        {5, {"type: non-Grashof (triple rocker)\n", "crank: rocks between its limits", "0.722734 rad (41.410 deg) and 5.560451 rad (318.590 deg), closing through pi",
             "largest |w3|: grows without bound towards the crank's limit"}},
        {12, {"type: cannot be assembled\n", "closes only at 3.141593 rad (180.000 deg), all links in line"}},
        {13, {"type: cannot be assembled\n", "crank: the linkage closes at no crank angle\n"}},
    };
    for (const Case& c : cases) {
        const std::string s = linkage_summary(c.n, 1);
        for (const char* h : c.holds) EXPECT_NE(s.find(h), std::string::npos) << "N=" << c.n << ": expected " << h << " in:\n" << s;
    }
    reset_n();
}

// The largest |w3| and |e3| and the extreme transmission angles are at least every value of a
// sweep a thousand times finer than the one they start from, and no more than a rounding above.
TEST(Summary, RefinedExtremesBoundAFineSweep) {
    for (double n : {0.5, 1.0, 1.8, 2.0}) {
        for (double w1 : {1.0, -3.0}) {
            const std::string s = linkage_summary(n, w1);
            double w3 = 0, e3 = 0, mu_lo = 10, mu_hi = -1;
            for (int k = 0; k < 360000; ++k) {
                const Kinematics kin = kinematics(solve_pose(k * (2 * std::numbers::pi / 360000)), w1, 0);
                if (!kin.regular) continue;
                w3 = std::fmax(w3, std::fabs(kin.w3));
                e3 = std::fmax(e3, std::fabs(kin.e3));
                mu_lo = std::fmin(mu_lo, kin.mu);
                mu_hi = std::fmax(mu_hi, kin.mu);
            }
            SCOPED_TRACE(testing::Message() << "N=" << n << " w1=" << w1 << "\n" << s);
            const double got_w3 = number_after(s, "largest |w3|: ");
            const double got_e3 = number_after(s, "largest |e3|: ");
            const double got_lo = number_after(s, "    smallest ");
            const double got_hi = number_after(s, "    largest  ");
            // Six significant digits are printed.
            EXPECT_NEAR(got_w3, w3, 5e-6 * w3);
            EXPECT_NEAR(got_e3, e3, 5e-6 * e3);
            EXPECT_LE(got_lo, mu_lo + 5e-7);
            EXPECT_GE(got_hi, mu_hi - 5e-7);
            EXPECT_NEAR(got_hi, mu_hi, 1e-6);
            if (n != 2.0) {
                EXPECT_NEAR(got_lo, mu_lo, 1e-6);
            }
        }
    }
    reset_n();
}

TEST(Summary, OnItsOwnItPrintsEachNAndWritesNothing) {
    ScratchDir dir;
    std::string out, err;
    ASSERT_EQ(run_command("cd " + sh_quote(dir.path()) + " && " + sh_quote(tool()) + " --summary --N 2 --N 5 --w1 -2", &out, &err), 0)
        << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, linkage_summary(2, -2) + linkage_summary(5, -2));
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
    reset_n();
}
