// The velocity and acceleration polygons, each to a scale of its own with a scale bar.
#include "app/export/report_polygons.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/cinematica.h"
#include "model/solve.h"

namespace {
// Builds the velocity and acceleration vectors of one crank position and draws them as two
// polygons, one above the other. The drawing entry point takes only the crank angle from the
// section's kept row; the pose and its kinematics are solved anew from the linkage. Vectors are
// held in physical units with the pole at the origin, y upwards, and are turned into page points
// only when a polygon is drawn. Each polygon picks its own scale, draws all its arrows, then
// places the labels one by one around those already there.
CPunct sub(CPunct a, CPunct b) { return CPunct(a.x - b.x, a.y - b.y); }
CPunct add(CPunct a, CPunct b) { return CPunct(a.x + b.x, a.y + b.y); }
CPunct times(double k, CPunct a) { return CPunct(k * a.x, k * a.y); }
// The vector turned a quarter turn counter-clockwise: k x r.
CPunct perp(CPunct a) { return CPunct(-a.y, a.x); }

// A name with its subscript and superscript, and the value after it.
void vector_label(cairo_t* cr, double x, double y, const PolyVector& v, const Pen& pen, const std::string& value) {
    // The name in its vector's colour, the value in black.
    cairo_set_source_rgb(cr, pen.r, pen.g, pen.b);
    set_font(cr, Face::bold, 8.5);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, v.base);
    double cx, cy;
    cairo_get_current_point(cr, &cx, &cy);
    set_font(cr, Face::bold, 6);
    // Superscript and subscript both start where the base letter ends, so they stack; the value
    // follows the subscript, and the superscript's width is not counted.
    if (v.sup[0] != '\0') {
        cairo_move_to(cr, cx, cy - 4);
        cairo_show_text(cr, v.sup);
    }
    cairo_move_to(cr, cx, cy + 2.5);
    cairo_show_text(cr, v.sub);
    cairo_get_current_point(cr, &cx, &cy);
    set_grey(cr, 0);
    set_font(cr, Face::sans, 8);
    cairo_move_to(cr, cx + 2, y);
    cairo_show_text(cr, (" = " + value).c_str());
}

double length(CPunct a) { return std::hypot(a.x, a.y); }

