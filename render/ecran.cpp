// The world-to-screen mapping, its view globals and the drawing primitives of the linkage.
#include "render/ecran.h"

#include <cmath>

#include "app/platform/graphics.h"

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
// Pixel coordinates are clamped well inside the int range; the graphics layer clips any int,
// so a point far off screen (a huge zoom or an enormous N) only loses what would not show.
constexpr double PIXEL_LIMIT = 1e9;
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
    // The origin is truncated first; since it holds whole pixels this gives the point form.
    const int ox = to_pixel(O.x);
    const int oy = to_pixel(O.y);
    line(to_pixel(ox + p1.x * zoom), to_pixel(oy - p1.y * zoom * asp),
         to_pixel(ox + p2.x * zoom), to_pixel(oy - p2.y * zoom * asp));
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void DeseneazaVector(CPunct prev, CPunct cur, double dt) {
    // A previous position with a zero coordinate means "none yet" (first frame, not assembled).
    if (prev.x == 0 || prev.y == 0) return;
    const double teta = unghi(prev, cur);
    // The speed in m/s is drawn as that many metres.
    const double lungime = prev.Dist(cur) / dt;
    const CPunct varf = cur.VarfDeVector(lungime, teta);
    linie(cur, varf, WHITE, SOLID);
    // Each head stroke is 10 pixels at the horizontal scale and points back along the shaft,
    // 30 degrees off it.
    const CPunct h1 = varf.VarfDeVector(10 / zoom, teta + 5 * PI / 6);
    linie(varf, h1, WHITE, SOLID);
    const CPunct h2 = varf.VarfDeVector(10 / zoom, teta - 5 * PI / 6);
    linie(varf, h2, WHITE, SOLID);
}
