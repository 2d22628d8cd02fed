// Tests of the general position solver: B at its two distances over random linkages of every
// class, its side of A->P2 kept by the branch, the N family's open branch against the program's
// own solver, the upper rule's flip where A crosses x = d, the parallelogram's two motions and
// the coincident pose.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/grashof.h"
#include "model/solve.h"
#include "random_linkages.h"

namespace {
constexpr double PI = std::numbers::pi;
}  // namespace

// Wherever it closes, B lies l2 from A and l3 from P2, on the branch's side of A->P2; it closes
// where |A P2| lies between |l2 - l3| and l2 + l3, apart from the tolerance at the limits.
TEST(Solve, BOnBothCirclesOnItsBranchSideForEveryClass) {
    int checked = 0;
    for (const Linkage& g : test_linkages::every_class(40)) {
        const double longest = std::fmax(std::fmax(g.l1, g.l2), std::fmax(g.l3, g.d));
        for (int i = 0; i < 360; ++i) {
            const double teta = i * (2 * PI / 360) + 0.001;
            const Pose p = solve(g, teta);
            SCOPED_TRACE(testing::Message() << "lengths " << g.l1 << "," << g.l2 << "," << g.l3 << "," << g.d
                                            << " " << branch_name(g.branch) << " teta=" << teta);
            const double s = p.A.Dist(p.P2);
            const double margin = std::fmin(g.l2 + g.l3 - s, s - std::fabs(g.l2 - g.l3));
            if (std::fabs(margin) < 1e-9 * longest) continue;
            ASSERT_EQ(p.outcome == Outcome::assembled, margin > 0) << "margin " << margin;
            if (p.outcome != Outcome::assembled) {
                EXPECT_LT(p.delta, 0);
                continue;
            }
            EXPECT_NEAR(p.A.Dist(p.B), g.l2, 1e-12 * longest);
            EXPECT_NEAR(p.P2.Dist(p.B), g.l3, 1e-12 * longest);
            const double side = branch_side(p) / (s * g.l2);
            if (std::fabs(side) < 1e-9) continue;  // where the branches meet
            EXPECT_EQ(side > 0, g.branch == Branch::open) << "side " << side;
            ++checked;
        }
    }
    EXPECT_GT(checked, 40000);
}

// For the N family, whose A never reaches x = d, the open branch is the program's upper
// intersection.
TEST(Solve, OpenBranchOfTheNFamilyIsTheProgramsSolver) {
    for (double n : {0.5, 1.0, 2.0, 3.7, 5.0, 8.0, 11.5}) {
        Linkage program = linkage_of_n(n);
        Linkage general = program;
        general.solver = Solver::general;
        for (int i = 0; i < 720; ++i) {
            const double teta = i * (2 * PI / 720);
            const Pose a = solve(program, teta), b = solve(general, teta);
            if (a.outcome != Outcome::assembled || b.outcome != Outcome::assembled) continue;
            EXPECT_NEAR(a.B.x, b.B.x, 1e-7) << "N=" << n << " teta=" << teta;
            EXPECT_NEAR(a.B.y, b.B.y, 1e-7) << "N=" << n << " teta=" << teta;
        }
    }
}

// With l1 > d the crank pin crosses x = d twice a turn: the upper rule swaps B to the other
// branch there, the general solver keeps its side.
TEST(Solve, UpperRuleFlipsWhereACrossesXEqualsDTheBranchDoesNot) {
    Linkage general = linkage_of_lengths(1.0, 2.0, 1.8, 0.6, Branch::open);  // a double crank
    Linkage program = general;
    program.solver = Solver::program;
    int flips = 0;
    bool last_left = true;
    for (int i = 0; i < 3600; ++i) {
        const double teta = i * (2 * PI / 3600) + 1e-4;
        const Pose up = solve(program, teta), kept = solve(general, teta);
        ASSERT_EQ(kept.outcome, Outcome::assembled) << teta;
        EXPECT_GT(branch_side(kept), 0) << teta;
        if (up.outcome != Outcome::assembled) continue;
        const bool left = branch_side(up) > 0;
        if (i > 0 && left != last_left) ++flips;
        last_left = left;
    }
    EXPECT_EQ(flips, 2);
}

// A parallelogram (l1 = l3, l2 = d) on the open branch: B = A + (d, 0) for crank angles 0 to
// pi, and the antiparallelogram after, whose coupler crosses the frame between the pivots.
TEST(Solve, ParallelogramOnTheOpenBranchThenAntiparallelogram) {
    const Linkage g = linkage_of_lengths(1, 2, 1, 2, Branch::open);
    for (int i = 1; i < 360; ++i) {
        if (i == 180) continue;
        const double teta = i * (PI / 180);
        const Pose p = solve(g, teta);
        ASSERT_EQ(p.outcome, Outcome::assembled);
        if (i < 180) {
            EXPECT_NEAR(p.B.x, p.A.x + 2, 1e-12) << i;
            EXPECT_NEAR(p.B.y, p.A.y, 1e-12) << i;
        } else {
            ASSERT_LT(p.A.y * p.B.y, 0) << i;
            const double cross_x = p.A.x + (p.B.x - p.A.x) * (-p.A.y) / (p.B.y - p.A.y);
            EXPECT_GT(cross_x, 0) << i;
            EXPECT_LT(cross_x, 2) << i;
        }
    }
    // The crossed branch is the other way round.
    const Linkage c = linkage_of_lengths(1, 2, 1, 2, Branch::crossed);
    const Pose p = solve(c, 3 * PI / 2);
    EXPECT_NEAR(p.B.x, p.A.x + 2, 1e-12);
}

// l1 = d puts A on P2 at crank angle 0: coincident, nothing solved; just beside it, a kite
// closes with B on both circles.
TEST(Solve, APinOnP2IsCoincident) {
    const Linkage kite = linkage_of_lengths(1, 2, 2, 1, Branch::open);
    const Pose p = solve(kite, 0);
    EXPECT_EQ(p.outcome, Outcome::coincident);
    EXPECT_EQ(p.B.x, 0.0);
    EXPECT_EQ(p.B.y, 0.0);
    const Pose q = solve(kite, 1e-9);
    ASSERT_EQ(q.outcome, Outcome::assembled);
    EXPECT_NEAR(q.A.Dist(q.B), 2, 1e-12);
    EXPECT_NEAR(q.P2.Dist(q.B), 2, 1e-12);
}

// All links in line within rounding (N = 2's change point at crank 0) closes, with delta 0.
TEST(Solve, FlatWithinRoundingCloses) {
    Linkage g = linkage_of_n(2.0);
    g.solver = Solver::general;
    const Pose p = solve(g, 0);
    ASSERT_EQ(p.outcome, Outcome::assembled);
    EXPECT_EQ(p.delta, 0.0);
    EXPECT_NEAR(p.B.x, 1.4, 1e-15);
    EXPECT_EQ(p.B.y, 0.0);
}
