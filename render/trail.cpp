// The trail of the instant centre: fixed storage, shift on overflow, drawing with gaps.
#include "render/trail.h"

#include "app/platform/colours.h"
#include "app/platform/graphics.h"
#include "render/ecran.h"

CTrail TrailI;

namespace {
constexpr std::int16_t TRAIL_MAX = 149;  // positions held at most; slot 149 stays unused
}  // namespace

CTrail::CTrail() : nr(0) {}

void CTrail::Adauga(const CPunct& p) {
    if (nr == TRAIL_MAX) {
        // Full: the oldest position goes and the others move one slot to the front, so the
        // positions always run oldest first from slot 0.
        for (int i = 0; i <= TRAIL_MAX - 2; i++) puncte[i] = puncte[i + 1];
        nr = TRAIL_MAX - 1;
    }
    puncte[nr] = p;
    nr = static_cast<std::int16_t>(nr + 1);
}

void CTrail::Deseneaza() const {
    // Every segment drawn is what linie(puncte[i], puncte[i - 1], DARKGRAY, SOLID) draws, and the
    // colour and line style are left as linie leaves them; but the colour is set once for all.
    bool drawn = false;
    for (int i = 1; i < nr; i++) {
        // Measured at the horizontal scale and the zoom of this moment: a jump of I shows as a
        // gap rather than a long line.
        const double dist = puncte[i].Dist(puncte[i - 1]);
        if (!(dist * zoom < 40)) continue;
        if (!drawn) setcolor(DARKGRAY);
        drawn = true;
        segment(puncte[i], puncte[i - 1]);
    }
    if (drawn) setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void CTrail::Reset() { nr = 0; }
