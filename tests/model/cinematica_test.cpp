// Tests of the closed-form kinematics: velocities and accelerations against central differences
// of the solver's positions and of the closed-form velocities, the transmission angle against
// the law of cosines, and the singular poses where coupler and rocker fall in line.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/cinematica.h"
#include "model/mecanism.h"
#include "model/pozitie.h"

namespace {
class Cinematica : public ::testing::Test {
protected:
    void TearDown() override { restore_parameters(); }
    static void setN(double n) {
        N = n;
        init_calcule();
    }
};

constexpr double PI = std::numbers::pi;

// Difference of two angles brought into (-pi, pi]: the angle turned between them.
double turned(double from, double to) { return std::remainder(to - from, 2 * PI); }

// The crank moves with rate w1 and acceleration e1 about the instant t = 0 at angle teta0; the
// kinematics at time t.
struct Motion {
    double teta0, w1, e1;
    Pose pose(double t) const { return solve_pose(teta0 + w1 * t + e1 * t * t / 2); }
    Kinematics at(double t) const { return kinematics(pose(t), w1 + e1 * t, e1); }
};

// |got - want| within rel times the larger of |want| and scale.
::testing::AssertionResult close(const char* what, double want, double got, double rel, double scale) {
    const double tol = rel * std::fmax(std::fabs(want), scale);
    if (std::fabs(got - want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": expected " << want << " (central difference), got "
                                         << got << ", tolerance " << tol;
}
}  // namespace

// Over thousands of poses away from the singular ones, every rate equals the central difference
// of the position or angle it is the rate of, and every acceleration the central difference of
// the closed-form velocities.
TEST_F(Cinematica, RatesAndAccelerationsAgreeWithCentralDifferences) {
    const double h = 1e-6;
    const double rel = 1e-6;
    int checked = 0;
    for (int i = 0; i <= 47; ++i) {
        const double n = i < 47 ? 0.25 + 0.25 * i : 11.9;
        setN(n);
        for (int j = 0; j < 120; ++j) {
            // Both senses of turning and a slowing as well as a speeding crank.
            const Motion m{0.01 + j * (6.26 / 120), j % 2 == 0 ? 1.3 : -0.7, j % 3 == 0 ? -0.4 : 0.9};
            const Kinematics k = m.at(0), lo = m.at(-h), hi = m.at(h);
            if (!k.regular || !lo.regular || !hi.regular) continue;
            if (std::fabs(std::sin(k.teta3 - k.teta2)) < 0.02) continue;
            SCOPED_TRACE(testing::Message() << "N=" << n << " teta=" << m.teta0 << " w1=" << m.w1
                                            << " e1=" << m.e1);
            const Pose pl = m.pose(-h), ph = m.pose(h);
            const double vscale = std::fabs(m.w1);
            const double ascale = m.w1 * m.w1 + std::fabs(m.e1);
            // Signed rates: the angles turned (unwrapped across +-pi) over the time taken.
            const double dw2 = turned(lo.teta2, hi.teta2) / (2 * h);
            const double dw3 = turned(lo.teta3, hi.teta3) / (2 * h);
            EXPECT_TRUE(close("w2", dw2, k.w2, rel, vscale));
            EXPECT_TRUE(close("w3", dw3, k.w3, rel, vscale));
            EXPECT_EQ(std::signbit(dw2), std::signbit(k.w2)) << "w2 " << k.w2 << " against " << dw2;
            EXPECT_EQ(std::signbit(dw3), std::signbit(k.w3)) << "w3 " << k.w3 << " against " << dw3;
            EXPECT_TRUE(close("vAx", (ph.A.x - pl.A.x) / (2 * h), k.vA.x, rel, vscale));
            EXPECT_TRUE(close("vAy", (ph.A.y - pl.A.y) / (2 * h), k.vA.y, rel, vscale));
            EXPECT_TRUE(close("vBx", (ph.B.x - pl.B.x) / (2 * h), k.vB.x, rel, vscale));
            EXPECT_TRUE(close("vBy", (ph.B.y - pl.B.y) / (2 * h), k.vB.y, rel, vscale));
            EXPECT_TRUE(close("e2", (hi.w2 - lo.w2) / (2 * h), k.e2, rel, ascale));
            EXPECT_TRUE(close("e3", (hi.w3 - lo.w3) / (2 * h), k.e3, rel, ascale));
            EXPECT_TRUE(close("aAx", (hi.vA.x - lo.vA.x) / (2 * h), k.aA.x, rel, ascale));
            EXPECT_TRUE(close("aAy", (hi.vA.y - lo.vA.y) / (2 * h), k.aA.y, rel, ascale));
            EXPECT_TRUE(close("aBx", (hi.vB.x - lo.vB.x) / (2 * h), k.aB.x, rel, ascale));
            EXPECT_TRUE(close("aBy", (hi.vB.y - lo.vB.y) / (2 * h), k.aB.y, rel, ascale));
            ++checked;
        }
    }
    EXPECT_GT(checked, 2000) << "too few poses away from the singular ones";
}

// The transmission angle at B of the triangle A, B, P2 from the law of cosines, with |A P2|
// from the crank angle alone.
TEST_F(Cinematica, TransmissionAngleIsTheAngleAtBOfTriangleABP2) {
    struct Case {
        double n, teta;
    };
    const Case cases[] = {{2, PI}, {1, PI / 2}, {0.5, 0.3}, {5, 2.5}, {8, 4.3}, {11.9, PI}, {3, 5.2}};
    for (const Case& c : cases) {
        setN(c.n);
        const Kinematics k = kinematics(solve_pose(c.teta), 1, 0);
        ASSERT_TRUE(k.regular) << "N=" << c.n << " teta=" << c.teta;
        const double s2 = l1 * l1 + d * d - 2 * l1 * d * std::cos(c.teta);
        const double mu = std::acos((l2 * l2 + l3 * l3 - s2) / (2 * l2 * l3));
        EXPECT_NEAR(k.mu, mu, 1e-12) << "N=" << c.n << " teta=" << c.teta;
    }
}

// Coupler and rocker within a microradian of one line leave every value out. At N = 2 and crank
// angle 0 the solver's delta is a rounding error above zero and B sits 1.5e-8 off the axis; the
// closed forms would give w2 = w3 = -5 w1 there, the wrong sign.
TEST_F(Cinematica, CouplerAndRockerInLineLeaveTheValuesOut) {
    setN(2.0);
    const Pose p0 = solve_pose(0);
    ASSERT_EQ(p0.outcome, Outcome::assembled) << "delta " << p0.delta;
    const Kinematics k0 = kinematics(p0, 1, 0.5);
    EXPECT_FALSE(k0.regular);
    EXPECT_EQ(k0.w2, 0.0);
    EXPECT_EQ(k0.mu, 0.0);
    // Just past it the values are ordinary, of the other sign.
    const Kinematics k1 = kinematics(solve_pose(1e-4), 1, 0);
    ASSERT_TRUE(k1.regular);
    EXPECT_NEAR(k1.w2, 0.164, 0.01);
    EXPECT_NEAR(k1.w3, 0.809, 0.01);

    // Wherever the pose closes, regular follows |sin(teta3 - teta2)| alone and every value is
    // finite; nothing is regular where the pose does not close.
    for (double n : {0.5, 2.0, 3.0, 5.0, 11.0, 11.999, 12.0, 13.0}) {
        setN(n);
        for (int i = 0; i < 20000; ++i) {
            const Pose p = solve_pose(i * (2 * PI / 20000));
            const Kinematics k = kinematics(p, 2, -1);
            if (p.outcome != Outcome::assembled) {
                EXPECT_FALSE(k.regular);
                continue;
            }
            EXPECT_EQ(k.regular, std::fabs(std::sin(k.teta3 - k.teta2)) >= SINGULAR_SIN);
            const double all[] = {k.mu, k.w2, k.w3, k.e2, k.e3, k.vA.x, k.vA.y, k.vB.x, k.vB.y,
                                  k.aA.x, k.aA.y, k.aB.x, k.aB.y};
            for (double v : all) ASSERT_TRUE(std::isfinite(v)) << "N=" << n << " i=" << i;
            EXPECT_GE(k.mu, 0.0);
            EXPECT_LE(k.mu, PI);
        }
    }
}
