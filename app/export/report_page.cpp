// The report's drawing helpers: fonts, text, pens, arrows, supports and nice numbers.
#include "app/export/report_page.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

// Sets up the shared drawing state of a report page: callers choose a font or pen on the Cairo
// context, and the text and line helpers then measure and draw with whatever was set last. The
// order of calls therefore matters, since text width and alignment follow the current font. The
// support and joint helpers save and restore the context, so the caller's pen outlives them.
// Scales are rounded to readable steps by the two functions at the end.
Pen curve_pen(int i) {
    // Colours a printer turns into distinct greys as well, each with its own dash.
    static constexpr Pen PENS[] = {
        {0.00, 0.20, 0.60, 0}, {0.80, 0.10, 0.10, 1}, {0.10, 0.50, 0.10, 2},
        {0.55, 0.25, 0.60, 3}, {0.85, 0.45, 0.00, 0}, {0.00, 0.55, 0.60, 1},
    };
    constexpr int count = static_cast<int>(sizeof PENS / sizeof PENS[0]);
    // The double remainder keeps negative indices in range: -1 gives -1 + 6 = 5, the last pen, and
    // 6 wraps to 0.
    return PENS[((i % count) + count) % count];
}

std::string PageCtx::num(double v) const {
    char buf[48];
    // Significant digits, not decimals: with digits 4, 12345.6 prints as 1.235e+04 and 0.5 stays
    // 0.5.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

std::string PageCtx::fmt(const char* f, ...) const {
    char buf[400];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

void set_font(cairo_t* cr, Face face, double size) {
    cairo_select_font_face(cr, face == Face::mono ? "DejaVu Sans Mono" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           face == Face::bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double text_width(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // The advance, not the ink's width, so spaces count and text placed after it lines up.
    return e.x_advance;
}

void text_at(cairo_t* cr, double x, double y, const std::string& text, double align) {
    cairo_move_to(cr, x - align * text_width(cr, text), y);
    cairo_show_text(cr, text.c_str());
}

double text_block(cairo_t* cr, double x, double y, double width, double leading, const std::string& text) {
    std::size_t i = 0;
    std::string line;
    auto flush = [&] {
        text_at(cr, x, y, line);
        y += leading;
        line.clear();
    };
    while (i <= text.size()) {
        std::size_t end = text.find_first_of(" \n", i);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(i, end - i);
        const std::string longer = line.empty() ? word : line + " " + word;
        // Only a line that already holds something wraps, so a word wider than the column gets a
        // line of its own and runs over, with no empty line before it.
        if (!line.empty() && text_width(cr, longer) > width) {
            flush();
            line = word;
        } else {
            line = longer;
        }
        // A newline flushes even an empty line, so two in a row leave a blank line.
        if (end < text.size() && text[end] == '\n') flush();
        i = end + 1;
    }
    if (!line.empty()) flush();
    return y;
}

void set_dash(cairo_t* cr, int dash, double width) {
    // Patterns scale with the pen, but below 0.6 they stop shrinking so that hairlines keep
    // visible gaps.
    const double u = std::max(width, 0.6);
    const double dashed[] = {6 * u, 3 * u};
    // A dash of almost no length shows as a dot only through the round caps that set_pen chooses.
    const double dotted[] = {0.01, 2.5 * u};
    const double dash_dot[] = {7 * u, 2.5 * u, 0.01, 2.5 * u};
    switch (dash) {
    case 1: cairo_set_dash(cr, dashed, 2, 0); break;
    case 2: cairo_set_dash(cr, dotted, 2, 0); break;
    case 3: cairo_set_dash(cr, dash_dot, 4, 0); break;
    default: cairo_set_dash(cr, nullptr, 0, 0); break;
    }
}

void set_pen(cairo_t* cr, const Pen& p, double width) {
    cairo_set_source_rgb(cr, p.r, p.g, p.b);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_dash(cr, p.dash, width);
}

void set_grey(cairo_t* cr, double level) { cairo_set_source_rgb(cr, level, level, level); }

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double head) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    // Without a length there is no direction to divide by; the negated test stops NaN too.
    if (!(len > 0)) return;
    // The head takes at most half the arrow: a head of 7 on an arrow 8 long becomes 4.
    const double h = std::min(head, len * 0.5), ux = dx / len, uy = dy / len;
    cairo_save(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - h * ux + 0.35 * h * uy, y1 - h * uy - 0.35 * h * ux);
    cairo_line_to(cr, x1 - h * ux - 0.35 * h * uy, y1 - h * uy + 0.35 * h * ux);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void fixed_support(cairo_t* cr, double x, double y, double size) {
    cairo_save(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    set_grey(cr, 0);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - 0.6 * size, y + size);
    cairo_line_to(cr, x + 0.6 * size, y + size);
    cairo_close_path(cr);
    cairo_stroke(cr);
    const double g0 = x - 0.9 * size, g1 = x + 0.9 * size, gy = y + size;
    cairo_move_to(cr, g0, gy);
    cairo_line_to(cr, g1, gy);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.5);
    for (int i = 0; i < 7; ++i) {
        const double hx = g0 + (g1 - g0) * (i + 0.5) / 7;
        cairo_move_to(cr, hx, gy);
        cairo_line_to(cr, hx - 0.3 * size, gy + 0.35 * size);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void joint(cairo_t* cr, double x, double y, double radius) {
    cairo_save(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Starts afresh, since a current point left by earlier text would be joined to the circle by a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    set_grey(cr, 1);
    // The white disc covers lines already drawn under the pin, so links must be drawn before their
    // joints; the path is kept for the rim.
    cairo_fill_preserve(cr);
    set_grey(cr, 0);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

namespace {
// Must stay ascending: nice_below keeps the last step that fits, nice_above returns the first.
constexpr double STEPS[] = {1, 2, 2.5, 5};
}

double nice_below(double v) {
    if (!(v > 0) || !std::isfinite(v)) return 1;
    // The power of ten at or below v: 37 gives 10, and of 10, 20, 25 and 50 the answer is 25.
    const double mag = std::pow(10, std::floor(std::log10(v)));
    double best = mag;
    for (double s : STEPS)
        if (s * mag <= v * (1 + 1e-12)) best = s * mag;
    return best;
}

double nice_above(double v) {
    if (!(v > 0) || !std::isfinite(v)) return 1;
    const double mag = std::pow(10, std::floor(std::log10(v)));
    for (double s : STEPS)
        if (s * mag >= v * (1 - 1e-12)) return s * mag;
    // Reached when v lies above 5 * mag: 70 passes 50 and becomes 100.
    return 10 * mag;
}
