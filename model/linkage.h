// The linkage as a user describes it: the four lengths, a point of the coupler and the branch,
// one small value that the analysis functions take; and the ways to fill it (the N family, or
// four free lengths). Relies on nothing but CPunct.
#pragma once

#include "model/punct.h"

// Which of the two intersections of the coupler's and the rocker's circles is B: open puts B to
// the left of the directed line from A to P2, crossed to its right.
enum class Branch { open, crossed };

// How B is found. The program's own solver takes the upper intersection through the chord of
// the two circles, as the interactive program draws every N; the general one intersects the
// circles directly and keeps the branch's side wherever A goes.
enum class Solver { program, general };

// Lengths in metres: the program's numbering, crank l1 = P1-A, coupler l2 = A-B, rocker l3 =
// P2-B, frame d = P1-P2. The coupler point C is given in the coupler's own frame: origin A,
// x along A->B (p), y to its left (q); C = B is p = l2, q = 0.
struct Linkage {
    double l1 = 0.5, l2 = 0.9, l3 = 0.8, d = 0.6;
    double p = 0.9, q = 0;
    Branch branch = Branch::open;
    Solver solver = Solver::program;
};

// The N family as the program derives it (l1 = 0.5, l2 = N/5 + 0.5, l3 = N/10 + 0.6, d = 0.6),
// C = B, the open branch, the program's own solver.
Linkage linkage_of_n(double n);

// The program's current lengths (the globals of the parameters), otherwise as linkage_of_n.
Linkage current_linkage();

// Four free lengths, C = B, on the given branch with the general solver.
Linkage linkage_of_lengths(double l1, double l2, double l3, double d, Branch branch);

// "open" or "crossed".
const char* branch_name(Branch b);

// Limits of the free lengths, in metres, and of the ratio of the longest to the shortest; the
// coupler point's coordinates lie within MAX_LENGTH of A as well.
inline constexpr double MIN_LENGTH = 1e-6;
inline constexpr double MAX_LENGTH = 1e6;
inline constexpr double MAX_LENGTH_RATIO = 1e6;

// The largest crank speed |w1| in rad/s for which every value of a regular pose stays finite
// with lengths and coupler point within the limits above. With R = MAX_LENGTH_RATIO and the
// singular margin 1e-6: |w2|, |w3| <= R |w1| / 1e-6 = 1e12 |w1|; the angular accelerations are
// at most (R w1^2 + (R + 1) (1e12 w1)^2) / 1e-6, about 1e36 w1^2; B lies within 1e6 m of P2
// and C within 3e6 m of B, so their accelerations stay below about 4e42 w1^2. At 1e130 that is
// 4e302, below the largest double (1.8e308), and no product on the way is larger.
inline constexpr double MAX_W1 = 1e130;
