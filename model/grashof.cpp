// Grashof's rule on four lengths, equalities within a tolerance of rounding.
#include "model/grashof.h"

#include <algorithm>
#include <cmath>

Grashof grashof(double crank, double coupler, double rocker, double frame) {
    Grashof g;
    double v[4] = {crank, coupler, rocker, frame};
    for (double x : v)
        if (!(x > 0) || !std::isfinite(x)) return g;
    std::sort(v, v + 4);
    g.shortest = v[0];
    g.other1 = v[1];
    g.other2 = v[2];
    g.longest = v[3];
    const double tol = LENGTH_TOL * (v[0] + v[1] + v[2] + v[3]);
    if (g.longest >= v[0] + v[1] + v[2] - tol) return g;  // cannot_assemble

    const double diff = (g.shortest + g.longest) - (g.other1 + g.other2);
    if (std::fabs(diff) <= tol) {
        g.type = LinkageType::change_point;
    } else if (diff > 0) {
        g.type = LinkageType::triple_rocker;
    } else {
        // The shortest link turns fully against both its neighbours: the crank turns against
        // the frame when the crank or the frame is a shortest link, the rocker likewise.
        auto shortest = [&](double x) { return x <= g.shortest + tol; };
        const bool crank_turns = shortest(crank) || shortest(frame);
        const bool rocker_turns = shortest(rocker) || shortest(frame);
        g.type = crank_turns && rocker_turns ? LinkageType::double_crank
                 : crank_turns               ? LinkageType::crank_rocker
                 : rocker_turns              ? LinkageType::rocker_crank
                                             : LinkageType::double_rocker;
    }
    return g;
}

const char* linkage_type_name(LinkageType t) {
    switch (t) {
    case LinkageType::crank_rocker: return "crank-rocker";
    case LinkageType::rocker_crank: return "rocker-crank";
    case LinkageType::double_crank: return "double-crank";
    case LinkageType::double_rocker: return "double-rocker";
    case LinkageType::change_point: return "change point";
    case LinkageType::triple_rocker: return "non-Grashof (triple rocker)";
    case LinkageType::cannot_assemble: return "cannot be assembled";
    }
    return "";
}
