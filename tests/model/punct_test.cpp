// Tests of CPunct, unghi and max.
#include <gtest/gtest.h>

#include <cmath>

#include "model/punct.h"

// The default point is the origin, and + adds coordinate by coordinate.
TEST(CPunct, ConstructsAndCopies) {
    CPunct o;
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
    CPunct p(330, 175);
    EXPECT_EQ(p.x, 330.0);
    EXPECT_EQ(p.y, 175.0);
    CPunct q(p);
    EXPECT_EQ(q.x, 330.0);
    EXPECT_EQ(q.y, 175.0);
    CPunct r;
    r = CPunct(-1.5, 2.25);
    EXPECT_EQ(r.x, -1.5);
    EXPECT_EQ(r.y, 2.25);
    CPunct s = p + CPunct(1, -1);
    EXPECT_EQ(s.x, 331.0);
    EXPECT_EQ(s.y, 174.0);
}

TEST(CPunct, DistIsEuclideanAndSymmetric) {
    CPunct a(0, 0), b(3, 4), c(-2.5, 7);
    EXPECT_EQ(a.Dist(a), 0.0);
    EXPECT_EQ(a.Dist(b), 5.0);
    EXPECT_EQ(b.Dist(a), 5.0);
    // Exact equality holds because swapping the points only changes the sign of the differences,
    // which squaring removes.
    EXPECT_EQ(b.Dist(c), c.Dist(b));
}

TEST(CPunct, VarfDeVector) {
    // The expected tip is from + len * (cos ang, sin ang). A zero length gives the start point
    // whatever the angle, and a negative one points the opposite way: -1 at angle 0 ends at (-1,
    // 0).
    struct Case { CPunct from; double len, ang; double x, y; };
    const Case cases[] = {
        {CPunct(1, 1), 2, 0, 3, 1},
        {CPunct(1, 1), 0, 1.234, 1, 1},
        {CPunct(0, 0), -1, 0, -1, 0},
        {CPunct(0, 0), 1, M_PI / 2, std::cos(M_PI / 2), 1},
    };
    for (const Case& c : cases) {
        CPunct t = c.from.VarfDeVector(c.len, c.ang);
        EXPECT_EQ(t.x, c.x) << "len " << c.len << " angle " << c.ang;
        EXPECT_EQ(t.y, c.y) << "len " << c.len << " angle " << c.ang;
    }
    // cos(pi/2) as a double is about 6.1e-17, not exactly 0.
    EXPECT_NE(CPunct().VarfDeVector(1, M_PI / 2).x, 0.0);
}

TEST(CPunct, UnghiAndVarfDeVectorAreInverse) {
    struct Case { CPunct from, to; double ang; };
    const Case cases[] = {
        {CPunct(0, 0), CPunct(1, 0), 0},
        {CPunct(0, 0), CPunct(0, 1), M_PI / 2},
        {CPunct(0, 0), CPunct(-1, 0), M_PI},
        {CPunct(1, 0), CPunct(0, 0), M_PI},
    };
    // The order of the arguments matters: from (1, 0) to (0, 0) the angle is pi, the other way
    // round it would be 0.
    for (const Case& c : cases) EXPECT_EQ(unghi(c.from, c.to), c.ang);
    // The step is (-2.4, 1.9), in the second quadrant, where the arctangent of y / x alone would
    // point the opposite way.
    CPunct p(0.3, -1.2), q(-2.1, 0.7);
    CPunct r = p.VarfDeVector(p.Dist(q), unghi(p, q));
    EXPECT_NEAR(r.x, q.x, 1e-12);
    EXPECT_NEAR(r.y, q.y, 1e-12);
}

TEST(Max, StrictGreaterElseSecond) {
    EXPECT_EQ(max(2, 3), 3.0);
    EXPECT_EQ(max(3, 2), 3.0);
    // On a tie the second argument is returned: -0.0 and 0.0 compare equal, so the sign shows it.
    EXPECT_TRUE(std::signbit(max(0.0, -0.0)));
    // With the signs swapped the second argument is +0.0, so a version that returned the first on
    // a tie fails here.
    EXPECT_FALSE(std::signbit(max(-0.0, 0.0)));
    EXPECT_EQ(max(1, 1), 1.0);
}
