// The world-to-screen mapping, its view globals and the drawing primitives of the linkage.
#include "render/ecran.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics.h"

namespace {
const CPunct O_START(330, 175);
constexpr double ZOOM_START = 87.0;
constexpr int ASPECT_START = 1;  // until the graphics mode reports its factors
}  // namespace

CPunct O = O_START;
double zoom = ZOOM_START;
int aspx = ASPECT_START;
int aspy = ASPECT_START;
double asp = static_cast<double>(ASPECT_START) / ASPECT_START;

void restore_view() {
    O = O_START;
    zoom = ZOOM_START;
    aspx = ASPECT_START;
    aspy = ASPECT_START;
    asp = static_cast<double>(aspx) / aspy;
}

namespace {

// A point of the segment from (x1, y1) to (x2, y2) where it crosses a side of the pixel range:
// at parameter t from the first end, or equally 1 - t from the second. The parameter is taken
// from the nearer end, computed directly from that end, so that a far end point does not cost
// the crossing its precision; the coordinate of the side itself is set exactly.
struct Crossing {
    double t;       // from the first end
    double u;       // from the second end, 1 - t computed on its own
    bool x_side;    // the side is x = edge (else y = edge)
    double edge;
};

void cross_at(const Crossing& c, double x1, double y1, double x2, double y2, double& x, double& y) {
    // Halves: the difference of two finite doubles may overflow, their halves' never does.
    const double dx = x2 / 2 - x1 / 2;
    const double dy = y2 / 2 - y1 / 2;
    if (c.t <= 0.5) {
        x = x1 + 2 * (c.t * dx);
        y = y1 + 2 * (c.t * dy);
    } else {
        x = x2 - 2 * (c.u * dx);
        y = y2 - 2 * (c.u * dy);
    }
    if (c.x_side) {
        x = c.edge;
    } else {
        y = c.edge;
    }
}

// Cuts the segment to the part that lies within +-PIXEL_LIMIT on both axes, along its own line
// (clamping each coordinate on its own would change its slope). False when no part lies there.
// A segment already within the range is left exactly as it is.
bool clip_to_pixel_range(double& x1, double& y1, double& x2, double& y2) {
    const double L = PIXEL_LIMIT;
    if (std::fabs(x1) <= L && std::fabs(y1) <= L && std::fabs(x2) <= L && std::fabs(y2) <= L) return true;
    // Liang-Barsky on the halves of the coordinates (the parameters do not change with scale).
    const double hx1 = x1 / 2, hy1 = y1 / 2, hx2 = x2 / 2, hy2 = y2 / 2;
    Crossing enter{0, 1, true, 0};
    Crossing leave{1, 0, true, 0};
    bool entered = false;
    bool left = false;
    for (int side = 0; side < 4; ++side) {
        const bool x_side = side < 2;
        const double edge = (side % 2 == 0) ? -L : L;
        const double a = x_side ? hx1 : hy1;
        const double b = x_side ? hx2 : hy2;
        const double h = edge / 2;
        // Inside this side means beyond -L (side 0, 2) or below L (side 1, 3).
        const bool a_in = side % 2 == 0 ? a >= h : a <= h;
        const bool b_in = side % 2 == 0 ? b >= h : b <= h;
        if (!a_in && !b_in) return false;
        if (a_in && b_in) continue;
        const Crossing c{(h - a) / (b - a), (h - b) / (a - b), x_side, edge};
        if (!a_in) {  // the segment comes in through this side
            if (!entered || c.t > enter.t) enter = c;
            entered = true;
        } else {  // it goes out through it
            if (!left || c.t < leave.t) leave = c;
            left = true;
        }
    }
    if (entered && left && enter.t > leave.t) return false;
    double nx1 = x1, ny1 = y1, nx2 = x2, ny2 = y2;
    if (entered) cross_at(enter, x1, y1, x2, y2, nx1, ny1);
    if (left) cross_at(leave, x1, y1, x2, y2, nx2, ny2);
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
    return true;
}

// The largest value that the graphics operations take.
constexpr double INT_LIMIT = 2147483647.0;

// The radius of the circle drawn for the visible part of one too large for an int: far beyond
// the screen, and with room for its centre in an int.
constexpr double STAND_IN_RADIUS = 1073741824.0;  // 2^30

// Truncation toward zero, NaN giving 0, as to_pixel but without its clamp.
double whole(double v) { return std::isnan(v) ? 0 : std::trunc(v); }

bool fits_int(double v) { return v >= -INT_LIMIT && v <= INT_LIMIT; }

// A circle about (x, y) of radius r, whole pixels of which some do not fit an int. One that
// reaches the screen then has a radius above 2^31 - 640 pixels, and across the screen's
// 730-pixel diagonal it departs from its tangent by less than 730^2 / 2^32 = 1.3e-4 pixel. It is
// drawn as the circle of radius 2^30 that touches it from inside at its point nearest the
// screen, which departs from the same tangent by less than 2.5e-4 pixel there: the same pixels
// show, but where the true outline passes within that of the middle between two pixels.
// Distances are taken where the outline is a circle, vertical ones scaled by the aspect
// factors. A centre on the screen's rows (or columns), as every centre on the pivots' row is,
// touches at the circle's leftmost or rightmost (top or bottom) point, a whole pixel, and the
// stand-in's centre is whole pixels too. Elsewhere its centre is rounded to whole pixels and its
// radius taken to the point of contact again, to the nearest pixel: the stand-in's outline is
// then less than 0.51 pixel from the true one across the screen.
void stand_in_circle(double x, double y, double r) {
    int ax = 1;
    int ay = 1;
    getaspectratio(&ax, &ay);
    const double k = static_cast<double>(ay) / ax;  // vertical pixels to horizontal ones
    const double x_max = SCREEN_W - 1;
    const double y_max = SCREEN_H - 1;
    // The screen's point nearest the centre, and its distance.
    const double dx = x - std::clamp(x, 0.0, x_max);
    const double dy = (y - std::clamp(y, 0.0, y_max)) * k;
    const double nearest = std::hypot(dx, dy);
    const double margin = 2 * std::max(1.0, k);
    // The whole screen outside the circle, or inside it.
    if (nearest > r + margin || nearest + std::hypot(x_max, y_max * k) < r - margin) return;
    const double nx = dx / nearest;
    const double ny = dy / nearest;
    // The point of contact, in the scaled units, and the stand-in's centre and radius.
    const double tx = x - r * nx;
    const double ty = y * k - r * ny;
    const double radius = STAND_IN_RADIUS * std::min(1.0, k);
    const double cx = std::nearbyint(tx + radius * nx);
    const double cy = std::nearbyint((ty + radius * ny) / k);
    const double cr = std::nearbyint(std::hypot(cx - tx, cy * k - ty));
    if (fits_int(cx) && fits_int(cy) && fits_int(cr))
        circle(static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(cr));
}
}  // namespace

