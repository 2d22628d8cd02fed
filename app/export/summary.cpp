// The summary of a linkage: the model's special poses found by solving, and the extremes of the
// transmission angle and of the rocker's rate and acceleration, each refined from the best row
// of a one-degree sweep.
#include "app/export/summary.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "model/cinematica.h"
#include "model/grashof.h"
#include "model/limite.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "model/solve.h"

namespace {
constexpr double PI = std::numbers::pi;
constexpr double DEG = PI / 180;
// Width of the bracket a refined extreme is known to.
constexpr double REFINED = 1e-9;

enum class Quantity { mu, w3, e3, Cx, Cy };

// The value searched for at a crank angle; false where the pose does not close, or is singular
// for all but C, or the value itself was not computed.
bool value_at(const Linkage& g, Quantity q, double teta, double w1, double& v) {
    const Kinematics k = kinematics(g, solve(g, teta), w1, 0);
    switch (q) {
    case Quantity::mu: v = k.mu; return k.regular;
    case Quantity::w3: v = k.w3; return k.regular && k.has_w3;
    case Quantity::e3: v = k.e3; return k.regular && k.has_e3;
    case Quantity::Cx: v = k.C.x; return k.assembled;
    case Quantity::Cy: v = k.C.y; return k.assembled;
    }
    return false;
}

struct Extreme {
    bool found = false;
    double teta = 0;   // crank angle, rad
    double value = 0;  // signed, as the column shows it
    bool unbounded = false;
    const InLine* near = nullptr;  // the in-line pose it lies against, if any
};

// The sign chosen turns every search into a maximum: +1 for the largest value (or magnitude),
// -1 for the smallest.
double score(Quantity q, double v, double sign) {
    return q == Quantity::w3 || q == Quantity::e3 ? std::fabs(v) : sign * v;
}

// The extreme over the closing poses: the best row of a one-degree sweep, then a golden-section
// search in the degree either side of it down to REFINED. Against a crank limit a rate or
// acceleration may grow without bound, which is reported as such rather than as a number.
Extreme search(const Linkage& g, Quantity q, double sign, double w1, const CrankRange& range) {
    Extreme e;
    double best = 0;
    for (int k = 0; k < 360; ++k) {
        double v = 0;
        if (!value_at(g, q, k * DEG, w1, v)) continue;
        if (!e.found || score(q, v, sign) > best) {
            e.found = true;
            e.teta = k * DEG;
            e.value = v;
            best = score(q, v, sign);
        }
    }
    if (!e.found) return e;

    auto f = [&](double teta) {
        double v = 0;
        return value_at(g, q, teta, w1, v) ? score(q, v, sign) : -INFINITY;
    };
    double a = e.teta - DEG, b = e.teta + DEG;
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
    double f1 = f(x1), f2 = f(x2);
    while (b - a > REFINED) {
        if (f1 >= f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - ratio * (b - a);
            f1 = f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + ratio * (b - a);
            f2 = f(x2);
        }
    }
    const double teta = f1 >= f2 ? x1 : x2;
    double v = 0;
    if (value_at(g, q, teta, w1, v) && score(q, v, sign) >= best) {
        e.teta = teta;
        e.value = v;
    }
    // Into [0, 2 pi). Where the extreme is flat its place is known to about 1e-8 only (the
    // square root of the values' rounding), so one that close to crank angle 0 is at 0.
    e.teta = std::fmod(e.teta + 2 * PI, 2 * PI);
    if (e.teta < 1e-7 || 2 * PI - e.teta < 1e-7) e.teta = 0;

    // Next to an in-line pose of coupler and rocker?
    for (int i = 0; i < range.count; ++i) {
        const InLine& at = range.at[i];
        double gap = std::fabs(std::remainder(e.teta - at.teta, 2 * PI));
        if (gap > 1e-3) continue;
        e.near = &at;
        if (q != Quantity::w3 && q != Quantity::e3) break;
        if (at.touch) break;
        // At a limit the closed forms divide by a sine that goes to zero as the square root of
        // the distance: a hundred times closer gives ten times more.
        const double side = std::remainder(e.teta - at.teta, 2 * PI) >= 0 ? 1 : -1;
        double near = 0, nearer = 0;
        if (value_at(g, q, at.teta + side * 1e-5, w1, near) && value_at(g, q, at.teta + side * 1e-7, w1, nearer) &&
            std::fabs(nearer) > 3 * std::fabs(near))
            e.unbounded = true;
        break;
    }
    return e;
}

// One line's piece, printf-formatted from doubles (a piece longer than the buffer is cut).
template <class... Reals>
std::string format(const char* fmt, Reals... values) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, static_cast<double>(values)...);
    return buf;
}

