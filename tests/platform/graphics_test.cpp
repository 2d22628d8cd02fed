// Tests of the graphics operations on the scripted backend: opening, pages, state, primitives
// through the current colour and style, text rows, the text hook and the test pattern.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/font.h"
#include "core_test_util.h"

namespace {

using testutil::count_colour;

// Exercises the graphics calls against the scripted backend and judges them by the pixels left in
// page_data and by the backend's record of presents. Colour, styles, aspect factors and page
// numbers are state shared by the calls, so tests begin with testutil::open_graphics, except the
// failure test, which installs the backend itself to make opening fail. Shapes are mostly drawn in
// a colour not yet on the page, so that counting that colour measures one shape alone.
TEST(GraphicsOpen, SuccessClearsPagesAndSetsTheInitialState) {
    testutil::open_graphics();
    setcolor(3);
    putpixel(5, 5, 9);
    setactivepage(1);
    putpixel(6, 6, 9);
    int driver = 9, mode = 1;
    initgraph(&driver, &mode, "grafica");
    EXPECT_EQ(graphresult(), 0);
    EXPECT_TRUE(graphics_open());
    EXPECT_EQ(count_colour(page_data(0), 0), SCREEN_W * SCREEN_H);
    EXPECT_EQ(count_colour(page_data(1), 0), SCREEN_W * SCREEN_H);
    EXPECT_EQ(active_page(), 0);
    EXPECT_EQ(visual_page(), 0);
    EXPECT_EQ(getcolor(), 15);
    int ax = 0, ay = 0;
    getaspectratio(&ax, &ay);
    EXPECT_EQ(ax, 10000);
    EXPECT_EQ(ay, 10000);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 349);
    // The initial fill is solid white, the line style solid and thin.
    bar(0, 0, 1, 1);
    EXPECT_EQ(page_data(0).px[1][1], 15);
    line(10, 10, 20, 10);
    // Both corners of a bar and both ends of a line are drawn: 2 * 2 pixels for the bar and
    // columns 10 to 20, eleven pixels, for the line.
    EXPECT_EQ(count_colour(page_data(0), 15), 4 + 11);
    closegraph();
    EXPECT_FALSE(graphics_open());
    EXPECT_FALSE(scripted::is_open());
}

TEST(GraphicsOpen, FailureReportsTheBackendsReason) {
    scripted::install();
    scripted::set_open_failure("no display (DISPLAY unset)");
    int driver = 9, mode = 1;
    initgraph(&driver, &mode, "grafica");
    // The code is kept in a variable because reading it resets it, while grapherrormsg still needs
    // it afterwards.
    const int code = graphresult();
    EXPECT_NE(code, 0);
    EXPECT_EQ(graphresult(), 0) << "graphresult resets the code";
    EXPECT_FALSE(graphics_open());
    EXPECT_EQ(std::string(grapherrormsg(code)), "cannot open the graphics window: no display (DISPLAY unset)");
    EXPECT_EQ(std::string(grapherrormsg(0)), "no error");
    // A reason longer than every buffer is cut, never overrun.
    scripted::set_open_failure(std::string(5000, 'x').c_str());
    initgraph(&driver, &mode, "grafica");
    const int code2 = graphresult();
    EXPECT_NE(code2, 0);
    EXPECT_LT(std::strlen(grapherrormsg(code2)), 300u);
    // Other drivers and modes are refused without touching the backend.
    scripted::set_open_failure(nullptr);
    // The backend would now accept an opening, so this refusal can come only from the check of the
    // driver number.
    int other = 3;
    initgraph(&other, &mode, "grafica");
    const int code3 = graphresult();
    EXPECT_NE(code3, 0);
    EXPECT_FALSE(scripted::is_open());
    EXPECT_NE(std::string(grapherrormsg(code3)).find("mode"), std::string::npos);
    // A valid request after the refusals must succeed, so no earlier error may stick.
    initgraph(&driver, &mode, "grafica");
    EXPECT_EQ(graphresult(), 0);
    EXPECT_TRUE(scripted::is_open());
}

