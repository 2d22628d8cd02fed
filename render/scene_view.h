// The view of the any-linkage scene, chosen once: a zoom and an origin that put both reach
// circles and the coupler point's whole curve on the screen, right of the panel and below its
// credit row. Relies on the linkage value, its solver and kinematics and the view globals.
#pragma once

#include "model/linkage.h"

// A box of the world plane, metres.
struct WorldBox {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The box of the reach circles of A about P1 and of B about P2, and, with coupler, of C over a
// turn of the crank (sampled every half degree) on g's branch, or on both with both_branches.
WorldBox scene_box(const Linkage& g, bool coupler, bool both_branches);

// Sets zoom and O (whole pixels) so that box fills the screen from x = left to the right edge
// and from below the credit row to the bottom, each within a margin, its shape kept (the
// vertical scale is zoom * asp). Returns the zoom.
double fit_view(const WorldBox& box, int left);
