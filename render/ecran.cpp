// The world-to-screen mapping, its view globals and the drawing primitives of the linkage.
#include "render/ecran.h"

#include <cmath>

#include "app/platform/graphics.h"

CPunct O(330, 175);
double zoom = 87.0;
int aspx = 1;
int aspy = 1;
double asp = 1.0;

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
    if (stil == 1) setlinestyle(0, 0, 3);
    if (stil == 2) setlinestyle(1, 0, 1);
    // The origin is truncated first; since it holds whole pixels this gives the point form.
    const int ox = to_pixel(O.x);
    const int oy = to_pixel(O.y);
    line(to_pixel(ox + p1.x * zoom), to_pixel(oy - p1.y * zoom * asp),
         to_pixel(ox + p2.x * zoom), to_pixel(oy - p2.y * zoom * asp));
    setlinestyle(0, 0, 1);
}

void DeseneazaVector(CPunct prev, CPunct cur, double dt) {
    // A previous position with a zero coordinate means "none yet" (first frame, not assembled).
    if (prev.x == 0 || prev.y == 0) return;
    const double teta = unghi(prev, cur);
    // The speed in m/s is drawn as that many metres.
    const double lungime = prev.Dist(cur) / dt;
    const CPunct varf = cur.VarfDeVector(lungime, teta);
    linie(cur, varf, 15, 0);
    // Each head stroke is 10 pixels at the horizontal scale and points back along the shaft,
    // 30 degrees off it.
    const CPunct h1 = varf.VarfDeVector(10 / zoom, teta + 5 * PI / 6);
    linie(varf, h1, 15, 0);
    const CPunct h2 = varf.VarfDeVector(10 / zoom, teta - 5 * PI / 6);
    linie(varf, h2, 15, 0);
}
