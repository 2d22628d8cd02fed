// Tests of the mechanism frame: rows (text, colour, place), the elements drawn for every outcome,
// the drawing threshold, the previous positions behind the arrows, extreme zoom and N, and golden
// images of the worked frames.
//
// Calcule keeps the previous A and B from call to call. The tests control them through the
// calls themselves: every frame that matters is preceded by a frame of known pose (a run from
// t = 0 as the main loop makes it, or a single earlier call), so the arrows always come from a
// known previous position.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/mecanism.h"
#include "model/pozitie.h"
#include "model/viteze.h"
#include "render/calcule.h"
#include "render/ecran.h"
#include "render/panou.h"
#include "render/trail.h"
#include "render_fixture.h"

namespace {

class Calcule_ : public RenderTest {};

struct Expected {
    std::string text;
    int colour;
};

// One frame as the main loop draws it: cleared page, border, head rows, trail, then Calcule.
// The text record afterwards holds the labels and the analysis rows of this frame.
void frame(double teta, double t, double dt) {
    clear_page();
    setcolor(8);
    rectangle(0, 0, getmaxx(), getmaxy());
    head_rows();
    TrailI.Deseneaza();
    Calcule(teta, t, dt);
}

// A run after a reset with the given N: frames at t = k / 10 for k = 0 .. last, dt = 0.1, the
// crank angle from the motion law. The last frame stays on the page and in the text record.
void run(double n, int last) {
    restart_with(n);
    for (int k = 0; k <= last; k++) {
        const double t = k / 10.0;
        frame(motion_teta(t), t, 0.1);
    }
}

std::string fmt(const char* format, double v) {
    char buf[ROW_CHARS];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

void expect_rows(const std::vector<Expected>& expected, const char* what) {
    const std::vector<Row> rows = recorded_rows();
    ASSERT_EQ(rows.size(), expected.size()) << what << ": expected " << expected.size()
                                            << " analysis rows, got " << rows.size();
    for (size_t i = 0; i < rows.size(); i++) {
        const int y = 9 * (11 + static_cast<int>(i));
        EXPECT_EQ(rows[i].text, expected[i].text) << what << ", row " << 11 + i;
        EXPECT_EQ(rows[i].colour, expected[i].colour)
            << what << ", row " << 11 + i << " \"" << rows[i].text << "\"";
        EXPECT_EQ(rows[i].y, y) << what << ", row " << 11 + i << ": expected y " << y << ", got "
                                << rows[i].y;
    }
}

// The labels of the frame in drawing order, each at 5 pixels right of its point.
struct Label {
    const char* text;
    int colour;
    CPunct at;
};
void expect_labels(const std::vector<Label>& expected, const char* what) {
    const std::vector<Row> labels = recorded_labels();
    ASSERT_EQ(labels.size(), expected.size()) << what << ": expected " << expected.size()
                                              << " labels, got " << labels.size();
    for (size_t i = 0; i < labels.size(); i++) {
        const Px p = screen(expected[i].at);
        EXPECT_EQ(labels[i].text, expected[i].text) << what << ", label " << i;
        EXPECT_EQ(labels[i].colour, expected[i].colour) << what << ", label " << expected[i].text;
        EXPECT_EQ(labels[i].x, to_pixel(expected[i].at.x * zoom + O.x + 5))
            << what << ", label " << expected[i].text;
        EXPECT_EQ(labels[i].y, p.y) << what << ", label " << expected[i].text;
    }
}

// Pixels of colour c on the active page from row y_from down and column x_from right.
long count_colour(int c, int y_from = 0, int x_from = 0) {
    long n = 0;
    const Page& p = page_data(active_page());
    for (int y = y_from; y < SCREEN_H; y++) {
        for (int x = x_from; x < SCREEN_W; x++) n += p.px[y][x] == c;
    }
    return n;
}

CPunct midpoint(CPunct a, CPunct b) { return CPunct((a.x + b.x) / 2, (a.y + b.y) / 2); }

// Pixels that linie(from, to, 8, 2) sets when drawn alone (on the other page), keeping those
// farther than skip_from pixels from `from` and than skip_to pixels from `to`.
std::vector<Px> dotted_alone(CPunct from, CPunct to, int skip_from, int skip_to) {
    const int drawn = active_page();
    setactivepage(1 - drawn);
    clear_page();
    linie(from, to, 8, 2);
    const Px a = screen(from);
    const Px b = screen(to);
    std::vector<Px> out;
    for (int y = 0; y < SCREEN_H; y++) {
        for (int x = 0; x < SCREEN_W; x++) {
            if (pixel(x, y) != 8) continue;
            const bool near_a = std::abs(x - a.x) <= skip_from && std::abs(y - a.y) <= skip_from;
            const bool near_b = std::abs(x - b.x) <= skip_to && std::abs(y - b.y) <= skip_to;
            if (!near_a && !near_b) out.push_back({x, y});
        }
    }
    clear_page();
    setactivepage(drawn);
    return out;
}

// The dotted extension to X starts at `nearer`: every dot of a line drawn from there is on the
// page, while the dots of a line from the other end are not. Both are compared away from the
// nearer end and from X, where other elements of the frame lie.
void expect_extension_from(CPunct nearer, CPunct other, CPunct X, const char* what) {
    const std::vector<Px> right = dotted_alone(nearer, X, 20, 10);
    std::vector<Px> wrong;
    for (const Px& p : dotted_alone(other, X, 0, 10)) {
        const Px n = screen(nearer);
        if (std::abs(p.x - n.x) > 20 || std::abs(p.y - n.y) > 20) wrong.push_back(p);
    }
    ASSERT_GE(right.size(), 8u) << what << ": too few dots to compare";
    long missing = 0;
    for (const Px& p : right) missing += pixel(p.x, p.y) != 8;
    EXPECT_EQ(missing, 0) << what << ": expected all " << right.size()
                          << " dots of the extension from the nearer end, " << missing
                          << " missing";
    long absent = 0;
    for (const Px& p : wrong) absent += pixel(p.x, p.y) != 8;
    EXPECT_GT(absent, 0) << what << ": the page also holds every dot of an extension from the "
                            "farther end, so the two cannot be told apart";
}

// --- The first call of the run ------------------------------------------------------------

// The first frame of the run at N = 2, t = 0: exits 0 when it draws no arrows and prints rows 1
// and 4 (with 2 and 3 when assembled), else reports on stderr and exits 1.
[[noreturn]] void first_call_frame() {
    int failures = 0;
    auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "%s\n", what);
            failures++;
        }
    };
    frame(0, 0, 0.1);
    const FrameAnalysis& f = last_analysis();
    const bool assembled = f.pose.outcome == Outcome::assembled;
    // A = (0.5, 0) and B, if found, (1.4, 0): an arrow from (0, 0) would run along
    // row 175 far to the right of both.
    int white = 0;
    for (int x = 470; x < 639; x++) white += pixel(x, 175) == 15;
    check(white == 0, "expected no arrow on row 175 right of A and B");
    check(!f.hasI, "expected I not computed (Ay = 0)");
    const std::vector<Row> rows = recorded_rows();
    std::vector<Expected> want = {
        {fmt("delta ec. in B: %.2f", f.pose.delta), f.pose.delta > 0 ? 15 : 12}};
    if (assembled) {
        want.push_back({"teta minim: 0.00 rad", 12});
        want.push_back({"teta maxim: 0.00 rad", 12});
    }
    want.push_back({"teta(A) redus la 2PI: 0.00 rad", 12});
    check(rows.size() == want.size(), "expected rows 1 and 4 (2 and 3 when assembled)");
    for (size_t i = 0; i < rows.size() && i < want.size(); i++) {
        if (rows[i].text != want[i].text || rows[i].colour != want[i].colour ||
            rows[i].y != 9 * (11 + static_cast<int>(i))) {
            std::fprintf(stderr, "row %zu: expected \"%s\" colour %d, got \"%s\" colour %d y %d\n",
                         i, want[i].text.c_str(), want[i].colour, rows[i].text.c_str(),
                         rows[i].colour, rows[i].y);
            failures++;
        }
    }
    check(!rows.empty() && (rows[0].text == "delta ec. in B: 0.00" ||
                            rows[0].text == "delta ec. in B: -0.00"),
          "expected a zero discriminant with two decimals");
    std::exit(failures == 0 ? 0 : 1);
}

