// What every part of the lab report draws with: an A4 page in points, DejaVu text set left,
// centred or right, numbers as "%.{digits}g", line styles that tell curves apart in black and
// white as well as in colour, arrows, fixed supports, nice scales, and labels placed clear of
// each other and of the lines drawn. Relies on Cairo and the report's language table.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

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
// A one-line heading with its baseline at y from x, in face at size or smaller where it would
// be wider than width.
void heading_at(cairo_t* cr, Face face, double size, double x, double y, double width, const std::string& text);
// Text wrapped to width from (x, y), lines `leading` apart; returns the y below the last line.
double text_block(cairo_t* cr, double x, double y, double width, double leading, const std::string& text);
// The height text_block takes for the text in the current font.
double text_block_height(cairo_t* cr, double width, double leading, const std::string& text);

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

// A rectangle of the page, x0 <= x1 and y0 <= y1.
struct Rect {
    double x0, y0, x1, y1;
};

// Labels set where they cover the least: each label is offered places in the order its drawer
// prefers them and takes the first of the least cost, where a label or a mark already there
// costs most, a line crossed costs its weight, and leaving the bounds costs more than anything.
class LabelPlacer {
public:
    explicit LabelPlacer(const Rect& bounds) : bounds_(bounds) {}
    // A mark that no label may cover (a joint, a support, a scale bar).
    void block(const Rect& r) { taken_.push_back(r); }
    // A segment a label should not cross, and how much it matters.
    void line(double x0, double y0, double x1, double y1, double weight);
    // The label's box with its baseline's left end at (x, y) in the current font.
    static Rect box_at(cairo_t* cr, const std::string& text, double x, double y);
    // The best of the places offered (baseline left ends, in order of preference); it becomes
    // taken. Returns its index.
    int take(cairo_t* cr, const std::string& text, const double* xs, const double* ys, int count);
    // The same for boxes given whole.
    int take(const Rect* boxes, int count);
    // The places beside a point (x, y): in each of the eight directions, `gap` clear of it, in
    // the order of `first` (0 = right, counting counter-clockwise in eighths) and then nearest
    // turns; the gaps rings further out. Fills xs, ys (room for 8 * rings) and returns the count.
    static int around(cairo_t* cr, const std::string& text, double x, double y, int first, const double* gaps,
                      int rings, double* xs, double* ys);

private:
    double cost(const Rect& r) const;
    struct Segment {
        double x0, y0, x1, y1, weight;
    };
    Rect bounds_;
    std::vector<Rect> taken_;
    std::vector<Segment> lines_;
};

// Text on a white halo, so that it reads over the lines beneath it.
void halo_text(cairo_t* cr, double x, double y, const std::string& text);