// "1.234568 rad (70.735 deg)".
std::string angle(double rad) { return format("%.6f rad (%.3f deg)", rad, rad / DEG); }

std::string in_line_words(const InLine& at) {
    return std::string("coupler and rocker ") + (at.folded ? "folded" : "stretched") + " in line";
}

std::string crank_lines(const Linkage& g, const CrankRange& r) {
    std::string s = "  crank: ";
    switch (r.kind) {
    case CrankRange::never:
        return s + "the linkage closes at no crank angle\n";
    case CrankRange::single_pose:
        return s + "closes only at " + angle(r.at[0].teta) + ", all links in line\n    (the solver's delta " +
               format("%.3g", solve(g, r.at[0].teta).delta) + " there, zero but for rounding)\n";
    case CrankRange::full_turn:
        s += "full turn\n";
        for (int i = 0; i < r.count; ++i)
            s += "    " + in_line_words(r.at[i]) + " at " + angle(r.at[i].teta) +
                 (r.at[i].touch ? ": the change point, delta touches 0" : "") + "\n";
        return s;
    case CrankRange::between_limits:
        break;
    }
    s += "rocks between its limits, where " + in_line_words(r.at[0]) + " (delta 0):\n   ";
    for (int i = 0; i < r.count; ++i) s += (i == 0 ? " " : " and ") + angle(r.at[i].teta);
    return s + ", closing through pi\n";
}

std::string rocker_lines(const Linkage& g, const CrankRange& r, const RockerLimit* lim, int count) {
    // The swing runs between the rocker's extreme angles: at its limit positions, at the crank's
    // limits, or at the change point, where the rocker's rate jumps without passing 0.
    struct End {
        double teta, teta3;
        std::string why;
    };
    End ends[12];
    int n = 0;
    for (int i = 0; i < count; ++i)
        ends[n++] = {lim[i].teta, lim[i].teta3, "a limit position"};
    for (int i = 0; i < r.count && r.kind != CrankRange::single_pose; ++i) {
        const Pose p = solve(g, r.at[i].teta);
        if (p.outcome == Outcome::assembled)
            ends[n++] = {r.at[i].teta, unghi(p.P2, p.B),
                         r.at[i].touch ? "at the change point" : "at the crank's limit"};
    }
    if (n == 0) return "";
    // Angles measured from the first end, so that a swing across +-pi stays whole.
    int lo = 0, hi = 0;
    for (int i = 1; i < n; ++i) {
        const double rel = std::remainder(ends[i].teta3 - ends[0].teta3, 2 * PI);
        if (rel < std::remainder(ends[lo].teta3 - ends[0].teta3, 2 * PI)) lo = i;
        if (rel > std::remainder(ends[hi].teta3 - ends[0].teta3, 2 * PI)) hi = i;
    }
    const double swing = std::remainder(ends[hi].teta3 - ends[0].teta3, 2 * PI) -
                         std::remainder(ends[lo].teta3 - ends[0].teta3, 2 * PI);
    std::string s = "  rocker: swing " + angle(swing) + "\n";
    for (int e : {lo, hi})
        s += std::string("    ") + (e == lo ? "from" : "to  ") + " " + angle(ends[e].teta3) + " at crank " +
             angle(ends[e].teta) + ", " + ends[e].why + "\n";
    s += "  rocker limit positions (crank and coupler in line, w3 = 0):";
    if (count == 0) s += " none on this branch";
    s += "\n";
    for (int i = 0; i < count; ++i)
        s += "    crank " + angle(lim[i].teta) + ", rocker " + angle(lim[i].teta3) + ", " +
             (lim[i].folded ? "folded" : "stretched") + "\n";
    return s;
}

// A largest magnitude as words: the value with its unit, the signed value of its column, where.
std::string extreme_words(const Extreme& e, const char* column, const char* unit) {
    if (!e.found) return "not computed (no regular pose)";
    if (e.unbounded) return "grows without bound towards the crank's limit at " + angle(e.near->teta);
    std::string s = format("%.6g ", std::fabs(e.value)) + unit + " (" + column + format(" = %.6g)", e.value);
    s += " at crank " + angle(e.teta);
    if (e.near != nullptr) s += ",\n      approached as " + in_line_words(*e.near);
    return s;
}