// Runs in a fresh process (threadsafe death-test style re-executes this test alone), where
// Calcule has never been called: both previous positions are (0, 0).
TEST_F(Calcule_, FirstCallDrawsNoArrows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(first_call_frame(), ::testing::ExitedWithCode(0), "");
}

// --- The worked frames ----------------------------------------------------------------------

TEST_F(Calcule_, N2At10Seconds) {
    run(2.0, 99);
    const int trail_before = TrailI.nr;
    frame(motion_teta(10), 10, 0.1);
    const FrameAnalysis& f = last_analysis();
    ASSERT_EQ(f.pose.outcome, Outcome::assembled);
    EXPECT_NEAR(f.pose.A.x, 0.3867, 1e-4);
    EXPECT_NEAR(f.pose.B.x, 1.2807, 1e-4);
    EXPECT_NEAR(f.pose.B.y, 0.4202, 1e-4);
    EXPECT_NEAR(f.I.x, -1.8297, 1e-4);
    EXPECT_NEAR(f.I.y, -1.4999, 1e-4);
    ASSERT_TRUE(f.drawnI);
    ASSERT_TRUE(f.drawnX);
    EXPECT_NEAR(f.X.x, -2.0076, 1e-4);
    EXPECT_NEAR(f.X.y, 0.0405, 1e-4);
    expect_rows({{"delta ec. in B: 8.20", 15},
                 {"teta minim: 0.00 rad", 12},
                 {"teta maxim: 0.69 rad", 12},
                 {"teta(A) redus la 2PI: 0.69 rad", 12},
                 {"viteza(A): 0.07 m/sec", 15},
                 {"teta1(A): 0.69 rad", 15},
                 {"w1(A): 0.14 rad/sec", 15},
                 {"w2: 0.02 rad/sec", 10},
                 {"viteza(B): 0.09 m/sec", 9},
                 {"teta3(B): 0.55 rad", 9},
                 {"w3(B): 0.11 rad/sec", 9}},
                "N = 2, t = 10");
    const CPunct P1(0, 0), P2(d, 0), A = f.pose.A, B = f.pose.B;
    expect_labels({{"I", 14, f.I}, {"X", 8, f.X}, {"B", 9, B}, {"P1", 15, P1}, {"P2", 15, P2},
                   {"A", 15, A}},
                  "N = 2, t = 10");
    EXPECT_EQ(pixel(screen(A).x, screen(A).y), 15) << "A is drawn last, in white";
    EXPECT_EQ(pixel(screen(B).x, screen(B).y), 9) << "the rocker ends on B";
    EXPECT_EQ(pixel(screen(f.X).x, screen(f.X).y), 8) << "X and its lines are dark grey";
    EXPECT_EQ(pixel(screen(midpoint(A, B)).x, screen(midpoint(A, B)).y), 10) << "coupler";
    EXPECT_EQ(pixel(screen(midpoint(P2, B)).x, screen(midpoint(P2, B)).y), 9) << "rocker";
    EXPECT_EQ(pixel(screen(midpoint(P1, A)).x, screen(midpoint(P1, A)).y), 15) << "crank";
    EXPECT_EQ(pixel(356, 175), 6) << "fixed link P1-P2";
    EXPECT_GT(count_near(screen(B), 18, 15), 0) << "expected the arrow of B";
    ASSERT_EQ(TrailI.nr, trail_before + 1) << "I is added to the trail";
    EXPECT_EQ(TrailI.puncte[TrailI.nr - 1].x, f.I.x);
    EXPECT_EQ(TrailI.puncte[TrailI.nr - 1].y, f.I.y);
    const Page& page = page_data(active_page());
    maybe_write_png(page, "frame_n2_t10");
    EXPECT_TRUE(matches_golden(page, "frame_n2_t10"));
}