// The presenter skips a page whose version did not move: every drawing operation on a page moves
// its version, and only its own; opening the graphics mode moves both.
TEST(GraphicsPages, DrawingMovesThePageVersion) {
    testutil::open_graphics();
    const unsigned long v0 = page_version(page_data(0));
    const unsigned long v1 = page_version(page_data(1));
    setactivepage(1);
    putpixel(3, 3, 9);
    EXPECT_EQ(page_version(page_data(0)), v0) << "page 0 was not drawn on";
    EXPECT_NE(page_version(page_data(1)), v1) << "putpixel on page 1";
    // Taken after the putpixel, so the comparison below sees only the effect of switching pages.
    const unsigned long v1b = page_version(page_data(1));
    setvisualpage(1);
    setactivepage(0);
    EXPECT_EQ(page_version(page_data(1)), v1b) << "showing a page does not draw on it";
    bar(0, 0, 10, 10);
    outtextxy(5, 5, "x");
    EXPECT_NE(page_version(page_data(0)), v0);
    const unsigned long before = page_version(page_data(1));
    int driver = 9, mode = 1;
    initgraph(&driver, &mode, "grafica");
    EXPECT_NE(page_version(page_data(1)), before) << "initgraph clears both pages";
    const Page other{};
    EXPECT_EQ(page_version(other), 0u) << "a page of nobody's";
}

TEST(GraphicsPages, DrawingGoesToTheActivePageAndTheVisualPageIsPresented) {
    testutil::open_graphics();
    setactivepage(1);
    setcolor(12);
    line(0, 0, 9, 0);
    EXPECT_EQ(count_colour(page_data(1), 12), 10);
    EXPECT_EQ(count_colour(page_data(0), 12), 0) << "the visual page is untouched";
    setvisualpage(1);
    EXPECT_EQ(visual_page(), 1);
    // Exactly one present so far: neither selecting the active page nor drawing on it shows
    // anything.
    EXPECT_EQ(scripted::presents(), 1);
    EXPECT_EQ(std::memcmp(&scripted::last_presented(), &page_data(1), sizeof(Page)), 0);
    // Page numbers are taken modulo 2.
    setactivepage(2);
    EXPECT_EQ(active_page(), 0);
    // The remainder operator gives -1 for -1 % 2 in C++, so a plain remainder would not be a valid
    // page index here.
    setactivepage(-1);
    EXPECT_EQ(active_page(), 1);
    setvisualpage(4);
    EXPECT_EQ(visual_page(), 0);
    EXPECT_EQ(scripted::presents(), 2);
    // Colour 12 is on page 1 only, so a count of zero shows that the second present took page 0.
    EXPECT_EQ(count_colour(scripted::last_presented(), 12), 0);
    // Without the graphics mode nothing is presented.
    closegraph();
    setvisualpage(1);
    EXPECT_EQ(scripted::presents(), 2);
}

TEST(GraphicsState, ColoursAreKeptToThePalette) {
    testutil::open_graphics();
    // Pairs of the colour passed and the index expected, which is its low four bits: 31 gives 15,
    // 16 gives 0, and -1, with all bits set, gives 15.
    const int colours[][2] = {{0, 0}, {15, 15}, {16, 0}, {31, 15}, {-1, 15}, {INT_MIN, 0}, {INT_MAX, 15}};
    for (const auto& c : colours) {
        setcolor(c[0]);
        EXPECT_EQ(getcolor(), c[1]) << "setcolor(" << c[0] << ")";
        putpixel(3, 3, c[0]);
        EXPECT_EQ(page_data(0).px[3][3], c[1]) << "putpixel colour " << c[0];
        setfillstyle(1, c[0]);
        bar(4, 4, 4, 4);
        EXPECT_EQ(page_data(0).px[4][4], c[1]) << "fill colour " << c[0];
    }
    // The empty fill pattern fills with the background colour.
    setfillstyle(0, 14);
    // The last round of the loop left 15 in this pixel, so reading 0 proves that the empty pattern
    // overwrites and does not just skip the fill.
    bar(4, 4, 4, 4);
    EXPECT_EQ(page_data(0).px[4][4], 0);
}

