// Tests of the instant centre, the foot X and the speeds of the linkage.
#include <gtest/gtest.h>

#include <cmath>

#include "model/mecanism.h"
#include "model/pozitie.h"
#include "model/viteze.h"

namespace {
// The speeds use the global N and lengths as well as their arguments, so each test calls setN
// before it solves or measures anything, and TearDown restores the globals even after a failed
// ASSERT.
class Viteze : public ::testing::Test {
protected:
    void TearDown() override { restore_parameters(); }
    static void setN(double n) {
        N = n;
        init_calcule();
    }
};

// One hand-checkable frame: inputs n and t, then the reduced crank angle, the points A, B and I,
// the speeds, the rocker angle, the foot X and its distances to A and B.
struct Worked {
    double n, t;
    double tr, Ax, Ay, Bx, By, Ix, Iy, w1, vA, w2, vB, w3, teta3, Xx, Xy, XA, XB;
};
}  // namespace

TEST_F(Viteze, WorkedFrames) {
    // In the first row vA = 0.5 * 0.135333 = 0.067667; A is 2.8659 from I, so w2 = 0.067667 /
    // 2.8659 = 0.023611. B is 3.6553 from I, which gives vB = 0.086307, and w3 = vB / 0.8 =
    // 0.107884. In the second, the angle 16.8666667 loses two turns.
    const Worked cases[] = {
        {2, 10, 0.6866667, 0.3867, 0.3170, 1.2807, 0.4202, -1.8297, -1.4999, 0.135333, 0.067667,
         0.023611, 0.086307, 0.107884, 0.553053, -2.0076, 0.0405, 2.4102, 3.3102},
        {8, 25, 4.3002961, -0.2003, -0.4581, 0.8068, 1.3846, 0.9113, 2.0849, 1.341333, 0.670667,
         0.241649, 0.171090, 0.122207, 1.422555, 1.1255, 1.9679, 2.7646, 0.6646},
    };
    for (const Worked& c : cases) {
        setN(c.n);
        SCOPED_TRACE(testing::Message() << "N=" << c.n << " t=" << c.t);
        Pose p = solve_pose(motion_teta(c.t));
        ASSERT_EQ(p.outcome, Outcome::assembled);
        EXPECT_NEAR(p.tr, c.tr, 5e-8);
        EXPECT_NEAR(p.A.x, c.Ax, 5e-5);
        EXPECT_NEAR(p.A.y, c.Ay, 5e-5);
        EXPECT_NEAR(p.B.x, c.Bx, 5e-5);
        EXPECT_NEAR(p.B.y, c.By, 5e-5);
        CPunct I;
        ASSERT_TRUE(instant_centre(p.A, p.B, I));
        EXPECT_NEAR(I.x, c.Ix, 5e-5);
        EXPECT_NEAR(I.y, c.Iy, 5e-5);
        Speeds s = speeds(c.t, p.A, p.B, I);
        ASSERT_TRUE(s.crank);
        ASSERT_TRUE(s.coupler);
        EXPECT_NEAR(s.w1, c.w1, 5e-7);
        EXPECT_NEAR(s.vA, c.vA, 5e-7);
        EXPECT_NEAR(s.w2, c.w2, 5e-7);
        EXPECT_NEAR(s.vB, c.vB, 5e-7);
        EXPECT_NEAR(s.w3, c.w3, 5e-7);
        EXPECT_NEAR(s.teta3, c.teta3, 5e-7);
        CPunct X;
        ASSERT_TRUE(foot_X(p.A, p.B, I, X));
        EXPECT_NEAR(X.x, c.Xx, 5e-5);
        EXPECT_NEAR(X.y, c.Xy, 5e-5);
        // X may lie outside the coupler: in the first row XB - XA = 3.3102 - 2.4102 = 0.9, the
        // whole of l2.
        EXPECT_NEAR(X.Dist(p.A), c.XA, 5e-5);
        EXPECT_NEAR(X.Dist(p.B), c.XB, 5e-5);
        // X is the foot of the perpendicular: I-X is orthogonal to A-B.
        double dot = (X.x - I.x) * (p.B.x - p.A.x) + (X.y - I.y) * (p.B.y - p.A.y);
        EXPECT_NEAR(dot, 0.0, 1e-12);
    }
}

TEST_F(Viteze, NothingAtTimeZero) {
    setN(2.0);
    // The pose is that of t = 10, where an instant centre exists, so only the time 0 passed to
    // speeds can clear the flags. The law's rate at 0 is 0.002, not zero.
    Pose p = solve_pose(motion_teta(10));
    CPunct I;
    ASSERT_TRUE(instant_centre(p.A, p.B, I));
    Speeds s = speeds(0, p.A, p.B, I);
    EXPECT_FALSE(s.crank);
    EXPECT_FALSE(s.coupler);
}

