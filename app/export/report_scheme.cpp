// Drawing the kinematic scheme of a report section to a true scale of the printed page.
#include "app/export/report_scheme.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/cinematica.h"
#include "model/limite.h"
#include "model/solve.h"

namespace {
constexpr double DEG = std::numbers::pi / 180;
// Room kept around the linkage for the supports, labels and the scale bar, in points.
constexpr double PAD = 14;
constexpr double BAR_ROOM = 30;
constexpr int MAX_POSITIONS = 12;

struct Mapper {
    const SchemeView& v;
    double x(double wx) const { return v.ox + wx * v.ppm; }
    double y(double wy) const { return v.oy - wy * v.ppm; }
};

void link_line(cairo_t* cr, const Mapper& m, CPunct a, CPunct b) {
    cairo_move_to(cr, m.x(a.x), m.y(a.y));
    cairo_line_to(cr, m.x(b.x), m.y(b.y));
    cairo_stroke(cr);
}

// The ratio as printed: "1:5", or "4:1" for an enlargement.
std::string ratio_text(double ratio) {
    char buf[40];
    if (ratio >= 1) {
        std::snprintf(buf, sizeof buf, "1:%g", ratio);
    } else {
        std::snprintf(buf, sizeof buf, "%g:1", 1 / ratio);
    }
    return buf;
}

bool inside(const Box& b, double x, double y) { return x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h; }
}  // namespace

SchemeView scheme_view(const ReportSection& s, const Box& box) {
    const Linkage& g = s.run.linkage;
    double x0 = std::min(0.0, g.d), x1 = std::max(0.0, g.d), y0 = 0, y1 = 0;
    auto take = [&](double x, double y) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    for (const ReportRow& r : s.rows) {
        if (r.holds(Q::Ax)) take(r.get(Q::Ax), r.get(Q::Ay));
        if (r.holds(Q::Bx)) take(r.get(Q::Bx), r.get(Q::By));
        if (r.holds(Q::Cx)) take(r.get(Q::Cx), r.get(Q::Cy));
    }
    take(-g.l1, -g.l1);
    take(g.l1, g.l1);
    const double w = std::max(box.w - 2 * PAD, 10.0), h = std::max(box.h - 2 * PAD - BAR_ROOM, 10.0);
    const double bw = std::max(x1 - x0, 1e-12), bh = std::max(y1 - y0, 1e-12);
    const double fit = std::min(w / bw, h / bh);
    SchemeView v;
    // A printed scale of 1, 2, 2.5 or 5 times a power of ten: the next smaller picture.
    v.ratio = nice_above(1000 * PT_PER_MM / fit);
    v.ppm = 1000 * PT_PER_MM / v.ratio;
    const double cx = box.x + box.w / 2, cy = box.y + PAD + h / 2;
    v.ox = cx - (x0 + x1) / 2 * v.ppm;
    v.oy = cy + (y0 + y1) / 2 * v.ppm;
    // A bar of a nice length near a quarter of the drawing's width.
    v.bar_m = nice_below(std::max(bw, bh) / 4);
    v.bar_x0 = box.x + PAD;
    v.bar_x1 = v.bar_x0 + v.bar_m * v.ppm;
    v.bar_y = box.y + box.h - 12;
    return v;
}

std::vector<int> scheme_positions(const ReportSection& s) {
    std::vector<int> out;
    const int n = static_cast<int>(s.table.size());
    const int every = std::max(1, (n + MAX_POSITIONS - 1) / MAX_POSITIONS);
    for (int i = 0; i < n; i += every) out.push_back(i);
    return out;
}

