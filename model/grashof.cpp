// Grashof's rule on four lengths, equalities within a tolerance of rounding.
#include "model/grashof.h"

#include <algorithm>
#include <cmath>

// Sorted lengths decide the type and the links' own lengths then decide which of them turns; a
// zero, negative, infinite or NaN length returns the result with its defaults.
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
    // Scaled by the perimeter, so the same shape gets the same answer in any unit of length.
    const double tol = LENGTH_TOL * (v[0] + v[1] + v[2] + v[3]);
    if (g.longest >= v[0] + v[1] + v[2] - tol) return g;  // cannot_assemble

    // Lengths 1, 3, 4, 5 give 6 - 7 = -1, so the shortest link can turn; 3, 4, 5, 7 give 10 - 9 =
    // 1, a triple rocker.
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
    auto same = [&](double a, double b) { return std::fabs(a - b) <= tol; };
    // The links in Barker's order: frame, crank, coupler, rocker.
    const double link[4] = {frame, crank, coupler, rocker};
    // The search stops at index 3 without comparing, so the result is always a valid table index;
    // on a tie the earlier link in the order wins.
    auto first_equal_to = [&](double x) {
        int i = 0;
        while (i < 3 && !same(link[i], x)) ++i;
        return i;
    };
    if (g.type == LinkageType::triple_rocker) {
        static const char* const RRR[4] = {"RRR1", "RRR2", "RRR3", "RRR4"};
        g.barker = RRR[first_equal_to(g.longest)];
        return g;
    }
    // A triple rocker has returned by now, so its turning flags keep their defaults.
    const bool frame_shortest = same(frame, g.shortest);
    g.crank_turns = frame_shortest || same(crank, g.shortest);
    g.coupler_turns = frame_shortest || same(coupler, g.shortest);
    g.rocker_turns = frame_shortest || same(rocker, g.shortest);
    if (g.type == LinkageType::change_point) {
        static const char* const CP[4] = {"CCC", "CRR", "RCR", "RRC"};
        // Four equal lengths would also pass the next test, so this one must come first.
        if (same(g.shortest, g.longest)) {
            g.barker = "CP3";
        } else if (same(g.shortest, g.other1)) {
            // s = p, so l = q: two pairs of equal links.
            g.barker = "CP2";
            // Crank and rocker 2 with coupler and frame 5 give true; crank and coupler 2 with
            // rocker and frame 5 give false.
            g.opposite_pairs = same(crank, rocker) && same(coupler, frame);
        } else {
            g.barker = CP[first_equal_to(g.shortest)];
        }
        return g;
    }
    static const char* const GRASHOF[4] = {"GCCC", "GCRR", "GRCR", "GRRC"};
    // The shortest link is unique here, since a tie would have made diff at least -tol.
    g.barker = GRASHOF[first_equal_to(g.shortest)];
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
