// Tests of the special poses found by solving: the crank's limits, where the solver's delta is
// zero and changes sign, the touches at N = 2 and N = 12, and the rocker's limit positions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/cinematica.h"
#include "model/limite.h"
#include "model/mecanism.h"
#include "model/pozitie.h"

namespace {
class Limite : public ::testing::Test {
protected:
    void TearDown() override { restore_parameters(); }
    static void setN(double n) {
        N = n;
        init_calcule();
    }
};
constexpr double PI = std::numbers::pi;
}  // namespace

TEST_F(Limite, CrankLimitsAreWhereDeltaChangesSign) {
    for (double n : {2.001, 2.5, 3.0, 5.0, 8.0, 11.0, 11.9, 11.999}) {
        setN(n);
        SCOPED_TRACE(testing::Message() << "N=" << n);
        const CrankRange r = crank_range();
        ASSERT_EQ(r.kind, CrankRange::between_limits);
        ASSERT_EQ(r.count, 2);
        // The two limits mirror each other about the x axis.
        EXPECT_NEAR(r.at[0].teta + r.at[1].teta, 2 * PI, 1e-9);
        EXPECT_LT(r.at[0].teta, PI);
        for (int i = 0; i < 2; ++i) {
            const InLine& at = r.at[i];
            EXPECT_TRUE(at.folded);
            EXPECT_FALSE(at.touch);
            const Pose p = solve_pose(at.teta);
            EXPECT_EQ(p.outcome, Outcome::assembled);
            EXPECT_LE(std::fabs(p.delta), 1e-12) << "limit " << at.teta;
            // Closed towards pi, open towards 0, however close.
            const double towards_pi = i == 0 ? 1 : -1;
            for (double h : {1e-12, 1e-9, 1e-6, 1e-3}) {
                EXPECT_GT(solve_pose(at.teta + towards_pi * h).delta, 0) << "limit " << at.teta << " + " << h;
                EXPECT_LT(solve_pose(at.teta - towards_pi * h).delta, 0) << "limit " << at.teta << " - " << h;
            }
            // Coupler and rocker in line: the pose is singular.
            EXPECT_FALSE(kinematics(p, 1, 0).regular);
        }
    }
}

TEST_F(Limite, DeltaTouchesZeroAtNTwoAndTwelve) {
    struct Case {
        double n;
        CrankRange::Kind kind;
        double teta;
        double sign;  // of delta on both sides
    };
    const Case cases[] = {{2, CrankRange::full_turn, 0, 1}, {12, CrankRange::single_pose, PI, -1}};
    for (const Case& c : cases) {
        setN(c.n);
        SCOPED_TRACE(testing::Message() << "N=" << c.n);
        const CrankRange r = crank_range();
        EXPECT_EQ(r.kind, c.kind);
        ASSERT_EQ(r.count, 1);
        EXPECT_TRUE(r.at[0].touch);
        EXPECT_TRUE(r.at[0].folded);
        EXPECT_EQ(r.at[0].teta, c.teta);
        EXPECT_LE(std::fabs(solve_pose(c.teta).delta), 1e-12);
        for (double h : {1e-6, 1e-3, 0.1}) {
            const double a = c.teta + h, b = c.teta - h < 0 ? c.teta - h + 2 * PI : c.teta - h;
            EXPECT_GT(c.sign * solve_pose(a).delta, 0) << "at " << a;
            EXPECT_GT(c.sign * solve_pose(b).delta, 0) << "at " << b;
        }
    }
    setN(1.0);
    EXPECT_EQ(crank_range().kind, CrankRange::full_turn);
    EXPECT_EQ(crank_range().count, 0);
    setN(12.5);
    EXPECT_EQ(crank_range().kind, CrankRange::never);
}

TEST_F(Limite, RockerLimitsHaveCrankAndCouplerInLine) {
    struct Case {
        double n;
        int count;
    };
    // A crank-rocker has both; at the change point and beyond, the solver's branch keeps one,
    // the other end of the swing being the in-line pose of coupler and rocker.
    const Case cases[] = {{0.5, 2}, {1, 2}, {1.9, 2}, {2, 1}, {5, 1}, {11, 1}};
    for (const Case& c : cases) {
        setN(c.n);
        SCOPED_TRACE(testing::Message() << "N=" << c.n);
        RockerLimit lim[4];
        const int count = rocker_limits(lim, 4);
        ASSERT_EQ(count, c.count);
        for (int i = 0; i < count; ++i) {
            const Pose p = solve_pose(lim[i].teta);
            const Kinematics k = kinematics(p, 1, 0);
            ASSERT_TRUE(k.regular);
            EXPECT_NEAR(k.w3, 0, 1e-9) << "at " << lim[i].teta;
            EXPECT_EQ(k.teta3, lim[i].teta3);
            const double arm = lim[i].folded ? std::fabs(l2 - l1) : l1 + l2;
            EXPECT_NEAR(p.B.Dist(p.P1), arm, 1e-9) << "at " << lim[i].teta;
            if (i > 0) {
                EXPECT_GT(lim[i].teta, lim[i - 1].teta);
            }
        }
        if (count == 2) {
            EXPECT_NE(lim[0].folded, lim[1].folded);
        }
    }
}