int to_pixel(double v) {
    if (std::isnan(v)) return 0;
    if (v > PIXEL_LIMIT) v = PIXEL_LIMIT;
    if (v < -PIXEL_LIMIT) v = -PIXEL_LIMIT;
    // The conversion itself truncates toward zero, and the value is in range.
    return static_cast<int>(v);
}

void CPunct::Deseneaza(const char* text, int culoare) const {
    setcolor(culoare);
    // The label starts 5 pixels right of the point, on the point's row.
    outtextxy(to_pixel(x * zoom + O.x + 5), to_pixel(O.y - y * zoom * asp), text);
    putpixel(to_pixel(x * zoom + O.x), to_pixel(O.y - y * zoom * asp), culoare);
}

void linie(CPunct p1, CPunct p2, int culoare, int stil) {
    setcolor(culoare);
    if (stil == THICK) setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    if (stil == DOTTED) setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    segment(p1, p2);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void segment(CPunct p1, CPunct p2) {
    // The origin is truncated first; since it holds whole pixels this gives the point form.
    const int ox = to_pixel(O.x);
    const int oy = to_pixel(O.y);
    segment_between(to_screen(p1, ox, oy), to_screen(p2, ox, oy));
}

void segment_between(ScreenPoint a, ScreenPoint b) {
    int ends[4];
    if (segment_ends(a, b, ends)) {
        line(ends[0], ends[1], ends[2], ends[3]);
        return;
    }
    double x1 = a.x;
    double y1 = a.y;
    double x2 = b.x;
    double y2 = b.y;
    // A segment reaching beyond the pixel range is cut along its line first; one with an end
    // that is not a finite number has no line to follow, and its coordinates are clamped.
    const bool finite = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
    if (!finite || clip_to_pixel_range(x1, y1, x2, y2))
        line(to_pixel(x1), to_pixel(y1), to_pixel(x2), to_pixel(y2));
}

void circle_at(ScreenPoint centre, double radius) {
    const double x = whole(centre.x);
    const double y = whole(centre.y);
    const double r = std::max(whole(radius), 0.0);
    if (fits_int(x) && fits_int(y) && fits_int(r)) {
        circle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(r));
        return;
    }
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(r)) stand_in_circle(x, y, r);
}

void DeseneazaVector(CPunct prev, CPunct cur, double dt) {
    // A previous position with a zero coordinate means "none yet" (first frame, not assembled).
    if (prev.x == 0 || prev.y == 0) return;
    const double teta = unghi(prev, cur);
    // The speed in m/s is drawn as that many metres.
    const double lungime = prev.Dist(cur) / dt;
    arrow(cur, lungime, teta);
}

void arrow(CPunct from, double length, double angle) {
    const CPunct varf = from.VarfDeVector(length, angle);
    linie(from, varf, WHITE, SOLID);
    // Each head stroke is 10 pixels at the horizontal scale and points back along the shaft,
    // 30 degrees off it.
    const CPunct h1 = varf.VarfDeVector(10 / zoom, angle + 5 * PI / 6);
    linie(varf, h1, WHITE, SOLID);
    const CPunct h2 = varf.VarfDeVector(10 / zoom, angle - 5 * PI / 6);
    linie(varf, h2, WHITE, SOLID);
}
