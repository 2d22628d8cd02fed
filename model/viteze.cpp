// Instant centre, foot of the perpendicular and the speeds of the four-bar linkage.
#include "model/viteze.h"

#include <cmath>

#include "model/mecanism.h"

bool instant_centre(CPunct A, CPunct B, CPunct& I) {
    if (B.y == 0 || A.y == 0) return false;
    // Crank line x = (Ax/Ay)*y, rocker line x = d + ((Bx-d)/By)*y; equal x gives Iy.
    const double den = (B.x - d) / B.y - A.x / A.y;
    if (den == 0) return false;  // parallel: the centre lies at infinity
    const double iy = -d / den;
    const double ix = (A.x / A.y) * iy;
    if (!std::isfinite(ix) || !std::isfinite(iy)) return false;
    I = CPunct(ix, iy);
    return true;
}

bool foot_X(CPunct A, CPunct B, CPunct I, CPunct& X) {
    if (B.x - A.x == 0 || B.y - A.y == 0) return false;
    // Coupler line y = k*x + q; the perpendicular through I has slope -1/k and meets the
    // y axis at q' = Ix/k + Iy.
    const double k = (B.y - A.y) / (B.x - A.x);
    const double q = A.y - A.x * k;
    const double q2 = I.x / k + I.y;
    const double xx = (q2 - q) / (1 / k + k);
    const double xy = (xx - I.x) * (-1.0 / k) + I.y;
    if (!std::isfinite(xx) || !std::isfinite(xy)) return false;
    X = CPunct(xx, xy);
    return true;
}

Speeds speeds(double t, CPunct A, CPunct B, CPunct I) {
    Speeds s;
    if (!(t > 0)) return s;
    s.crank = true;
    s.w1 = motion_w1(t);
    s.vA = s.w1 * l1;
    if (I.x == 0 || I.y == 0 || B.x == 0 || B.y == 0) return s;
    const double ai = A.Dist(I);
    if (ai == 0) return s;  // I on A: the coupler turns about A and w2 has no finite value here
    const double ib = I.Dist(B);
    const double w2 = s.vA / ai;
    const double vb = ib * w2;
    const double w3 = ib * w2 / l3;
    if (!std::isfinite(w2) || !std::isfinite(vb) || !std::isfinite(w3)) return s;
    s.coupler = true;
    s.w2 = w2;
    s.vB = vb;
    s.w3 = w3;
    s.teta3 = unghi(CPunct(d, 0), B);
    return s;
}
