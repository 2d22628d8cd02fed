// Velocities and accelerations of the four-bar linkage from its loop equation, in closed form.
#include "model/cinematica.h"

#include <algorithm>
#include <cmath>

namespace {
bool finite(CPunct p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Where the line through a with direction u meets the line through b with direction v, when
// it lies within `far` of the origin P1.
bool meet(CPunct a, CPunct u, CPunct b, CPunct v, double far, CPunct& out) {
    const double den = u.x * v.y - u.y * v.x;
    const double t = ((b.x - a.x) * v.y - (b.y - a.y) * v.x) / den;
    const CPunct i(a.x + t * u.x, a.y + t * u.y);
    if (!finite(i) || !(std::hypot(i.x, i.y) <= far)) return false;
    out = i;
    return true;
}
}  // namespace

Kinematics kinematics(const Linkage& g, const Pose& p, double w1, double e1) {
    Kinematics k;
    if (p.outcome != Outcome::assembled) return k;
    const double l1 = g.l1, l2 = g.l2, l3 = g.l3;
    const double t1 = p.tr;
    const double t2 = unghi(p.A, p.B);
    const double t3 = unghi(p.P2, p.B);
    k.assembled = true;
    k.teta2 = t2;
    k.teta3 = t3;
    k.w1 = w1;
    k.e1 = e1;
    // C from B, along the coupler's direction (x) and to its left (y): exactly B when C = B.
    const double cx = std::cos(t2), cy = std::sin(t2);
    const double bp = g.p - l2, bq = g.q;  // C - B in the coupler's frame
    const CPunct rc(bp * cx - bq * cy, bp * cy + bq * cx);  // C - B in the plane
    k.C = CPunct(p.B.x + rc.x, p.B.y + rc.y);
    const double longest = std::max({g.l1, g.l2, g.l3, g.d});
    const double far = FAR_CENTRE * longest;
    // With every link on the frame line but for rounding, the lines that would give the
    // centres are one line, and where rounding makes them meet means nothing.
    const bool all_in_line = std::fabs(p.A.y) <= longest / FAR_CENTRE && std::fabs(p.B.y) <= longest / FAR_CENTRE;
    k.has_I13 = !all_in_line && meet(p.P1, p.A, p.P2, CPunct(p.B.x - p.P2.x, p.B.y - p.P2.y), far, k.I13);
    k.has_I24 = !all_in_line && meet(p.P1, p.P2, p.A, CPunct(p.B.x - p.A.x, p.B.y - p.A.y), far, k.I24);
    if (k.has_I24) k.I24.y = 0;  // on the frame line, whatever the rounding

    // A point at radius l on a link at angle t: velocity l w (-sin t, cos t), acceleration
    // l e (-sin t, cos t) - l w^2 (cos t, sin t).
    const CPunct vA(-l1 * w1 * std::sin(t1), l1 * w1 * std::cos(t1));
    const CPunct aA(-l1 * e1 * std::sin(t1) - l1 * w1 * w1 * std::cos(t1),
                    l1 * e1 * std::cos(t1) - l1 * w1 * w1 * std::sin(t1));
    k.has_vA = finite(vA);
    k.has_aA = finite(aA);
    if (k.has_vA) k.vA = vA;
    if (k.has_aA) k.aA = aA;

    const double s = std::sin(t3 - t2);
    if (!(std::fabs(s) >= SINGULAR_SIN)) return k;
    k.regular = true;
    // The angle between the directions B - A and B - P2, whatever the turning sense.
    k.mu = std::atan2(std::fabs(s), std::cos(t3 - t2));

    // The loop l1 e^(i t1) + l2 e^(i t2) = d + l3 e^(i t3), differentiated once:
    //   l1 w1 i e^(i t1) + l2 w2 i e^(i t2) = l3 w3 i e^(i t3).
    // Multiplying by e^(-i t3) (or e^(-i t2)) and keeping the imaginary part drops w3 (or w2):
    //   l1 w1 sin(t1 - t3) + l2 w2 sin(t2 - t3) = 0,   l1 w1 sin(t1 - t2) = l3 w3 sin(t3 - t2).
    const double w2 = l1 * w1 * std::sin(t1 - t3) / (l2 * s);
    const double w3 = l1 * w1 * std::sin(t1 - t2) / (l3 * s);
    // Differentiated twice, each term l (i e - w^2) e^(i t); the real parts after the same two
    // multiplications drop e3 (or e2):
    //   l1 (e1 sin(t1-t3) + w1^2 cos(t1-t3)) + l2 (e2 sin(t2-t3) + w2^2 cos(t2-t3)) = l3 w3^2
    //   l1 (e1 sin(t1-t2) + w1^2 cos(t1-t2)) + l2 w2^2 = l3 (e3 sin(t3-t2) + w3^2 cos(t3-t2)).
    const double e2 = -(l3 * w3 * w3 - l1 * (e1 * std::sin(t1 - t3) + w1 * w1 * std::cos(t1 - t3)) -
                        l2 * w2 * w2 * std::cos(t2 - t3)) /
                      (l2 * s);
    const double e3 = (l1 * (e1 * std::sin(t1 - t2) + w1 * w1 * std::cos(t1 - t2)) + l2 * w2 * w2 -
                       l3 * w3 * w3 * std::cos(t3 - t2)) /
                      (l3 * s);
    const CPunct vB(-l3 * w3 * std::sin(t3), l3 * w3 * std::cos(t3));
    const CPunct aB(-l3 * e3 * std::sin(t3) - l3 * w3 * w3 * std::cos(t3),
                    l3 * e3 * std::cos(t3) - l3 * w3 * w3 * std::sin(t3));
    // C rides on the coupler with B: vC = vB + w2 x (C - B), aC = aB + e2 x (C - B) - w2^2 (C - B).
    const CPunct vC(vB.x - w2 * rc.y, vB.y + w2 * rc.x);
    const CPunct aC(aB.x - e2 * rc.y - w2 * w2 * rc.x, aB.y + e2 * rc.x - w2 * w2 * rc.y);
    k.has_w2 = std::isfinite(w2);
    k.has_w3 = std::isfinite(w3);
    k.has_e2 = std::isfinite(e2);
    k.has_e3 = std::isfinite(e3);
    k.has_vB = finite(vB);
    k.has_aB = finite(aB);
    k.has_vC = finite(vC);
    k.has_aC = finite(aC);
    if (k.has_w2) k.w2 = w2;
    if (k.has_w3) k.w3 = w3;
    if (k.has_e2) k.e2 = e2;
    if (k.has_e3) k.e3 = e3;
    if (k.has_vB) k.vB = vB;
    if (k.has_aB) k.aB = aB;
    if (k.has_vC) k.vC = vC;
    if (k.has_aC) k.aC = aC;
    return k;
}

Kinematics kinematics(const Pose& p, double w1, double e1) { return kinematics(current_linkage(), p, w1, e1); }