TEST_F(Calcule_, N8At25Seconds) {
    run(8.0, 250);
    const FrameAnalysis& f = last_analysis();
    ASSERT_EQ(f.pose.outcome, Outcome::assembled);
    EXPECT_NEAR(f.pose.tr, 4.3002961, 1e-7);
    EXPECT_NEAR(f.I.x, 0.9113, 1e-4);
    EXPECT_NEAR(f.I.y, 2.0849, 1e-4);
    ASSERT_TRUE(f.drawnX);
    EXPECT_NEAR(f.X.x, 1.1255, 1e-4);
    EXPECT_NEAR(f.X.y, 1.9679, 1e-4);
    // The linkage closes for cos(tr) <= 0.2 (|A P2| >= l2 - l3 = 0.7): the extremes recorded by
    // the run lie within one frame's step of the ends of that range.
    const double lo = std::acos(0.2);
    const double hi = DOI_PI - lo;
    EXPECT_GE(tetamin, lo - 1e-9);
    EXPECT_LE(tetamin, lo + 0.04) << "expected tetamin within one step of " << lo;
    EXPECT_LE(tetamax, hi + 1e-9);
    EXPECT_GE(tetamax, hi - 0.12) << "expected tetamax within one step of " << hi;
    expect_rows({{"delta ec. in B: 6.41", 15},
                 {fmt("teta minim: %.2f rad", tetamin), 12},
                 {fmt("teta maxim: %.2f rad", tetamax), 12},
                 {"teta(A) redus la 2PI: 4.30 rad", 12},
                 {"viteza(A): 0.67 m/sec", 15},
                 {"teta1(A): 16.87 rad", 15},
                 {"w1(A): 1.34 rad/sec", 15},
                 {"w2: 0.24 rad/sec", 10},
                 {"viteza(B): 0.17 m/sec", 9},
                 {"teta3(B): 1.42 rad", 9},
                 {"w3(B): 0.12 rad/sec", 9}},
                "N = 8, t = 25");
    const CPunct P1(0, 0), P2(d, 0), A = f.pose.A, B = f.pose.B;
    expect_labels({{"I", 14, f.I}, {"X", 8, f.X}, {"B", 9, B}, {"P1", 15, P1}, {"P2", 15, P2},
                   {"A", 15, A}},
                  "N = 8, t = 25");
    EXPECT_EQ(pixel(screen(midpoint(A, B)).x, screen(midpoint(A, B)).y), 10) << "coupler";
    const Page& page = page_data(active_page());
    maybe_write_png(page, "frame_n8_t25");
    EXPECT_TRUE(matches_golden(page, "frame_n8_t25"));
}

