// Position solver: the crank angle reduced to one turn, the crank pin A, the joint B as the upper
// intersection of two circles, and the record of the crank angles at which the linkage closed.
// Relies on CPunct and the parameters of the linkage.
#pragma once

#include "model/punct.h"

// Smallest and largest reduced crank angle since the last reset at which B was found.
extern double tetamin;  // 10000.0 when nothing is recorded
extern double tetamax;  // -1.0 when nothing is recorded

// Full-turn constant, 2*PI with PI = 3.14159265.
inline constexpr double DOI_PI = 6.2831853;

enum class Outcome {
    degenerate,     // Ax equals d exactly: the chord of the two circles cannot be solved for x
    not_assembled,  // delta < 0 (or not a number): the circles do not meet
    assembled,      // delta >= 0: B found
};

// The pose of one crank angle.
struct Pose {
    double tr = 0;      // crank angle reduced to one turn, fmod(teta, 6.2831853)
    CPunct P1, P2, A;   // fixed pivots and crank pin
    Outcome outcome = Outcome::degenerate;
    double m = 0, n = 0;          // chord x = m*y + n (not degenerate only)
    double a = 0, b = 0, c = 0;   // quadratic a*y*y + b*y + c = 0 in the y of B
    double delta = 0;   // discriminant b*b - 4*a*c (not degenerate only)
    CPunct B;           // (0, 0) unless assembled
};

// Solves the linkage at crank angle teta (not reduced) with the current lengths.
Pose solve_pose(double teta);

// Widens [tetamin, tetamax] to include tr; called for assembled poses once B is drawn.
void track_range(double tr);
