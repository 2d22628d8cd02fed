// Drawing a line chart with Cairo into an SVG, PDF or PNG stream.
#include "app/export/plot.h"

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
enum class Format { svg, pdf, png };

// Page size in points; the PNG is drawn at twice that in pixels, to print well.
constexpr double PAGE_W = 800;
constexpr double PAGE_H = 480;
constexpr double PNG_SCALE = 2;
constexpr double FONT_SIZE = 11;
constexpr double LINE_H = 16;  // legend rows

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
constexpr double AXIS_GREY = 0.25;
constexpr double GRID_GREY = 0.88;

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

std::string with_unit(const std::string& name, const char* unit) {
    return unit[0] == '\0' ? name : name + " (" + unit + ")";
}

cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
    auto* f = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, f) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The range of the finite values of v; false when there is none. Halves are compared so that
// the widest doubles do not overflow.
bool finite_range(const std::vector<double>& v, long count, long stride, long offset, double& lo, double& hi) {
    bool any = false;
    for (long i = 0; i < count; ++i) {
        const double x = v[static_cast<std::size_t>(i * stride + offset)];
        if (!std::isfinite(x)) continue;
        if (!any || x < lo) lo = x;
        if (!any || x > hi) hi = x;
        any = true;
    }
    return any;
}

// A range that is not empty and whose width is finite.
void open_range(double& lo, double& hi, double pad) {
    const double half = hi / 2 - lo / 2;
    const double mid = lo / 2 + hi / 2;
    double h = half * (1 + pad);
    if (!(h > 0)) h = std::fabs(mid) > 0 ? std::fabs(mid) * 0.1 : 1;
    h = std::min(h, std::numeric_limits<double>::max() / 4);
    lo = mid - h;
    hi = mid + h;
}

// A tick's label: as many decimals as the step needs, or the exponent form for the extremes.
void tick_label(double v, double step, char* buf, std::size_t size) {
    if (std::fabs(v) < step * 1e-9) v = 0;
    const int decimals = static_cast<int>(std::clamp(-std::floor(std::log10(step) + 1e-9), 0.0, 20.0));
    if (decimals <= 6 && std::fabs(v) < 1e7) {
        std::snprintf(buf, size, "%.*f", decimals, v);
    } else {
        std::snprintf(buf, size, "%.4g", v);
    }
}

double text_width(cairo_t* cr, const char* text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    return e.x_advance;
}

void show_text(cairo_t* cr, double x, double y, const char* text, double align) {
    cairo_move_to(cr, x - align * text_width(cr, text), y);
    cairo_show_text(cr, text);
}
}  // namespace