// The links that turn fully relative to the frame, as words.
std::string turning_words(const Grashof& g) {
    const char* names[3] = {"crank", "coupler", "rocker"};
    const bool turns[3] = {g.crank_turns, g.coupler_turns, g.rocker_turns};
    std::string s;
    int count = 0;
    for (bool t : turns) count += t ? 1 : 0;
    int said = 0;
    for (int i = 0; i < 3; ++i) {
        if (!turns[i]) continue;
        s += said == 0 ? "" : said == count - 1 ? " and " : ", ";
        s += names[i];
        ++said;
    }
    if (count == 0) return "none";
    if (g.type == LinkageType::change_point) s += " (through the poses where the branches meet)";
    return s;
}

// The lines after a block's own: Barker's code, the links that turn, where the branches meet,
// the time ratio, the worst transmission angle and the coupler curve's bounding box.
std::string more_lines(const Linkage& link, const Grashof& g, const CrankRange& r, const RockerLimit* lim,
                       int count, const Extreme* mu_lo, const Extreme* mu_hi, double w1) {
    std::string s = "  Barker's code (L1 frame, L2 crank, L3 coupler, L4 rocker): ";
    if (g.barker[0] == '\0') {
        s += "none, the linkage cannot be assembled\n";
    } else {
        s += g.barker;
        if (std::string(g.barker) == "CP2")
            s += g.opposite_pairs ? ", opposite links equal (parallelogram or antiparallelogram, by branch and crank angle)"
                                  : ", adjacent links equal (kite)";
        if (std::string(g.barker) == "CP3") s += ", four equal links (rhombus)";
        s += "\n";
    }
    if (g.type == LinkageType::cannot_assemble || r.kind == CrankRange::never || r.kind == CrankRange::single_pose)
        return s;
    s += "  links that turn fully relative to the frame: " + turning_words(g) + "\n";
    s += std::string("  branch: ") + branch_name(link.branch) +
         (link.solver == Solver::program ? " (the program's solver, B the upper intersection)\n"
                                         : (link.branch == Branch::open ? " (B left of the line from A to P2)\n"
                                                                        : " (B right of the line from A to P2)\n"));
    if (r.count == 0) {
        s += "    the branches never meet: B keeps its side over the whole motion\n";
    } else {
        s += "    the branches meet (B on the line A P2) at crank";
        for (int i = 0; i < r.count; ++i) s += (i == 0 ? " " : ", ") + angle(r.at[i].teta);
        s += "\n";
    }
    // The time ratio between the rocker's two limit positions, where the crank turns fully and
    // both extremes of the rocker are toggle positions.
    s += "  time ratio Q: ";
    const TimeRatio q = time_ratio(g.type, r, lim, count);
    switch (q.kind) {
    case TimeRatio::change_point: s += "not defined (a change point)\n"; break;
    case TimeRatio::crank_stops: s += "not defined (the crank does not turn fully)\n"; break;
    case TimeRatio::no_two_limits: s += "not defined (the rocker has no two limit positions)\n"; break;
    case TimeRatio::defined:
        s += format("%.6f (crank %.3f deg for the slower stroke, %.3f deg for the faster)\n", q.q, q.slow / DEG,
                    q.fast / DEG);
        break;
    }
    if (mu_lo != nullptr && mu_hi != nullptr && mu_lo->found && mu_hi->found) {
        const bool low = mu_lo->value <= PI - mu_hi->value;
        const Extreme& e = low ? *mu_lo : *mu_hi;
        s += "  worst transmission angle min(mu, 180 deg - mu): " + angle(low ? e.value : PI - e.value) +
             " at crank " + angle(e.teta) + "\n";
    }
    // The coupler curve's bounding box, each side refined like the other extremes and checked
    // against the poses where the crank stops.
    double box[4] = {0, 0, 0, 0};
    bool found = true;
    for (int i = 0; i < 4; ++i) {
        const Quantity q = i < 2 ? Quantity::Cx : Quantity::Cy;
        const double sign = i % 2 == 0 ? -1 : 1;
        const Extreme e = search(link, q, sign, w1, r);
        found = found && e.found;
        box[i] = e.value;
        for (int j = 0; j < r.count; ++j) {
            double v = 0;
            if (value_at(link, q, r.at[j].teta, w1, v) && sign * v > sign * box[i]) box[i] = v;
        }
    }
    if (found)
        s += format("  coupler point C (p = %g m, q = %g m): x from %.6g to %.6g m, y from %.6g to %.6g m\n", link.p,
                    link.q, box[0], box[1], box[2], box[3]);
    return s;
}
}  // namespace

