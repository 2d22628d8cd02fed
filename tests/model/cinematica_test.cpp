// Tests of the closed-form kinematics: velocities and accelerations against central differences
// of the solver's positions and of the closed-form velocities, the transmission angle against
// the law of cosines, and the singular poses where coupler and rocker fall in line.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/cinematica.h"
#include "model/mecanism.h"
#include "model/limite.h"
#include "model/pozitie.h"
#include "model/solve.h"
#include "random_linkages.h"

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

// Any linkage, either branch: the rates of the angles and of B and C against central
// differences of the general solver's positions, the accelerations against differences of the
// closed-form velocities; I13 is the coupler's point at rest, and I24 divides the frame in the
// ratio of the rocker's rate to the crank's (P1-I24 / P2-I24 = w3 / w1, signed).
TEST_F(Cinematica, AnyLinkageAgreesWithCentralDifferencesOnBothBranches) {
    const double h = 1e-6;
    const double rel = 1e-6;
    int checked = 0, centres = 0;
    for (const Linkage& g : test_linkages::every_class(30, 777)) {
        const double longest = std::fmax(std::fmax(g.l1, g.l2), std::fmax(g.l3, g.d));
        for (int j = 0; j < 60; ++j) {
            const double teta0 = 0.02 + j * (6.25 / 60);
            const double w1 = j % 2 == 0 ? 1.3 : -0.7, e1 = j % 3 == 0 ? -0.4 : 0.9;
            auto pose = [&](double t) { return solve(g, teta0 + w1 * t + e1 * t * t / 2); };
            auto at = [&](double t) { return kinematics(g, pose(t), w1 + e1 * t, e1); };
            const Kinematics k = at(0), lo = at(-h), hi = at(h);
            if (!k.regular || !lo.regular || !hi.regular) continue;
            if (std::fabs(std::sin(k.teta3 - k.teta2)) < 0.02) continue;
            SCOPED_TRACE(testing::Message() << "lengths " << g.l1 << "," << g.l2 << "," << g.l3 << "," << g.d
                                            << " C " << g.p << "," << g.q << " " << branch_name(g.branch)
                                            << " teta=" << teta0 << " w1=" << w1 << " e1=" << e1);
            const double vscale = std::fabs(w1) * longest;
            const double ascale = (w1 * w1 + std::fabs(e1)) * longest;
            // C where the coupler's frame puts it, from A and B of the solver.
            auto c_of = [&](const Pose& p) {
                const double ux = (p.B.x - p.A.x) / g.l2, uy = (p.B.y - p.A.y) / g.l2;
                return CPunct(p.A.x + g.p * ux - g.q * uy, p.A.y + g.p * uy + g.q * ux);
            };
            const Pose pl = pose(-h), p0 = pose(0), ph = pose(h);
            const CPunct c0 = c_of(p0), cl = c_of(pl), chi = c_of(ph);
            EXPECT_NEAR(k.C.x, c0.x, 1e-12 * (longest + std::fabs(g.p) + std::fabs(g.q)));
            EXPECT_NEAR(k.C.y, c0.y, 1e-12 * (longest + std::fabs(g.p) + std::fabs(g.q)));
            EXPECT_TRUE(close("w2", turned(lo.teta2, hi.teta2) / (2 * h), k.w2, rel, std::fabs(w1)));
            EXPECT_TRUE(close("w3", turned(lo.teta3, hi.teta3) / (2 * h), k.w3, rel, std::fabs(w1)));
            EXPECT_TRUE(close("vBx", (ph.B.x - pl.B.x) / (2 * h), k.vB.x, rel, vscale));
            EXPECT_TRUE(close("vBy", (ph.B.y - pl.B.y) / (2 * h), k.vB.y, rel, vscale));
            const double cscale = vscale + std::fabs(w1) * (std::fabs(g.p) + std::fabs(g.q));
            EXPECT_TRUE(close("vCx", (chi.x - cl.x) / (2 * h), k.vC.x, rel, cscale));
            EXPECT_TRUE(close("vCy", (chi.y - cl.y) / (2 * h), k.vC.y, rel, cscale));
            EXPECT_TRUE(close("e2", (hi.w2 - lo.w2) / (2 * h), k.e2, rel, w1 * w1 + std::fabs(e1)));
            EXPECT_TRUE(close("e3", (hi.w3 - lo.w3) / (2 * h), k.e3, rel, w1 * w1 + std::fabs(e1)));
            EXPECT_TRUE(close("aBx", (hi.vB.x - lo.vB.x) / (2 * h), k.aB.x, rel, ascale));
            EXPECT_TRUE(close("aBy", (hi.vB.y - lo.vB.y) / (2 * h), k.aB.y, rel, ascale));
            const double acs = ascale * (1 + (std::fabs(g.p) + std::fabs(g.q)) / longest);
            EXPECT_TRUE(close("aCx", (hi.vC.x - lo.vC.x) / (2 * h), k.aC.x, rel, acs));
            EXPECT_TRUE(close("aCy", (hi.vC.y - lo.vC.y) / (2 * h), k.aC.y, rel, acs));
            if (k.has_I13) {
                // vA + w2 x (I13 - A) = 0: the coupler turns about I13.
                const double rx = k.I13.x - p0.A.x, ry = k.I13.y - p0.A.y;
                const double scale = std::fabs(k.w2) * std::hypot(rx, ry) + vscale;
                EXPECT_NEAR(k.vA.x - k.w2 * ry, 0, 1e-9 * scale);
                EXPECT_NEAR(k.vA.y + k.w2 * rx, 0, 1e-9 * scale);
                ++centres;
            }
            if (k.has_I24 && std::fabs(k.I24.x - g.d) > 1e-6 * longest) {
                EXPECT_EQ(k.I24.y, 0.0);
                EXPECT_TRUE(close("I24 ratio", k.w3 / w1, k.I24.x / (k.I24.x - g.d), 1e-8, 1e-3));
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 5000);
    EXPECT_GT(centres, 5000);
}

// Each value is left out on its own account: at a crank speed whose square overflows, the
// transmission angle and the positions stay, the accelerations go, and nothing is a NaN.
TEST_F(Cinematica, AnOverflowLeavesOutOnlyTheValuesThatOverflow) {
    const Linkage g = linkage_of_n(2);
    const Kinematics k = kinematics(g, solve(g, 3.0), 1e200, 0);
    ASSERT_TRUE(k.regular);
    EXPECT_NEAR(k.mu, kinematics(g, solve(g, 3.0), 1, 0).mu, 0);
    EXPECT_TRUE(k.has_w2 && k.has_w3 && k.has_vA && k.has_vB && k.has_vC);
    EXPECT_FALSE(k.has_e2 || k.has_e3 || k.has_aA || k.has_aB || k.has_aC);
    const double all[] = {k.mu, k.w2, k.w3, k.e2, k.e3, k.vB.x, k.aB.x, k.aC.y, k.C.x};
    for (double v : all) EXPECT_TRUE(std::isfinite(v));
}

// At the largest crank speed allowed every value of a regular pose is finite, for linkages at
// the edges of the lengths' range (the longest a million times the shortest) and coupler
// points at the edge of theirs.
TEST_F(Cinematica, EveryValueFiniteUpToTheLargestCrankSpeed) {
    const double lengths[][4] = {
        {1e-6, 1, 1, 1}, {1, 1e6, 1e6, 1e6}, {1e6, 1e6, 1e6, 1}, {1, 1, 1e6, 1e6},
        {1e-6, 1e-6, 1e-6, 1e-6}, {1e6, 1e6, 1e6, 1e6}, {1e-6, 1.5e-6, 1e-6, 1.5e-6},
    };
    int regular = 0;
    for (const auto& l : lengths) {
        for (Branch b : {Branch::open, Branch::crossed}) {
            for (double c : {0.0, 1e6, -1e6}) {
                Linkage g = linkage_of_lengths(l[0], l[1], l[2], l[3], b);
                g.p = c;
                g.q = -c;
                // A turn, and the poses closing in on the in-line ones, where the rates are largest.
                std::vector<double> tetas;
                for (int i = 0; i < 20000; ++i) tetas.push_back(i * (2 * PI / 20000));
                const CrankRange r = crank_range(g);
                for (int i = 0; i < r.count; ++i)
                    for (int e = 0; e < 200; ++e)
                        for (double side : {-1.0, 1.0}) tetas.push_back(r.at[i].teta + side * std::pow(10.0, -e / 16.0));
                for (double teta : tetas) {
                    for (double w : {MAX_W1, -MAX_W1}) {
                        const Kinematics k = kinematics(g, solve(g, teta), w, 0);
                        if (!k.regular) continue;
                        ++regular;
                        ASSERT_TRUE(k.has_w2 && k.has_w3 && k.has_e2 && k.has_e3 && k.has_vA && k.has_vB &&
                                    k.has_vC && k.has_aA && k.has_aB && k.has_aC)
                            << l[0] << "," << l[1] << "," << l[2] << "," << l[3] << " teta " << teta;
                    }
                }
            }
        }
    }
    EXPECT_GT(regular, 100000);
}
