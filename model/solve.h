// Solving any linkage value at a crank angle: by the program's own solver (the upper
// intersection through the chord) or by the general one, which intersects the two circles
// directly, with no division by Ax - d, and keeps the branch's side of the line A->P2.
// Relies on the linkage value and the position solver's Pose.
#pragma once

#include "model/linkage.h"
#include "model/pozitie.h"

// The pose of crank angle teta (radians, not reduced) by the linkage's solver. The general
// solver reduces the angle by a full turn of 2 pi, sets delta to 16 times the squared area of
// the triangle A, P2, B (m^4; negative where the circles do not meet, each side of the
// triangle within LENGTH_TOL of the total length of being flat counting as flat), and gives
// Outcome::coincident where A = P2; it never gives Outcome::degenerate.
Pose solve(const Linkage& g, double teta);

// The side of B against the directed line A->P2: the cross product (P2 - A) x (B - A), positive
// on the open branch, negative on the crossed one, zero where the branches meet.
double branch_side(const Pose& p);