TimeRatio time_ratio(LinkageType type, const CrankRange& r, const RockerLimit* lim, int count) {
    TimeRatio t;
    if (type == LinkageType::change_point) {
        t.kind = TimeRatio::change_point;
    } else if (r.kind != CrankRange::full_turn) {
        t.kind = TimeRatio::crank_stops;
    } else if (count != 2) {
        t.kind = TimeRatio::no_two_limits;
    } else {
        const double a = std::fmod(lim[1].teta - lim[0].teta + 2 * PI, 2 * PI), b = 2 * PI - a;
        t.kind = TimeRatio::defined;
        t.slow = std::fmax(a, b);
        t.fast = std::fmin(a, b);
        t.q = t.slow / t.fast;
    }
    return t;
}

std::string linkage_summary(const AnalysisRun& run, double w1) {
    const Linkage& link = run.linkage;
    std::string s;
    if (link.solver == Solver::program) {
        s = format("N = %g\n", run.n);
    } else {
        s = format("lengths %g,%g,%g,%g", link.l1, link.l2, link.l3, link.d) + ", " + branch_name(link.branch) +
            " branch\n";
    }
    s += format("  lengths: crank l1 = %g m, coupler l2 = %g m, rocker l3 = %g m, frame d = %g m\n", link.l1, link.l2,
                link.l3, link.d);
    const Grashof g = grashof(link.l1, link.l2, link.l3, link.d);
    if (g.type == LinkageType::cannot_assemble && g.longest > 0) {
        s += format("  Grashof: longest %g m against the other three %g m\n", g.longest,
                    g.shortest + g.other1 + g.other2);
    } else {
        s += format("  Grashof: shortest + longest = %g + %g = %g m, ", g.shortest, g.longest, g.shortest + g.longest);
        s += format("other two = %g + %g = %g m\n", g.other1, g.other2, g.other1 + g.other2);
    }
    s += std::string("  type: ") + linkage_type_name(g.type) + "\n";

    const CrankRange r = crank_range(link);
    s += crank_lines(link, r);
    if (r.kind == CrankRange::never || r.kind == CrankRange::single_pose)
        return s + more_lines(link, g, r, nullptr, 0, nullptr, nullptr, w1);
    RockerLimit lim[8];
    const int count = rocker_limits(link, lim, 8);
    s += rocker_lines(link, r, lim, count);

    // The transmission angle at an in-line pose is 0 (folded) or pi (stretched), where the
    // closed forms leave it out; those poses count for its extremes.
    Extreme mu[2];
    for (int sign : {-1, 1}) {
        Extreme& e = mu[sign < 0 ? 0 : 1];
        e = search(link, Quantity::mu, sign, w1, r);
        for (int i = 0; i < r.count; ++i) {
            const double m = r.at[i].folded ? 0 : PI;
            if (e.found && sign * m <= sign * e.value) continue;
            e.found = true;
            e.teta = r.at[i].teta;
            e.value = m;
            e.near = &r.at[i];
        }
        if (sign < 0) s += "  transmission angle:\n";
        s += sign < 0 ? "    smallest " : "    largest  ";
        if (!e.found) {
            s += "not computed\n";
        } else if (e.near != nullptr && e.teta == e.near->teta) {
            s += angle(e.value) + " at crank " + angle(e.teta) + ", " + in_line_words(*e.near) + "\n";
        } else {
            s += angle(e.value) + " at crank " + angle(e.teta) + "\n";
        }
    }
    const Extreme w3 = search(link, Quantity::w3, 1, w1, r);
    const Extreme e3 = search(link, Quantity::e3, 1, w1, r);
    s += format("  at w1 = %g rad/s:\n", w1);
    s += "    largest |w3|: " + extreme_words(w3, "w3s", "rad/s") + "\n";
    s += "    largest |e3|: " + extreme_words(e3, "e3", "rad/s^2") + "\n";
    return s + more_lines(link, g, r, lim, count, &mu[0], &mu[1], w1);
}

std::string linkage_summary(double n, double w1) {
    N = n;
    init_calcule();
    AnalysisRun run;
    run.linkage = linkage_of_n(n);
    run.n = n;
    return linkage_summary(run, w1);
}