TEST_F(Viteze, GuardsLeaveValuesOut) {
    setN(2.0);
    struct Case { const char* what; CPunct A, B; bool hasI; };
    // The points are chosen for their geometry and need not keep the link lengths. In the parallel
    // case A has slope 0.3 / 0.3 = 1 from P1, and B has (1.6 - 0.6) / 1.0 = 1 from P2.
    const Case cases[] = {
        {"crank on the x axis (Ay = 0)", CPunct(0.5, 0), CPunct(1.2, 0.5), false},
        {"B on the x axis (By = 0)", CPunct(0.3, 0.4), CPunct(1.4, 0), false},
        {"crank and rocker parallel", CPunct(0.3, 0.3), CPunct(1.6, 1.0), false},
        {"ordinary pose", CPunct(0.3, 0.4), CPunct(1.2, 0.6), true},
    };
    for (const Case& c : cases) {
        CPunct I;
        EXPECT_EQ(instant_centre(c.A, c.B, I), c.hasI) << c.what;
        if (!c.hasI) {
            EXPECT_EQ(I.x, 0.0) << c.what;
            EXPECT_EQ(I.y, 0.0) << c.what;
        }
        // Called even without a centre: the crank's values need only the time and l1, so they stay
        // available while the coupler's are left out.
        Speeds s = speeds(5, c.A, c.B, I);
        EXPECT_TRUE(s.crank) << c.what;
        EXPECT_EQ(s.coupler, c.hasI) << c.what;
    }
}

TEST_F(Viteze, CouplerHorizontalOrVerticalHasNoFoot) {
    setN(2.0);
    // X starts at (7, 7) so that a refused call that still wrote to it would show.
    CPunct I(-1, -1), X(7, 7);
    EXPECT_FALSE(foot_X(CPunct(0.3, 0.4), CPunct(1.2, 0.4), I, X));  // horizontal
    EXPECT_FALSE(foot_X(CPunct(0.3, 0.4), CPunct(0.3, 1.2), I, X));  // vertical
    EXPECT_EQ(X.x, 7.0);
    EXPECT_TRUE(foot_X(CPunct(0.3, 0.4), CPunct(1.2, 0.7), I, X));
}

TEST_F(Viteze, CentreOnBStopsTheRocker) {
    setN(2.0);
    // P1, A and B in line: the rocker is at an end of its swing and I falls on B.
    CPunct A(0.3, 0.4), B(0.9, 1.2);
    CPunct I;
    ASSERT_TRUE(instant_centre(A, B, I));
    EXPECT_NEAR(I.x, B.x, 1e-12);
    EXPECT_NEAR(I.y, B.y, 1e-12);
    Speeds s = speeds(10, A, B, I);
    ASSERT_TRUE(s.coupler);
    EXPECT_NEAR(s.vB, 0.0, 1e-12);
    EXPECT_NEAR(s.w3, 0.0, 1e-12);
}

TEST_F(Viteze, CentreOnAHasNoCouplerValues) {
    setN(2.0);
    CPunct A(0.3, 0.4), B(1.2, 0.6);
    Speeds s = speeds(10, A, B, A);
    EXPECT_TRUE(s.crank);
    EXPECT_FALSE(s.coupler);
}

// The speed of B from the instant centre agrees with a finite difference of the solved B over a
// tiny change of the crank angle, and no value of the model is ever infinite or NaN.
TEST_F(Viteze, SpeedOfBMatchesFiniteDifference) {
    int checked = 0;
    for (double n : {0.5, 1.0, 2.0, 3.0, 5.0, 8.0, 11.0}) {
        setN(n);
        // The time stays fixed while the angle is swept: it only sets the rate w1, which scales
        // both sides of the comparison.
        const double t = 7.0;
        for (int i = 1; i < 360; ++i) {
            double teta = i * (6.2831853 / 360);
            Pose p = solve_pose(teta);
            // Near delta = 0 the square root makes B move very fast with the angle, and a finite
            // difference is no longer a good measure.
            if (p.outcome != Outcome::assembled || p.delta < 1e-3) continue;
            CPunct I;
            if (!instant_centre(p.A, p.B, I)) continue;
            Speeds s = speeds(t, p.A, p.B, I);
            if (!s.coupler) continue;
            EXPECT_TRUE(std::isfinite(s.w2) && std::isfinite(s.vB) && std::isfinite(s.w3));
            const double h = 1e-6;
            Pose p1 = solve_pose(teta - h), p2 = solve_pose(teta + h);
            if (p1.outcome != Outcome::assembled || p2.outcome != Outcome::assembled) continue;
            // Distance moved per radian, times radians per second. Dist has no sign, so this
            // compares magnitudes.
            double fd = p1.B.Dist(p2.B) / (2 * h) * s.w1;
            // The tolerance is absolute for slow poses and relative for fast ones.
            EXPECT_NEAR(s.vB, fd, 1e-5 * (1 + fd)) << "N=" << n << " teta=" << teta;
            EXPECT_NEAR(s.w3, fd / l3, 1e-5 * (1 + fd)) << "N=" << n << " teta=" << teta;
            ++checked;
        }
    }
    // The loop has many ways to skip an angle; this makes sure enough of them were compared.
    EXPECT_GT(checked, 500);
}
