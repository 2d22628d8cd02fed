// Tests of the linkage parameters and the motion law.
#include <gtest/gtest.h>

#include "model/mecanism.h"

namespace {
// N and the link lengths are globals shared by the whole test program, so a test that changes them
// holds this guard; its destructor puts them back however the test body is left.
struct ParamGuard {
    ~ParamGuard() { restore_parameters(); }
};
}  // namespace

TEST(Parametri, StartValuesAreThoseOfTheDefaultN) {
    // Runs before any test changes N: gtest keeps the order of definition within a file.
    EXPECT_EQ(l1, 0.5);
    EXPECT_DOUBLE_EQ(l2, 0.9);
    EXPECT_DOUBLE_EQ(l3, 0.8);
    EXPECT_EQ(d, 0.6);
}

TEST(Parametri, LengthsFollowN) {
    ParamGuard g;
    struct Case { double n, l2, l3; };
    // The rows fit l2 = 0.5 + 0.2 N and l3 = 0.6 + 0.1 N: N = 3 gives 1.1 and 0.9.
    const Case cases[] = {{1.0, 0.7, 0.7}, {2.0, 0.9, 0.8}, {3.0, 1.1, 0.9}, {8.0, 2.1, 1.4}, {5.0, 1.5, 1.1}};
    for (const Case& c : cases) {
        N = c.n;
        init_calcule();
        EXPECT_EQ(l1, 0.5) << "N=" << c.n;
        EXPECT_DOUBLE_EQ(l2, c.l2) << "N=" << c.n;
        EXPECT_DOUBLE_EQ(l3, c.l3) << "N=" << c.n;
        EXPECT_EQ(d, 0.6) << "N=" << c.n;
    }
}

TEST(Lege, ThetaAndRateForDefaultN) {
    ParamGuard g;
    N = 2.0;
    struct Case { double t, teta, w1; };
    // The rows fit teta = N t / 1000 + N t^2 / 300: at t = 10 that is 0.02 + 0.66667 = 0.68667.
    const Case cases[] = {{0, 0, 0.002}, {1, 0.0086667, 0.015333}, {10, 0.68667, 0.13533}, {60, 24.12, 0.802}};
    for (const Case& c : cases) {
        EXPECT_NEAR(motion_teta(c.t), c.teta, 5e-6) << "t=" << c.t;
        EXPECT_NEAR(motion_w1(c.t), c.w1, 5e-6) << "t=" << c.t;
    }
    EXPECT_EQ(motion_teta(0), 0.0);
}

TEST(Lege, RateIsTheDerivativeOfTheLaw) {
    ParamGuard g;
    for (double n : {0.5, 2.0, 7.0}) {
        N = n;
        for (double t : {0.5, 3.0, 42.0}) {
            const double h = 1e-4;
            // The law is quadratic in t, so the central difference has no truncation error, only
            // rounding.
            double fd = (motion_teta(t + h) - motion_teta(t - h)) / (2 * h);
            EXPECT_NEAR(motion_w1(t), fd, 1e-8) << "N=" << n << " t=" << t;
        }
    }
}
