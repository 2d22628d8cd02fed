// Closed-form kinematics of the linkage from the loop equation A + l2 e^(i teta2) = P2 +
// l3 e^(i teta3): signed angular velocities and accelerations of coupler and rocker, the
// velocities and accelerations of A, B and the coupler point C, the transmission angle and the
// two instant centres that are not pivots. Nothing is differenced.
// Relies on CPunct, the linkage value and a pose of a position solver.
#pragma once

#include "model/linkage.h"
#include "model/pozitie.h"
#include "model/punct.h"

// Coupler and rocker count as in line (a singular pose) when |sin(teta3 - teta2)| is below this:
// the loop equations lose their rank there and the closed forms divide rounding noise by
// rounding noise. At N = 2 and crank angle 0 the solver leaves B 1.5e-8 off the axis, which
// gives sin(teta3 - teta2) of about 2e-9 and, without this margin, w2 = w3 = -5 w1 of the
// wrong sign.
inline constexpr double SINGULAR_SIN = 1e-6;

// An instant centre farther from P1 than this many times the longest link is left out: the
// two lines it lies on are parallel but for rounding.
inline constexpr double FAR_CENTRE = 1e6;

// The kinematics of one pose. Positions hold whenever the pose is assembled; the transmission
// angle when it is also regular; each rate and acceleration on its own flag, so that one that
// overflows leaves the others (none does for |w1| <= MAX_W1 and lengths within their limits).
// Angles in radians counter-clockwise, rates in rad/s, accelerations in rad/s^2 and m/s^2.
struct Kinematics {
    bool assembled = false; // B (and so C) found
    bool regular = false;   // assembled, and coupler and rocker not in line
    double teta2 = 0;       // coupler direction unghi(A, B), (-pi, pi]; set whenever assembled
    double teta3 = 0;       // rocker direction unghi(P2, B), (-pi, pi]; set whenever assembled
    double mu = 0;          // transmission angle between coupler and rocker at B, [0, pi]
    double w1 = 0, e1 = 0;  // the crank's rate and acceleration as given
    double w2 = 0, w3 = 0;  // signed angular velocities of coupler and rocker
    double e2 = 0, e3 = 0;  // angular accelerations of coupler and rocker
    CPunct vA, vB, vC;      // velocities of A, B and C, m/s
    CPunct aA, aB, aC;      // accelerations of A, B and C, m/s^2
    CPunct C;               // the coupler point; set whenever assembled
    // Each value's flag: computed and finite.
    bool has_w2 = false, has_w3 = false, has_e2 = false, has_e3 = false;
    bool has_vA = false, has_vB = false, has_vC = false;
    bool has_aA = false, has_aB = false, has_aC = false;
    // I13, the coupler's centre against the frame, where the crank line meets the rocker line;
    // I24, the crank's against the rocker, where line AB meets the frame line. Each held when
    // the pose is assembled, not all links lie on the frame line (A and B within a
    // FAR_CENTRE-th of the longest link of it), and it lies within FAR_CENTRE longest links of P1.
    bool has_I13 = false, has_I24 = false;
    CPunct I13, I24;
};

// The kinematics of pose p of linkage g for a crank turning at w1 with angular acceleration e1.
// Nothing computed is ever infinite or NaN.
Kinematics kinematics(const Linkage& g, const Pose& p, double w1, double e1);

// The same with the current lengths (the program's globals) and C = B.
Kinematics kinematics(const Pose& p, double w1, double e1);
