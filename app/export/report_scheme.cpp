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
constexpr double SUPPORT = 9;   // a fixed support's height
constexpr double JOINT = 2.6;   // a pin joint's radius
constexpr double RING = 4.8;    // the ring of an instant centre on a joint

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

bool whole_turn(const ReportSection& s) {
    if (s.rows.size() < 2) return false;
    for (const ReportRow& r : s.rows)
        if (!r.holds(Q::Cx)) return false;
    const double step = s.rows[1].teta_deg - s.rows[0].teta_deg;
    return s.rows.front().teta_deg == 0 && std::fabs(s.rows.back().teta_deg + step - 360) < 1e-9;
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
    // The labels go where they cover the least: the thick position's links and the joints above
    // all, then the other lines drawn.
    LabelPlacer labels({box.x, box.y, box.x + box.w, box.y + box.h});
    auto line_of = [&](CPunct a, CPunct b, double weight) { labels.line(m.x(a.x), m.y(a.y), m.x(b.x), m.y(b.y), weight); };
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

    // The coupler curve over every row, broken where the pose does not close and closed where
    // the crank turns fully.
    set_pen(cr, curve_pen(0), 1.1);
    bool open = false;
    double last_x = 0, last_y = 0;
    for (const ReportRow& r : s.rows) {
        if (!r.holds(Q::Cx)) {
            open = false;
            continue;
        }
        const double x = m.x(r.get(Q::Cx)), y = m.y(r.get(Q::Cy));
        if (open) {
            cairo_line_to(cr, x, y);
            labels.line(last_x, last_y, x, y, 1.5);
        } else {
            cairo_move_to(cr, x, y);
        }
        last_x = x, last_y = y;
        open = true;
    }
    if (whole_turn(s)) {
        const ReportRow& r = s.rows.front();
        cairo_line_to(cr, m.x(r.get(Q::Cx)), m.y(r.get(Q::Cy)));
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
        for (auto [a, b] : {std::pair{P1, p.A}, {p.A, p.B}, {P2, p.B}}) {
            link_line(cr, m, a, b);
            line_of(a, b, 0.6);
        }
    }

    // The table's positions, thin; their numbers come last, outside the crank's circle.
    const std::vector<int> shown = scheme_positions(s);
    set_grey(cr, 0.45);
    set_dash(cr, 0, 0.6);
    cairo_set_line_width(cr, 0.6);
    for (int index : shown) {
        const TableRow& r = s.table[static_cast<std::size_t>(index)];
        const CPunct A(r.get(Col::Ax), r.get(Col::Ay));
        link_line(cr, m, P1, A);
        line_of(P1, A, 0.2);
        if (r.holds(Col::Bx)) {
            const CPunct B(r.get(Col::Bx), r.get(Col::By));
            link_line(cr, m, A, B);
            link_line(cr, m, P2, B);
            line_of(A, B, 0.2);
            line_of(P2, B, 0.2);
        }
    }

    // The frame line and its two fixed supports.
    set_grey(cr, 0);
    set_dash(cr, 3, 0.6);
    cairo_set_line_width(cr, 0.6);
    link_line(cr, m, P1, P2);
    line_of(P1, P2, 1.5);
    set_dash(cr, 0, 1);
    for (double x : {m.x(0), m.x(g.d)}) {
        fixed_support(cr, x, m.y(0), SUPPORT);
        labels.line(x, m.y(0), x - 0.6 * SUPPORT, m.y(0) + SUPPORT, 10);
        labels.line(x, m.y(0), x + 0.6 * SUPPORT, m.y(0) + SUPPORT, 10);
        labels.block({x - 0.9 * SUPPORT, m.y(0) + SUPPORT - 0.5, x + 0.9 * SUPPORT, m.y(0) + 1.5 * SUPPORT});
    }

    // The polygons' position: thick links, its joints, C with the coupler's triangle, and the
    // two instant centres with their construction lines.
    struct Centre {
        bool has;
        CPunct at;
        const char* name;
        CPunct line[2][2];
    };
    std::vector<Centre> centres_shown;
    const bool emphasised = s.at.holds(Col::Bx);
    const CPunct A(s.at.get(Col::Ax), s.at.get(Col::Ay)), B(s.at.get(Col::Bx), s.at.get(Col::By));
    const CPunct C(s.at.get(Col::Cx), s.at.get(Col::Cy));
    const bool has_C = emphasised && C.Dist(B) > 1e-9 * (g.l1 + g.l2 + g.l3 + g.d);
    if (emphasised) {
        const Kinematics k = kinematics(g, solve(g, s.at_deg * DEG), s.w1, 0);
        // I13 lies on the crank line and the rocker line, I24 on line AB and the frame line.
        const Centre centres[] = {{k.has_I13, k.I13, "I13", {{P1, A}, {P2, B}}},
                                  {k.has_I24, k.I24, "I24", {{A, B}, {P1, P2}}}};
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
            for (const auto& l : c.line) {
                const CPunct from = l[0].Dist(c.at) >= l[1].Dist(c.at) ? l[0] : l[1];
                link_line(cr, m, from, c.at);
                line_of(from, c.at, 2);
            }
            centres_shown.push_back(c);
        }
        set_grey(cr, 0);
        set_dash(cr, 0, 2);
        cairo_set_line_width(cr, 2.2);
        for (auto [a, b] : {std::pair{P1, A}, {A, B}, {P2, B}}) {
            link_line(cr, m, a, b);
            line_of(a, b, 10);
        }
        if (has_C) {
            cairo_move_to(cr, m.x(A.x), m.y(A.y));
            cairo_line_to(cr, m.x(C.x), m.y(C.y));
            cairo_line_to(cr, m.x(B.x), m.y(B.y));
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.25);
            cairo_fill_preserve(cr);
            set_grey(cr, 0);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            line_of(A, C, 6);
            line_of(C, B, 6);
        }
        for (CPunct p : {A, B}) joint(cr, m.x(p.x), m.y(p.y), JOINT);
        set_grey(cr, 0);
        if (has_C) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, m.x(C.x), m.y(C.y), 2.2, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
        }
    } else {
        notes.push_back(ctx.fmt(ctx.w(Word::not_assembled_at), ctx.num(s.at_deg).c_str()));
    }
    joint(cr, m.x(0), m.y(0), JOINT);
    joint(cr, m.x(g.d), m.y(0), JOINT);

    // The joints as marks no label covers.
    std::vector<CPunct> joints = {P1, P2};
    if (emphasised) joints.insert(joints.end(), {A, B});
    if (has_C) joints.push_back(C);
    auto mark = [&](CPunct p, double r) {
        labels.block({m.x(p.x) - r, m.y(p.y) - r, m.x(p.x) + r, m.y(p.y) + r});
    };
    for (CPunct p : joints) mark(p, JOINT + 0.5);

    // An instant centre: a dot, or a ring round the joint it falls on, so that both show.
    set_grey(cr, 0);
    set_dash(cr, 0, 1);
    auto on_joint = [&](CPunct at) {
        for (CPunct p : joints)
            if (std::hypot(m.x(p.x) - m.x(at.x), m.y(p.y) - m.y(at.y)) < 2 * JOINT) return true;
        return false;
    };
    for (const Centre& c : centres_shown) {
        cairo_new_sub_path(cr);
        if (on_joint(c.at)) {
            cairo_arc(cr, m.x(c.at.x), m.y(c.at.y), RING, 0, 2 * std::numbers::pi);
            cairo_set_line_width(cr, 0.9);
            cairo_stroke(cr);
            mark(c.at, RING + 0.6);
        } else {
            cairo_arc(cr, m.x(c.at.x), m.y(c.at.y), 2.2, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
            mark(c.at, 2.6);
        }
    }

    // The scale bar's room, kept free of labels.
    set_font(cr, Face::sans, 8);
    const std::string bar_label = ctx.fmt("%g m", v.bar_m);
    const std::string scale_label = ctx.fmt(ctx.w(Word::scale_bar), ratio_text(v.ratio).c_str());
    labels.block({v.bar_x0 - 4, v.bar_y - 15, std::max(v.bar_x1 + text_width(cr, bar_label) / 2,
                                                      v.bar_x1 + 14 + text_width(cr, scale_label)) + 2,
                  v.bar_y + 6});

    // The labels: the points' names beside them where they cover the least, each first tried
    // where a reader looks for it, then the instant centres', then the positions' numbers.
    static constexpr double GAPS[] = {3.5, 7, 11, 16};
    constexpr int RINGS = static_cast<int>(sizeof GAPS / sizeof GAPS[0]);
    double xs[8 * RINGS], ys[8 * RINGS];
    auto name = [&](CPunct p, const char* text, int first, double clear) {
        double gaps[RINGS];
        for (int i = 0; i < RINGS; ++i) gaps[i] = GAPS[i] + clear;
        const int n = LabelPlacer::around(cr, text, m.x(p.x), m.y(p.y), first, gaps, RINGS, xs, ys);
        const int at = labels.take(cr, text, xs, ys, n);
        halo_text(cr, xs[at], ys[at], text);
    };
    // Each name first tried away from the middle of what it belongs to: the joints from the
    // linkage's middle, C from its triangle's, a centre from the joints'.
    auto away = [&](CPunct p, CPunct from) {
        const double a = std::atan2(-(m.y(p.y) - m.y(from.y)), m.x(p.x) - m.x(from.x));
        return static_cast<int>(std::lround(std::clamp(a / (std::numbers::pi / 4), -4.0, 4.0)) + 8) % 8;
    };
    CPunct middle((P1.x + P2.x) / 2, 0);
    if (emphasised) middle = CPunct((P1.x + P2.x + A.x + B.x) / 4, (A.y + B.y) / 4);
    set_grey(cr, 0);
    set_font(cr, Face::bold, 9);
    name(P1, "P1", 4, 0);
    name(P2, "P2", 0, 0);
    if (emphasised) {
        name(A, "A", away(A, middle), 0);
        name(B, "B", away(B, middle), 0);
        if (has_C) name(C, "C", away(C, CPunct((A.x + B.x + C.x) / 3, (A.y + B.y + C.y) / 3)), 0);
    }
    set_font(cr, Face::bold, 8);
    for (const Centre& c : centres_shown) name(c.at, c.name, away(c.at, middle), on_joint(c.at) ? RING - JOINT : 0);
    // A position's number on the ray of its crank angle, outside the circle of A, further out
    // or turned a little where that covers less.
    set_font(cr, Face::sans, 7);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const double a = s.table[static_cast<std::size_t>(shown[k])].get(Col::teta);
        const std::string text = std::to_string(k + 1);
        const Rect b = LabelPlacer::box_at(cr, text, 0, 0);
        int n = 0;
        for (double out : {7.0, 11.0, 15.0, 20.0})
            for (double turn : {0.0, 0.1, -0.1}) {
                const double rad = g.l1 * v.ppm + out;
                const double cx = m.x(0) + rad * std::cos(a + turn), cy = m.y(0) - rad * std::sin(a + turn);
                xs[n] = cx - (b.x0 + b.x1) / 2;
                ys[n] = cy - (b.y0 + b.y1) / 2;
                ++n;
            }
        const int at = labels.take(cr, text, xs, ys, n);
        halo_text(cr, xs[at], ys[at], text);
    }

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
    text_at(cr, v.bar_x1, v.bar_y - 6, bar_label, 0.5);
    text_at(cr, v.bar_x1 + 14, v.bar_y + 3, scale_label);
    cairo_restore(cr);
    return v;
}
