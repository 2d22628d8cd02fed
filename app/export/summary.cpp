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

namespace {
constexpr double PI = std::numbers::pi;
constexpr double DEG = PI / 180;
// Width of the bracket a refined extreme is known to.
constexpr double REFINED = 1e-9;

enum class Quantity { mu, w3, e3 };

// The value searched for at a crank angle; false where the pose does not close or is singular.
bool value_at(Quantity q, double teta, double w1, double& v) {
    const Kinematics k = kinematics(solve_pose(teta), w1, 0);
    if (!k.regular) return false;
    v = q == Quantity::mu ? k.mu : q == Quantity::w3 ? k.w3 : k.e3;
    return true;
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
double score(Quantity q, double v, double sign) { return q == Quantity::mu ? sign * v : std::fabs(v); }

// The extreme over the closing poses: the best row of a one-degree sweep, then a golden-section
// search in the degree either side of it down to REFINED. Against a crank limit a rate or
// acceleration may grow without bound, which is reported as such rather than as a number.
Extreme search(Quantity q, double sign, double w1, const CrankRange& range) {
    Extreme e;
    double best = 0;
    for (int k = 0; k < 360; ++k) {
        double v = 0;
        if (!value_at(q, k * DEG, w1, v)) continue;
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
        return value_at(q, teta, w1, v) ? score(q, v, sign) : -INFINITY;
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
    if (value_at(q, teta, w1, v) && score(q, v, sign) >= best) {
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
        if (q == Quantity::mu || at.touch) break;
        // At a limit the closed forms divide by a sine that goes to zero as the square root of
        // the distance: a hundred times closer gives ten times more.
        const double side = std::remainder(e.teta - at.teta, 2 * PI) >= 0 ? 1 : -1;
        double near = 0, nearer = 0;
        if (value_at(q, at.teta + side * 1e-5, w1, near) && value_at(q, at.teta + side * 1e-7, w1, nearer) &&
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

std::string crank_lines(const CrankRange& r) {
    std::string s = "  crank: ";
    switch (r.kind) {
    case CrankRange::never:
        return s + "the linkage closes at no crank angle\n";
    case CrankRange::single_pose:
        return s + "closes only at " + angle(r.at[0].teta) + ", all links in line\n    (the solver's delta " +
               format("%.3g", solve_pose(r.at[0].teta).delta) + " there, zero but for rounding)\n";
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

std::string rocker_lines(const CrankRange& r) {
    RockerLimit lim[8];
    const int count = rocker_limits(lim, 8);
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
        const Pose p = solve_pose(r.at[i].teta);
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
}  // namespace

std::string linkage_summary(double n, double w1) {
    N = n;
    init_calcule();
    std::string s = format("N = %g\n", n);
    s += format("  lengths: crank l1 = %g m, coupler l2 = %g m, rocker l3 = %g m, frame d = %g m\n", l1, l2, l3, d);
    const Grashof g = grashof(l1, l2, l3, d);
    if (g.type == LinkageType::cannot_assemble && g.longest > 0) {
        s += format("  Grashof: longest %g m against the other three %g m\n", g.longest,
                    g.shortest + g.other1 + g.other2);
    } else {
        s += format("  Grashof: shortest + longest = %g + %g = %g m, ", g.shortest, g.longest, g.shortest + g.longest);
        s += format("other two = %g + %g = %g m\n", g.other1, g.other2, g.other1 + g.other2);
    }
    s += std::string("  type: ") + linkage_type_name(g.type) + "\n";

    const CrankRange r = crank_range();
    s += crank_lines(r);
    if (r.kind == CrankRange::never || r.kind == CrankRange::single_pose) return s;
    s += rocker_lines(r);

    // The transmission angle at an in-line pose is 0 (folded) or pi (stretched), where the
    // closed forms leave it out; those poses count for its extremes.
    for (int sign : {-1, 1}) {
        Extreme e = search(Quantity::mu, sign, w1, r);
        for (int i = 0; i < r.count; ++i) {
            const double mu = r.at[i].folded ? 0 : PI;
            if (e.found && sign * mu <= sign * e.value) continue;
            e.found = true;
            e.teta = r.at[i].teta;
            e.value = mu;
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
    const Extreme w3 = search(Quantity::w3, 1, w1, r);
    const Extreme e3 = search(Quantity::e3, 1, w1, r);
    s += format("  at w1 = %g rad/s:\n", w1);
    s += "    largest |w3|: " + extreme_words(w3, "w3s", "rad/s") + "\n";
    s += "    largest |e3|: " + extreme_words(e3, "e3", "rad/s^2") + "\n";
    return s;
}