TEST_F(Calcule_, N5At20SecondsIsNotAssembled) {
    run(5.0, 200);
    const FrameAnalysis& f = last_analysis();
    ASSERT_EQ(f.pose.outcome, Outcome::not_assembled);
    EXPECT_NEAR(f.pose.delta, -21.9311, 1e-4);
    // Closed for cos(tr) <= 0.75 (|A P2| >= l2 - l3 = 0.4).
    const double lo = std::acos(0.75);
    EXPECT_GE(tetamin, lo - 1e-9);
    EXPECT_LE(tetamin, lo + 0.03) << "expected tetamin within one step of " << lo;
    EXPECT_LE(tetamax, DOI_PI - lo + 1e-9);
    EXPECT_GE(tetamax, DOI_PI - lo - 0.07);
    expect_rows({{"delta ec. in B: -21.93", 12},
                 {fmt("teta minim: %.2f rad", tetamin), 12},
                 {fmt("teta maxim: %.2f rad", tetamax), 12},
                 {"teta(A) redus la 2PI: 0.48 rad", 12},
                 {"viteza(A): 0.34 m/sec", 15},
                 {"teta1(A): 6.77 rad", 15},
                 {"w1(A): 0.67 rad/sec", 15}},
                "N = 5, t = 20");
    const CPunct P1(0, 0), P2(d, 0), A = f.pose.A;
    expect_labels({{"P1", 15, P1}, {"P2", 15, P2}, {"A", 15, A}}, "N = 5, t = 20");
    EXPECT_EQ(count_colour(10), 0) << "no coupler";
    EXPECT_EQ(count_colour(9), 0) << "no rocker, no B";
    EXPECT_EQ(count_colour(14), 0) << "no I";
    EXPECT_GT(count_colour(1), 0) << "the rocker circle is drawn";
    EXPECT_GT(count_colour(8), 100) << "the trail of the assembled part of the run";
    EXPECT_EQ(pixel(screen(midpoint(P1, A)).x, screen(midpoint(P1, A)).y), 15) << "crank";
    const Page& page = page_data(active_page());
    maybe_write_png(page, "frame_n5_t20");
    EXPECT_TRUE(matches_golden(page, "frame_n5_t20"));
}

