// What every part of the lab report draws with: an A4 page in points, DejaVu text set left,
// centred or right, numbers as "%.{digits}g", line styles that tell curves apart in black and
// white as well as in colour, arrows, fixed supports and nice scales. Relies on Cairo and the
// report's language table.
#pragma once

#include <cairo.h>

#include <string>

#include "app/export/report_lang.h"

// A4 portrait in points, and the margins every page keeps.
inline constexpr double A4_W = 595.2756;
inline constexpr double A4_H = 841.8898;
inline constexpr double MARGIN = 48;
// Points in a millimetre of the printed page.
inline constexpr double PT_PER_MM = 72 / 25.4;

// The pen of a curve: a colour and a dash pattern, distinct in both.
struct Pen {
    double r, g, b;
    int dash;  // 0 solid, 1 dashed, 2 dotted, 3 dash-dot
};
// The curves' pens in turn, each different from the others in colour and dash.
Pen curve_pen(int i);

struct PageCtx {
    cairo_t* cr = nullptr;
    ReportLang lang = ReportLang::en;
    int digits = 4;
    const char* w(Word word) const { return ::word(word, lang); }
    // The value as the report prints it: "%.{digits}g".
    std::string num(double v) const;
    // A printf-formatted phrase (at most 400 bytes; longer is cut).
    std::string fmt(const char* f, ...) const __attribute__((format(printf, 2, 3)));
};

enum class Face { sans, bold, mono };
void set_font(cairo_t* cr, Face face, double size);
double text_width(cairo_t* cr, const std::string& text);
// Text with its baseline at y, x at its left (align 0), middle (0.5) or right (1).
void text_at(cairo_t* cr, double x, double y, const std::string& text, double align = 0);
// Text wrapped to width from (x, y), lines `leading` apart; returns the y below the last line.
double text_block(cairo_t* cr, double x, double y, double width, double leading, const std::string& text);

void set_pen(cairo_t* cr, const Pen& p, double width);
void set_grey(cairo_t* cr, double level);
void set_dash(cairo_t* cr, int dash, double width);
// An arrow from (x0, y0) to (x1, y1), its head `head` long, stroked in the current pen.
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double head);
// A fixed support under a pivot at (x, y): a triangle on a hatched ground, `size` high.
void fixed_support(cairo_t* cr, double x, double y, double size);
// A pin joint: a small white circle with a black rim.
void joint(cairo_t* cr, double x, double y, double radius);

// The largest of 1, 2, 2.5 and 5 times a power of ten that is at most v (v > 0).
double nice_below(double v);
// The smallest such number that is at least v (v > 0).
double nice_above(double v);
