// Filling the linkage value from N, from the program's globals or from four lengths.
#include "model/linkage.h"

#include "model/mecanism.h"

namespace {
// The four lengths with C = B, on the open branch with the program's own solver.
Linkage with_lengths(double crank, double coupler, double rocker, double frame) {
    Linkage g;
    g.l1 = crank;
    g.l2 = coupler;
    g.l3 = rocker;
    g.d = frame;
    g.p = coupler;
    g.q = 0;
    return g;
}
}  // namespace

// The same expressions as init_calcule, so that the lengths are the same doubles.
Linkage linkage_of_n(double n) { return with_lengths(0.5, n / 5 + 0.5, n / 10 + 0.6, 0.6); }

Linkage current_linkage() { return with_lengths(l1, l2, l3, d); }

Linkage linkage_of_lengths(double crank, double coupler, double rocker, double frame, Branch branch) {
    Linkage g = with_lengths(crank, coupler, rocker, frame);
    g.branch = branch;
    g.solver = Solver::general;
    return g;
}

const char* branch_name(Branch b) { return b == Branch::open ? "open" : "crossed"; }
