// The crank's constant-speed motion with its swing at the range's limits and the branch kept.
#include "app/linkage_motion.h"

#include <cmath>
#include <numbers>

#include "model/solve.h"

namespace {
constexpr double TURN = 2 * std::numbers::pi;
// Reflections of one step: each turns the crank back at a limit; an arc shorter than the step
// could send it to the other limit and back, and past this many the crank stays where it was.
constexpr int MAX_REFLECTIONS = 8;

Branch other(Branch b) { return b == Branch::open ? Branch::crossed : Branch::open; }

Pose pose_at(const Linkage& g, double teta) { return solve(g, reduced_angle(teta)); }

// The first limit of the range that the crank passes going from teta to next (next itself
// counted, teta not), as an angle on the crank's unreduced scale; false when none is passed.
bool first_limit(const CrankRange& r, double teta, double next, double& at) {
    if (r.kind != CrankRange::between_limits) return false;
    bool found = false;
    for (int i = 0; i < r.count; ++i) {
        if (r.at[i].touch) continue;
        const double lim = r.at[i].teta;
        double a = 0;
        if (next > teta) {
            a = lim + TURN * std::ceil((teta - lim) / TURN);
            if (a <= teta) a += TURN;
            if (a > next) continue;
            if (!found || a < at) at = a;
        } else {
            a = lim + TURN * std::floor((teta - lim) / TURN);
            if (a >= teta) a -= TURN;
            if (a < next) continue;
            if (!found || a > at) at = a;
        }
        found = true;
    }
    return found;
}

void remember(LinkageMotion& m) {
    if (m.pose.outcome != Outcome::assembled) {
        m.known = 0;
        return;
    }
    m.B2 = m.B1;
    m.B1 = m.pose.B;
    if (m.known < 2) ++m.known;
}
}  // namespace

double reduced_angle(double teta) {
    double r = std::fmod(teta, TURN);
    if (r < 0) r += TURN;
    return r < TURN ? r : 0;
}

void motion_start(LinkageMotion& m, const Linkage& g, double w1) {
    m = LinkageMotion{};
    m.g = g;
    m.range = crank_range(g);
    m.sense = w1 < 0 ? -1 : 1;
    m.teta = 0;
    if (pose_at(g, 0).outcome != Outcome::assembled && m.range.kind == CrankRange::between_limits) {
        // The middle of the first arc between two limits that closes.
        for (int i = 0; i < m.range.count; ++i) {
            const double a = m.range.at[i].teta;
            double b = m.range.at[(i + 1) % m.range.count].teta;
            if (b <= a) b += TURN;
            const double mid = (a + b) / 2;
            if (pose_at(g, mid).outcome == Outcome::assembled) {
                m.teta = reduced_angle(mid);
                break;
            }
        }
    }
    m.pose = pose_at(m.g, m.teta);
    remember(m);
}

void motion_step(LinkageMotion& m, double step) {
    double next = m.teta + m.sense * step;
    double lim = 0;
    m.reflected = false;
    for (int i = 0; i < MAX_REFLECTIONS && first_limit(m.range, m.teta, next, lim); ++i) {
        // Turned back at the limit, on the other branch: coupler and rocker pass through their
        // line there and the linkage goes on in its other assembly.
        next = 2 * lim - next;
        m.sense = -m.sense;
        m.g.branch = other(m.g.branch);
        m.reflected = true;
        // The remaining step from the limit, and what lies beyond it, is measured from there.
        m.teta = lim;
    }
    if (first_limit(m.range, m.teta, next, lim)) next = m.teta;
    Pose p = pose_at(m.g, next);
    if (!m.reflected && m.known == 2 && p.outcome == Outcome::assembled) {
        // Continuity: of the two assemblies, the one nearer where the last two poses lead.
        Linkage o = m.g;
        o.branch = other(m.g.branch);
        const Pose q = pose_at(o, next);
        const CPunct e(2 * m.B1.x - m.B2.x, 2 * m.B1.y - m.B2.y);
        if (q.outcome == Outcome::assembled && e.Dist(q.B) < e.Dist(p.B)) {
            m.g.branch = o.branch;
            p = q;
        }
    }
    m.teta = next;
    m.pose = p;
    remember(m);
}
