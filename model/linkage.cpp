// Filling the linkage value from N, from the program's globals or from four lengths.
#include "model/linkage.h"

#include "model/mecanism.h"

Linkage linkage_of_n(double n) {
    Linkage g;
    // The same expressions as init_calcule, so that the lengths are the same doubles.
    g.l1 = 0.5;
    g.l2 = n / 5 + 0.5;
    g.l3 = n / 10 + 0.6;
    g.d = 0.6;
    g.p = g.l2;
    g.q = 0;
    return g;
}

Linkage current_linkage() {
    Linkage g;
    g.l1 = l1;
    g.l2 = l2;
    g.l3 = l3;
    g.d = d;
    g.p = l2;
    g.q = 0;
    return g;
}

Linkage linkage_of_lengths(double crank, double coupler, double rocker, double frame, Branch branch) {
    Linkage g;
    g.l1 = crank;
    g.l2 = coupler;
    g.l3 = rocker;
    g.d = frame;
    g.p = coupler;
    g.q = 0;
    g.branch = branch;
    g.solver = Solver::general;
    return g;
}

const char* branch_name(Branch b) { return b == Branch::open ? "open" : "crossed"; }
