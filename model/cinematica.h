// Closed-form kinematics of the linkage from the loop equation A + l2 e^(i teta2) = P2 +
// l3 e^(i teta3): signed angular velocities and accelerations of coupler and rocker, the
// velocities and accelerations of A and B, and the transmission angle. Nothing is differenced.
// Relies on CPunct, the parameters and a pose of the position solver.
#pragma once

#include "model/pozitie.h"
#include "model/punct.h"

// Coupler and rocker count as in line (a singular pose) when |sin(teta3 - teta2)| is below this:
// the loop equations lose their rank there and the closed forms divide rounding noise by
// rounding noise. At N = 2 and crank angle 0 the solver leaves B 1.5e-8 off the axis, which
// gives sin(teta3 - teta2) of about 2e-9 and, without this margin, w2 = w3 = -5 w1 of the
// wrong sign.
inline constexpr double SINGULAR_SIN = 1e-6;

// The kinematics of one assembled pose; the values hold only when `regular` is set.
// Angles in radians counter-clockwise, rates in rad/s, accelerations in rad/s^2 and m/s^2.
struct Kinematics {
    bool regular = false;  // assembled, and coupler and rocker not in line
    double teta2 = 0;      // coupler direction unghi(A, B), (-pi, pi]; set whenever assembled
    double teta3 = 0;      // rocker direction unghi(P2, B), (-pi, pi]; set whenever assembled
    double mu = 0;         // transmission angle between coupler and rocker at B, [0, pi]
    double w1 = 0, e1 = 0; // the crank's rate and acceleration as given
    double w2 = 0, w3 = 0; // signed angular velocities of coupler and rocker
    double e2 = 0, e3 = 0; // angular accelerations of coupler and rocker
    CPunct vA, vB;         // velocities of A and B, m/s
    CPunct aA, aB;         // accelerations of A and B, m/s^2
};

// The kinematics of pose p (solved with the current lengths) for a crank turning at w1 with
// angular acceleration e1. Not regular unless p is assembled and |sin(teta3 - teta2)| is at
// least SINGULAR_SIN; nothing computed is ever infinite or NaN.
Kinematics kinematics(const Pose& p, double w1, double e1);
