// Rasterising of lines, ellipses, bars and pixels into a Page, clipped to the screen.
#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace raster {
namespace {

// Products of two 33-bit spans overflow 64 bits, so the clipping bounds are worked out in 128.
__extension__ typedef __int128 Wide;

constexpr long long X_MAX = SCREEN_W - 1;
constexpr long long Y_MAX = SCREEN_H - 1;

// Smallest integer >= n / d, for d > 0.
Wide ceil_div(Wide n, Wide d) {
    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

inline void plot(Page& page, long long x, long long y, std::uint8_t c) {
    if (x >= 0 && x <= X_MAX && y >= 0 && y <= Y_MAX) page.px[y][x] = c;
}

// n >= 1 bytes of colour c from at. Most rows a line fills are a pixel or two long (the trail's
// steps), and a call of memset costs more than they do (in WebAssembly, memory.fill goes out to
// the engine's runtime): up to 16 bytes are stored as two words that may overlap, or as three
// single bytes, which no compiler turns back into a call.
inline void fill_row(std::uint8_t* at, std::uint8_t c, long long n) {
    if (n > 16) {
        std::memset(at, c, static_cast<std::size_t>(n));
    } else if (n >= 8) {
        const std::uint64_t word = c * 0x0101010101010101ull;
        std::memcpy(at, &word, 8);
        std::memcpy(at + n - 8, &word, 8);
    } else if (n >= 4) {
        const std::uint32_t word = c * 0x01010101u;
        std::memcpy(at, &word, 4);
        std::memcpy(at + n - 4, &word, 4);
    } else {
        at[0] = c;
        at[n / 2] = c;
        at[n - 1] = c;
    }
}

bool inside(long long x, long long y) {
    return x >= 0 && x <= X_MAX && y >= 0 && y <= Y_MAX;
}

// The common case of a thin line with both end points on the screen: the same steps as the
// clipped walk below from step 0, through an offset into the page and without bounds checks.
void inside_line(Page& page, long long x1, long long y1, long long dx, long long dy, bool x_major,
                 std::uint8_t c, Stroke stroke) {
    const long long a = x_major ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    const long long b = x_major ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx);
    const long long step_x = dx < 0 ? -1 : 1;
    const long long step_y = dy < 0 ? -SCREEN_W : SCREEN_W;
    const long long step_major = x_major ? step_x : step_y;
    const long long step_minor = x_major ? step_y : step_x;
    std::uint8_t* const px = &page.px[0][0];
    long long at = y1 * SCREEN_W + x1;
    if (b == 0 && stroke == Stroke::solid) {
        // Straight along a row or a column: no minor steps at all.
        if (x_major) {
            std::uint8_t* const from = px + (dx < 0 ? at - a : at);
            fill_row(from, c, a + 1);
        } else {
            for (long long i = 0; i <= a; ++i, at += step_major) px[at] = c;
        }
        return;
    }
    if (stroke == Stroke::solid) {
        long long r = a;
        for (long long i = 0; i <= a; ++i) {
            px[at] = c;
            at += step_major;
            r += 2 * b;
            if (r >= 2 * a) {
                r -= 2 * a;
                at += step_minor;
            }
        }
        return;
    }
    // Dotted: only the steps that are set are visited, each placed on its own from the step
    // function q(i) = floor((2 i b + a) / (2 a)) rather than walked to from the step before (no
    // chain of error terms from step to step, and half the steps left out). The quotient is
    // (2 i b + a) m / 2^32 with m = ceil(2^32 / (2 a)), exact here: the numerator n is below
    // 2^20 on the screen, so n m / 2^32 exceeds n / (2 a) by less than 2^-12, while n / (2 a)
    // falls short of the next integer by at least 1 / (2 a) > 2^-11.
    static_assert(2 * (SCREEN_W - 1) * (SCREEN_W - 1) + SCREEN_W < (1 << 20) && SCREEN_H <= SCREEN_W,
                  "the numerators of the dotted steps stay below 2^20");
    if (a == 0) {
        px[at] = c;
        return;
    }
    const std::uint64_t m = ((1ull << 32) + static_cast<std::uint64_t>(2 * a) - 1) / static_cast<std::uint64_t>(2 * a);
    static_assert(DOT_ON == 2, "two steps set in each period");
    const auto step_of = [&](long long i, std::uint64_t n) {
        return at + i * step_major + static_cast<long long>((n * m) >> 32) * step_minor;
    };
    for (long long i = 0; i <= a; i += DOT_PERIOD) {
        const auto n = static_cast<std::uint64_t>(2 * i * b + a);
        px[step_of(i, n)] = c;
        if (i < a) px[step_of(i + 1, n + static_cast<std::uint64_t>(2 * b))] = c;
    }
}

// One thin line between points given in 64 bits (the thick line shifts end points by one, which
// must not overflow an int).  Only the steps whose pixel lies on the screen are walked: the step
// range is cut first by the major coordinate, then by the minor one, whose step function
// q(i) = floor((2*i*b + a) / (2*a)) is monotonic and can be inverted exactly.
void thin_line(Page& page, long long x1, long long y1, long long x2, long long y2, std::uint8_t c,
               Stroke stroke) {
    const long long dx = x2 - x1;
    const long long dy = y2 - y1;
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    if (inside(x1, y1) && inside(x2, y2)) {
        inside_line(page, x1, y1, dx, dy, x_major, c, stroke);
        return;
    }
    // Major axis M, minor axis m, spans a >= b >= 0 and step signs.
    const long long m1_major = x_major ? x1 : y1;
    const long long m1_minor = x_major ? y1 : x1;
    const long long d_major = x_major ? dx : dy;
    const long long d_minor = x_major ? dy : dx;
    const long long a = d_major < 0 ? -d_major : d_major;
    const long long b = d_minor < 0 ? -d_minor : d_minor;
    const long long s_major = d_major < 0 ? -1 : 1;
    const long long s_minor = d_minor < 0 ? -1 : 1;
    const long long major_hi = x_major ? X_MAX : Y_MAX;
    const long long minor_hi = x_major ? Y_MAX : X_MAX;

    // Steps i in [lo, hi] whose major coordinate is on the screen.
    Wide lo = 0;
    Wide hi = a;
    if (s_major > 0) {
        lo = std::max<Wide>(lo, -static_cast<Wide>(m1_major));
        hi = std::min<Wide>(hi, static_cast<Wide>(major_hi) - m1_major);
    } else {
        lo = std::max<Wide>(lo, static_cast<Wide>(m1_major) - major_hi);
        hi = std::min<Wide>(hi, static_cast<Wide>(m1_major));
    }
    if (lo > hi) return;

    // Minor offsets q in [q_lo, q_hi] that are on the screen.
    Wide q_lo = s_minor > 0 ? -static_cast<Wide>(m1_minor) : static_cast<Wide>(m1_minor) - minor_hi;
    Wide q_hi = s_minor > 0 ? static_cast<Wide>(minor_hi) - m1_minor : static_cast<Wide>(m1_minor);
    q_lo = std::max<Wide>(q_lo, 0);
    q_hi = std::min<Wide>(q_hi, b);
    if (q_lo > q_hi) return;
    if (b > 0) {
        // q(i) >= k  <=>  i >= (2ak - a) / 2b;   q(i) <= k  <=>  i < (2ak + a) / 2b.
        const Wide two_a = static_cast<Wide>(2) * a;
        const Wide two_b = static_cast<Wide>(2) * b;
        lo = std::max(lo, ceil_div(two_a * q_lo - a, two_b));
        hi = std::min(hi, ceil_div(two_a * q_hi + a, two_b) - 1);
        if (lo > hi) return;
    }

    // Walk the visible steps with the incremental form of q(i).
    const long long first = static_cast<long long>(lo);
    const long long last = static_cast<long long>(hi);
    long long q = 0;
    long long r = 0;
    if (a > 0) {
        const Wide num = static_cast<Wide>(2) * first * b + a;
        q = static_cast<long long>(num / (static_cast<Wide>(2) * a));
        r = static_cast<long long>(num % (static_cast<Wide>(2) * a));
    }
    for (long long i = first; i <= last; ++i) {
        if (stroke == Stroke::solid || i % DOT_PERIOD < DOT_ON) {
            const long long major = m1_major + s_major * i;
            const long long minor = m1_minor + s_minor * q;
            if (x_major)
                plot(page, major, minor, c);
            else
                plot(page, minor, major, c);
        }
        r += 2 * b;
        if (r >= 2 * a) {
            r -= 2 * a;
            ++q;
        }
    }
}

// The four symmetric points of an outline; Inside: the whole outline is known to lie on the
// screen, so no point needs its bounds checked.
template <bool Inside>
inline void plot4(Page& page, long long cx, long long cy, long long x, long long y,
                  std::uint8_t c) {
    if constexpr (Inside) {
        page.px[cy + y][cx + x] = c;
        page.px[cy + y][cx - x] = c;
        page.px[cy - y][cx + x] = c;
        page.px[cy - y][cx - x] = c;
    } else {
        // Most steps of an outline that reaches far beyond the screen have both rows off it:
        // those are told apart with two tests instead of four full pixel checks.
        const bool low = cy + y >= 0 && cy + y <= Y_MAX;
        const bool high = cy - y >= 0 && cy - y <= Y_MAX;
        if (!low && !high) return;
        const bool right = cx + x >= 0 && cx + x <= X_MAX;
        const bool left = cx - x >= 0 && cx - x <= X_MAX;
        if (low && right) page.px[cy + y][cx + x] = c;
        if (low && left) page.px[cy + y][cx - x] = c;
        if (high && right) page.px[cy - y][cx + x] = c;
        if (high && left) page.px[cy - y][cx - x] = c;
    }
}

// Radii up to this size use the midpoint algorithm (its cost grows with the radius); larger
// ones are walked over the visible columns and rows only.
constexpr long long MIDPOINT_MAX_RADIUS = 2048;

// Where a walk over rows that are all off the screen would arrive, so that it can go there at
// once. In the first region the walk is on row first_region_row(x) of column x, the largest y
// whose midpoint (x, y - 1/2) lies inside the outline, rx2 (2y - 1)^2 < 4 ry2 (rx2 - x^2): while
// the outline is flatter than 45 degrees it falls by less than a row a column, the walk steps
// down by at most one, and its test keeps it on that row. In the second region, once the walk
// is on column second_region_column(y) of row y, the largest x whose midpoint (x - 1/2, y) lies
// inside or on the outline, ry2 (2x - 1)^2 <= 4 rx2 (ry2 - y^2), it stays on it from row to row
// for as long as the outline is steeper than 45 degrees. (The first column of the second region
// comes from the first region, and may lag a column behind for a few rows.) The jumps are only
// made where the slope is at most 3 in 4 (first region) or at least 4 in 3 (second region), so
// that the outline never moves a whole row in a column, or a whole column in a row, there.
long long largest_inside(long long p, long long q, long long k_max, long long v, bool on_counts) {
    // The largest k, 0 <= k <= k_max, with (2k - 1)^2 p < 4 q (p - v^2) (or <= when on_counts):
    // the square root's guess, then made exact.
    const long long t = 4 * q * (p - v * v);
    const double root = std::sqrt(static_cast<double>(t) / static_cast<double>(p));
    long long k = static_cast<long long>(std::clamp((root + 1) / 2, 0.0, static_cast<double>(k_max)));
    const auto inside = [&](long long j) {
        const long long s = (2 * j - 1) * (2 * j - 1) * p;
        return on_counts ? s <= t : s < t;
    };
    while (k > 0 && !inside(k)) --k;
    while (k < k_max && inside(k + 1)) ++k;
    return k;
}

long long first_region_row(long long rx2, long long ry2, long long ry, long long x) {
    return largest_inside(rx2, ry2, ry, x, false);
}

long long second_region_column(long long rx2, long long ry2, long long rx, long long y) {
    return largest_inside(ry2, rx2, rx, y, true);
}

// The highest distance from the centre's row at which row cy + y or row cy - y is on the
// screen (at least half the screen's height, for any centre); both rows of a step further out
// are off it.
long long highest_visible_offset(long long cy) {
    long long top = -1;
    if (cy <= Y_MAX) top = Y_MAX - cy;
    if (cy >= 0) top = std::max(top, cy);
    return top;
}

// An outline much larger than the screen starts its walk (at the top and bottom of the outline)
// on rows that are off the screen on both sides, and often stays there for hundreds of columns.
// They are passed over: the walk goes to the last column before one of its rows reaches the
// screen, before the outline gets steeper than 3 in 4 or after both its columns have left the
// screen, in the state that it would have reached there. Leaves x, y and p as they are when
// there is nothing to pass over.
void pass_hidden_columns(long long top, long long rx, long long ry, long long rx2, long long ry2, long long x_off,
                         long long& x, long long& y, long long& p) {
    const auto stop = [&](long long col) {
        if (col > x_off) return true;
        const long long row = first_region_row(rx2, ry2, ry, col);
        return row <= top || 4 * ry2 * col > 3 * rx2 * row;
    };
    long long hi = std::min(rx - 1, x_off + 1);
    if (hi < 2 || stop(1) || !stop(hi)) return;
    long long lo = 1;  // stop(lo) is false, stop(hi) true
    while (hi - lo > 1) {
        const long long mid = lo + (hi - lo) / 2;
        (stop(mid) ? hi : lo) = mid;
    }
    x = lo;
    y = first_region_row(rx2, ry2, ry, lo);
    // 4 f(x + 1, y - 1/2), as the walk keeps it.
    p = 4 * ry2 * (x + 1) * (x + 1) + rx2 * (2 * y - 1) * (2 * y - 1) - 4 * rx2 * ry2;
}

// The same for the rows of the second region: from a step (x, y) whose rows are off the screen
// with more such rows below it, the walk goes to the row just above the first that reaches the
// screen, when it is on its column there and the outline steeper than 4 in 3. Nothing changes
// when it cannot go yet, or has gone already (it is then on that row or below).
void pass_hidden_rows(long long top, long long rx, long long rx2, long long ry2, long long& x, long long& y,
                      long long& p) {
    if (y <= top + 1 || 4 * rx2 * y > 3 * ry2 * x || x != second_region_column(rx2, ry2, rx, y)) return;
    y = top + 1;
    x = second_region_column(rx2, ry2, rx, y);
    // 4 f(x + 1/2, y - 1), as the walk keeps it.
    p = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
}

// Midpoint ellipse in two regions (slope above and below 1), decision values scaled by 4 so
// that they stay integers.
template <bool Inside>
void midpoint_ellipse(Page& page, long long cx, long long cy, long long rx, long long ry,
                      std::uint8_t c) {
    const long long rx2 = rx * rx;
    const long long ry2 = ry * ry;
    // x never decreases along the walk, and beyond this both columns cx - x and cx + x are off
    // the screen: the rest of the outline is not walked (an outline far larger than the screen
    // would spend most of its steps there).
    const long long x_off = std::max(X_MAX - cx, cx);
    // y never increases, and beyond this both rows are off the screen.
    const long long top = highest_visible_offset(cy);
    long long x = 0;
    long long y = ry;
    // Region 1: f(x + 1, y - 1/2), 4 * (ry2 - rx2 * ry + rx2 / 4).
    long long p = 4 * ry2 - 4 * rx2 * ry + rx2;
    if constexpr (!Inside) pass_hidden_columns(top, rx, ry, rx2, ry2, x_off, x, y, p);
    while (ry2 * x < rx2 * y) {
        if constexpr (!Inside) {
            if (x > x_off) return;
        }
        plot4<Inside>(page, cx, cy, x, y, c);
        if (p < 0) {
            p += 4 * ry2 * (2 * x + 3);
        } else {
            p += 4 * ry2 * (2 * x + 3) - 8 * rx2 * (y - 1);
            --y;
        }
        ++x;
    }
    // Region 2: f(x + 1/2, y - 1), 4 * (ry2 (x + 1/2)^2 + rx2 (y - 1)^2 - rx2 ry2).
    p = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
    while (y >= 0) {
        if constexpr (!Inside) {
            pass_hidden_rows(top, rx, rx2, ry2, x, y, p);
            if (x > x_off) return;
        }
        plot4<Inside>(page, cx, cy, x, y, c);
        if (p > 0) {
            p += 4 * rx2 * (3 - 2 * y);
        } else {
            p += 4 * ry2 * (2 * x + 2) + 4 * rx2 * (3 - 2 * y);
            ++x;
        }
        --y;
    }
}

// Large ellipse: for every visible column the outline's rows where it is flatter than 45
// degrees, for every visible row its columns where it is steeper.  The two halves meet where the
// midpoint algorithm switches regions, so the outline stays one pixel wide and connected.
void walked_ellipse(Page& page, long long cx, long long cy, long long rx, long long ry,
                    std::uint8_t c) {
    const long double a = static_cast<long double>(rx);
    const long double b = static_cast<long double>(ry);
    const long long x_lo = std::max<long long>(0, cx - rx);
    const long long x_hi = std::min<long long>(X_MAX, cx + rx);
    for (long long x = x_lo; x <= x_hi; ++x) {
        const long double u = static_cast<long double>(x - cx) / a;
        const long double h = b * std::sqrt(std::max<long double>(0, 1 - u * u));
        // This half keeps the pixels where the outline is flatter than 45 degrees, judged at
        // the rounded pixel so that the two halves meet without a gap: |dy/dx| =
        // (b^2 |dx|) / (a^2 h) <= 1.
        const long long off = std::llroundl(h);
        if (b * b * std::fabs(static_cast<long double>(x - cx)) > a * a * static_cast<long double>(off))
            continue;
        plot(page, x, cy - off, c);
        plot(page, x, cy + off, c);
    }
    const long long y_lo = std::max<long long>(0, cy - ry);
    const long long y_hi = std::min<long long>(Y_MAX, cy + ry);
    for (long long y = y_lo; y <= y_hi; ++y) {
        const long double v = static_cast<long double>(y - cy) / b;
        const long double w = a * std::sqrt(std::max<long double>(0, 1 - v * v));
        const long long off = std::llroundl(w);
        if (a * a * std::fabs(static_cast<long double>(y - cy)) >= b * b * static_cast<long double>(off))
            continue;
        plot(page, cx - off, y, c);
        plot(page, cx + off, y, c);
    }
}

}  // namespace