TEST(GraphicsPrimitives, LineStylesRectangleAndCircleUseTheCurrentState) {
    testutil::open_graphics();
    setcolor(10);
    setlinestyle(0, 0, 3);
    line(100, 100, 140, 100);
    EXPECT_EQ(count_colour(page_data(0), 10), 3 * 41) << "thick";
    setlinestyle(1, 0, 1);
    setcolor(11);
    line(100, 120, 115, 120);
    EXPECT_EQ(count_colour(page_data(0), 11), 8) << "dotted: 16 pixels, 2 on 2 off";
    setlinestyle(0, 0, 1);
    setcolor(13);
    rectangle(200, 50, 210, 55);
    // The two horizontal edges have 11 pixels each; the vertical ones add 4 each, as their corners
    // are already counted.
    EXPECT_EQ(count_colour(page_data(0), 13), 2 * 11 + 2 * 4) << "outline of an 11x6 rectangle";
    EXPECT_EQ(page_data(0).px[52][205], 0) << "inside stays empty";
    setcolor(9);
    rectangle(-1000000000, -1000000000, 1000000000, 1000000000);
    EXPECT_EQ(count_colour(page_data(0), 9), 0) << "a rectangle around the screen is not on it";
    rectangle(-5, -5, 700, 100);
    EXPECT_EQ(count_colour(page_data(0), 9), SCREEN_W) << "only its bottom edge crosses the screen";
}

TEST(GraphicsPrimitives, CircleRadiiFollowTheAspectFactors) {
    // r is the horizontal radius and ry the expected vertical one, r * xasp / yasp cut to a whole
    // number: 40 * 3 / 4 is 30, and 1 * 7 / 10 is 0. A negative radius counts as 0 and leaves a
    // single point.
    struct Case {
        int xasp, yasp, r, ry;
    } cases[] = {{10000, 10000, 40, 40}, {3, 4, 40, 30}, {4, 3, 30, 40}, {7500, 10000, 100, 75},
                 {1, 1, 0, 0},           {1, 1, -5, 0},  {7, 10, 1, 0}};
    for (const auto& k : cases) {
        testutil::open_graphics();
        set_aspect_ratio(k.xasp, k.yasp);
        int ax = 0, ay = 0;
        getaspectratio(&ax, &ay);
        EXPECT_EQ(ax, k.xasp);
        EXPECT_EQ(ay, k.yasp);
        setcolor(14);
        circle(320, 175, k.r);
        const Page& p = page_data(0);
        const int rx = k.r < 0 ? 0 : k.r;
        // Rows and columns reached by the outline.
        int top = SCREEN_H, bottom = -1, left = SCREEN_W, right = -1;
        // The limits start outside the screen on the opposite sides, so a circle that drew nothing
        // fails the checks below: right would stay -1.
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                if (p.px[y][x] == 14) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_EQ(right - 320, rx) << "aspect " << k.xasp << "/" << k.yasp << " r " << k.r << ": horizontal radius";
        EXPECT_EQ(320 - left, rx);
        EXPECT_EQ(bottom - 175, k.ry) << "aspect " << k.xasp << "/" << k.yasp << " r " << k.r << ": vertical radius";
        EXPECT_EQ(175 - top, k.ry);
    }
    // Invalid factors are ignored; initgraph restores the square pixels.
    set_aspect_ratio(0, 5);
    set_aspect_ratio(5, -1);
    int ax = 0, ay = 0;
    getaspectratio(&ax, &ay);
    EXPECT_EQ(ax, 7);
    EXPECT_EQ(ay, 10);
    testutil::open_graphics();
    getaspectratio(&ax, &ay);
    EXPECT_EQ(ax, 10000);
    // Any int radius with large factors: no overflow, nothing beyond the screen.
    set_aspect_ratio(INT_MAX, 1);
    // No expectation follows these circles; they have to return without a crash. INT_MIN has no
    // positive counterpart in an int, so a negative radius cannot simply be negated.
    circle(320, 175, INT_MAX);
    circle(320, 175, INT_MIN);
    set_aspect_ratio(1, INT_MAX);
    circle(0, 0, INT_MAX);
}

