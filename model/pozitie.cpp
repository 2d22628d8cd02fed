// The position solver of the four-bar linkage and the tracking of the assembled crank range.
#include "model/pozitie.h"

#include <cmath>

#include "model/mecanism.h"

double tetamin = TETAMIN_NONE;
double tetamax = TETAMAX_NONE;

Pose solve_pose(double teta) { return solve_pose(teta, l1, l2, l3, d); }

// The lengths take the names of the parameters, so that the expressions read as the solver's.
Pose solve_pose(double teta, double l1, double l2, double l3, double d) {
    Pose p;
    // The crank angle is reduced to one turn before use; the caller keeps teta for display.
    p.tr = std::fmod(teta, DOI_PI);
    p.P1 = CPunct(0, 0);
    p.P2 = CPunct(d, 0);
    p.A = p.P1.VarfDeVector(l1, p.tr);
    p.B = CPunct(0, 0);

    const double ax = p.A.x;
    const double ay = p.A.y;
    if (ax == d) {
        p.outcome = Outcome::degenerate;
        return p;
    }
    // Subtracting the rocker circle (x-d)^2 + y^2 = l3^2 from the coupler circle
    // (x-Ax)^2 + (y-Ay)^2 = l2^2 leaves the chord through both intersections, solved for x.
    p.m = -ay / (ax - d);
    p.n = ((l3 * l3 - l2 * l2 + ay * ay - d * d + ax * ax) / 2) / (ax - d);
    // Putting x = m*y + n into the rocker circle gives the quadratic in y.
    p.a = p.m * p.m + 1;
    p.b = 2 * p.m * (p.n - d);
    p.c = (p.n - d) * (p.n - d) - l3 * l3;
    p.delta = p.b * p.b - 4 * p.a * p.c;
    // A discriminant that is not a number (lengths so large that their squares overflow) closes
    // nothing, like a negative one.
    if (!(p.delta >= 0)) {
        p.outcome = Outcome::not_assembled;
        return p;
    }
    // a > 0, so +sqrt(delta) is the greater root: B is always the upper intersection.
    const double yb = (-p.b + std::sqrt(p.delta)) / 2 / p.a;
    const double xb = p.m * yb + p.n;
    if (!std::isfinite(xb) || !std::isfinite(yb)) {
        p.outcome = Outcome::not_assembled;
        return p;
    }
    p.B = CPunct(xb, yb);
    p.outcome = Outcome::assembled;
    return p;
}

void clear_range(double& min, double& max) {
    min = TETAMIN_NONE;
    max = TETAMAX_NONE;
}

void track_range(double tr) {
    if (tr < tetamin) tetamin = tr;
    if (tr > tetamax) tetamax = tr;
}
