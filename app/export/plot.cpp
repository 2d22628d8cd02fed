// Drawing a line chart with Cairo into an SVG, PDF or PNG stream: its panels, title and legend.
#include "app/export/plot.h"

#include "app/export/pdf_date.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "app/export/options.h"

namespace {
// Keeps the chosen columns of the table rows in flat arrays and draws them as curves grouped by
// unit. begin checks the names and sizes the arrays, add fills one slot per row, and draw hands
// pointers into those arrays to draw_panels, so the calls come in that order. draw looks up the
// format and the column entries again without checking them, relying on begin having returned
// true. The three formats share the drawing steps and differ in the surface, the scale and how the
// bytes reach the stream.
enum class Format { svg, pdf, png };

// Page size in points; the PNG is drawn at twice that in pixels, to print well.
constexpr double PAGE_W = 800;
constexpr double PAGE_H = 480;
constexpr double PNG_SCALE = 2;
constexpr double FONT_SIZE = 11;
// Each further panel adds this much to the page's height.
constexpr double PANEL_H = 180;

struct Rgb {
    double r, g, b;
};
// Curve colours, distinct from one another and from the greys of the axes and the grid.
constexpr Rgb COLOURS[] = {
    {0.122, 0.467, 0.706}, {1.000, 0.498, 0.055}, {0.173, 0.627, 0.173},
    {0.839, 0.153, 0.157}, {0.580, 0.404, 0.741}, {0.549, 0.337, 0.294},
    {0.890, 0.467, 0.761}, {0.737, 0.741, 0.133}, {0.090, 0.745, 0.812},
};
constexpr int COLOUR_COUNT = static_cast<int>(sizeof COLOURS / sizeof COLOURS[0]);

// Compares what follows the last dot, whatever its case: "a.PDF" gives pdf. On failure f is left
// as it was.
bool format_of(const std::string& path, Format& f) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "svg") f = Format::svg;
    else if (ext == "pdf") f = Format::pdf;
    else if (ext == "png") f = Format::png;
    else return false;
    return true;
}

const HelpEntry* column_entry(const std::string& name, bool sweep) {
    for (const HelpEntry& e : sweep ? sweep_columns() : time_columns())
        if (name == e.name) return &e;
    return nullptr;
}

// "Cx" with unit "m" gives "Cx (m)". The unit may be empty but not null, as its first character is
// read.
std::string with_unit(const std::string& name, const char* unit) {
    return unit[0] == '\0' ? name : name + " (" + unit + ")";
}

// Cairo's write callback, closure being the stream given to draw. A short write becomes an error
// status, which draw reads once the output is complete.
cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
    auto* f = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, f) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

double text_width(cairo_t* cr, const char* text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    return e.x_advance;
}

// align is the share of the text's width that lies left of x: 0 starts the text there, 0.5 centres
// it, 1 ends it there.
void show_text(cairo_t* cr, double x, double y, const char* text, double align) {
    cairo_move_to(cr, x - align * text_width(cr, text), y);
    cairo_show_text(cr, text);
}
}  // namespace


// Cairo's font caches hold fontconfig objects, so they go before FcFini. No Cairo object may still
// be in use.
void release_plot_caches() {
    cairo_debug_reset_static_data();
    FcFini();
}

bool Plot::begin(const ChartSetup& setup, long points) {
    setup_ = setup;
    error_.clear();
    count_ = 0;
    Format f;
    if (!format_of(setup.path, f)) {
        error_ = "cannot draw '" + setup.path + "': expected a file name ending in .svg, .pdf or .png";
        return false;
    }
    if (column_entry(setup.x, setup.sweep) == nullptr || !column_of(setup.x.c_str(), x_) || text_column(x_)) {
        error_ = "cannot draw against '" + setup.x + "': not a column of numbers";
        return false;
    }
    y_.clear();
    for (const auto& name : setup.y) {
        Col c;
        if (column_entry(name, setup.sweep) == nullptr || !column_of(name.c_str(), c) || text_column(c)) {
            error_ = "cannot draw '" + name + "': not a column of numbers";
            return false;
        }
        y_.push_back(c);
    }
    param_ = setup.sweep ? Col::teta : Col::t;
    // Every point drawn counts, one per row for each y column, as the options count them.
    if (!y_.empty() && std::max(points, 0L) > MAX_PLOT_POINTS / static_cast<long>(y_.size())) {
        error_ = "cannot draw '" + setup.path + "': a chart holds at most 2000000 points";
        return false;
    }
    capacity_ = std::max(points, 0L);
    const auto n = static_cast<std::size_t>(capacity_);
    xs_.assign(n, 0);
    params_.assign(n, 0);
    // Row i's value of column j lies at i * y_.size() + j: with three columns, row 2 and column 1
    // give index 7.
    ys_.assign(n * y_.size(), 0);
    runs_.assign(n, 0);
    return true;
}

void Plot::add(const TableRow& row) {
    if (count_ >= capacity_) return;
    const auto i = static_cast<std::size_t>(count_++);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    xs_[i] = row.holds(x_) ? row.get(x_) : nan;
    params_[i] = row.holds(param_) ? row.get(param_) : nan;
    for (std::size_t j = 0; j < y_.size(); ++j) ys_[i * y_.size() + j] = row.holds(y_[j]) ? row.get(y_[j]) : nan;
    runs_[i] = row.run;
}

