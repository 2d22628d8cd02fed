// Solving for the in-line poses of the linkage: the crank's limits and the rocker's.
#include "model/limite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/cinematica.h"
#include "model/grashof.h"
#include "model/pozitie.h"
#include "model/solve.h"

namespace {
constexpr double TWO_PI = 2 * std::numbers::pi;


// Narrows [lo, hi], across which pred changes, to two neighbouring doubles; returns the end
// where pred holds.
template <class Pred>
double bisect(double lo, double hi, Pred pred) {
    const bool at_lo = pred(lo);
    for (int i = 0; i < 200; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        if (pred(mid) == at_lo) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return at_lo ? lo : hi;
}

// The in-line angle found from the lengths, moved onto the angle where the solver's delta
// changes sign; a touch stays where it is.
InLine polish(const Linkage& g, double teta, bool folded, bool touch) {
    InLine p{teta, folded, touch};
    auto closes = [&](double x) { return solve(g, x).outcome == Outcome::assembled; };
    if (touch) return p;
    for (double h : {1e-9, 1e-7, 1e-5}) {
        const double lo = teta - h, hi = teta + h;
        if (closes(lo) != closes(hi)) {
            p.teta = bisect(lo, hi, closes);
            return p;
        }
    }
    return p;
}
}  // namespace

CrankRange crank_range() { return crank_range(current_linkage()); }

CrankRange crank_range(const Linkage& g) {
    const double l1 = g.l1, l2 = g.l2, l3 = g.l3, d = g.d;
    CrankRange r;
    const double tol = LENGTH_TOL * (l1 + l2 + l3 + d);
    // |A P2| runs from smin (crank angle 0) to smax (pi); the linkage closes where it lies
    // between |l2 - l3| (coupler folded over the rocker) and l2 + l3 (stretched).
    const double smin = std::fabs(d - l1), smax = d + l1;
    const double lo = std::fabs(l2 - l3), hi = l2 + l3;
    auto same = [&](double a, double b) { return std::fabs(a - b) <= tol; };

    if (lo > smax + tol || hi < smin - tol) return r;  // never
    if (same(lo, smax) || same(hi, smin)) {
        r.kind = CrankRange::single_pose;
        r.count = 1;
        r.at[0] = same(lo, smax) ? InLine{std::numbers::pi, true, true} : InLine{0, false, true};
        return r;
    }
    r.kind = lo <= smin + tol && hi >= smax - tol ? CrankRange::full_turn : CrankRange::between_limits;
    for (int k = 0; k < 2; ++k) {
        const double s = k == 0 ? lo : hi;
        const bool folded = k == 0;
        if (s < smin - tol || s > smax + tol) continue;
        if (same(s, smin) || same(s, smax)) {
            r.at[r.count++] = InLine{same(s, smin) ? 0 : std::numbers::pi, folded, true};
            continue;
        }
        // Law of cosines in the triangle P1, A, P2.
        const double c = std::clamp((l1 * l1 + d * d - s * s) / (2 * l1 * d), -1.0, 1.0);
        const double teta = std::acos(c);
        r.at[r.count++] = polish(g, teta, folded, false);
        r.at[r.count++] = polish(g, TWO_PI - teta, folded, false);
    }
    for (int i = 1; i < r.count; ++i)
        for (int j = i; j > 0 && r.at[j].teta < r.at[j - 1].teta; --j) std::swap(r.at[j], r.at[j - 1]);
    return r;
}

int rocker_limits(RockerLimit* out, int max) { return rocker_limits(current_linkage(), out, max); }

int rocker_limits(const Linkage& link, RockerLimit* out, int max) {
    const double l1 = link.l1, l2 = link.l2;
    // sin(teta2 - teta1) has the sign of w3 for a crank turning counter-clockwise on the open
    // branch (the opposite on the crossed one), and its roots are the poses with crank and
    // coupler in line.
    auto g = [&](double teta, bool& ok) {
        const Pose p = solve(link, teta);
        const Kinematics k = kinematics(link, p, 1, 0);
        ok = k.regular;
        return std::sin(k.teta2 - p.tr);
    };
    constexpr int STEPS = 1440;
    int count = 0;
    bool prev_ok = false;
    double prev = 0, prev_teta = 0;
    for (int i = 0; i <= STEPS && count < max; ++i) {
        const double teta = TWO_PI * i / STEPS;
        bool ok = false;
        const double v = g(teta, ok);
        if (ok && prev_ok && (v > 0) != (prev > 0)) {
            const bool lo_positive = prev > 0;
            bool all_ok = true;
            const double root = bisect(prev_teta, teta, [&](double x) {
                bool fine = false;
                const bool positive = g(x, fine) > 0;
                all_ok = all_ok && fine;
                return positive == lo_positive;
            });
            bool fine = false;
            const double at = g(root, fine);
            // A jump of the rates across a change point changes the sign without a root.
            if (all_ok && fine && std::fabs(at) < 1e-9) {
                const Pose p = solve(link, root);
                RockerLimit& lim = out[count++];
                lim.teta = root < TWO_PI ? root : 0;
                lim.teta3 = unghi(p.P2, p.B);
                const double pb = p.B.Dist(p.P1);
                lim.folded = std::fabs(pb - std::fabs(l2 - l1)) < std::fabs(pb - (l1 + l2));
            }
        }
        prev_ok = ok;
        prev = v;
        prev_teta = teta;
    }
    return count;
}
