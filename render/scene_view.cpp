// Fitting the scene's zoom and origin to the linkage's reach and C's curve.
#include "render/scene_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics.h"
#include "model/cinematica.h"
#include "model/solve.h"
#include "render/ecran.h"
#include "render/panou.h"

namespace {
constexpr int MARGIN = 10;           // pixels kept free along each side
constexpr int SAMPLES = 720;         // crank angles of the curve's box, half a degree apart
constexpr double ORIGIN_LIMIT = 1e6; // pixels: an origin far off screen is as good as further

void include(WorldBox& b, CPunct p) {
    b.x0 = std::min(b.x0, p.x);
    b.x1 = std::max(b.x1, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.y1 = std::max(b.y1, p.y);
}

void include_curve(WorldBox& b, Linkage g) {
    for (int i = 0; i < SAMPLES; ++i) {
        const double teta = 2 * std::numbers::pi * i / SAMPLES;
        const Pose p = solve(g, teta);
        if (p.outcome != Outcome::assembled) continue;
        const Kinematics k = kinematics(g, p, 1, 0);
        include(b, k.C);
    }
}

double whole_pixels(double v) { return std::round(std::clamp(v, -ORIGIN_LIMIT, ORIGIN_LIMIT)); }
}  // namespace

WorldBox scene_box(const Linkage& g, bool coupler, bool both_branches) {
    WorldBox b{-g.l1, g.l1, -g.l1, g.l1};
    include(b, CPunct(g.d - g.l3, -g.l3));
    include(b, CPunct(g.d + g.l3, g.l3));
    if (!coupler) return b;
    Linkage on = g;
    include_curve(b, on);
    if (both_branches && g.solver == Solver::general) {
        on.branch = g.branch == Branch::open ? Branch::crossed : Branch::open;
        include_curve(b, on);
    }
    return b;
}

double fit_view(const WorldBox& box, int left) {
    const double top = ROW_HEIGHT + 4;  // below the credit row
    const double w = getmaxx() - MARGIN - (left + MARGIN);
    const double h = getmaxy() - MARGIN - (top + MARGIN);
    const double bw = std::max(box.x1 - box.x0, MIN_LENGTH);
    const double bh = std::max(box.y1 - box.y0, MIN_LENGTH);
    zoom = std::min(w / bw, h / (bh * asp));
    // The box centred in the free part of the screen.
    O.x = whole_pixels(left + MARGIN + (w - bw * zoom) / 2 - box.x0 * zoom);
    O.y = whole_pixels(top + MARGIN + (h - bh * zoom * asp) / 2 + box.y1 * zoom * asp);
    return zoom;
}
