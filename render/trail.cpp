// The trail of the instant centre: fixed storage, shift on overflow, drawing with gaps.
#include "render/trail.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/colours.h"
#include "platform/graphics.h"
#include "render/ecran.h"

CTrail TrailI;

namespace {
constexpr std::int16_t TRAIL_MAX = 149;  // positions held at most; slot 149 stays unused
constexpr double GAP = 40;               // pixels: a step this long or longer shows as a gap

// Whether a step whose squared length is s (the sum that CPunct::Dist takes the root of) is drawn
// at zoom z.
bool drawn_step(double s, double z) { return std::sqrt(s) * z < GAP; }

// A double's bit pattern and back (the web build's library has no std::bit_cast).
std::uint64_t bits_of(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
double double_of(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}
}  // namespace

// The root and the product with a positive zoom, each correctly rounded, never decrease as s grows,
// and a step of 0 is drawn: so the steps drawn are exactly those with s at most this bound, and one
// comparison a step stands for a root and a product. (40 / zoom)^2 lies within an ulp or two of the bound; where that
// square overflows or loses its precision (a zoom near the ends of the double range) the bound is
// bisected over the bit patterns of the non-negative doubles, which run in their order.
double largest_drawn_square(double z) {
    const double e = GAP / z;
    double s = e * e;
    if (std::isnormal(s)) {
        for (int step = 0; step < 4; ++step) {
            if (drawn_step(s, z)) {
                const double up = std::nextafter(s, HUGE_VAL);
                if (!drawn_step(up, z)) return s;
                s = up;
            } else {
                s = std::nextafter(s, 0.0);
                if (drawn_step(s, z)) return s;
            }
        }
    }
    std::uint64_t lo = 0;                  // 0: drawn
    std::uint64_t hi = bits_of(HUGE_VAL);  // infinity: never drawn
    while (hi - lo > 1) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (drawn_step(double_of(mid), z)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return double_of(lo);
}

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
    // colour and line style are left as linie leaves them; but the colour is set once for all,
    // and each position is placed on the screen once for the two segments it ends.
    if (nr < 2) return;
    // A step is drawn when Dist * zoom < 40: measured at the horizontal scale and the zoom of this
    // moment, a jump of I shows as a gap rather than a long line. A zoom that is not a finite
    // positive number (never one the keys or a reset make) is tested root by root.
    const bool bounded = std::isfinite(zoom) && zoom > 0;
    const double limit = bounded ? largest_drawn_square(zoom) : 0;
    const int ox = to_pixel(O.x);
    const int oy = to_pixel(O.y);
    // The segments within the pixel range (all but a rare few) are handed to the graphics layer
    // in one call; they are all of one colour and style, so their order does not matter.
    int ends[TRAIL_MAX][4];
    int n = 0;
    ScreenPoint before = to_screen(puncte[0], ox, oy);
    bool drawn = false;
    for (int i = 1; i < nr; i++) {
        const ScreenPoint here = to_screen(puncte[i], ox, oy);
        const double dx = puncte[i].x - puncte[i - 1].x;
        const double dy = puncte[i].y - puncte[i - 1].y;
        const double s = dy * dy + dx * dx;
        if (bounded ? s <= limit : drawn_step(s, zoom)) {
            if (!drawn) setcolor(DARKGRAY);
            drawn = true;
            if (segment_ends(here, before, ends[n])) {
                ++n;
            } else {
                segment_between(here, before);
            }
        }
        before = here;
    }
    lines(ends, n);
    if (drawn) setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void CTrail::Reset() { nr = 0; }
