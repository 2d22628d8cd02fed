// The special poses of the program's linkage over one turn of the crank, found by solving: the
// crank angles where coupler and rocker fall in line (the limits of the crank's range, or a
// change point), and the rocker's limit positions where crank and coupler fall in line (w3 = 0).
// Only the linkage's branch counts (for the program's solver, B is always its upper
// intersection). Relies on the position solvers, the kinematics and the linkage value.
#pragma once

#include "model/linkage.h"

// A crank angle at which coupler and rocker lie in line.
struct InLine {
    double teta = 0;      // crank angle in [0, 2 pi)
    bool folded = false;  // coupler over the rocker, |A P2| = |l2 - l3|; else stretched, l2 + l3
    bool touch = false;   // the solver's delta touches zero there and keeps its sign
};

// Where the linkage closes as the crank turns.
struct CrankRange {
    enum Kind {
        full_turn,       // at every crank angle (an in-line pose on the way is a touch)
        between_limits,  // on arcs between limits where delta changes sign
        single_pose,     // at one crank angle only, all links in line
        never,           // at no crank angle
    } kind = never;
    int count = 0;      // in-line poses, by increasing angle
    InLine at[4];
};

// The crank's range of linkage g. Each limit is where the solver's delta changes sign, to the
// last bit of the angle: found from the triangle A, P2, B in line and then bisected on the
// sign of delta itself. The in-line poses are where the two branches meet.
CrankRange crank_range(const Linkage& g);
// The same with the current lengths.
CrankRange crank_range();

// A limit position of the rocker: crank and coupler in line, so the rocker stands still.
struct RockerLimit {
    double teta = 0;      // crank angle in [0, 2 pi)
    double teta3 = 0;     // rocker angle unghi(P2, B)
    bool folded = false;  // coupler over the crank, |P1 B| = |l2 - l1|; else stretched
};

// The rocker's limit positions on the linkage's branch, by increasing crank angle: the roots
// of sin(teta2 - teta1) bisected from a scan of the closing poses. Returns how many (at most
// max) were written.
int rocker_limits(const Linkage& g, RockerLimit* out, int max);
// The same with the current lengths.
int rocker_limits(RockerLimit* out, int max);
