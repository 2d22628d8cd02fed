// The type of a four-bar linkage from its four lengths by Grashof's rule: which links can turn
// a full circle, or whether the chain closes at all. Relies on nothing.
#pragma once

enum class LinkageType {
    crank_rocker,     // Grashof, the crank shortest: the crank turns, the rocker rocks
    rocker_crank,     // Grashof, the rocker shortest: the rocker turns, the crank rocks
    double_crank,     // Grashof, the frame shortest: both turn
    double_rocker,    // Grashof, the coupler shortest: neither turns
    change_point,     // shortest + longest = the other two: the links can fall all in one line
    triple_rocker,    // non-Grashof: shortest + longest > the other two, no link turns
    cannot_assemble,  // the longest at least the sum of the other three
};

// Two sums are taken as equal within this fraction of the four lengths' total. The lengths come
// from decimal formulas of N evaluated in doubles, each within a few units of the last place
// (about 1e-16 of itself); 1e-12 is ten thousand times that, and a picometre on metre links.
inline constexpr double LENGTH_TOL = 1e-12;

struct Grashof {
    double shortest = 0, longest = 0;  // s and l
    double other1 = 0, other2 = 0;     // p and q, the two others, shorter first
    LinkageType type = LinkageType::cannot_assemble;
    // The links that turn fully relative to the frame: in a Grashof chain (change point
    // included) a shortest link turns fully against every other, so each turns when the frame
    // is a shortest link, otherwise the shortest ones alone; in a triple rocker none does.
    bool crank_turns = false, coupler_turns = false, rocker_turns = false;
    // Barker's code, with L1 = frame, L2 = crank, L3 = coupler, L4 = rocker: GCCC, GCRR, GRCR,
    // GRRC by the shortest link of a Grashof chain; CCC, CRR, RCR, RRC by the shortest link of a
    // change point, CP2 for two pairs of equal links, CP3 for four; RRR1 to RRR4 by the longest
    // link of a triple rocker; "" when it cannot be assembled.
    const char* barker = "";
    // For CP2: whether the equal links are opposite ones (crank and rocker, coupler and frame).
    bool opposite_pairs = false;
};

// The Grashof sums and the type of the linkage with these lengths. Equalities hold within
// LENGTH_TOL, so that N = 2 (0.5 + 0.9 = 0.6 + 0.8) is a change point however its lengths round.
// A length that is not a positive finite number cannot be assembled.
Grashof grashof(double crank, double coupler, double rocker, double frame);

// "crank-rocker", "rocker-crank", "double-crank", "double-rocker", "change point",
// "non-Grashof (triple rocker)", "cannot be assembled".
const char* linkage_type_name(LinkageType t);
