// Tests of the motion of the user's own linkage: a triple rocker swings between its limits and
// B never jumps between frames by more than its path over the step; a parallelogram stays one
// through the poses where its branches meet; a crank-rocker turns on in one sense; the step of
// a frame is kept within pi/8.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/linkage_loop.h"
#include "app/linkage_motion.h"
#include "model/solve.h"

namespace {
constexpr double PI = std::numbers::pi;

// Both intersections of the coupler's circle about A and the rocker's about P2, computed here
// on their own: the foot of the chord and the half chord.
int both_B(double l1, double l2, double l3, double d, double teta, CPunct out[2]) {
    const CPunct A(l1 * std::cos(teta), l1 * std::sin(teta));
    const double dx = d - A.x, dy = -A.y;
    const double s = std::hypot(dx, dy);
    if (s == 0) return 0;
    const double a = (l2 * l2 - l3 * l3 + s * s) / (2 * s);
    const double h2 = l2 * l2 - a * a;
    if (h2 < 0) return 0;
    const double h = std::sqrt(h2);
    const double fx = A.x + a * dx / s, fy = A.y + a * dy / s;
    out[0] = CPunct(fx - h * dy / s, fy + h * dx / s);
    out[1] = CPunct(fx + h * dy / s, fy - h * dx / s);
    return 2;
}

// B's path from B0 as the crank goes from a to b, sampled `n` times: at each sample the
// intersection nearer the one before; after a turn at the crank's limit, where both meet, the
// first sample takes the one that does not lead back towards `away`. Returns its length; end
// receives where it ends.
double path_length(const Linkage& g, CPunct B0, double a, double b, int n, CPunct& end, const CPunct* away = nullptr) {
    double len = 0;
    CPunct B = B0;
    for (int i = 1; i <= n; ++i) {
        CPunct c[2];
        const double t = a + (b - a) * i / n;
        if (both_B(g.l1, g.l2, g.l3, g.d, t, c) == 0) continue;  // beyond the limit by rounding
        CPunct next = B.Dist(c[0]) <= B.Dist(c[1]) ? c[0] : c[1];
        if (away != nullptr && i == 1) next = away->Dist(c[0]) >= away->Dist(c[1]) ? c[0] : c[1];
        len += B.Dist(next);
        B = next;
    }
    end = B;
    return len;
}
}  // namespace

TEST(LinkageMotion, ATripleRockerSwingsAndBNeverJumpsBeyondItsPathOverTheStep) {
    // The bound: B's chord between two frames is never longer than B's path along the motion
    // over that step (the triangle inequality), the path sampled 256 times finer by an
    // independent intersection of the circles that follows the nearer solution; a jump to the
    // other branch would be as long as the chord between the two intersections.
    const Linkage g = linkage_of_lengths(0.5, 1.5, 1.1, 0.6, Branch::open);
    for (double step : {0.05, PI / 8}) {
        LinkageMotion m;
        motion_start(m, g, 1);
        ASSERT_EQ(m.pose.outcome, Outcome::assembled);
        int swings = 0;
        double worst = 0, worst_ratio = 0;
        for (int k = 0; k < 2000; ++k) {
            const double teta = m.teta, sense = m.sense;
            const CPunct B = m.pose.B;
            motion_step(m, step);
            ASSERT_EQ(m.pose.outcome, Outcome::assembled) << "step " << k;
            CPunct end;
            double path = 0;
            if (m.reflected) {
                ++swings;
                // Turned back at lim: teta + sense * step = 2 lim - new teta.
                const double lim = (teta + sense * step + m.teta) / 2;
                CPunct mid;
                path = path_length(g, B, teta, lim, 256, mid);
                path += path_length(g, mid, lim, m.teta, 256, end, &B);
            } else {
                path = path_length(g, B, teta, m.teta, 256, end);
            }
            const double chord = B.Dist(m.pose.B);
            ASSERT_LE(chord, path * (1 + 1e-9) + 1e-12) << "step " << k << " at " << teta;
            ASSERT_LT(end.Dist(m.pose.B), 1e-6) << "B left the motion at step " << k;
            worst = std::max(worst, chord);
            worst_ratio = std::max(worst_ratio, chord / path);
        }
        EXPECT_GT(swings, 10) << "the crank turns back at its limits";
        std::printf("step %.4f: worst |dB| %.6f m, worst chord/path %.9f\n", step, worst, worst_ratio);
    }
}

TEST(LinkageMotion, AParallelogramStaysAParallelogram) {
    // l1 = l3, l2 = d: B = A + (d, 0) through the crank angles 0 and pi, where the branches meet.
    for (Branch b : {Branch::open}) {
        LinkageMotion m;
        motion_start(m, linkage_of_lengths(0.3, 0.6, 0.3, 0.6, b), 1);
        for (int k = 0; k < 400; ++k) {
            motion_step(m, PI / 40 + 1e-3);
            ASSERT_EQ(m.pose.outcome, Outcome::assembled);
            EXPECT_NEAR(m.pose.B.x, m.pose.A.x + 0.6, 1e-9) << "step " << k;
            EXPECT_NEAR(m.pose.B.y, m.pose.A.y, 1e-9) << "step " << k;
            EXPECT_FALSE(m.reflected);
        }
        EXPECT_GT(m.teta, 6 * PI) << "three turns";
    }
}

TEST(LinkageMotion, ACrankRockerTurnsOnAndStartsWhereItCloses) {
    LinkageMotion m;
    motion_start(m, linkage_of_lengths(0.04, 0.12, 0.09, 0.1, Branch::crossed), 1);
    EXPECT_EQ(m.teta, 0);
    for (int k = 0; k < 200; ++k) {
        motion_step(m, 0.1);
        ASSERT_EQ(m.pose.outcome, Outcome::assembled);
        EXPECT_EQ(m.sense, 1);
        EXPECT_EQ(m.g.branch, Branch::crossed) << "its branches never meet";
    }
    EXPECT_NEAR(m.teta, 20, 1e-9);
    // A triple rocker does not close at 0: it starts inside its arc.
    motion_start(m, linkage_of_lengths(0.5, 1.5, 1.1, 0.6, Branch::open), 1);
    EXPECT_EQ(m.pose.outcome, Outcome::assembled);
    EXPECT_NEAR(m.teta, PI, 1e-9);
}

TEST(LinkageMotion, AFramesStepIsTheSpeedTimesTheFrameTimeAtMostPiOver8) {
    struct Case {
        double w1, dt, step;
    };
    for (const Case c : {Case{PI / 2, 0.1, PI / 20}, Case{-2, 0.02, 0.04}, Case{3.9, 0.5, PI / 8}, Case{1e6, 1, PI / 8}})
        EXPECT_DOUBLE_EQ(crank_step(c.w1, c.dt), c.step) << "w1 " << c.w1 << ", dt " << c.dt;
}