TEST_F(Calcule_, SingleNotAssembledFrameAfterAResetShowsNoExtremes) {
    restart_with(5.0);
    frame(motion_teta(19.9), 19.9, 0.1);
    frame(motion_teta(20), 20, 0.1);
    expect_rows({{"delta ec. in B: -21.93", 12},
                 {"teta(A) redus la 2PI: 0.48 rad", 12},
                 {"viteza(A): 0.34 m/sec", 15},
                 {"teta1(A): 6.77 rad", 15},
                 {"w1(A): 0.67 rad/sec", 15}},
                "N = 5, t = 20 after a reset");
    EXPECT_EQ(tetamin, 10000.0);
    EXPECT_EQ(tetamax, -1.0);
}

// The extension of the coupler to X starts at its nearer end: A for N = 2 at t = 10, B for
// N = 8 at t = 25 (here zoomed in, so that the short extension from B is long enough to tell).
TEST_F(Calcule_, ExtensionToXStartsAtTheNearerEnd) {
    struct Case {
        double n, t, zoom;
        bool from_A;
    };
    const Case cases[] = {{2.0, 10, 87.0, true}, {8.0, 25, 83.0, false}};
    btext = 0;  // rows would cover part of the extension
    for (const Case& c : cases) {
        restart_with(c.n);
        zoom = c.zoom;
        frame(motion_teta(c.t - 0.1), c.t - 0.1, 0.1);
        frame(motion_teta(c.t), c.t, 0.1);
        const FrameAnalysis& f = last_analysis();
        ASSERT_TRUE(f.drawnX) << "N = " << c.n;
        const CPunct A = f.pose.A, B = f.pose.B;
        EXPECT_EQ(f.X.Dist(A) < f.X.Dist(B), c.from_A) << "N = " << c.n;
        char what[64];
        std::snprintf(what, sizeof what, "N = %g, t = %g", c.n, c.t);
        if (c.from_A) {
            expect_extension_from(A, B, f.X, what);
        } else {
            expect_extension_from(B, A, f.X, what);
        }
    }
}

// --- Other outcomes -------------------------------------------------------------------------

TEST_F(Calcule_, DegenerateFrameShowsTheCirclesAndTheMessageOnly) {
    // With a crank as long as the frame, the crank angle 0 puts A exactly on x = d.
    l1 = 0.6;
    zoom = 87;
    frame(1.0, 1.0, 0.01);
    ASSERT_EQ(last_analysis().pose.outcome, Outcome::assembled);
    const double min_before = tetamin;
    const double max_before = tetamax;
    const int trail_before = TrailI.nr;

    clear_page();
    head_rows();
    Calcule(0.0, 1.0, 0.01);
    ASSERT_EQ(last_analysis().pose.outcome, Outcome::degenerate);
    expect_rows({{" ******** Schimbati N-ul: se obtine Ax=d: EROARE *******", 14}}, "degenerate");
    EXPECT_TRUE(recorded_labels().empty()) << "no point is labelled";
    // The crank circle (radius 52) about P1 and the rocker circle (radius 69) about P2, nothing
    // else: every lit pixel below the rows is of one of the two circles.
    EXPECT_EQ(pixel(382, 175), 7);
    EXPECT_EQ(pixel(278, 175), 7);
    EXPECT_EQ(pixel(451, 175), 1);
    EXPECT_EQ(pixel(313, 175), 1);
    EXPECT_EQ(pixel(382, 106), 1);
    for (int c = 2; c < 16; c++) {
        if (c == 7 || c == 14) continue;  // 14: the message row
        EXPECT_EQ(count_colour(c, 9), 0) << "colour " << c << " below the credit row";
    }
    EXPECT_EQ(tetamin, min_before);
    EXPECT_EQ(tetamax, max_before);
    EXPECT_EQ(TrailI.nr, trail_before);

    // The previous positions are those of the frame before the degenerate one: A moved 0.03 m in
    // 0.01 s, so its arrow is 3 m long, its middle about (243, 65) on screen.
    frame(1.05, 1.0, 0.01);
    EXPECT_GT(count_near({243, 65}, 2, 15), 0) << "expected the long arrow of A from the position "
                                                   "kept across the degenerate frame";
    EXPECT_GT(count_near(screen(last_analysis().pose.B), 12, 15), 0) << "expected the arrow of B";
}

