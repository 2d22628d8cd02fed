// Drawing one pose of any linkage with the program's primitives and the closed-form velocities.
#include "render/linkage_scene.h"

#include <cmath>

#include "platform/colours.h"
#include "platform/graphics.h"
#include "model/viteze.h"
#include "render/coupler_curve.h"
#include "render/ecran.h"
#include "render/trail.h"

namespace {
// I and X are drawn only closer than this many pixels (horizontal scale) to P1, as in the
// program's frame.
constexpr double DRAW_LIMIT = 450;

SceneFrame& scene() {
    static SceneFrame f;
    return f;
}

// A velocity as an arrow from its point; a zero velocity draws the head alone, as a joint that
// did not move does in the program's frame.
void velocity_arrow(CPunct from, CPunct v) {
    const double speed = std::hypot(v.x, v.y);
    if (!std::isfinite(speed)) return;
    arrow(from, speed, speed > 0 ? std::atan2(v.y, v.x) : 0.0);
}

void analyse(SceneFrame& f, const Linkage& g, const Pose& p, double w1) {
    f = SceneFrame{};
    f.pose = p;
    f.w1 = w1;
    f.k = kinematics(g, p, w1, 0);
    // The crank pin turns on its circle: v = w1 x (A - P1).
    f.vA = CPunct(-w1 * p.A.y, w1 * p.A.x);
    if (p.outcome != Outcome::assembled) return;
    if (g.solver == Solver::program) {
        f.hasI = instant_centre(p.A, p.B, f.I);
    } else {
        f.hasI = f.k.has_I13;
        if (f.hasI) f.I = f.k.I13;
    }
    f.drawnI = f.hasI && p.P1.Dist(f.I) * zoom < DRAW_LIMIT;
    if (f.drawnI) {
        f.hasX = foot_X(p.A, p.B, f.I, f.X);
        f.drawnX = f.hasX && p.P1.Dist(f.X) * zoom < DRAW_LIMIT;
    }
}

int centre_x(CPunct p) { return to_pixel(p.x * zoom + O.x); }
int centre_y(CPunct p) { return to_pixel(O.y - p.y * zoom); }

void draw_circles(const Linkage& g, const Pose& p) {
    setcolor(LIGHTGRAY);
    circle(centre_x(p.P1), centre_y(p.P1), to_pixel(g.l1 * zoom));
    setcolor(BLUE);
    circle(centre_x(p.P2), centre_y(p.P2), to_pixel(g.l3 * zoom));
}

void draw_instant_centre(const SceneFrame& f) {
    const CPunct& A = f.pose.A;
    const CPunct& B = f.pose.B;
    f.I.Deseneaza("I", YELLOW);
    linie(A, f.I, LIGHTGRAY, DOTTED);
    linie(B, f.I, LIGHTGRAY, DOTTED);
    TrailI.Adauga(f.I);
    if (!f.drawnX) return;
    f.X.Deseneaza("X", DARKGRAY);
    // The coupler is extended to X from its nearer end; a tie goes to B.
    linie(f.X.Dist(A) < f.X.Dist(B) ? A : B, f.X, DARKGRAY, DOTTED);
    linie(f.I, f.X, DARKGRAY, DOTTED);
}
}  // namespace

const SceneFrame& draw_scene(const Linkage& g, const Pose& p, double w1, bool coupler) {
    SceneFrame& f = scene();
    analyse(f, g, p, w1);
    const bool assembled = p.outcome == Outcome::assembled;
    // C joins its curve first, so that the curve drawn reaches the C drawn over it.
    if (coupler && assembled) curve_add(f.k.C);
    if (coupler && !assembled) curve_break();
    if (coupler) curve_draw();
    draw_circles(g, p);
    if (assembled) {
        if (f.drawnI) draw_instant_centre(f);
        if (f.k.has_vB) velocity_arrow(p.B, f.k.vB);
        p.B.Deseneaza("B", LIGHTBLUE);
        linie(p.A, p.B, LIGHTGREEN, THICK);
        linie(p.P2, p.B, LIGHTBLUE, THICK);
        if (coupler) {
            // The coupler is one rigid body: its sides to C in its own colour, thin.
            linie(p.A, f.k.C, LIGHTGREEN, SOLID);
            linie(p.B, f.k.C, LIGHTGREEN, SOLID);
            if (f.k.has_vC) velocity_arrow(f.k.C, f.k.vC);
            f.k.C.Deseneaza("C", LIGHTMAGENTA);
        }
        track_range(p.tr);
    }
    velocity_arrow(p.A, f.vA);
    linie(p.P1, p.P2, BROWN, SOLID);
    linie(p.P1, p.A, WHITE, THICK);
    p.P1.Deseneaza("P1", WHITE);
    p.P2.Deseneaza("P2", WHITE);
    p.A.Deseneaza("A", WHITE);
    return f;
}

const SceneFrame& last_scene() { return scene(); }

void restore_scene_state() {
    scene() = SceneFrame{};
    curve_reset();
}