bool Plot::draw(std::FILE* out) {
    // A local static is initialised once, so the release is registered at the first draw however
    // many charts follow.
    static const bool released_at_exit = std::atexit(release_plot_caches) == 0;
    (void)released_at_exit;
    Format format = Format::svg;
    format_of(setup_.path, format);

    // One panel per unit, in the order the units first come among the columns.
    const std::size_t ny = y_.size();
    std::vector<std::string> units;
    std::vector<int> panel_of(ny, 0);
    for (std::size_t j = 0; j < ny; ++j) {
        const std::string u = column_entry(setup_.y[j], setup_.sweep)->unit;
        const auto at = std::find(units.begin(), units.end(), u);
        // For a new unit, at is the end, so the index equals the place push_back fills next. It is
        // taken first because push_back may invalidate at. Units m, rad, m give panels 0, 1, 0.
        panel_of[j] = static_cast<int>(at - units.begin());
        if (at == units.end()) units.push_back(u);
    }
    const int npanels = std::max(1, static_cast<int>(units.size()));
    // Three panels give 480 + 2 * 180 = 840 points.
    const double page_h = PAGE_H + PANEL_H * (npanels - 1);

    cairo_surface_t* surface = nullptr;
    switch (format) {
    case Format::svg:
        surface = cairo_svg_surface_create_for_stream(write_to_file, out, PAGE_W, page_h);
        break;
    case Format::pdf:
        surface = cairo_pdf_surface_create_for_stream(write_to_file, out, PAGE_W, page_h);
        set_pdf_date(surface);
        break;
    case Format::png:
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(PAGE_W * PNG_SCALE),
                                             static_cast<int>(page_h * PNG_SCALE));
        break;
    }
    cairo_t* cr = cairo_create(surface);
    // From here on, coordinates are page points in every format.
    if (format == Format::png) cairo_scale(cr, PNG_SCALE, PNG_SCALE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, FONT_SIZE);

    const int runs = std::max(1, static_cast<int>(setup_.run_labels.size()));
    const bool several = runs > 1;

    // The panels: a curve per column and run, its legend naming the column, unit and run.
    std::vector<Panel> panels(static_cast<std::size_t>(npanels));
    // Without y columns there is still one panel but no unit, hence the second bound.
    for (int p = 0; p < npanels && p < static_cast<int>(units.size()); ++p) {
        std::string names;
        for (std::size_t j = 0; j < ny; ++j)
            if (panel_of[j] == p) names += (names.empty() ? "" : ", ") + setup_.y[j];
        panels[static_cast<std::size_t>(p)].ylabel = with_unit(names, units[static_cast<std::size_t>(p)].c_str());
    }
    // x itself an angle or a time: it going back (a new turn of tr) ends a stretch as well.
    const bool x_is_order = x_ == Col::t || x_ == Col::teta || x_ == Col::tr || x_ == Col::teta_deg;
    double legend_w = 0;
    for (std::size_t j = 0; j < ny; ++j) {
        for (int r = 0; r < runs; ++r) {
            const int s = static_cast<int>(j) * runs + r;
            PanelCurve c;
            c.x = xs_.data();
            // The curve starts at column j of the first row and steps a whole row at a time. The
            // arrays must not be resized before draw_panels returns.
            c.y = ys_.data() + j;
            c.y_stride = static_cast<long>(ny);
            c.count = count_;
            c.order = params_.data();
            c.runs = runs_.data();
            c.run = r + 1;
            c.x_is_order = x_is_order;
            c.label = with_unit(setup_.y[j], units[static_cast<std::size_t>(panel_of[j])].c_str());
            // With a single run, run_labels may be empty, so it is indexed only when there are
            // several.
            if (several) c.label += ", " + setup_.run_labels[static_cast<std::size_t>(r)];
            const Rgb& rgb = COLOURS[s % COLOUR_COUNT];
            c.pen = {rgb.r, rgb.g, rgb.b, (s + s / COLOUR_COUNT) % 4};
            // Measured with the font selected above, which must therefore be set before this loop.
            legend_w = std::max(legend_w, text_width(cr, c.label.c_str()));
            panels[static_cast<std::size_t>(panel_of[j])].curves.push_back(c);
        }
    }
    legend_w = std::min(legend_w + 44, PAGE_W / 3);

    PanelAxis axis;
    const HelpEntry* xe = column_entry(setup_.x, setup_.sweep);
    axis.label = with_unit(setup_.x, xe->unit);
    axis.crank_angle = x_ == Col::teta_deg;
    // units may be empty while npanels is 1, so that is tested before units[0].
    axis.equal_scales = npanels == 1 && std::string(xe->unit) == "m" && !units.empty() && units[0] == "m";
    axis.no_value = "no value was computed";
    axis.font = FONT_SIZE;
    // Leaves 40 points above for the title, 18 at each side and 12 below.
    draw_panels(cr, {18, 40, PAGE_W - 36, page_h - 40 - 12}, legend_w, axis, panels);

    // Selected again so that the title does not depend on the font draw_panels leaves behind.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, FONT_SIZE + 2);
    cairo_set_source_rgb(cr, 0, 0, 0);
    show_text(cr, PAGE_W / 2, 24, setup_.title.c_str(), 0.5);

    cairo_destroy(cr);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (format == Format::png) {
        status = cairo_surface_write_to_png_stream(surface, write_to_file, out);
    } else {
        // Finishing sends the rest of the document through write_to_file, so the status is read
        // only afterwards, or a late write error would be missed.
        cairo_surface_finish(surface);
        status = cairo_surface_status(surface);
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error_ = "cannot write '" + setup_.path + "': " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