TEST_F(Calcule_, FrameAfterANotAssembledFrameHasNoArrowOfB) {
    restart_with(5.0);
    // N = 5 closes for cos(tr) <= 0.75: 0.70 does not, 0.75 and 0.80 do.
    frame(0.70, 5, 0.1);
    ASSERT_EQ(last_analysis().pose.outcome, Outcome::not_assembled);
    frame(0.75, 5.1, 0.1);
    const FrameAnalysis& f = last_analysis();
    ASSERT_EQ(f.pose.outcome, Outcome::assembled);
    const CPunct A = f.pose.A, B = f.pose.B;
    EXPECT_EQ(pixel(screen(midpoint(A, B)).x, screen(midpoint(A, B)).y), 10) << "coupler drawn";
    bool labelled = false;
    for (const Row& r : recorded_labels()) labelled = labelled || r.text == "B";
    EXPECT_TRUE(labelled) << "B drawn";
    EXPECT_EQ(count_near(screen(B), 15, 15), 0) << "expected no arrow of B";
    EXPECT_GT(count_near(screen(A), 15, 15), 0) << "the arrow of A and the crank";
    frame(0.80, 5.2, 0.1);
    EXPECT_GT(count_near(screen(last_analysis().pose.B), 15, 15), 0)
        << "expected the arrow of B once the frame before was assembled";
}

TEST_F(Calcule_, InstantCentreExactlyAtTheThresholdIsNotDrawn) {
    // I of N = 2 at t = 10, and the zoom at which its distance from P1 is exactly 450 pixels.
    const double teta = motion_teta(10);
    const Pose p = solve_pose(teta);
    CPunct I;
    ASSERT_TRUE(instant_centre(p.A, p.B, I));
    const double dist = CPunct(0, 0).Dist(I);
    double z = 450 / dist;
    bool exact = false;
    for (int i = 0; i < 16 && !exact; i++) {
        const double below = std::nextafter(z, 0.0);
        const double above = std::nextafter(z, 1e9);
        if (dist * z == 450) exact = true;
        else if (dist * z > 450) z = below;
        else z = above;
    }
    ASSERT_TRUE(exact) << "no zoom puts I at exactly 450 pixels";
    double z_in = z;
    while (dist * z_in >= 450) z_in = std::nextafter(z_in, 0.0);

    struct Case {
        double zoom;
        bool drawn;
    };
    const Case cases[] = {{z, false}, {z_in, true}};
    for (const Case& c : cases) {
        restart_with(2.0);
        zoom = c.zoom;
        frame(motion_teta(9.9), 9.9, 0.1);
        const int trail_before = TrailI.nr;
        frame(teta, 10, 0.1);
        const FrameAnalysis& f = last_analysis();
        EXPECT_TRUE(f.hasI);
        EXPECT_EQ(f.drawnI, c.drawn) << "|P1 I| * zoom = " << dist * c.zoom;
        bool labelI = false, labelX = false;
        for (const Row& r : recorded_labels()) {
            labelI = labelI || r.text == "I";
            labelX = labelX || r.text == "X";
        }
        EXPECT_EQ(labelI, c.drawn) << "label I at |P1 I| * zoom = " << dist * c.zoom;
        EXPECT_EQ(labelX, c.drawn) << "label X at |P1 I| * zoom = " << dist * c.zoom;
        EXPECT_EQ(TrailI.nr, trail_before + (c.drawn ? 1 : 0));
        // The coupler and rocker rows come from I whether or not it is drawn.
        const std::vector<Row> rows = recorded_rows();
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows[7].text, "w2: 0.02 rad/sec");
        EXPECT_EQ(rows[8].text, "viteza(B): 0.09 m/sec");
        EXPECT_EQ(rows[9].text, "teta3(B): 0.55 rad");
        EXPECT_EQ(rows[10].text, "w3(B): 0.11 rad/sec");
    }
}

TEST_F(Calcule_, PanelOffHidesEveryAnalysisRow) {
    btext = 0;
    restart_with(2.0);
    frame(motion_teta(9.9), 9.9, 0.1);
    frame(motion_teta(10), 10, 0.1);
    EXPECT_TRUE(recorded_rows().empty()) << "analysis rows are rows 11 and below";
    EXPECT_EQ(recorded_labels().size(), 6u) << "the labels of the points stay";
    l1 = 0.6;  // degenerate at crank angle 0
    frame(0.0, 10, 0.1);
    EXPECT_TRUE(recorded().empty()) << "not even the degenerate message";
    EXPECT_EQ(panel_row(), 11);
}

