// Tests of the position solver and the tracking of the assembled crank range.
#include <gtest/gtest.h>

#include <cmath>

#include "model/mecanism.h"
#include "model/pozitie.h"

namespace {
// Poses depend on global lengths, so setN changes N, recomputes them and then empties the tracked
// range tetamin to tetamax. TearDown does the same with N_START, so no test inherits another's
// values.
class Pozitie : public ::testing::Test {
protected:
    void TearDown() override { setN(N_START); }
    static void setN(double n) {
        N = n;
        init_calcule();
        clear_range(tetamin, tetamax);
    }
};
}  // namespace

TEST_F(Pozitie, WorkedPoseN2At10s) {
    setN(2.0);
    Pose p = solve_pose(motion_teta(10));
    ASSERT_EQ(p.outcome, Outcome::assembled);
    EXPECT_NEAR(p.tr, 0.6866667, 5e-8);
    EXPECT_NEAR(p.A.x, 0.3867, 5e-5);
    EXPECT_NEAR(p.A.y, 0.3170, 5e-5);
    // Subtracting the circles about A and P2 gives the line x = n + m y, which turns the rocker's
    // circle into a y^2 + b y + c = 0. B.y is the root with + sqrt(delta), and B.x = 0.6563 +
    // 1.4860 * 0.4202 = 1.2807.
    EXPECT_NEAR(p.m, 1.4860, 5e-5);
    EXPECT_NEAR(p.n, 0.6563, 5e-5);
    EXPECT_NEAR(p.a, 3.2081, 5e-5);
    EXPECT_NEAR(p.b, 0.1673, 5e-5);
    EXPECT_NEAR(p.c, -0.6368, 5e-5);
    EXPECT_NEAR(p.delta, 8.2000, 5e-5);
    EXPECT_NEAR(p.B.x, 1.2807, 5e-5);
    EXPECT_NEAR(p.B.y, 0.4202, 5e-5);
    // The other root is not used.
    EXPECT_NEAR((-p.b - std::sqrt(p.delta)) / 2 / p.a, -0.4724, 5e-5);
}

TEST_F(Pozitie, NotAssembledLeavesBAndRangeAlone) {
    setN(5.0);
    // The law gives 6.7666667 here, one turn more than 0.4834814. A is then about 0.28 from P2,
    // less than l2 - l3 = 0.4, so one circle lies inside the other and delta is negative.
    Pose p = solve_pose(motion_teta(20));
    EXPECT_EQ(p.outcome, Outcome::not_assembled);
    EXPECT_NEAR(p.tr, 0.4834814, 5e-8);
    EXPECT_NEAR(p.A.x, 0.4427, 5e-5);
    EXPECT_NEAR(p.A.y, 0.2324, 5e-5);
    EXPECT_NEAR(p.delta, -21.9311, 5e-5);
    EXPECT_EQ(p.B.x, 0.0);
    EXPECT_EQ(p.B.y, 0.0);
}

TEST_F(Pozitie, ReductionToOneTurn) {
    setN(2.0);
    EXPECT_EQ(solve_pose(6.2831853).tr, 0.0);
    // The turn taken off is 6.2831853, slightly short of 2 pi, so 2 * M_PI leaves the difference
    // of 7.18e-9 instead of 0.
    double tr = solve_pose(2 * M_PI).tr;
    EXPECT_GT(tr, 0.0);
    EXPECT_NEAR(tr, 7.18e-9, 1e-10);
    EXPECT_NEAR(solve_pose(6.2831853 + 1.0).tr, 1.0, 1e-12);
    // The caller's angle is not reduced; A is placed with the reduced one.
    Pose p = solve_pose(0);
    EXPECT_EQ(p.tr, 0.0);
    EXPECT_EQ(p.A.x, 0.5);
    EXPECT_EQ(p.A.y, 0.0);
}

TEST_F(Pozitie, TouchingCirclesAtCrankAngleZeroFollowTheComputedSign) {
    setN(2.0);
    Pose p = solve_pose(0);
    EXPECT_NE(p.outcome, Outcome::degenerate);
    EXPECT_NEAR(p.delta, 0.0, 1e-12);
    // The circles touch at x = 0.5 + 0.9 = 0.6 + 0.8 = 1.4. Rounding decides the sign of delta, so
    // either outcome passes if it agrees with that sign.
    if (p.delta >= 0) {
        EXPECT_EQ(p.outcome, Outcome::assembled);
        EXPECT_NEAR(p.B.x, 1.4, 1e-6);
    } else {
        EXPECT_EQ(p.outcome, Outcome::not_assembled);
    }
}

TEST_F(Pozitie, DegenerateWhenAxEqualsD) {
    setN(2.0);
    // Set after setN, so l2 and l3 stay those of N = 2. With Ax = d the line x = n + m y does not
    // exist, as its terms are divided by d - Ax.
    l1 = 0.6;  // a crank as long as the frame: A = (0.6, 0) = (d, 0) at angle 0
    Pose p = solve_pose(0);
    EXPECT_EQ(p.outcome, Outcome::degenerate);
    EXPECT_EQ(p.B.x, 0.0);
    EXPECT_EQ(p.B.y, 0.0);
}

TEST_F(Pozitie, TrackingAfterReset) {
    setN(2.0);
    // The first angle after a reset becomes both ends; later ones only widen the range, so 2.0
    // changes nothing.
    track_range(1.25);
    EXPECT_EQ(tetamin, 1.25);
    EXPECT_EQ(tetamax, 1.25);
    track_range(0.5);
    track_range(3.0);
    track_range(2.0);
    EXPECT_EQ(tetamin, 0.5);
    EXPECT_EQ(tetamax, 3.0);
}

TEST_F(Pozitie, HugeLengthsNeverGiveANonFiniteB) {
    // Squares of lengths near 1e299 overflow a double.
    for (double n : {1e6, 1e12, 1e300}) {
        setN(n);
        for (double teta = 0.05; teta < 6.3; teta += 0.25) {
            Pose p = solve_pose(teta);
            if (p.outcome == Outcome::assembled) {
                EXPECT_TRUE(std::isfinite(p.B.x) && std::isfinite(p.B.y)) << "N=" << n << " teta=" << teta;
            } else {
                EXPECT_EQ(p.B.x, 0.0);
                EXPECT_EQ(p.B.y, 0.0);
            }
        }
    }
}

// Whenever the linkage closes, B keeps both link lengths and is the upper intersection.
TEST_F(Pozitie, AssembledPosesKeepTheLinkLengths) {
    int assembled = 0;
    // At 11.9 the linkage closes only near pi: l2 - l3 = 1.09 against a greatest distance from A
    // to P2 of 1.1.
    for (double n : {0.25, 1.0, 2.0, 3.0, 5.0, 8.0, 11.0, 11.9}) {
        setN(n);
        for (int i = 0; i < 720; ++i) {
            double teta = i * (6.2831853 / 720);
            Pose p = solve_pose(teta);
            if (p.outcome != Outcome::assembled) continue;
            ++assembled;
            EXPECT_NEAR(p.A.Dist(p.B), l2, 1e-9) << "N=" << n << " teta=" << teta;
            EXPECT_NEAR(p.P2.Dist(p.B), l3, 1e-9) << "N=" << n << " teta=" << teta;
            double lower = (-p.b - std::sqrt(p.delta)) / 2 / p.a;
            EXPECT_GE(p.B.y, lower) << "N=" << n << " teta=" << teta;
        }
    }
    // Fails if the loop skipped nearly every pose and so checked next to nothing.
    EXPECT_GT(assembled, 1000);
}
