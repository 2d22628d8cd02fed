// The mechanism frame: one call solves the linkage, analyses it, draws it, feeds the trail and
// prints the analysis rows, keeping A and B for the next frame's velocity arrows.
#include "render/calcule.h"

#include <cstdio>

#include "app/platform/graphics.h"
#include "model/mecanism.h"
#include "render/ecran.h"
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

// Screen centre of a construction circle about a pivot on the x axis.
int circle_x(CPunct p) { return to_pixel(p.x * zoom + O.x); }
int circle_y(CPunct p) { return to_pixel(O.y - p.y * zoom); }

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
    std::snprintf(buf, ROW_CHARS, format, value);
    Afiseaza(buf, culoare, 0);
}
}  // namespace

const FrameAnalysis& last_analysis() { return analysis(); }

void Calcule(double teta, double t, double dt) {
    // Created as (0, 0) on the first call, B's first; changed only at the end of a call that
    // got past the degenerate test.
    static CPunct prevB(0, 0);
    static CPunct prevA(0, 0);
    char rand_text[ROW_CHARS] = {0};

    FrameAnalysis& f = analysis();
    const bool solvable = analyse(f, teta, t, dt);
    const CPunct P1 = f.pose.P1;
    const CPunct P2 = f.pose.P2;
    const CPunct A = f.pose.A;

    // The construction circles: what A can reach about P1, what B can reach about P2. Both
    // pivots lie on y = 0, so the aspect factor plays no part in their centres.
    setcolor(7);
    circle(circle_x(P1), circle_y(P1), to_pixel(l1 * zoom));
    setcolor(1);
    circle(circle_x(P2), circle_y(P2), to_pixel(l3 * zoom));

    if (!solvable) {
        // Ax = d: the chord of the two circles cannot be solved for x. Nothing else is drawn
        // or tracked, and the previous positions stay for the next frame.
        Afiseaza(" ******** Schimbati N-ul: se obtine Ax=d: EROARE *******", 14, 0);
        return;
    }

    CPunct B(0, 0);
    if (f.pose.outcome == Outcome::assembled) {
        B = f.pose.B;
        if (f.drawnI) {
            const CPunct& I = f.I;
            I.Deseneaza("I", 14);
            linie(A, I, 7, 2);
            linie(B, I, 7, 2);
            TrailI.Adauga(I);
            if (f.drawnX) {
                const CPunct& X = f.X;
                X.Deseneaza("X", 8);
                // The coupler is extended to X from its nearer end; a tie goes to B.
                if (X.Dist(A) < X.Dist(B)) {
                    linie(A, X, 8, 2);
                } else {
                    linie(B, X, 8, 2);
                }
                linie(I, X, 8, 2);
            }
        }
        DeseneazaVector(prevB, B, dt);
        B.Deseneaza("B", 9);
        linie(A, B, 10, 1);
        linie(P2, B, 9, 1);
        track_range(f.pose.tr);
    }
    DeseneazaVector(prevA, A, dt);
    linie(P1, P2, 6, 0);
    linie(P1, A, 15, 1);
    P1.Deseneaza("P1", 15);
    P2.Deseneaza("P2", 15);
    A.Deseneaza("A", 15);

    // Only a strictly positive discriminant is white; delta = 0 still closes the linkage.
    const double delta = f.pose.delta;
    row(rand_text, "delta ec. in B: %.2f", delta, delta > 0 ? 15 : 12);
    if (tetamin < 10000) row(rand_text, "teta minim: %.2f rad", tetamin, 12);
    if (tetamax >= 0) row(rand_text, "teta maxim: %.2f rad", tetamax, 12);
    row(rand_text, "teta(A) redus la 2PI: %.2f rad", f.pose.tr, 12);
    const Speeds& v = f.v;
    if (v.crank) {
        row(rand_text, "viteza(A): %.2f m/sec", v.vA, 15);
        row(rand_text, "teta1(A): %.2f rad", teta, 15);
        row(rand_text, "w1(A): %.2f rad/sec", v.w1, 15);
    }
    if (v.coupler) {
        row(rand_text, "w2: %.2f rad/sec", v.w2, 10);
        row(rand_text, "viteza(B): %.2f m/sec", v.vB, 9);
        // w3 is computed before teta3 but shown after it.
        row(rand_text, "teta3(B): %.2f rad", v.teta3, 9);
        row(rand_text, "w3(B): %.2f rad/sec", v.w3, 9);
    }

    prevB = B;
    prevA = A;
}