TEST_F(Calcule_, RowsAtTimeZeroLeaveOutEveryVelocity) {
    restart_with(2.0);
    frame(motion_teta(9.9), 9.9, 0.1);
    frame(motion_teta(10), 0, 0.1);  // t = 0 at some crank angle, as right after the guard
    const std::vector<Row> rows = recorded_rows();
    ASSERT_EQ(rows.size(), 4u) << "delta, the two extremes and the reduced angle";
    EXPECT_EQ(rows[3].text, "teta(A) redus la 2PI: 0.69 rad");
}

// --- Extremes -----------------------------------------------------------------------------

TEST_F(Calcule_, ExtremeZoomAndNCompleteAndDrawOnlyWhatIsOnScreen) {
    struct Case {
        double n;
        double zoom;  // 0: the zoom of a reset
        int rows;
    };
    const Case cases[] = {{2.0, 1e6, 11}, {1e12, 0, 5}, {1e12, 87.0, 5}, {2.0, 1e300, 11}};
    for (const Case& c : cases) {
        restart_with(c.n);
        if (c.zoom != 0) zoom = c.zoom;
        frame(motion_teta(19.9), 19.9, 0.1);
        frame(motion_teta(20), 20, 0.1);
        EXPECT_EQ(recorded_rows().size(), static_cast<size_t>(c.rows))
            << "N = " << c.n << ", zoom = " << zoom;
        EXPECT_EQ(pixel(330, 175), 15) << "P1 at the origin, N = " << c.n << ", zoom = " << zoom;
        if (c.zoom >= 1e6) {
            // Everything but P1 lies far off screen; the fixed link runs off to the right.
            EXPECT_EQ(pixel(500, 175), 6) << "N = " << c.n << ", zoom = " << zoom;
            EXPECT_EQ(count_colour(9, 0, 250), 0) << "B is off screen (its rows lie left of x 250)";
        }
    }
}

TEST_F(Calcule_, EnormousValuesTruncateTheirRows) {
    restart_with(1e300);
    frame(motion_teta(1), 1, 0.1);
    const std::vector<Row> rows = recorded_rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].colour, 12) << "delta is not a number: not assembled";
    const char* prefixes[] = {"viteza(A): ", "teta1(A): ", "w1(A): "};
    for (int i = 0; i < 3; i++) {
        const std::string& text = rows[2 + i].text;
        EXPECT_EQ(text.size(), static_cast<size_t>(ROW_CHARS - 1))
            << "expected a full, truncated row, got " << text.size() << " characters";
        EXPECT_EQ(text.rfind(prefixes[i], 0), 0u) << text.substr(0, 20);
    }
}

TEST_F(Calcule_, ParallelCrankAndRockerCompleteTheFrame) {
    // A parallelogram linkage keeps crank and rocker parallel: the centre is at infinity. At
    // 0.162652 the computed lines are exactly parallel; at the other angles rounding leaves them
    // almost parallel and I lies far beyond the threshold.
    const double tetas[] = {0.16265200000000002, PI / 2, 1.0, 2.5};
    int parallel = 0;
    for (double teta : tetas) {
        restart_with(2.0);
        l1 = 0.5;
        l3 = 0.5;
        l2 = 0.6;
        frame(teta, 1, 0.1);
        const FrameAnalysis& f = last_analysis();
        bool labelI = false;
        for (const Row& r : recorded_labels()) labelI = labelI || r.text == "I";
        EXPECT_EQ(labelI, f.drawnI) << "teta " << teta;
        ASSERT_EQ(f.pose.outcome, Outcome::assembled) << "teta " << teta;
        EXPECT_FALSE(f.drawnI) << "teta " << teta;
        if (!f.hasI) {
            parallel++;
            EXPECT_FALSE(f.v.coupler) << "teta " << teta << ": no coupler values without I";
            for (const Row& r : recorded_rows()) {
                EXPECT_NE(r.text.rfind("w2:", 0), 0u) << "teta " << teta << ": no coupler rows";
            }
        }
    }
    EXPECT_GT(parallel, 0) << "expected at least one angle with exactly parallel lines";
}

}  // namespace
