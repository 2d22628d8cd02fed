// The traced coupler curve: a fixed ring of positions, drawn as solid light magenta pieces.
#include "render/coupler_curve.h"

#include "platform/colours.h"
#include "platform/graphics.h"
#include "render/ecran.h"

namespace {
struct CurvePoint {
    CPunct p;
    bool joined = false;  // a segment to the point before it is drawn
};

struct Curve {
    CurvePoint at[CURVE_POINTS];
    int first = 0;  // oldest point's slot
    int count = 0;
    bool broken = true;  // the next point starts a new piece
};

Curve& curve() {
    static Curve c;
    return c;
}

CurvePoint& slot(Curve& c, int i) { return c.at[(c.first + i) % CURVE_POINTS]; }
}  // namespace

void curve_add(CPunct p) {
    Curve& c = curve();
    const bool joined = !c.broken;
    c.broken = false;
    if (c.count > 0 && joined) {
        const CurvePoint& last = slot(c, c.count - 1);
        // Closer than a pixel to the last point kept: nothing new to draw.
        if (last.p.Dist(p) * zoom < 1) return;
    }
    if (c.count == CURVE_POINTS) {
        c.first = (c.first + 1) % CURVE_POINTS;
        --c.count;
        slot(c, 0).joined = false;
    }
    CurvePoint& n = slot(c, c.count);
    n.p = p;
    n.joined = joined && c.count > 0;
    ++c.count;
}

void curve_draw() {
    Curve& c = curve();
    setcolor(LIGHTMAGENTA);
    for (int i = 1; i < c.count; ++i) {
        const CurvePoint& b = slot(c, i);
        if (b.joined) segment(b.p, slot(c, i - 1).p);
    }
}

void curve_break() { curve().broken = true; }

int curve_count() { return curve().count; }

void curve_reset() {
    Curve& c = curve();
    c.first = 0;
    c.count = 0;
    c.broken = true;
}
