// Tests of the trail: its bounded storage that shifts when full, and its drawing with gaps.
#include <cfloat>
#include <cmath>
#include <limits>

#include "render/ecran.h"
#include "render/trail.h"
#include "render_fixture.h"

namespace {

class Trail : public RenderTest {};

// Pixels of colour 8 (the trail's dark grey) on the page.
long grey_pixels() {
    long n = 0;
    const Page& p = page_data(active_page());
    for (int y = 0; y < SCREEN_H; y++) {
        for (int x = 0; x < SCREEN_W; x++) n += p.px[y][x] == 8;
    }
    return n;
}

TEST_F(Trail, KeepsTheLast149PositionsOldestFirst) {
    CTrail trail;
    EXPECT_EQ(trail.nr, 0);
    for (int i = 1; i <= 149; i++) trail.Adauga(CPunct(i, -i));
    EXPECT_EQ(trail.nr, 149);
    EXPECT_EQ(trail.puncte[0].x, 1) << "expected the first position in slot 0";
    EXPECT_EQ(trail.puncte[148].x, 149);
    trail.Adauga(CPunct(150, -150));
    EXPECT_EQ(trail.nr, 149) << "expected the 150th addition to drop the oldest";
    EXPECT_EQ(trail.puncte[0].x, 2) << "expected the second position in slot 0";
    EXPECT_EQ(trail.puncte[148].x, 150) << "expected the 150th position in slot 148";
    for (int i = 151; i <= 400; i++) trail.Adauga(CPunct(i, -i));
    EXPECT_EQ(trail.nr, 149);
    for (int s = 0; s < 149; s++) {
        if (trail.puncte[s].x != 252 + s || trail.puncte[s].y != -(252 + s)) {
            ADD_FAILURE() << "slot " << s << ": expected position " << 252 + s << ", got ("
                          << trail.puncte[s].x << ", " << trail.puncte[s].y << ")";
            break;
        }
    }
    EXPECT_EQ(trail.puncte[149].x, 0) << "the last slot is never written";
    EXPECT_EQ(trail.puncte[149].y, 0) << "the last slot is never written";
}

TEST_F(Trail, ResetEmptiesAndTheNextAdditionGoesToSlotZero) {
    CTrail trail;
    for (int i = 0; i < 10; i++) trail.Adauga(CPunct(i, i));
    trail.Reset();
    EXPECT_EQ(trail.nr, 0);
    trail.Adauga(CPunct(7.5, -2));
    EXPECT_EQ(trail.nr, 1);
    EXPECT_EQ(trail.puncte[0].x, 7.5);
    EXPECT_EQ(trail.puncte[0].y, -2);
}

TEST_F(Trail, EmptyOrSinglePositionDrawsNothing) {
    CTrail trail;
    trail.Deseneaza();
    EXPECT_EQ(grey_pixels(), 0) << "new trail";
    trail.Adauga(CPunct(0.1, 0.1));
    trail.Deseneaza();
    EXPECT_EQ(grey_pixels(), 0) << "one position";
    trail.Adauga(CPunct(0.2, 0.1));
    trail.Reset();
    trail.Deseneaza();
    EXPECT_EQ(grey_pixels(), 0) << "reset trail";
}

TEST_F(Trail, SegmentsOf40PixelsOrMoreAreLeftOut) {
    zoom = 128;
    struct Case {
        double gap;  // metres between the two positions
        bool joined;
    };
    // 0.3125 m is exactly 40 pixels at zoom 128; 0.25 m is 32.
    const Case cases[] = {{0.3125, false}, {0.25, true}, {0.3124, true}};
    for (const Case& c : cases) {
        clear_page();
        CTrail trail;
        trail.Adauga(CPunct(0, 1));
        trail.Adauga(CPunct(c.gap, 1));
        trail.Deseneaza();
        const long expected = c.joined ? static_cast<long>(c.gap * 128) + 1 : 0;
        EXPECT_EQ(grey_pixels(), expected) << "positions " << c.gap << " m apart at zoom 128";
    }
}

TEST_F(Trail, CullingFollowsTheZoomOfTheMoment) {
    CTrail trail;
    trail.Adauga(CPunct(0, 0.5));
    trail.Adauga(CPunct(0.6, 0.5));  // 60 pixels at zoom 100
    zoom = 100;
    trail.Deseneaza();
    EXPECT_EQ(grey_pixels(), 0) << "60 pixels apart";
    zoom = 50;
    trail.Deseneaza();
    EXPECT_EQ(grey_pixels(), 31) << "30 pixels apart after halving the zoom";
    EXPECT_EQ(pixel(330, 150), 8);
    EXPECT_EQ(pixel(360, 150), 8);
}

TEST_F(Trail, AGapLeavesTheNeighbouringSegmentsDrawn) {
    zoom = 100;
    CTrail trail;
    trail.Adauga(CPunct(-2.0, -1));
    trail.Adauga(CPunct(-1.9, -1));  // 10 pixels: drawn
    trail.Adauga(CPunct(1.0, -1));   // 290 pixels: gap
    trail.Adauga(CPunct(1.2, -1));   // 20 pixels: drawn
    trail.Deseneaza();
    const int y = 275;
    EXPECT_EQ(pixel(130, y), 8);
    EXPECT_EQ(pixel(140, y), 8);
    EXPECT_EQ(pixel(141, y), 0) << "expected the gap";
    EXPECT_EQ(pixel(429, y), 0) << "expected the gap";
    EXPECT_EQ(pixel(430, y), 8);
    EXPECT_EQ(pixel(450, y), 8);
    EXPECT_EQ(grey_pixels(), 11 + 21);
}

// The bound that stands for the root: the squared step at the bound is drawn (its root times the
// zoom is under 40) and the next larger double is not, at ordinary zooms, at zooms where (40 /
// zoom)^2 overflows or falls among the subnormals, and at the zooms the keys and resets make.
TEST(TrailBound, IsTheLastSquaredStepDrawn) {
    const double zooms[] = {87,     30,      1200,    1e7,     1e12,    0.1,     3.7e-3, 128, 1e-150,
                            1e-160, 1e-300,  DBL_MIN, 1e150,   1e160,   1e200,   1e300,  DBL_MAX,
                            4.9e-324, 1.0 / 3, 87.00000000000001};
    for (const double z : zooms) {
        const double b = largest_drawn_square(z);
        EXPECT_TRUE(std::sqrt(b) * z < 40) << "zoom " << z << ": bound " << b << " not drawn";
        const double next = std::nextafter(b, HUGE_VAL);
        EXPECT_FALSE(std::sqrt(next) * z < 40) << "zoom " << z << ": " << next << " above the bound is drawn";
    }
}

// Through the drawing: positions a squared step of exactly the bound apart are joined, and one
// ulp further apart they are not; a zoom that is not a finite positive number is tested root by
// root (at infinity nothing is drawn, at NaN nothing either).
TEST_F(Trail, StepsAtTheBoundAreDrawnAndOneUlpFurtherAreNot) {
    zoom = 100;
    const double b = largest_drawn_square(zoom);
    const double at = std::sqrt(b);  // about 0.4 m; its square may round off the bound
    double gap = at;
    for (int i = 0; i < 8; ++i) gap = std::nextafter(gap, 0.0);
    for (int i = 0; i < 17; ++i, gap = std::nextafter(gap, 1.0)) {
        clear_page();
        CTrail trail;
        trail.Adauga(CPunct(0, 1));
        trail.Adauga(CPunct(gap, 1));
        trail.Deseneaza();
        const bool expected = std::sqrt(gap * gap) * zoom < 40;
        EXPECT_EQ(grey_pixels() > 0, expected) << "positions " << gap << " m apart at zoom 100";
    }
    const double odd[] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const double z : odd) {
        zoom = z;
        clear_page();
        CTrail trail;
        trail.Adauga(CPunct(0, 1));
        trail.Adauga(CPunct(0, 1));
        trail.Deseneaza();
        EXPECT_EQ(grey_pixels(), 0) << "zoom " << z;
    }
}

TEST_F(Trail, GlobalTrailStartsEmpty) {
    // The fixture has reset it as the program's reset does; a drawn empty trail leaves no mark.
    EXPECT_EQ(TrailI.nr, 0);
    TrailI.Deseneaza();
    EXPECT_EQ(grey_pixels(), 0);
}

}  // namespace
