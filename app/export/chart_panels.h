// Stacked chart panels sharing one x axis, one quantity kind (one unit) per panel, each with
// its own y axis, grid, guide lines and a legend beside it; a crank-angle axis in degrees spans
// 0 to 360 with ticks at multiples of 30 or 90; one panel of two lengths may be drawn to equal
// scales. Each curve is one stroke with a move-to per stretch of values. Used by the charts and
// the report. Relies on Cairo and the report's page helpers (fonts, pens).
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "app/export/report_page.h"
#include "app/export/report_section.h"

// The steps of an axis from lo to hi: about `target` ticks at 1, 2 or 5 times a power of ten.
struct Ticks {
    double step = 1;
    double first = 0;  // lowest tick at or above lo
    int count = 0;     // ticks from first, step apart, up to hi
};
Ticks nice_ticks(double lo, double hi, int target);

// One curve: x and y read with strides from arrays the caller keeps; a stretch ends where a
// value is not finite, the run changes (runs given), the order goes back (order given), x goes
// back (x_is_order), or y jumps by more than `jump` (an angle wrapping round; 0 = never).
struct PanelCurve {
    const double* x = nullptr;
    long x_stride = 1;
    const double* y = nullptr;
    long y_stride = 1;
    long count = 0;
    const double* order = nullptr;
    const int* runs = nullptr;
    int run = 0;
    bool x_is_order = false;
    double jump = 0;
    std::string label;  // its legend entry
    Pen pen{0, 0, 0, 0};
};

struct Panel {
    std::string ylabel;           // the quantity and its unit
    std::vector<PanelCurve> curves;
    bool fixed = false;           // the y range is lo..hi, not the values'
    double lo = 0, hi = 1;
    std::vector<double> guides;   // dotted horizontal guide lines
};

struct PanelAxis {
    std::string label;            // the x quantity and its unit
    bool crank_angle = false;     // x is a crank angle in degrees: 0 to 360, ticks at 30 or 90
    bool equal_scales = false;    // one panel, x and y lengths: one metre as long across as up
    std::string no_value;         // the words in a panel with no value at all
    double font = 9;
};

// Draws the panels stacked in box, the legend in a column at its right of legend_w points.
void draw_panels(cairo_t* cr, const Box& box, double legend_w, const PanelAxis& axis, const std::vector<Panel>& panels);