void put(Page& page, long long x, long long y, std::uint8_t c) {
    plot(page, x, y, c);
}

void line(Page& page, int x1, int y1, int x2, int y2, std::uint8_t c, Stroke stroke,
          bool thick) {
    if (!thick) {
        thin_line(page, x1, y1, x2, y2, c, stroke);
        return;
    }
    const long long dx = static_cast<long long>(x2) - x1;
    const long long dy = static_cast<long long>(y2) - y1;
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    for (long long off = -1; off <= 1; ++off) {
        if (x_major)
            thin_line(page, x1, y1 + off, x2, y2 + off, c, stroke);
        else
            thin_line(page, x1 + off, y1, x2 + off, y2, c, stroke);
    }
}

void lines(Page& page, const int (*ends)[4], int n, std::uint8_t c, Stroke stroke, bool thick) {
    for (int i = 0; i < n; ++i) line(page, ends[i][0], ends[i][1], ends[i][2], ends[i][3], c, stroke, thick);
}

void ellipse(Page& page, int cx, int cy, long long rx, long long ry, std::uint8_t c) {
    rx = std::max<long long>(rx, 0);
    ry = std::max<long long>(ry, 0);
    // Nothing of the outline can reach the screen: its box lies wholly outside.
    if (cx + rx < 0 || cx - rx > X_MAX || cy + ry < 0 || cy - ry > Y_MAX) return;
    if (rx == 0 || ry == 0) {
        // Flat outline: the segment across the centre (clipped like any line).
        const long long x_lo = std::max<long long>(0, cx - rx);
        const long long x_hi = std::min<long long>(X_MAX, cx + rx);
        const long long y_lo = std::max<long long>(0, cy - ry);
        const long long y_hi = std::min<long long>(Y_MAX, cy + ry);
        for (long long y = y_lo; y <= y_hi; ++y)
            for (long long x = x_lo; x <= x_hi; ++x) page.px[y][x] = c;
        return;
    }
    // An outline that encloses the whole screen never crosses it.
    if (std::min(rx, ry) > SCREEN_W) {
        const long double a = static_cast<long double>(rx);
        const long double b = static_cast<long double>(ry);
        // Inside with a margin of a few pixels so that no outline pixel is lost to rounding.
        const long double inner = 1 - 4.0L / std::min(a, b);
        bool encloses = true;
        for (int corner = 0; corner < 4 && encloses; ++corner) {
            const long double u = static_cast<long double>((corner & 1 ? X_MAX : 0) - cx) / a;
            const long double v = static_cast<long double>((corner & 2 ? Y_MAX : 0) - cy) / b;
            if (u * u + v * v > inner * inner) encloses = false;
        }
        if (encloses) return;
    }
    if (rx > MIDPOINT_MAX_RADIUS || ry > MIDPOINT_MAX_RADIUS) {
        walked_ellipse(page, cx, cy, rx, ry, c);
    } else if (cx - rx >= 0 && cx + rx <= X_MAX && cy - ry >= 0 && cy + ry <= Y_MAX) {
        // The midpoint walk never leaves the box of the radii (checked for every pair of radii
        // that fits the screen), so an outline whose box is on the screen needs no clipping.
        midpoint_ellipse<true>(page, cx, cy, rx, ry, c);
    } else {
        midpoint_ellipse<false>(page, cx, cy, rx, ry, c);
    }
}

void bar(Page& page, int x1, int y1, int x2, int y2, std::uint8_t c) {
    const long long left = std::max<long long>(std::min(x1, x2), 0);
    const long long right = std::min<long long>(std::max(x1, x2), X_MAX);
    const long long top = std::max<long long>(std::min(y1, y2), 0);
    const long long bottom = std::min<long long>(std::max(y1, y2), Y_MAX);
    if (left > right || top > bottom) return;
    if (left == 0 && right == X_MAX) {
        // Whole rows lie one after the other: one memset for all of them.
        std::memset(&page.px[top][0], c, static_cast<std::size_t>(bottom - top + 1) * SCREEN_W);
        return;
    }
    for (long long y = top; y <= bottom; ++y)
        std::memset(&page.px[y][left], c, static_cast<std::size_t>(right - left + 1));
}

}  // namespace raster
