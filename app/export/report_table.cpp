// Drawing the report's table, its font shrunk as far as the digits need to fit the page.
#include "app/export/report_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr ReportColumn COLUMNS[] = {
    {"teta_deg", "deg", Col::teta_deg, Col::count}, {"teta2_deg", "deg", Col::teta2_deg, Col::count},
    {"teta3_deg", "deg", Col::teta3_deg, Col::count}, {"mu_deg", "deg", Col::mu_deg, Col::count},
    {"w2s", "rad/s", Col::w2s, Col::count},           {"w3s", "rad/s", Col::w3s, Col::count},
    {"e2", "rad/s^2", Col::e2, Col::count},           {"e3", "rad/s^2", Col::e3, Col::count},
    {"vB", "m/s", Col::vB, Col::count},               {"|vC|", "m/s", Col::vCx, Col::vCy},
    {"|aB|", "m/s^2", Col::aBx, Col::aBy},            {"|aC|", "m/s^2", Col::aCx, Col::aCy},
};
constexpr int NCOL = static_cast<int>(sizeof COLUMNS / sizeof COLUMNS[0]);
// The dash of a missing value: an en dash, so that it is not read as a minus sign.
constexpr const char* DASH = "\u2013";
constexpr double MAX_FONT = 8.5;
}  // namespace

std::span<const ReportColumn> report_columns() { return COLUMNS; }

std::string report_cell(const PageCtx& ctx, const TableRow& row, const ReportColumn& c) {
    if (!row.holds(c.col)) return "";
    if (c.y == Col::count) return ctx.num(row.get(c.col));
    if (!row.holds(c.y)) return "";
    return ctx.num(std::hypot(row.get(c.col), row.get(c.y)));
}

int draw_table(const PageCtx& ctx, const ReportSection& s, int first, const Box& box) {
    cairo_t* cr = ctx.cr;
    // Column widths at a unit size, over the header and every row of the table.
    set_font(cr, Face::sans, 1);
    double width[NCOL];
    for (int c = 0; c < NCOL; ++c) {
        width[c] = std::max(text_width(cr, COLUMNS[c].name), text_width(cr, COLUMNS[c].unit));
        for (const TableRow& r : s.table) width[c] = std::max(width[c], text_width(cr, report_cell(ctx, r, COLUMNS[c])));
    }
    const double gap = 0.9;  // between columns, in units of the font size
    double total = 0;
    for (double w : width) total += w + gap;
    const double size = std::min(MAX_FONT, box.w / total);
    const double row_h = size * 1.45;
    set_font(cr, Face::bold, size);
    double x[NCOL + 1];
    x[0] = box.x;
    for (int c = 0; c < NCOL; ++c) x[c + 1] = x[c] + (width[c] + gap) * size;
    const double right = x[NCOL];
    // The header: names over units, right-aligned as the numbers are.
    double y = box.y + size;
    set_grey(cr, 0);
    for (int c = 0; c < NCOL; ++c) text_at(cr, x[c + 1] - gap * size / 2, y, COLUMNS[c].name, 1);
    y += row_h * 0.9;
    set_font(cr, Face::sans, size * 0.9);
    for (int c = 0; c < NCOL; ++c) text_at(cr, x[c + 1] - gap * size / 2, y, COLUMNS[c].unit, 1);
    y += size * 0.5;
    cairo_set_line_width(cr, 0.7);
    set_dash(cr, 0, 0.7);
    cairo_move_to(cr, box.x, y);
    cairo_line_to(cr, right, y);
    cairo_stroke(cr);
    set_font(cr, Face::sans, size);
    int i = first;
    const int n = static_cast<int>(s.table.size());
    for (; i < n; ++i) {
        if (y + row_h > box.y + box.h) break;
        const TableRow& r = s.table[static_cast<std::size_t>(i)];
        // Every other row on a light ground, to follow a row across.
        if ((i - first) % 2 == 1) {
            cairo_rectangle(cr, box.x, y + row_h * 0.2, right - box.x, row_h);
            set_grey(cr, 0.93);
            cairo_fill(cr);
        }
        y += row_h;
        set_grey(cr, 0);
        for (int c = 0; c < NCOL; ++c) {
            const std::string cell = report_cell(ctx, r, COLUMNS[c]);
            text_at(cr, x[c + 1] - gap * size / 2, y, cell.empty() ? DASH : cell, 1);
        }
    }
    cairo_set_line_width(cr, 0.7);
    cairo_move_to(cr, box.x, y + row_h * 0.35);
    cairo_line_to(cr, right, y + row_h * 0.35);
    cairo_stroke(cr);
    return i;
}