Ticks nice_ticks(double lo, double hi, int target) {
    Ticks t;
    const double span = hi / 2 - lo / 2;  // half the width, which cannot overflow
    if (!(span > 0) || !std::isfinite(span) || target < 1) return t;
    const double raw = span * 2 / target;
    const double mag = std::pow(10, std::floor(std::log10(raw)));
    const double f = raw / mag;
    t.step = (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * mag;
    t.first = std::ceil(lo / t.step) * t.step;
    const double n = std::floor((hi - t.first) / t.step + 1e-9) + 1;
    t.count = static_cast<int>(std::clamp(n, 0.0, 100.0));
    return t;
}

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
    static const bool released_at_exit = std::atexit(release_plot_caches) == 0;
    (void)released_at_exit;
    Format format = Format::svg;
    format_of(setup_.path, format);

    cairo_surface_t* surface = nullptr;
    switch (format) {
    case Format::svg:
        surface = cairo_svg_surface_create_for_stream(write_to_file, out, PAGE_W, PAGE_H);
        break;
    case Format::pdf:
        surface = cairo_pdf_surface_create_for_stream(write_to_file, out, PAGE_W, PAGE_H);
        break;
    case Format::png:
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(PAGE_W * PNG_SCALE),
                                             static_cast<int>(PAGE_H * PNG_SCALE));
        break;
    }
    cairo_t* cr = cairo_create(surface);
    if (format == Format::png) cairo_scale(cr, PNG_SCALE, PNG_SCALE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, FONT_SIZE);

    const std::size_t ny = y_.size();
    const int runs = std::max(1, static_cast<int>(setup_.run_labels.size()));
    const bool several = runs > 1;

    // The legend: one entry per curve, column by column, run by run.
    std::vector<std::string> legend;
    std::vector<std::string> units;
    for (std::size_t j = 0; j < ny; ++j) {
        const HelpEntry* e = column_entry(setup_.y[j], setup_.sweep);
        units.push_back(e->unit);
        for (int r = 0; r < runs; ++r) {
            std::string text = with_unit(setup_.y[j], e->unit);
            if (several) text += ", " + setup_.run_labels[static_cast<std::size_t>(r)];
            legend.push_back(text);
        }
    }
    double legend_w = 0;
    for (const auto& t : legend) legend_w = std::max(legend_w, text_width(cr, t.c_str()));
    legend_w = std::min(legend_w + 34, PAGE_W / 3);

    const double left = 78, top = 40, bottom = PAGE_H - 52;
    const double right = PAGE_W - 18 - legend_w;
    const double cw = right - left, ch = bottom - top;

    // Ranges and ticks.
    double xlo = 0, xhi = 1, ylo = 0, yhi = 1;
    const bool has_x = finite_range(xs_, count_, 1, 0, xlo, xhi);
    bool has_y = false;
    for (std::size_t j = 0; j < ny; ++j) {
        double lo = 0, hi = 0;
        if (!finite_range(ys_, count_, static_cast<long>(ny), static_cast<long>(j), lo, hi)) continue;
        ylo = has_y ? std::min(ylo, lo) : lo;
        yhi = has_y ? std::max(yhi, hi) : hi;
        has_y = true;
    }
    if (!has_x) xlo = 0, xhi = 1;
    if (!has_y) ylo = 0, yhi = 1;
    open_range(xlo, xhi, 0);
    open_range(ylo, yhi, 0.05);
    // Both axes lengths: one metre is as long across as up, the narrower range widened about
    // its middle.
    const HelpEntry* x_entry = column_entry(setup_.x, setup_.sweep);
    const bool lengths = std::string(x_entry->unit) == "m" && !units.empty() &&
                         std::all_of(units.begin(), units.end(), [](const std::string& u) { return u == "m"; });
    if (lengths) {
        const double per_x = (xhi / 2 - xlo / 2) / cw, per_y = (yhi / 2 - ylo / 2) / ch;
        if (per_x > per_y) {
            const double mid = ylo / 2 + yhi / 2, h = per_x * ch;
            ylo = mid - h;
            yhi = mid + h;
        } else {
            const double mid = xlo / 2 + xhi / 2, h = per_y * cw;
            xlo = mid - h;
            xhi = mid + h;
        }
    }
    const double xh = xhi / 2 - xlo / 2, yh = yhi / 2 - ylo / 2;
    auto px = [&](double x) { return left + (x / 2 - xlo / 2) / xh * cw; };
    auto py = [&](double y) { return bottom - (y / 2 - ylo / 2) / yh * ch; };
    const Ticks xt = nice_ticks(xlo, xhi, 8);
    const Ticks yt = nice_ticks(ylo, yhi, 6);

    // Grid and tick labels.
    cairo_set_line_width(cr, 0.6);
    char label[64];
    for (int i = 0; i < xt.count; ++i) {
        const double v = xt.first + i * xt.step;
        cairo_set_source_rgb(cr, GRID_GREY, GRID_GREY, GRID_GREY);
        cairo_move_to(cr, px(v), top);
        cairo_line_to(cr, px(v), bottom);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, AXIS_GREY, AXIS_GREY, AXIS_GREY);
        tick_label(v, xt.step, label, sizeof label);
        show_text(cr, px(v), bottom + 15, label, 0.5);
    }
    for (int i = 0; i < yt.count; ++i) {
        const double v = yt.first + i * yt.step;
        cairo_set_source_rgb(cr, GRID_GREY, GRID_GREY, GRID_GREY);
        cairo_move_to(cr, left, py(v));
        cairo_line_to(cr, right, py(v));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, AXIS_GREY, AXIS_GREY, AXIS_GREY);
        tick_label(v, yt.step, label, sizeof label);
        show_text(cr, left - 6, py(v) + 4, label, 1);
    }
    cairo_set_source_rgb(cr, AXIS_GREY, AXIS_GREY, AXIS_GREY);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, left, top, cw, ch);
    cairo_stroke(cr);

    // Axis labels and title.
    const HelpEntry* xe = column_entry(setup_.x, setup_.sweep);
    show_text(cr, left + cw / 2, PAGE_H - 16, with_unit(setup_.x, xe->unit).c_str(), 0.5);
    std::string names;
    for (std::size_t j = 0; j < ny; ++j) names += (j > 0 ? ", " : "") + setup_.y[j];
    const bool one_unit = std::all_of(units.begin(), units.end(), [&](const std::string& u) { return u == units[0]; });
    std::string ylabel = one_unit ? with_unit(names, units[0].c_str()) : names + " (units in the legend)";
    if (one_unit && ny > 3 && !units[0].empty()) ylabel = units[0];
    cairo_save(cr);
    cairo_translate(cr, 18, top + ch / 2);
    cairo_rotate(cr, -std::numbers::pi / 2);
    show_text(cr, 0, 0, ylabel.c_str(), 0.5);
    cairo_restore(cr);
    cairo_set_font_size(cr, FONT_SIZE + 2);
    cairo_set_source_rgb(cr, 0, 0, 0);
    show_text(cr, left + cw / 2, 24, setup_.title.c_str(), 0.5);
    cairo_set_font_size(cr, FONT_SIZE);
    if (!has_y) {
        cairo_set_source_rgb(cr, AXIS_GREY, AXIS_GREY, AXIS_GREY);
        show_text(cr, left + cw / 2, top + ch / 2, "no value was computed", 0.5);
    }

    // The curves, each one stroke: a move-to starts every stretch of values; a missing value, the
    // time or the crank angle going back (a reset) and a new run end it. A stretch of one point shows as a
    // dot through the round caps.
    cairo_save(cr);
    cairo_rectangle(cr, left - 2, top - 2, cw + 4, ch + 4);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double dash[] = {6, 3};
    // x itself an angle or a time: it going back (a new turn of tr) ends a stretch as well.
    const bool x_is_order = x_ == Col::t || x_ == Col::teta || x_ == Col::tr || x_ == Col::teta_deg;
    for (std::size_t j = 0; j < ny; ++j) {
        for (int r = 0; r < runs; ++r) {
            const int s = static_cast<int>(j) * runs + r;
            const Rgb& c = COLOURS[s % COLOUR_COUNT];
            cairo_set_source_rgb(cr, c.r, c.g, c.b);
            cairo_set_dash(cr, dash, s / COLOUR_COUNT % 2 == 1 ? 2 : 0, 0);
            bool open = false;
            double last = 0, last_x = 0;
            for (long i = 0; i < count_; ++i) {
                const auto k = static_cast<std::size_t>(i);
                const double x = xs_[k], y = ys_[k * ny + j];
                if (runs_[k] != r + 1 || !std::isfinite(x) || !std::isfinite(y)) {
                    open = false;
                    continue;
                }
                const double order = params_[k];
                if (open && (!(order >= last) || (x_is_order && x < last_x))) open = false;
                if (!open) {
                    cairo_move_to(cr, px(x), py(y));
                    open = true;
                }
                cairo_line_to(cr, px(x), py(y));
                last = order;
                last_x = x;
            }
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    cairo_set_dash(cr, nullptr, 0, 0);

    // Legend to the right of the chart, swatches filled so that each curve stays one stroke.
    const int fits = static_cast<int>((ch - 8) / LINE_H);
    const int total = static_cast<int>(legend.size());
    const int shown = total <= fits ? total : std::max(0, fits - 1);
    for (int i = 0; i < shown; ++i) {
        const double y = top + 8 + i * LINE_H;
        const Rgb& c = COLOURS[i % COLOUR_COUNT];
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_rectangle(cr, right + 12, y + 4, 18, i / COLOUR_COUNT % 2 == 1 ? 1.5 : 3);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        show_text(cr, right + 36, y + 9, legend[static_cast<std::size_t>(i)].c_str(), 0);
    }
    if (shown < total) {
        std::snprintf(label, sizeof label, "and %d more", total - shown);
        cairo_set_source_rgb(cr, AXIS_GREY, AXIS_GREY, AXIS_GREY);
        show_text(cr, right + 36, top + 8 + shown * LINE_H + 9, label, 0);
    }

    cairo_destroy(cr);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (format == Format::png) {
        status = cairo_surface_write_to_png_stream(surface, write_to_file, out);
    } else {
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
