// The kinematic scheme of a report section to scale: the frame on its fixed supports, the
// linkage at the table's positions (at most 12), numbered, the polygons' position emphasised
// with I13 and I24, the coupler curve, the limit positions dashed and a scale bar. Relies on the
// report's section and page helpers and the model's special poses.
#pragma once

#include <string>
#include <vector>

#include "app/export/report_section.h"

// How the scheme maps the plane onto the page: page x = ox + x * ppm, page y = oy - y * ppm.
// ppm is a true scale of the printed A4 page, 1 : ratio.
struct SchemeView {
    double ppm = 1;      // points of the page per metre
    double ox = 0, oy = 0;
    double ratio = 1;    // the printed scale 1 : ratio
    double bar_m = 1;    // the scale bar's length in metres
    double bar_x0 = 0, bar_x1 = 0, bar_y = 0;  // its ends on the page
};

// The view that fits the section's linkage over its whole sweep into box.
SchemeView scheme_view(const ReportSection& s, const Box& box);

// The positions the scheme draws: indices into the section's table, at most 12, every k-th.
std::vector<int> scheme_positions(const ReportSection& s);

// Draws the scheme into box and returns its view; notes (a centre off the drawing) are added.
SchemeView draw_scheme(const PageCtx& ctx, const ReportSection& s, const Box& box, std::vector<std::string>& notes);
