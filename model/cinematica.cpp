// Velocities and accelerations of the four-bar linkage from its loop equation, in closed form.
#include "model/cinematica.h"

#include <cmath>

#include "model/mecanism.h"

namespace {
bool finite(CPunct p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

Kinematics kinematics(const Pose& p, double w1, double e1) {
    Kinematics k;
    if (p.outcome != Outcome::assembled) return k;
    const double t1 = p.tr;
    const double t2 = unghi(p.A, p.B);
    const double t3 = unghi(p.P2, p.B);
    k.teta2 = t2;
    k.teta3 = t3;
    k.w1 = w1;
    k.e1 = e1;
    const double s = std::sin(t3 - t2);
    if (!(std::fabs(s) >= SINGULAR_SIN)) return k;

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
    // A point at radius l on a link at angle t: velocity l w (-sin t, cos t), acceleration
    // l e (-sin t, cos t) - l w^2 (cos t, sin t).
    const CPunct vA(-l1 * w1 * std::sin(t1), l1 * w1 * std::cos(t1));
    const CPunct aA(-l1 * e1 * std::sin(t1) - l1 * w1 * w1 * std::cos(t1),
                    l1 * e1 * std::cos(t1) - l1 * w1 * w1 * std::sin(t1));
    const CPunct vB(-l3 * w3 * std::sin(t3), l3 * w3 * std::cos(t3));
    const CPunct aB(-l3 * e3 * std::sin(t3) - l3 * w3 * w3 * std::cos(t3),
                    l3 * e3 * std::cos(t3) - l3 * w3 * w3 * std::sin(t3));
    if (!std::isfinite(w2) || !std::isfinite(w3) || !std::isfinite(e2) || !std::isfinite(e3) ||
        !finite(vA) || !finite(aA) || !finite(vB) || !finite(aB))
        return k;
    k.regular = true;
    // The angle between the directions B - A and B - P2, whatever the turning sense.
    k.mu = std::atan2(std::fabs(s), std::cos(t3 - t2));
    k.w2 = w2;
    k.w3 = w3;
    k.e2 = e2;
    k.e3 = e3;
    k.vA = vA;
    k.vB = vB;
    k.aA = aA;
    k.aB = aB;
    return k;
}