SchemeView draw_scheme(const PageCtx& ctx, const ReportSection& s, const Box& box, std::vector<std::string>& notes) {
    cairo_t* cr = ctx.cr;
    const Linkage& g = s.run.linkage;
    const SchemeView v = scheme_view(s, box);
    const Mapper m{v};
    const CPunct P1(0, 0), P2(g.d, 0);
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_clip(cr);

    // The crank pin's circle, thin and light.
    set_grey(cr, 0.6);
    set_dash(cr, 2, 0.5);
    cairo_set_line_width(cr, 0.5);
    cairo_new_sub_path(cr);
    cairo_arc(cr, m.x(0), m.y(0), g.l1 * v.ppm, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);

    // The coupler curve over every row, broken where the pose does not close.
    set_pen(cr, curve_pen(0), 1.1);
    bool open = false;
    for (const ReportRow& r : s.rows) {
        if (!r.holds(Q::Cx)) {
            open = false;
            continue;
        }
        if (!open) cairo_move_to(cr, m.x(r.get(Q::Cx)), m.y(r.get(Q::Cy)));
        else cairo_line_to(cr, m.x(r.get(Q::Cx)), m.y(r.get(Q::Cy)));
        open = true;
    }
    cairo_stroke(cr);

    // The limit positions: the rocker's (crank and coupler in line) and the crank's or the
    // change point's (coupler and rocker in line), dashed.
    std::vector<double> limits;
    RockerLimit lim[8];
    const int nlim = rocker_limits(g, lim, 8);
    for (int i = 0; i < nlim; ++i) limits.push_back(lim[i].teta);
    const CrankRange range = crank_range(g);
    if (range.kind != CrankRange::single_pose)
        for (int i = 0; i < range.count; ++i) limits.push_back(range.at[i].teta);
    set_grey(cr, 0.15);
    set_dash(cr, 1, 0.7);
    cairo_set_line_width(cr, 0.7);
    for (double teta : limits) {
        const Pose p = solve(g, teta);
        if (p.outcome != Outcome::assembled) continue;
        link_line(cr, m, P1, p.A);
        link_line(cr, m, p.A, p.B);
        link_line(cr, m, P2, p.B);
    }

    // The table's positions, thin and numbered outside the crank's circle.
    const std::vector<int> shown = scheme_positions(s);
    set_font(cr, Face::sans, 7);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const TableRow& r = s.table[static_cast<std::size_t>(shown[k])];
        const CPunct A(r.get(Col::Ax), r.get(Col::Ay));
        set_grey(cr, 0.45);
        set_dash(cr, 0, 0.6);
        cairo_set_line_width(cr, 0.6);
        link_line(cr, m, P1, A);
        if (r.holds(Col::Bx)) {
            const CPunct B(r.get(Col::Bx), r.get(Col::By));
            link_line(cr, m, A, B);
            link_line(cr, m, P2, B);
        }
        const double a = r.get(Col::teta);
        const double rad = g.l1 * v.ppm + 7;
        set_grey(cr, 0);
        text_at(cr, m.x(0) + rad * std::cos(a), m.y(0) - rad * std::sin(a) + 2.5, std::to_string(k + 1), 0.5);
    }

    // The frame line and its two fixed supports.
    set_grey(cr, 0);
    set_dash(cr, 3, 0.6);
    cairo_set_line_width(cr, 0.6);
    link_line(cr, m, P1, P2);
    set_dash(cr, 0, 1);
    fixed_support(cr, m.x(0), m.y(0), 9);
    fixed_support(cr, m.x(g.d), m.y(0), 9);

    // The polygons' position: thick links, its joints, C with the coupler's triangle, and the
    // two instant centres with their construction lines.
    if (s.at.holds(Col::Bx)) {
        const CPunct A(s.at.get(Col::Ax), s.at.get(Col::Ay)), B(s.at.get(Col::Bx), s.at.get(Col::By));
        const CPunct C(s.at.get(Col::Cx), s.at.get(Col::Cy));
        const Kinematics k = kinematics(g, solve(g, s.at_deg * DEG), s.w1, 0);
        // I13 lies on the crank line and the rocker line, I24 on line AB and the frame line.
        struct Centre {
            bool has;
            CPunct at;
            const char* name;
            CPunct line[2][2];
        } centres[] = {{k.has_I13, k.I13, "I13", {{P1, A}, {P2, B}}}, {k.has_I24, k.I24, "I24", {{A, B}, {P1, P2}}}};
        for (const Centre& c : centres) {
            if (!c.has) {
                notes.push_back(ctx.fmt(ctx.w(Word::no_centre), c.name));
                continue;
            }
            if (!inside(box, m.x(c.at.x), m.y(c.at.y))) {
                notes.push_back(ctx.fmt(ctx.w(Word::off_drawing), c.name, ctx.num(c.at.x).c_str(),
                                        ctx.num(c.at.y).c_str()));
                continue;
            }
            set_grey(cr, 0.3);
            set_dash(cr, 2, 0.6);
            cairo_set_line_width(cr, 0.6);
            for (const auto& l : c.line) link_line(cr, m, l[0].Dist(c.at) >= l[1].Dist(c.at) ? l[0] : l[1], c.at);
            set_dash(cr, 0, 1);
            set_grey(cr, 0);
            cairo_new_sub_path(cr);
            cairo_arc(cr, m.x(c.at.x), m.y(c.at.y), 2.2, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
            set_font(cr, Face::bold, 8);
            text_at(cr, m.x(c.at.x) + 4, m.y(c.at.y) - 4, c.name);
        }
        set_grey(cr, 0);
        set_dash(cr, 0, 2);
        cairo_set_line_width(cr, 2.2);
        link_line(cr, m, P1, A);
        link_line(cr, m, A, B);
        link_line(cr, m, P2, B);
        if (C.Dist(B) > 1e-9 * (g.l1 + g.l2 + g.l3 + g.d)) {
            cairo_move_to(cr, m.x(A.x), m.y(A.y));
            cairo_line_to(cr, m.x(C.x), m.y(C.y));
            cairo_line_to(cr, m.x(B.x), m.y(B.y));
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.25);
            cairo_fill_preserve(cr);
            set_grey(cr, 0);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        for (CPunct p : {A, B}) joint(cr, m.x(p.x), m.y(p.y), 2.6);
        set_grey(cr, 0);
        cairo_new_sub_path(cr);
        cairo_arc(cr, m.x(C.x), m.y(C.y), 2.2, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        set_font(cr, Face::bold, 9);
        text_at(cr, m.x(A.x) - 6, m.y(A.y) - 5, "A", 1);
        text_at(cr, m.x(B.x) + 6, m.y(B.y) - 5, "B");
        if (C.Dist(B) > 1e-9 * (g.l1 + g.l2 + g.l3 + g.d)) text_at(cr, m.x(C.x) + 5, m.y(C.y) + 11, "C");
    } else {
        notes.push_back(ctx.fmt(ctx.w(Word::not_assembled_at), ctx.num(s.at_deg).c_str()));
    }
    joint(cr, m.x(0), m.y(0), 2.6);
    joint(cr, m.x(g.d), m.y(0), 2.6);
    set_grey(cr, 0);
    set_font(cr, Face::bold, 9);
    text_at(cr, m.x(0) - 12, m.y(0) + 4, "P1", 1);
    text_at(cr, m.x(g.d) + 12, m.y(0) + 4, "P2");

    // The scale bar: a black and white bar in five parts, its length and the printed scale.
    const double seg = (v.bar_x1 - v.bar_x0) / 5;
    cairo_set_line_width(cr, 0.6);
    set_dash(cr, 0, 0.6);
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, v.bar_x0 + i * seg, v.bar_y - 2, seg, 4);
        set_grey(cr, i % 2 == 0 ? 0 : 1);
        cairo_fill_preserve(cr);
        set_grey(cr, 0);
        cairo_stroke(cr);
    }
    set_font(cr, Face::sans, 8);
    text_at(cr, v.bar_x0, v.bar_y - 6, "0", 0.5);
    text_at(cr, v.bar_x1, v.bar_y - 6, ctx.fmt("%g m", v.bar_m), 0.5);
    text_at(cr, v.bar_x1 + 14, v.bar_y + 3,
            ctx.fmt(ctx.w(Word::scale_bar), ratio_text(v.ratio).c_str()));
    cairo_restore(cr);
    return v;
}
