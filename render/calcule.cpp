// The mechanism frame: one call solves the linkage, analyses it, draws it, feeds the trail and
// prints the analysis rows, keeping A and B for the next frame's velocity arrows.
#include "render/calcule.h"

#include <cstdio>

#include "platform/colours.h"
#include "platform/graphics.h"
#include "model/mecanism.h"
#include "render/ecran.h"
#include "render/format.h"
#include "render/panou.h"
#include "render/trail.h"

namespace {
// I and X are drawn only closer than this many pixels (horizontal scale) to P1.
constexpr double DRAW_LIMIT = 450;

// The analysis of the last call, kept for the caller to read.
FrameAnalysis& analysis() {
    static FrameAnalysis frame;
    return frame;
}

// The positions Calcule keeps from one call to the next for the velocity arrows: created as
// (0, 0) on the first call, B's first, and changed only at the end of a call that got past the
// degenerate test. They are Calcule's statics, reached here so that a fresh start can clear them.
CPunct& previous_B() {
    static CPunct prevB(0, 0);
    return prevB;
}
CPunct& previous_A() {
    static CPunct prevA(0, 0);
    return prevA;
}

// Screen centre of a construction circle about a pivot on the x axis, before truncation.
ScreenPoint circle_centre(CPunct p) { return {p.x * zoom + O.x, O.y - p.y * zoom}; }

// Every value of the frame comes from the model here, in one place; drawing and rows only read
// them. Returns false for the degenerate pose, of which nothing beyond the pose is known.
bool analyse(FrameAnalysis& f, double teta, double t, double dt) {
    f = FrameAnalysis{};
    f.teta = teta;
    f.t = t;
    f.dt = dt;
    f.pose = solve_pose(teta);
    if (f.pose.outcome == Outcome::degenerate) return false;
    if (f.pose.outcome == Outcome::assembled) {
        const CPunct& A = f.pose.A;
        const CPunct& B = f.pose.B;
        // Crank and rocker lines that are parallel (or that meet beyond the range of doubles)
        // leave I not computed, like the guards on Ay and By.
        f.hasI = instant_centre(A, B, f.I);
        f.drawnI = f.hasI && f.pose.P1.Dist(f.I) * zoom < DRAW_LIMIT;
        if (f.drawnI) {
            f.hasX = foot_X(A, B, f.I, f.X);
            f.drawnX = f.hasX && f.pose.P1.Dist(f.X) * zoom < DRAW_LIMIT;
        }
    }
    // B and I are (0, 0) when not computed, which is what the speed guards test; I on A gives
    // no coupler values either.
    f.v = speeds(t, f.pose.A, f.pose.B, f.I);
    return true;
}

// Formats one analysis row into the frame's buffer (bounded: an enormous value truncates the
// row) and prints it as the next row of the panel.
void row(char* buf, const char* format, double value, int culoare) {
    format_row(buf, ROW_CHARS, format, value);
    Afiseaza(buf, culoare, 0);
}

// The construction circles: what A can reach about P1, what B can reach about P2. Both pivots
// lie on y = 0, so the aspect factor plays no part in their centres.
void draw_circles(const Pose& p) {
    setcolor(LIGHTGRAY);
    circle_at(circle_centre(p.P1), l1 * zoom);
    setcolor(BLUE);
    circle_at(circle_centre(p.P2), l3 * zoom);
}

// I with its construction lines to A and B, fed to the trail, and X with its two dotted lines.
void draw_instant_centre(const FrameAnalysis& f) {
    const CPunct& A = f.pose.A;
    const CPunct& B = f.pose.B;
    const CPunct& I = f.I;
    I.Deseneaza("I", YELLOW);
    linie(A, I, LIGHTGRAY, DOTTED);
    linie(B, I, LIGHTGRAY, DOTTED);
    TrailI.Adauga(I);
    if (!f.drawnX) return;
    const CPunct& X = f.X;
    X.Deseneaza("X", DARKGRAY);
    // The coupler is extended to X from its nearer end; a tie goes to B.
    if (X.Dist(A) < X.Dist(B)) {
        linie(A, X, DARKGRAY, DOTTED);
    } else {
        linie(B, X, DARKGRAY, DOTTED);
    }
    linie(I, X, DARKGRAY, DOTTED);
}

// The assembled linkage's own elements: I and X when near enough, B's arrow, B, the coupler and
// the rocker; the crank angle joins the record.
void draw_assembled(const FrameAnalysis& f, CPunct prevB, double dt) {
    const CPunct& A = f.pose.A;
    const CPunct& B = f.pose.B;
    if (f.drawnI) draw_instant_centre(f);
    DeseneazaVector(prevB, B, dt);
    B.Deseneaza("B", LIGHTBLUE);
    linie(A, B, LIGHTGREEN, THICK);
    linie(f.pose.P2, B, LIGHTBLUE, THICK);
    track_range(f.pose.tr);
}

// What every solvable pose shows: A's arrow, the frame, the crank and the three fixed labels.
void draw_crank_and_frame(const Pose& p, CPunct prevA, double dt) {
    DeseneazaVector(prevA, p.A, dt);
    linie(p.P1, p.P2, BROWN, SOLID);
    linie(p.P1, p.A, WHITE, THICK);
    p.P1.Deseneaza("P1", WHITE);
    p.P2.Deseneaza("P2", WHITE);
    p.A.Deseneaza("A", WHITE);
}

// The analysis rows of the panel, each only when its value was computed.
void print_rows(const FrameAnalysis& f, double teta) {
    char rand_text[ROW_CHARS] = {0};
    // Only a strictly positive discriminant is white; delta = 0 still closes the linkage.
    const double delta = f.pose.delta;
    row(rand_text, "delta ec. in B: %.2f", delta, delta > 0 ? WHITE : LIGHTRED);
    if (has_tetamin(tetamin)) row(rand_text, "teta minim: %.2f rad", tetamin, LIGHTRED);
    if (has_tetamax(tetamax)) row(rand_text, "teta maxim: %.2f rad", tetamax, LIGHTRED);
    row(rand_text, "teta(A) redus la 2PI: %.2f rad", f.pose.tr, LIGHTRED);
    const Speeds& v = f.v;
    if (v.crank) {
        row(rand_text, "viteza(A): %.2f m/sec", v.vA, WHITE);
        row(rand_text, "teta1(A): %.2f rad", teta, WHITE);
        row(rand_text, "w1(A): %.2f rad/sec", v.w1, WHITE);
    }
    if (v.coupler) {
        row(rand_text, "w2: %.2f rad/sec", v.w2, LIGHTGREEN);
        row(rand_text, "viteza(B): %.2f m/sec", v.vB, LIGHTBLUE);
        // w3 is computed before teta3 but shown after it.
        row(rand_text, "teta3(B): %.2f rad", v.teta3, LIGHTBLUE);
        row(rand_text, "w3(B): %.2f rad/sec", v.w3, LIGHTBLUE);
    }
}
}  // namespace

const FrameAnalysis& last_analysis() { return analysis(); }

void restore_calcule_state() {
    previous_B() = CPunct(0, 0);
    previous_A() = CPunct(0, 0);
    analysis() = FrameAnalysis{};
}

void Calcule(double teta, double t, double dt) {
    CPunct& prevB = previous_B();
    CPunct& prevA = previous_A();

    FrameAnalysis& f = analysis();
    const bool solvable = analyse(f, teta, t, dt);
    draw_circles(f.pose);
    if (!solvable) {
        // Ax = d: the chord of the two circles cannot be solved for x. Nothing else is drawn
        // or tracked, and the previous positions stay for the next frame.
        Afiseaza(" ******** Schimbati N-ul: se obtine Ax=d: EROARE *******", YELLOW, 0);
        return;
    }
    // B stays (0, 0) unless assembled, which is what the next frame's arrow tests.
    if (f.pose.outcome == Outcome::assembled) draw_assembled(f, prevB, dt);
    draw_crank_and_frame(f.pose, prevA, dt);
    print_rows(f, teta);

    prevB = f.pose.B;
    prevA = f.pose.A;
}
