// The general position solver: two circles intersected directly, the branch kept by its side.
#include "model/solve.h"

#include <cmath>
#include <numbers>

#include "model/grashof.h"

namespace {
Pose solve_circles(const Linkage& g, double teta) {
    Pose p;
    p.tr = std::fmod(teta, 2 * std::numbers::pi);
    p.P1 = CPunct(0, 0);
    p.P2 = CPunct(g.d, 0);
    p.A = p.P1.VarfDeVector(g.l1, p.tr);
    p.B = CPunct(0, 0);
    const double ux = p.P2.x - p.A.x, uy = p.P2.y - p.A.y;
    const double s = std::hypot(ux, uy);
    if (s == 0) {
        p.outcome = Outcome::coincident;
        return p;
    }
    // Heron's form of 16 area^2 of the triangle with sides s, l2, l3: each factor but the first
    // is a side's margin, exact to the rounding of s, so that delta keeps its digits as the
    // triangle flattens. A margin within the tolerance of zero is zero: the links in line.
    const double tol = LENGTH_TOL * (g.l1 + g.l2 + g.l3 + g.d);
    auto margin = [&](double m) { return m < 0 && m >= -tol ? 0.0 : m; };
    const double stretched = margin((g.l2 + g.l3) - s);  // A, B, P2 with B between
    const double over_rocker = margin(s - (g.l2 - g.l3));
    const double over_coupler = margin(s + (g.l2 - g.l3));
    p.delta = (s + g.l2 + g.l3) * stretched * over_rocker * over_coupler;
    if (!(p.delta >= 0) || stretched < 0 || over_rocker < 0 || over_coupler < 0) {
        p.outcome = Outcome::not_assembled;
        return p;
    }
    // B's foot on A->P2 lies `along` from A (the law of cosines), and B is h = 2 area / s off the
    // line: to its left on the open branch.
    const double along = (s * s + (g.l2 - g.l3) * (g.l2 + g.l3)) / (2 * s);
    const double h = std::sqrt(p.delta) / (2 * s) * (g.branch == Branch::open ? 1 : -1);
    const double ex = ux / s, ey = uy / s;
    p.B = CPunct(p.A.x + along * ex - h * ey, p.A.y + along * ey + h * ex);
    p.outcome = Outcome::assembled;
    return p;
}
}  // namespace

Pose solve(const Linkage& g, double teta) {
    if (g.solver == Solver::program) return solve_pose(teta, g.l1, g.l2, g.l3, g.d);
    return solve_circles(g, teta);
}

double branch_side(const Pose& p) {
    return (p.P2.x - p.A.x) * (p.B.y - p.A.y) - (p.P2.y - p.A.y) * (p.B.x - p.A.x);
}