TEST(GraphicsText, RowsOfTextStayInsideTheirNinePixelRows) {
    testutil::open_graphics();
    // The 95 printable ASCII characters and the terminating NUL.
    char all[96];
    for (int c = 32; c <= 126; ++c) all[c - 32] = static_cast<char>(c);
    all[95] = '\0';
    // Row 37 covers y 333 to 341. A row 38 would end at y 350, one below the screen.
    for (int k = 0; k < 38; ++k) {
        testutil::open_graphics();
        setcolor(15);
        outtextxy(10, 9 * k, all);
        outtextxy(10, 9 * k, "gjpqy_|()[]{}");
        int n = 0;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                if (page_data(0).px[y][x] == 0) continue;
                ++n;
                ASSERT_GE(y, 9 * k) << "row " << k << " pixel (" << x << "," << y << ")";
                ASSERT_LE(y, 9 * k + 8) << "row " << k << " pixel (" << x << "," << y << ")";
                ASSERT_GE(x, 10) << "row " << k;
            }
        // Without this the loop would also pass if no text were drawn at all.
        EXPECT_GT(n, 0) << "row " << k;
    }
    EXPECT_EQ(textwidth("Apasati"), font::text_width("Apasati"));
}

TEST(GraphicsText, TextTakesTheCurrentColourAndTheHookSeesItFirst) {
    testutil::open_graphics();
    struct Seen {
        // pixels_before starts at -1, so the 0 expected later can only come from a hook that ran
        // and counted.
        int calls = 0, x = 0, y = 0, colour = 0, pixels_before = -1;
        std::string text;
    } seen;
    // The lambda captures nothing, so its state travels through the context pointer. seen is
    // local, so the hook has to be removed before the test returns.
    set_text_hook(
        [](void* ctx, int x, int y, int colour, const char* text) {
            auto* s = static_cast<Seen*>(ctx);
            ++s->calls;
            s->x = x;
            s->y = y;
            s->colour = colour;
            s->text = text;
            s->pixels_before = count_colour(page_data(active_page()), colour);
        },
        &seen);
    setcolor(6);
    outtextxy(335, 175, "P1");
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.x, 335);
    EXPECT_EQ(seen.y, 175);
    EXPECT_EQ(seen.colour, 6);
    EXPECT_EQ(seen.text, "P1");
    EXPECT_EQ(seen.pixels_before, 0) << "the hook runs before drawing";
    EXPECT_GT(count_colour(page_data(0), 6), 0);
    outtextxy(0, 0, "");
    EXPECT_EQ(seen.calls, 2) << "an empty text is still a call";
    outtextxy(0, 0, nullptr);
    EXPECT_EQ(seen.calls, 2);
    set_text_hook(nullptr, nullptr);
    outtextxy(0, 0, "x");
    EXPECT_EQ(seen.calls, 2);
    // Far outside nothing is drawn and nothing breaks.
    const int before = count_colour(page_data(0), 6);
    outtextxy(INT_MAX, INT_MAX, "far");
    outtextxy(INT_MIN, INT_MIN, "far");
    // Row 100 is on the screen, so only the horizontal position keeps this text off it, even after
    // 300 characters of advance.
    outtextxy(INT_MIN, 100, std::string(300, 'W').c_str());
    EXPECT_EQ(count_colour(page_data(0), 6), before);
}