// One polygon in its box: the vectors from the pole, a scale bar in whole millimetres.
void draw_polygon(const PageCtx& ctx, const PolyVector* vs, int count, const char* unit, const std::string& title,
                  const Box& box) {
    cairo_t* cr = ctx.cr;
    set_grey(cr, 0);
    set_font(cr, Face::bold, 10);
    text_at(cr, box.x, box.y + 10, title);
    // The bounds start at zero, so the pole is always inside them.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < count; ++i)
        for (CPunct p : {vs[i].from, vs[i].to})
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    const double pad = 40, top = box.y + 26, bar_room = 26;
    const double w = box.w - 2 * pad, h = box.h - (top - box.y) - pad - bar_room;
    // The tiny floor keeps the divisions below finite when every vector is zero.
    const double span = std::max({x1 - x0, y1 - y0, 1e-300});
    // A polygon flat in one direction would divide by zero there; a thousandth of the span stands
    // in, which leaves the other direction to set the scale.
    double fit = std::min(w / std::max(x1 - x0, span * 1e-3), h / std::max(y1 - y0, span * 1e-3));
    // A scale of 1, 2, 2.5 or 5 times a power of ten units to the millimetre.
    const double per_mm = nice_above(PT_PER_MM / fit);
    // Rounding the units per millimetre up can only shrink the drawing. With fit at 40 points per
    // unit, 2.835 / 40 = 0.071 rounds to 0.1, so k is 28.3 and the polygon still fits.
    const double k = PT_PER_MM / per_mm;
    const double ox = box.x + box.w / 2 - (x0 + x1) / 2 * k;
    // The sign differs from ox because page y grows downwards, as py also reflects.
    const double oy = top + pad / 2 + h / 2 + (y0 + y1) / 2 * k;
    auto px = [&](double x) { return ox + x * k; };
    auto py = [&](double y) { return oy - y * k; };
    for (int i = 0; i < count; ++i) {
        const PolyVector& v = vs[i];
        const Pen pen = curve_pen(i);
        // Colour comes from the vector's place in the array, dash from the vector itself, so solid
        // resultants stand out from the thinner, broken components.
        set_pen(cr, {pen.r, pen.g, pen.b, v.dash}, v.dash == 0 ? 1.6 : 1.1);
        arrow(cr, px(v.from.x), py(v.from.y), px(v.to.x), py(v.to.y), 7);
    }
    // Labels beside the vectors: the first place along each, either side, that overlaps no
    // label placed before it (the pole's included); a vector equal to one labelled already
    // (C = B) shares its label.
    struct Rect {
        double x0, y0, x1, y1;
    };
    std::vector<Rect> placed;
    placed.push_back({px(0) - 30, py(0) - 2, px(0), py(0) + 12});
    set_grey(cr, 0);
    set_font(cr, Face::sans, 8);
    text_at(cr, px(0) - 5, py(0) + 10, ctx.w(Word::pole), 1);
    for (int i = 0; i < count; ++i) {
        const PolyVector& v = vs[i];
        bool twin = false;
        for (int j = 0; j < i; ++j)
            twin = twin || (vs[j].from.x == v.from.x && vs[j].from.y == v.from.y && vs[j].to.x == v.to.x &&
                            vs[j].to.y == v.to.y);
        // The earlier equal vector already carries this one's name through `same`.
        if (twin) continue;
        const double dx = px(v.to.x) - px(v.from.x), dy = py(v.to.y) - py(v.from.y);
        const double len = std::max(std::hypot(dx, dy), 1e-9);
        const std::string value = ctx.num(length(sub(v.to, v.from))) + " " + unit;
        std::string same;
        for (int j = i + 1; j < count; ++j)
            if (vs[j].from.x == v.from.x && vs[j].from.y == v.from.y && vs[j].to.x == v.to.x && vs[j].to.y == v.to.y)
                same = std::string(" = ") + vs[j].base + vs[j].sub;
        set_font(cr, Face::sans, 8);
        // The 26 points are room for the name, its subscript and the equals sign, which
        // vector_label draws before the value.
        const double wl = text_width(cr, value + same) + 26, hl = 11;
        Rect best{};
        bool found = false;
        // The middle is tried first, then places ever nearer the ends.
        for (double t : {0.5, 0.35, 0.65, 0.2, 0.8, 0.1, 0.9}) {
            for (double side : {1.0, -1.0}) {
                for (double off : {7.0, 16.0, 28.0}) {
                    const double mx = px(v.from.x) + t * dx, my = py(v.from.y) + t * dy;
                    const double nx = side * (-dy / len), ny = side * (dx / len);
                    // Half the label's extent along the normal is added, so the gap stays `off`
                    // whatever its size: beside a horizontal vector the centre moves 7 + 5.5 =
                    // 12.5 points, beside a vertical one 7 + wl / 2.
                    const double cx = mx + nx * (off + wl / 2 * std::fabs(nx)), cy = my + ny * (off + hl / 2 * std::fabs(ny));
                    const Rect r{cx - wl / 2, cy - hl / 2, cx + wl / 2, cy + hl / 2};
                    // The bottom 18 points are kept for the scale bar.
                    bool clear = r.x0 >= box.x && r.x1 <= box.x + box.w && r.y0 >= top && r.y1 <= box.y + box.h - 18;
                    for (const Rect& q : placed)
                        clear = clear && (r.x1 < q.x0 || r.x0 > q.x1 || r.y1 < q.y0 || r.y0 > q.y1);
                    if (clear && !found) {
                        best = r;
                        found = true;
                    }
                }
            }
        }
        // With no clear place the label goes right of the midpoint unchecked: an overlap is
        // accepted rather than a value lost.
        if (!found) {
            const double mx = px(v.from.x) + 0.5 * dx, my = py(v.from.y) + 0.5 * dy;
            best = {mx + 6, my - hl / 2, mx + 6 + wl, my + hl / 2};
        }
        placed.push_back(best);
        PolyVector named = v;
        // The baseline sits 3 points above the rectangle's bottom, room for the lowered subscript.
        vector_label(cr, best.x0, best.y1 - 3, named, curve_pen(i), value + same);
    }
    // The scale bar: 20 mm.
    const double bar = 20 * PT_PER_MM, bx = box.x, by = box.y + box.h - 10;
    cairo_set_line_width(cr, 0.8);
    set_dash(cr, 0, 0.8);
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, bx + bar, by);
    for (double x : {bx, bx + bar}) {
        cairo_move_to(cr, x, by - 3);
        cairo_line_to(cr, x, by + 3);
    }
    cairo_stroke(cr);
    // The phrase takes the bar's worth and then the scale, each with its unit: at 0.1 per
    // millimetre, 2 and 0.1.
    text_at(cr, bx + bar + 6, by + 3,
            ctx.fmt(ctx.w(Word::polygon_scale), ctx.num(20 * per_mm).c_str(), unit, ctx.num(per_mm).c_str(), unit));
}
}  // namespace

