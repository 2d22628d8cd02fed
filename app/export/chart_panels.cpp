// Drawing stacked chart panels with Cairo.
#include "app/export/chart_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace {
// Draws a column of panels over one x range and chooses round tick steps for their axes.
// draw_panels first gathers the x range from the curves of all panels, then takes each panel in
// turn: y range, mapping to points, grid, guides, frame, clipped curves and legend. curve_range
// and open_range give the limits, nice_ticks the tick positions and tick_label their text. Later
// drawing covers earlier, so the curves come after the grid. Widths are taken as differences of
// halves, since the full difference of two huge limits can overflow a double.
constexpr double AXIS_GREY = 0.25;
constexpr double GRID_GREY = 0.86;
constexpr double GAP = 10;  // between panels

// lo, hi and any carry over from curve to curve, so one call per curve builds the joint range;
// with no usable point, lo and hi keep the caller's defaults. A point counts only when both its
// coordinates are finite, since it is not drawn otherwise.
bool curve_range(const PanelCurve& c, bool use_x, double& lo, double& hi, bool& any) {
    for (long i = 0; i < c.count; ++i) {
        const double v = use_x ? c.x[i * c.x_stride] : c.y[i * c.y_stride];
        if (c.runs != nullptr && c.runs[i] != c.run) continue;
        if (!std::isfinite(v) || !std::isfinite(use_x ? c.y[i * c.y_stride] : c.x[i * c.x_stride])) continue;
        if (!any || v < lo) lo = v;
        if (!any || v > hi) hi = v;
        any = true;
    }
    return any;
}

// A range that is not empty and whose width is finite.
void open_range(double& lo, double& hi, double pad) {
    const double half = hi / 2 - lo / 2;
    const double mid = lo / 2 + hi / 2;
    double h = half * (1 + pad);
    // A single value still needs a width to divide by: 5 becomes 4.5 to 5.5, and 0 becomes -1 to
    // 1.
    if (!(h > 0)) h = std::fabs(mid) > 0 ? std::fabs(mid) * 0.1 : 1;
    h = std::min(h, std::numeric_limits<double>::max() / 4);
    lo = mid - h;
    hi = mid + h;
}

// A tick's label: as many decimals as the step needs, or the exponent form for the extremes.
void tick_label(double v, double step, char* buf, std::size_t size) {
    // Rounding can leave the tick at zero slightly off, as -0.3 + 3 * 0.1 gives about 5.6e-17; a
    // plain 0 also keeps a label from reading -0.0.
    if (std::fabs(v) < step * 1e-9) v = 0;
    // A step of 0.05 has a logarithm near -1.3, floor -2, so 2 decimals; a step of 20 gives -1,
    // raised to 0. The 1e-9 keeps a power of ten whose logarithm falls just short from gaining a
    // decimal.
    const int decimals = static_cast<int>(std::clamp(-std::floor(std::log10(step) + 1e-9), 0.0, 20.0));
    if (decimals <= 6 && std::fabs(v) < 1e7) {
        std::snprintf(buf, size, "%.*f", decimals, v);
    } else {
        std::snprintf(buf, size, "%.4g", v);
    }
}

// A legend swatch in the curve's colour and dash, drawn as filled rectangles so that each
// curve of the chart stays its one stroke.
void swatch(cairo_t* cr, double x, double y, const Pen& p) {
    cairo_set_source_rgb(cr, p.r, p.g, p.b);
    const double w = 22;
    switch (p.dash) {
    case 1:
        for (double s = 0; s < w; s += 7) cairo_rectangle(cr, x + s, y - 1, std::min(5.0, w - s), 2);
        break;
    case 2:
        for (double s = 0; s < w; s += 3.5) cairo_rectangle(cr, x + s, y - 1, 1.5, 2);
        break;
    case 3:
        for (double s = 0; s < w; s += 11) {
            cairo_rectangle(cr, x + s, y - 1, std::min(6.0, w - s), 2);
            if (s + 8 < w) cairo_rectangle(cr, x + s + 8, y - 1, 1.5, 2);
        }
        break;
    default: cairo_rectangle(cr, x, y - 1.25, w, 2.5); break;
    }
    cairo_fill(cr);
}
}  // namespace