// A picture of every primitive, for looking at: written as test_pattern.png when
// PATRULATER_WRITE_PNG names a directory.
TEST(GraphicsPattern, TestPatternOfThePrimitives) {
    testutil::open_graphics();
    setfillstyle(1, 0);
    bar(0, 0, getmaxx(), getmaxy());
    setcolor(8);
    rectangle(0, 0, getmaxx(), getmaxy());
    // Pairs of line style and thickness: solid thin, solid thick, dotted thin.
    const int styles[][2] = {{0, 1}, {0, 3}, {1, 1}};
    for (int s = 0; s < 3; ++s) {
        setlinestyle(styles[s][0], 0, styles[s][1]);
        setcolor(9 + s);
        for (int k = 0; k < 8; ++k) {
            // Steps of 22.5 degrees over half a turn. Each step draws a spoke and its opposite,
            // sixteen per star; the sine is subtracted first because y grows downwards.
            const double a = k * 3.14159265 / 8;
            const int x0 = 70 + s * 120, y0 = 70;
            line(x0, y0, x0 + static_cast<int>(55 * std::cos(a)), y0 - static_cast<int>(55 * std::sin(a)));
            line(x0, y0, x0 - static_cast<int>(55 * std::cos(a)), y0 + static_cast<int>(55 * std::sin(a)));
        }
    }
    setlinestyle(0, 0, 1);
    setcolor(14);
    for (int r = 5; r <= 50; r += 9) circle(440, 70, r);
    set_aspect_ratio(3, 4);
    setcolor(13);
    circle(560, 70, 55);
    set_aspect_ratio(1, 1);
    setfillstyle(1, 4);
    bar(20, 150, 80, 190);
    setcolor(15);
    rectangle(90, 150, 150, 190);
    // Clipped shapes at the edges and from far outside.
    setcolor(10);
    circle(0, 349, 60);
    circle(639, 200, 40);
    setcolor(11);
    // The ends lie 4000000000 apart on each axis, more than an int holds, so clipping needs wider
    // arithmetic. The visible part is the diagonal from (0, 0) to (349, 349).
    line(-2000000000, -2000000000, 2000000000, 2000000000);
    setcolor(12);
    // The top of this circle is at y 1000000300 - 1000000000 = 300. Across 640 columns its curve
    // drops far less than a pixel, so it should look like a level line.
    circle(320, 1000000300, 1000000000);
    setlinestyle(0, 0, 3);
    setcolor(6);
    // Ten rows down for each column right: the line enters at the top near x 610 and leaves on the
    // right near y 290.
    line(560, -500, 660, 500);
    setlinestyle(0, 0, 1);
    setfillstyle(1, 1);
    bar(600, 330, 2000000000, 2000000000);
    const char* rows[] = {"Apasati ESC pentru a iesi si P pentru pauza", "Apasati R pentru a reseta calculele",
                          "Apasati PageUp/PgDn pentru a modifica MAX_FPS-ul (frames/sec)", "MAX_FPS: 100% CPU Power",
                          "REAL_FPS: 15"};
    const int colours[] = {12, 12, 7, 7, 10};
    for (int k = 0; k < 5; ++k) {
        setcolor(colours[k]);
        // The step of 9 matches the height of a text row, so neighbouring lines touch without
        // overlapping.
        outtextxy(170, 150 + 9 * k, rows[k]);
    }
    setcolor(15);
    putpixel(330, 175 + 40, 15);
    outtextxy(335, 175 + 40, "P1");
    outtextxy(-8, 250, "clipped left");
    outtextxy(600, 260, "clipped right");
    // Its nine rows begin at y 345, so only the first five fit above the lower edge.
    outtextxy(300, 345, "clipped bottom gjpq");
    setvisualpage(0);
    // The one setvisualpage call accounts for the single present; the drawing before it adds none.
    EXPECT_EQ(scripted::presents(), 1);
    testutil::maybe_write_png(page_data(0), "test_pattern.png");
}

}  // namespace
