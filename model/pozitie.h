// Position solver: the crank angle reduced to one turn, the crank pin A, the joint B as the upper
// intersection of two circles, and the record of the crank angles at which the linkage closed.
// Relies on CPunct and the parameters of the linkage.
#pragma once

#include "model/punct.h"

// Values of the angle record that mean "nothing recorded": above and below any reduced angle.
inline constexpr double TETAMIN_NONE = 10000.0;
inline constexpr double TETAMAX_NONE = -1.0;

// Smallest and largest reduced crank angle since the last reset at which B was found.
extern double tetamin;  // TETAMIN_NONE when nothing is recorded
extern double tetamax;  // TETAMAX_NONE when nothing is recorded

// Full-turn constant, 2*PI with PI = 3.14159265.
inline constexpr double DOI_PI = 6.2831853;

enum class Outcome {
    degenerate,     // Ax equals d exactly: the chord of the two circles cannot be solved for x
    coincident,     // A = P2 (the general solver): the two circles share their centre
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
// The same solver with the lengths given: crank, coupler, rocker, frame.
Pose solve_pose(double teta, double crank, double coupler, double rocker, double frame);

// Widens [tetamin, tetamax] to include tr; called for assembled poses once B is drawn.
void track_range(double tr);

// Whether the record holds an angle: tetamin and tetamax are each shown only once set.
inline bool has_tetamin(double v) { return v < TETAMIN_NONE; }
inline bool has_tetamax(double v) { return v >= 0; }

// Empties the record: tetamin = TETAMIN_NONE, tetamax = TETAMAX_NONE.
void clear_range(double& min, double& max);