Ticks nice_ticks(double lo, double hi, int target) {
    Ticks t;
    const double span = hi / 2 - lo / 2;  // half the width, which cannot overflow
    // The count stays 0 here, so the tick loops draw nothing; written as !(span > 0), the test
    // also catches NaN.
    if (!(span > 0) || !std::isfinite(span) || target < 1) return t;
    const double raw = span * 2 / target;
    const double mag = std::pow(10, std::floor(std::log10(raw)));
    const double f = raw / mag;
    // From 1 to 12 with target 4, raw is 2.75, so the step is 2, the first tick 2 and the count 6,
    // up to 12.
    t.step = (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * mag;
    t.first = std::ceil(lo / t.step) * t.step;
    const double n = std::floor((hi - t.first) / t.step + 1e-9) + 1;
    t.count = static_cast<int>(std::clamp(n, 0.0, 100.0));
    return t;
}

void draw_panels(cairo_t* cr, const Box& box, double legend_w, const PanelAxis& axis, const std::vector<Panel>& panels) {
    const double fs = axis.font;
    const double left = box.x + 5.5 * fs + 14, right = box.x + box.w - legend_w;
    const double top = box.y, bottom = box.y + box.h - 2.6 * fs;
    // At least 1, so that the panel height does not divide by zero when there are no panels.
    const int np = std::max(1, static_cast<int>(panels.size()));
    const double ph = (bottom - top - GAP * (np - 1)) / np, cw = right - left;

    // The shared x range.
    double xlo = 0, xhi = 1;
    bool any_x = false;
    for (const Panel& p : panels)
        for (const PanelCurve& c : p.curves) curve_range(c, true, xlo, xhi, any_x);
    if (axis.crank_angle) {
        xlo = 0, xhi = 360;
    } else {
        if (!any_x) xlo = 0, xhi = 1;
        open_range(xlo, xhi, 0);
    }
    Ticks xt;
    if (axis.crank_angle) {
        // With a 9 point font, ticks every 30 degrees need a panel at least 345.6 points wide (12
        // spaces of 28.8); a narrower one gets a tick every 90.
        xt.step = cw / 12 >= 3.2 * fs ? 30 : 90;
        xt.first = 0;
        xt.count = static_cast<int>(360 / xt.step) + 1;
    }

    set_font(cr, Face::sans, fs);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int pi = 0; pi < static_cast<int>(panels.size()); ++pi) {
        const Panel& p = panels[static_cast<std::size_t>(pi)];
        const double ptop = top + pi * (ph + GAP), pbot = ptop + ph;
        double ylo = 0, yhi = 1;
        bool any_y = false;
        for (const PanelCurve& c : p.curves) curve_range(c, false, ylo, yhi, any_y);
        double plo = xlo, phi = xhi;
        if (p.fixed) {
            // The range is used as given, so hi must lie above lo: py divides by half its width.
            ylo = p.lo, yhi = p.hi;
        } else {
            if (!any_y) ylo = 0, yhi = 1;
            open_range(ylo, yhi, 0.06);
        }
        if (axis.equal_scales && panels.size() == 1) {
            // One metre as long across as up: the narrower range widened about its middle.
            const double per_x = (phi / 2 - plo / 2) / cw, per_y = (yhi / 2 - ylo / 2) / ph;
            // x 4 wide over 400 points and y 1 wide over 200 give 0.005 and 0.0025; y is widened
            // to 2, so both axes run at 100 points per metre.
            if (per_x > per_y) {
                const double mid = ylo / 2 + yhi / 2, h = per_x * ph;
                ylo = mid - h, yhi = mid + h;
            } else {
                const double mid = plo / 2 + phi / 2, h = per_y * cw;
                plo = mid - h, phi = mid + h;
            }
        }
        const double xh = phi / 2 - plo / 2, yh = yhi / 2 - ylo / 2;
        auto px = [&](double x) { return left + (x / 2 - plo / 2) / xh * cw; };
        auto py = [&](double y) { return pbot - (y / 2 - ylo / 2) / yh * ph; };
        const Ticks yt = nice_ticks(ylo, yhi, std::max(2, static_cast<int>(ph / (2.8 * fs))));
        Ticks pxt = axis.crank_angle ? xt : nice_ticks(plo, phi, std::max(2, static_cast<int>(cw / (7 * fs))));

        // Grid and ticks.
        char label[64];
        cairo_set_line_width(cr, 0.5);
        set_dash(cr, 0, 0.5);
        for (int i = 0; i < pxt.count; ++i) {
            const double v = pxt.first + i * pxt.step;
            set_grey(cr, GRID_GREY);
            cairo_move_to(cr, px(v), ptop);
            cairo_line_to(cr, px(v), pbot);
            cairo_stroke(cr);
            if (pi + 1 == static_cast<int>(panels.size())) {
                set_grey(cr, AXIS_GREY);
                tick_label(v, pxt.step, label, sizeof label);
                text_at(cr, px(v), pbot + 1.3 * fs, label, 0.5);
            }
        }
        for (int i = 0; i < yt.count; ++i) {
            const double v = yt.first + i * yt.step;
            set_grey(cr, GRID_GREY);
            cairo_move_to(cr, left, py(v));
            cairo_line_to(cr, right, py(v));
            cairo_stroke(cr);
            set_grey(cr, AXIS_GREY);
            tick_label(v, yt.step, label, sizeof label);
            text_at(cr, left - 4, py(v) + fs * 0.35, label, 1);
        }
        // Guide lines, dotted.
        cairo_set_line_width(cr, 0.8);
        set_dash(cr, 2, 0.8);
        set_grey(cr, 0.2);
        for (double gv : p.guides) {
            // No clip is set yet, so a guide outside the range would be drawn over a neighbouring
            // panel or the margin.
            if (gv < ylo || gv > yhi) continue;
            cairo_move_to(cr, left, py(gv));
            cairo_line_to(cr, right, py(gv));
            cairo_stroke(cr);
        }
        set_dash(cr, 0, 0.8);
        set_grey(cr, AXIS_GREY);
        cairo_rectangle(cr, left, ptop, cw, ph);
        cairo_stroke(cr);
        // The panel's y label, turned.
        cairo_save(cr);
        cairo_translate(cr, box.x + fs, ptop + ph / 2);
        cairo_rotate(cr, -std::numbers::pi / 2);
        set_grey(cr, 0);
        text_at(cr, 0, 0, p.ylabel, 0.5);
        cairo_restore(cr);
        if (!any_y) {
            set_grey(cr, AXIS_GREY);
            text_at(cr, left + cw / 2, ptop + ph / 2, axis.no_value, 0.5);
        }

        // The curves, clipped to the panel.
        cairo_save(cr);
        // The 1.5 point margin keeps strokes along the frame from being cut in half. The save and
        // restore around the clip matter, as a Cairo clip can only shrink and would cut off the
        // next panels.
        cairo_rectangle(cr, left - 1.5, ptop - 1.5, cw + 3, ph + 3);
        cairo_clip(cr);
        for (const PanelCurve& c : p.curves) {
            set_pen(cr, c.pen, 1.3);
            bool open = false;
            double last = 0, last_x = 0, last_y = 0;
            for (long i = 0; i < c.count; ++i) {
                const double x = c.x[i * c.x_stride], y = c.y[i * c.y_stride];
                if ((c.runs != nullptr && c.runs[i] != c.run) || !std::isfinite(x) || !std::isfinite(y)) {
                    open = false;
                    continue;
                }
                const double order = c.order != nullptr ? c.order[i] : 0;
                // Negated so that a NaN order also starts a new stretch.
                if (open && c.order != nullptr && !(order >= last)) open = false;
                if (open && c.x_is_order && x < last_x) open = false;
                // An angle going from 359 to 1 with a jump of 180 differs by 358 and starts
                // afresh, instead of drawing a line across the panel.
                if (open && c.jump > 0 && std::fabs(y - last_y) > c.jump) open = false;
                if (!open) cairo_move_to(cr, px(x), py(y));
                cairo_line_to(cr, px(x), py(y));
                open = true;
                last = order, last_x = x, last_y = y;
            }
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        set_dash(cr, 0, 1);

        // The legend beside the panel, as many entries as fit.
        const double line_h = fs * 1.45;
        const int fits = std::max(1, static_cast<int>((ph - 4) / line_h));
        const int total = static_cast<int>(p.curves.size());
        // When not all entries fit, the last line is kept for the count: with room for 4 and 6
        // curves, 3 are shown, then "+ 3".
        const int shown = total <= fits ? total : std::max(0, fits - 1);
        for (int i = 0; i < shown; ++i) {
            const double y = ptop + 4 + (i + 0.7) * line_h;
            swatch(cr, right + 8, y - fs * 0.3, p.curves[static_cast<std::size_t>(i)].pen);
            set_grey(cr, 0);
            text_at(cr, right + 34, y, p.curves[static_cast<std::size_t>(i)].label);
        }
        if (shown < total) {
            set_grey(cr, AXIS_GREY);
            std::snprintf(label, sizeof label, "+ %d", total - shown);
            text_at(cr, right + 34, ptop + 4 + (shown + 0.7) * line_h, label);
        }
    }
    // The axis label stands once, below the lowest panel's tick labels, within the 2.6 font sizes
    // kept free under the panels.
    set_grey(cr, 0);
    text_at(cr, left + cw / 2, box.y + box.h - 0.3 * fs, axis.label, 0.5);
}