Polygons polygons_of(const Linkage& g, double teta, double w1) {
    Polygons out;
    const Pose p = solve(g, teta);
    const Kinematics k = kinematics(g, p, w1, 0);
    // The vectors below need these values, so if one is missing the result goes back before ok is
    // set, and draw_polygons prints a note instead.
    if (!k.regular || !k.has_w2 || !k.has_w3 || !k.has_e2 || !k.has_e3 || !k.has_vB || !k.has_aB) return out;
    out.ok = true;
    const CPunct O(0, 0), AB = sub(p.B, p.A), P2B = sub(p.B, p.P2);
    // With w2 = 2 and AB = (3, 0), the quarter turn gives (0, 3) and vBA is (0, 6).
    const CPunct vBA = times(k.w2, perp(AB));
    out.v[0] = {"v", "A", "", O, k.vA, 0};
    out.v[1] = {"v", "B", "", O, add(k.vA, vBA), 0};
    // Starts at the tip of vA and ends at the tip of vB, which closes the triangle.
    out.v[2] = {"v", "BA", "", k.vA, add(k.vA, vBA), 1};
    out.v[3] = {"v", "C", "", O, k.vC, 0};
    // The normal part points from B back to A and the tangential part is square to it: for w2 = 2,
    // e2 = 1 and AB = (3, 0) they are (-12, 0) and (0, 3).
    const CPunct aBAn = times(-k.w2 * k.w2, AB), aBAt = times(k.e2, perp(AB));
    const CPunct aBn = times(-k.w3 * k.w3, P2B), aBt = times(k.e3, perp(P2B));
    const CPunct m1 = add(k.aA, aBAn);
    // Two chains leave the pole, one through A and one for B's turning about P2; both lead to the
    // acceleration of B, drawn solid as a[5].
    out.a[0] = {"a", "A", "", O, k.aA, 0};
    out.a[1] = {"a", "BA", "n", k.aA, m1, 2};
    out.a[2] = {"a", "BA", "t", m1, add(m1, aBAt), 2};
    out.a[3] = {"a", "B", "n", O, aBn, 2};
    out.a[4] = {"a", "B", "t", aBn, add(aBn, aBt), 2};
    out.a[5] = {"a", "B", "", O, k.aB, 0};
    out.a[6] = {"a", "C", "", O, k.aC, 0};
    return out;
}

void draw_polygons(const PageCtx& ctx, const ReportSection& s, const Box& box) {
    cairo_t* cr = ctx.cr;
    set_grey(cr, 0);
    set_font(cr, Face::bold, 13);
    text_at(cr, box.x, box.y + 13, ctx.fmt(ctx.w(Word::polygons), ctx.num(s.at_deg).c_str()));
    // A section without a found pose gets the same note as a pose whose kinematics fail; s.at is
    // read only when found.
    const Polygons poly = s.at_found ? polygons_of(s.run.linkage, s.at.get(Col::teta), s.w1) : Polygons{};
    if (!poly.ok) {
        set_font(cr, Face::sans, 10);
        text_block(cr, box.x, box.y + 40, box.w, 13, ctx.w(Word::polygon_none));
        return;
    }
    // 24 points go to the heading; of a box 624 high each polygon gets 294, with 12 between them.
    const double half = (box.h - 24) / 2;
    // The counts 4 and 7 must match the entries polygons_of fills.
    draw_polygon(ctx, poly.v, 4, "m/s", ctx.w(Word::velocity_polygon), {box.x, box.y + 24, box.w, half - 6});
    draw_polygon(ctx, poly.a, 7, "m/s^2", ctx.w(Word::acceleration_polygon),
                 {box.x, box.y + 24 + half + 6, box.w, half - 6});
}
