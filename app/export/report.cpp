// Laying out the lab report page by page: each section's data and scheme, polygons, table,
// diagrams, and its coupler curve with the summary, the method and the command line.
#include "app/export/report.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/export/chart_panels.h"
#include "app/export/pdf_date.h"
#include "app/export/plot.h"
#include "app/export/report_polygons.h"
#include "app/export/report_scheme.h"
#include "app/export/report_table.h"
#include "app/export/summary.h"
#include "model/grashof.h"
#include "model/limite.h"

#ifndef PATRULATER_VERSION
// The fallback has to be a string literal, because draw joins it to the creator's name by placing
// the two literals side by side.
#define PATRULATER_VERSION "unknown"
#endif

namespace {
constexpr double DEG = std::numbers::pi / 180;
constexpr double BODY = 9.5;   // body text size, points
constexpr double LEAD = 13;    // its line spacing
constexpr double CONTENT_W = A4_W - 2 * MARGIN;
// Baseline of the running footer. The pages keep their content 14 to 20 points above it.
constexpr double FOOTER_Y = A4_H - 26;

// Cairo calls this with each piece of the PDF, the closure being the FILE that draw was given. A
// short write becomes a write error, which cairo keeps as the surface's status, where draw finds
// it at the end.
cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
    auto* f = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, f) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// "out/a.pdf" gives "a.pdf". A path without a slash, or one that ends in a slash, comes back
// whole, so the result is empty only for an empty path.
std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

// A word as a shell reads it back.
std::string shell_word(const std::string& w) {
    // An empty word counts as not plain, so that it comes out as '' and is not lost between two
    // spaces.
    bool plain = !w.empty();
    for (char c : w)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string("_./=,:+-%@").find(c) != std::string::npos))
            plain = false;
    if (plain) return w;
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    for (char c : w) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

const char* type_word(const PageCtx& ctx, LinkageType t) {
    switch (t) {
    case LinkageType::crank_rocker: return ctx.w(Word::crank_rocker);
    case LinkageType::rocker_crank: return ctx.w(Word::rocker_crank);
    case LinkageType::double_crank: return ctx.w(Word::double_crank);
    case LinkageType::double_rocker: return ctx.w(Word::double_rocker);
    case LinkageType::change_point: return ctx.w(Word::change_point);
    case LinkageType::triple_rocker: return ctx.w(Word::triple_rocker);
    case LinkageType::cannot_assemble: break;
    }
    return ctx.w(Word::cannot_assemble);
}

// Pages of one PDF with a running footer.
struct Pages {
    // The context is held by reference and must outlive this. The count runs on through all
    // sections of the report, while draw changes the label before each section's first page.
    cairo_t* cr;
    const PageCtx& ctx;
    int count = 0;
    std::string label;  // the section's, in the footer
    void start() {
        ++count;
        set_grey(cr, 1);
        cairo_paint(cr);
        set_grey(cr, 0);
    }
    // Closes the page begun by start. The footer's font stays set on the context afterwards, and
    // start resets only the grey, so text on the next page has to choose its font again.
    void end() {
        set_font(cr, Face::sans, 7.5);
        set_grey(cr, 0.35);
        text_at(cr, A4_W / 2, FOOTER_Y, ctx.fmt(ctx.w(Word::page), label.c_str(), count), 0.5);
        cairo_show_page(cr);
    }
};

// A heading at y, returns the y below it.
double heading(cairo_t* cr, double y, const std::string& text, double size = 13) {
    set_grey(cr, 0);
    set_font(cr, Face::bold, size);
    text_at(cr, MARGIN, y + size, text);
    return y + size + 10;
}

// Writes the data lines from y downwards and returns the y below the last one, from which
// page_data_scheme works out the room left for the scheme.
double data_block(const PageCtx& ctx, const ReportSection& s, double y) {
    cairo_t* cr = ctx.cr;
    const Linkage& g = s.run.linkage;
    auto line = [&](const std::string& text) {
        set_font(cr, Face::sans, BODY);
        y = text_block(cr, MARGIN, y, CONTENT_W, LEAD, text);
    };
    set_grey(cr, 0);
    line(ctx.fmt(ctx.w(Word::lengths_line), g.l1, g.l2, g.l3, g.d));
    // An exact comparison: the point is said to be B only when p equals l2 and q is 0. The
    // smallest difference gives the line with coordinates.
    if (std::fabs(g.p - g.l2) <= 0 && g.q == 0) {
        line(ctx.w(Word::coupler_point_b));
    } else {
        line(ctx.fmt(ctx.w(Word::coupler_point), g.p, g.q));
    }
    // The program's solver comes first: with it the branch field is not looked at.
    const char* branch = g.solver == Solver::program ? ctx.w(Word::branch_program)
                         : g.branch == Branch::open  ? ctx.w(Word::branch_open)
                                                     : ctx.w(Word::branch_crossed);
    line(ctx.fmt(ctx.w(Word::branch), branch));
    line(ctx.fmt(ctx.w(Word::crank_speed), s.w1, s.w1 > 0 ? ctx.w(Word::ccw) : ctx.w(Word::cw)));
    set_grey(cr, 0.3);
    set_font(cr, Face::sans, BODY - 1.5);
    y = text_block(cr, MARGIN, y, CONTENT_W, LEAD - 2, ctx.w(Word::numbering));
    y += 4;
    set_grey(cr, 0);
    const Grashof gr = grashof(g.l1, g.l2, g.l3, g.d);
    set_font(cr, Face::bold, BODY + 1);
    y = text_block(cr, MARGIN, y + 2, CONTENT_W, LEAD + 1,
                   ctx.fmt(ctx.w(Word::type), type_word(ctx, gr.type), gr.barker[0] ? gr.barker : "-"));
    if (gr.type == LinkageType::cannot_assemble) {
        // Sets the longest link against the sum of the other three: lengths 1, 1, 1 and 4 show 4
        // against 3, a loop that cannot close.
        line(ctx.fmt(ctx.w(Word::grashof_failed), gr.longest, gr.shortest + gr.other1 + gr.other2));
    } else {
        const double sl = gr.shortest + gr.longest, pq = gr.other1 + gr.other2;
        // The tolerance grows with the sum of all four lengths, so the sign shown does not depend
        // on the scale of the linkage. Lengths 1, 2, 3 and 4 give 1 + 4 against 2 + 3, shown as
        // "=".
        const double tol = LENGTH_TOL * (sl + pq);
        const char* rel = std::fabs(sl - pq) <= tol ? "=" : sl < pq ? "<" : ">";
        line(ctx.fmt(ctx.w(Word::grashof), gr.shortest, gr.longest, sl, rel, gr.other1, gr.other2, pq));
    }
    // The links that turn fully.
    std::string turning;
    const Word names[3] = {Word::crank, Word::coupler, Word::rocker};
    const bool turns[3] = {gr.crank_turns, gr.coupler_turns, gr.rocker_turns};
    for (int i = 0; i < 3; ++i)
        if (turns[i]) turning += (turning.empty() ? "" : ", ") + std::string(ctx.w(names[i]));
    if (turning.empty()) turning = ctx.w(Word::turning_none);
    if (gr.type == LinkageType::change_point) turning += ctx.w(Word::turning_change);
    line(ctx.fmt(ctx.w(Word::turning), turning.c_str()));
    const CrankRange r = crank_range(g);
    RockerLimit lim[8];
    // A crank that never moves through a range, or has a single pose, has no rocker limits to look
    // for. The count is then 0, and time_ratio is told that no entry of lim is filled.
    const int count = r.kind == CrankRange::never || r.kind == CrankRange::single_pose ? 0 : rocker_limits(g, lim, 8);
    const TimeRatio q = time_ratio(gr.type, r, lim, count);
    // Only the defined case has numbers to show, its two angles turned from radians into degrees.
    // Each other case prints the reason why there is no ratio.
    switch (q.kind) {
    case TimeRatio::defined:
        line(ctx.fmt(ctx.w(Word::time_ratio), q.q, q.slow / DEG, q.fast / DEG));
        break;
    case TimeRatio::change_point: line(ctx.w(Word::time_ratio_none_cp)); break;
    case TimeRatio::crank_stops: line(ctx.w(Word::time_ratio_none_crank)); break;
    case TimeRatio::no_two_limits: line(ctx.w(Word::time_ratio_none_limits)); break;
    }
    return y;
}

// The section's name in the report's language: "N = 1.5", or its lengths and branch.
std::string section_label(const PageCtx& ctx, const ReportSection& s) {
    const Linkage& g = s.run.linkage;
    if (g.solver == Solver::program) return s.run.label;
    const bool open = g.branch == Branch::open;
    std::string branch = ctx.w(open ? Word::branch_open : Word::branch_crossed);
    // Keeps the first word of the branch's text, so that the label stays short. Without a space,
    // find gives npos and substr keeps the whole text.
    branch = branch.substr(0, branch.find(' '));
    return ctx.fmt(ctx.w(Word::label_lengths), g.l1, g.l2, g.l3, g.d, branch.c_str());
}

void page_data_scheme(Pages& pg, const ReportSection& s) {
    const PageCtx& ctx = pg.ctx;
    cairo_t* cr = pg.cr;
    pg.start();
    set_grey(cr, 0);
    set_font(cr, Face::bold, 16);
    text_at(cr, MARGIN, MARGIN + 10, ctx.w(Word::title));
    set_font(cr, Face::sans, 12);
    text_at(cr, MARGIN, MARGIN + 28, ctx.fmt(ctx.w(Word::section), section_label(ctx, s).c_str()));
    double y = data_block(ctx, s, MARGIN + 50);
    y = heading(cr, y + 6, ctx.w(Word::scheme), 12);
    // The notes under the scheme: what is drawn, and the centres left out.
    std::string shown;
    // The positions are indices into the section's table. The note numbers them from 1 with their
    // crank angles, as in "1: 30, 2: 120".
    const std::vector<int> pos = scheme_positions(s);
    for (std::size_t k = 0; k < pos.size(); ++k)
        shown += (k == 0 ? "" : ", ") + std::to_string(k + 1) + ": " +
                 ctx.num(s.table[static_cast<std::size_t>(pos[k])].get(Col::teta_deg));
    // Room for four note lines of 11 points and 6 more, 50 points in all. It is set aside before
    // drawing because draw_scheme needs its box first and gives the notes only afterwards.
    const double notes_h = 4 * (LEAD - 2) + 6;
    const Box box{MARGIN, y, CONTENT_W, FOOTER_Y - 14 - notes_h - y};
    std::vector<std::string> notes;
    draw_scheme(ctx, s, box, notes);
    set_font(cr, Face::sans, BODY - 1.5);
    set_grey(cr, 0);
    double ny = box.y + box.h + 10;
    ny = text_block(cr, MARGIN, ny, CONTENT_W, LEAD - 2,
                    ctx.fmt(ctx.w(Word::scheme_note), shown.c_str(), ctx.num(s.at_deg).c_str()));
    for (const std::string& n : notes) ny = text_block(cr, MARGIN, ny, CONTENT_W, LEAD - 2, n);
    pg.end();
}

void page_polygons(Pages& pg, const ReportSection& s) {
    pg.start();
    draw_polygons(pg.ctx, s, {MARGIN, MARGIN, CONTENT_W, FOOTER_Y - 20 - MARGIN});
    pg.end();
}

// Draws the table over as many pages as it takes, each going on from the row where draw_table
// stopped. The test comes after the page, so an empty table still gets one page with its heading.
void pages_table(Pages& pg, const ReportSection& s, double table_step) {
    const PageCtx& ctx = pg.ctx;
    int next = 0;
    bool first = true;
    do {
        pg.start();
        double y = heading(pg.cr, MARGIN, ctx.fmt(ctx.w(first ? Word::table : Word::table_more),
                                                 ctx.num(table_step).c_str()));
        set_font(pg.cr, Face::sans, BODY - 1.5);
        set_grey(pg.cr, 0.25);
        y = text_block(pg.cr, MARGIN, y, CONTENT_W, LEAD - 2, ctx.w(Word::table_note)) + 6;
        const int at = draw_table(ctx, s, next, {MARGIN, y, CONTENT_W, FOOTER_Y - 20 - y});
        // A page always takes at least one row.
        next = std::max(at, next + 1);
        first = false;
        pg.end();
    } while (next < static_cast<int>(s.table.size()));
}

// The diagrams' curves read from the section's rows.
PanelCurve curve_of(const ReportSection& s, const std::string& label, int pen, double jump) {
    // Leaves x and y for the caller to set; they must point at as many values as the section has
    // rows.
    PanelCurve c;
    c.count = static_cast<long>(s.rows.size());
    c.label = label;
    c.pen = curve_pen(pen);
    c.jump = jump;
    return c;
}

struct Series {
    std::vector<double> x, y;
};

void page_diagrams(Pages& pg, const ReportSection& s) {
    const PageCtx& ctx = pg.ctx;
    pg.start();
    const double y = heading(pg.cr, MARGIN, ctx.w(Word::diagrams));
    // Each curve's values in arrays of its own, NaN where the row lacks it.
    struct Spec {
        // Index into panels, titles and units alike, so the order of those three lists and the
        // numbers in specs must change together.
        int panel;
        Q q;
        const char* name;
        double jump;
    };
    const Spec specs[] = {
        {0, Q::teta2_deg, "teta2", 180}, {0, Q::teta3_deg, "teta3", 180}, {1, Q::w2s, "w2s", 0},
        {1, Q::w3s, "w3s", 0},           {2, Q::e2, "e2", 0},             {2, Q::e3, "e3", 0},
        {3, Q::mu_deg, "mu", 0},         {4, Q::vA, "vA", 0},             {4, Q::vB, "vB", 0},
        {4, Q::vC, "|vC|", 0},           {5, Q::aA, "|aA|", 0},           {5, Q::aB, "|aB|", 0},
        {5, Q::aC, "|aC|", 0},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> xs;
    // One entry per spec, made at its final size: the curves keep pointers into these arrays, so
    // neither data nor xs may grow between setting the pointers and draw_panels.
    std::vector<Series> data(std::size(specs));
    for (const ReportRow& r : s.rows) xs.push_back(r.teta_deg);
    // A missing value still takes a place as NaN. Leaving it out would shift the later values
    // against the crank angles in xs, which all curves share.
    for (std::size_t i = 0; i < std::size(specs); ++i)
        for (const ReportRow& r : s.rows) data[i].y.push_back(r.holds(specs[i].q) ? r.get(specs[i].q) : nan);
    const Word titles[6] = {Word::angles, Word::angular_velocities, Word::angular_accelerations,
                            Word::transmission_angle, Word::speeds, Word::accelerations};
    const char* units[6] = {"deg", "rad/s", "rad/s^2", "deg", "m/s", "m/s^2"};
    std::vector<Panel> panels(6);
    for (int p = 0; p < 6; ++p) panels[static_cast<std::size_t>(p)].ylabel = std::string(ctx.w(titles[p])) + " (" + units[p] + ")";
    // The transmission angle keeps the scale 0 to 180 whatever its values, so that sections can be
    // compared. The guides at 40 and 140 lie equally far from 90.
    panels[3].fixed = true;
    panels[3].lo = 0;
    panels[3].hi = 180;
    panels[3].guides = {40, 140};
    int in_panel[6] = {};
    for (std::size_t i = 0; i < std::size(specs); ++i) {
        // The pen is the curve's rank within its own panel: w2s takes pen 0 and w3s pen 1, and the
        // next panel begins at 0 again.
        PanelCurve c = curve_of(s, specs[i].name, in_panel[specs[i].panel]++, specs[i].jump);
        c.x = xs.data();
        c.y = data[i].y.data();
        panels[static_cast<std::size_t>(specs[i].panel)].curves.push_back(c);
    }
    PanelAxis axis;
    axis.label = ctx.w(Word::crank_angle);
    axis.crank_angle = true;
    axis.no_value = ctx.w(Word::no_value);
    axis.font = 8;
    draw_panels(pg.cr, {MARGIN, y, CONTENT_W, FOOTER_Y - 16 - y}, 62, axis, panels);
    pg.end();
}

// The last pages of a section: the coupler curve, then the summary, the method, the version and
// the command line, flowing onto a further page when they do not fit.
void page_closing(Pages& pg, const ReportSection& s, const ReportSetup& setup) {
    const PageCtx& ctx = pg.ctx;
    cairo_t* cr = pg.cr;
    pg.start();
    double y = heading(cr, MARGIN, ctx.w(Word::coupler_curve_title));
    std::vector<double> cx, cy;
    for (const ReportRow& r : s.rows) {
        cx.push_back(r.holds(Q::Cx) ? r.get(Q::Cx) : std::numeric_limits<double>::quiet_NaN());
        cy.push_back(r.holds(Q::Cy) ? r.get(Q::Cy) : std::numeric_limits<double>::quiet_NaN());
    }
    // The pivots as two one-point curves: dots at P1 and P2 through the round caps.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // P1 is the origin and P2 lies at (d, 0). The NaN between them breaks the curve, so that no
    // line joins the pivots.
    const double px[3] = {0, nan, s.run.linkage.d}, py[3] = {0, nan, 0};
    Panel p;
    p.ylabel = "Cy (m)";
    PanelCurve c;
    c.x = cx.data();
    c.y = cy.data();
    c.count = static_cast<long>(cx.size());
    c.label = "C";
    c.pen = curve_pen(0);
    p.curves.push_back(c);
    PanelCurve piv;
    piv.x = px;
    piv.y = py;
    piv.count = 3;
    piv.label = "P1, P2";
    piv.pen = {0, 0, 0, 0};
    p.curves.push_back(piv);
    PanelAxis axis;
    axis.label = "Cx (m)";
    // Both axes take the same scale, without which the coupler curve would be drawn distorted.
    axis.equal_scales = true;
    axis.no_value = ctx.w(Word::no_value);
    axis.font = 8;
    const double h = 300;
    draw_panels(cr, {MARGIN, y, CONTENT_W, h}, 62, axis, {p});
    y += h + 16;

    // Begins a new page when need points do not fit above the footer, moving y back to the top.
    // The page change leaves the footer's font set, so the font of the text that follows is chosen
    // after this call, not before.
    auto room = [&](double need) {
        if (y + need <= FOOTER_Y - 16) return;
        pg.end();
        pg.start();
        y = MARGIN;
    };
    room(40);
    y = heading(cr, y, ctx.w(Word::summary), 12);
    set_grey(cr, 0);
    const std::string summary = linkage_summary(s.run, s.w1);
    set_font(cr, Face::mono, 6.9);
    std::size_t at = 0;
    // Draws the summary line by line and asks for room for each, so a long one flows over pages.
    // An empty line inside still moves y on, while a newline at the very end adds nothing:
    // "a\nb\n" gives two lines.
    while (at < summary.size()) {
        std::size_t end = summary.find('\n', at);
        if (end == std::string::npos) end = summary.size();
        room(9);
        set_font(cr, Face::mono, 6.9);
        set_grey(cr, 0);
        text_at(cr, MARGIN, y + 7, summary.substr(at, end - at));
        y += 8.6;
        at = end + 1;
    }
    y += 10;
    // Asks for more than the heading's own height, so that the heading does not stay alone at the
    // foot of a page.
    room(70);
    y = heading(cr, y, ctx.w(Word::method), 12);
    set_font(cr, Face::sans, BODY - 0.5);
    set_grey(cr, 0);
    y = text_block(cr, MARGIN, y + 2, CONTENT_W, LEAD - 1, ctx.w(Word::method_text)) + 8;
    room(50);
    set_font(cr, Face::sans, BODY - 1);
    y = text_block(cr, MARGIN, y, CONTENT_W, LEAD - 2, ctx.fmt(ctx.w(Word::version), PATRULATER_VERSION));
    set_font(cr, Face::sans, BODY - 1);
    y = text_block(cr, MARGIN, y, CONTENT_W, LEAD - 2, ctx.w(Word::command));
    set_font(cr, Face::mono, BODY - 1.5);
    // Indented by 10 points and narrowed by as much, so that the right margin stays the same.
    y = text_block(cr, MARGIN + 10, y, CONTENT_W - 10, LEAD - 2, report_command_line(setup.args));
    pg.end();
}
}  // namespace

// Reduces a full table row to the quantities the diagrams and the coupler curve read. Vectors of
// velocity and acceleration become magnitudes, while the coordinates of the points are kept.
ReportRow report_row(const TableRow& row) {
    ReportRow r;
    r.teta_deg = row.get(Col::teta_deg);
    // A quantity that the row lacks is stored as 0, which looks like a real value, so readers must
    // ask holds before get.
    auto put = [&](Q q, bool has, double v) {
        r.has[static_cast<int>(q)] = has;
        r.v[static_cast<int>(q)] = has ? v : 0;
    };
    auto same = [&](Q q, Col c) { put(q, row.holds(c), row.get(c)); };
    // A magnitude needs both components: 3 and 4 give 5, but with either one missing the quantity
    // counts as missing.
    auto magnitude = [&](Q q, Col x, Col y) {
        put(q, row.holds(x) && row.holds(y), std::hypot(row.get(x), row.get(y)));
    };
    same(Q::teta2_deg, Col::teta2_deg);
    same(Q::teta3_deg, Col::teta3_deg);
    same(Q::mu_deg, Col::mu_deg);
    same(Q::w2s, Col::w2s);
    same(Q::w3s, Col::w3s);
    same(Q::e2, Col::e2);
    same(Q::e3, Col::e3);
    same(Q::vA, Col::vA);
    same(Q::vB, Col::vB);
    magnitude(Q::vC, Col::vCx, Col::vCy);
    magnitude(Q::aA, Col::aAx, Col::aAy);
    magnitude(Q::aB, Col::aBx, Col::aBy);
    magnitude(Q::aC, Col::aCx, Col::aCy);
    same(Q::Ax, Col::Ax);
    same(Q::Ay, Col::Ay);
    same(Q::Bx, Col::Bx);
    same(Q::By, Col::By);
    same(Q::Cx, Col::Cx);
    same(Q::Cy, Col::Cy);
    return r;
}

ReportSetup report_setup(const ExportOptions& o, const std::vector<AnalysisRun>& runs) {
    ReportSetup s;
    s.path = o.report_path;
    s.runs = runs;
    s.step = o.sweep;
    s.table_step = o.report_step;
    s.at_given = o.report_at_given;
    s.at = o.report_at;
    s.w1 = o.w1;
    s.digits = o.digits;
    s.lang = o.lang;
    s.args = o.args;
    return s;
}

// Rebuilds the command from the arguments, which do not include the program's name. Files are cut
// to their last part in both spellings: "--csv=out/a.csv" becomes "--csv=a.csv", and "--csv
// out/a.csv" becomes "--csv a.csv". Directories given to these options therefore do not reach the
// PDF.
std::string report_command_line(const std::vector<std::string>& args) {
    static const char* const FILE_OPTIONS[] = {"--report", "--csv", "--plot", "--png", "--gif", "--rows"};
    auto is_file_option = [](const std::string& a) {
        for (const char* f : FILE_OPTIONS)
            if (a == f) return true;
        return false;
    };
    std::string line = "patrulater-export";
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        const std::size_t eq = a.find('=');
        // rfind with position 0 can match only at the start, so this tests for a leading "--". The
        // name before "=" must then equal a listed option exactly.
        if (a.rfind("--", 0) == 0 && eq != std::string::npos && is_file_option(a.substr(0, eq))) {
            a = a.substr(0, eq + 1) + base_name(a.substr(eq + 1));
        } else if (i > 0 && is_file_option(args[i - 1]) && args[i - 1].find('=') == std::string::npos) {
            a = base_name(a);
        }
        line += " " + shell_word(a);
    }
    return line;
}

// Must come before add and draw. It drops the sections of an earlier report and makes one per run,
// in the order of the runs.
void Report::begin(const ReportSetup& setup, long rows_per_run) {
    setup_ = setup;
    error_.clear();
    capacity_ = std::max(rows_per_run, 0L);
    // How many sweep rows lie between two table rows: a table step of 10 with a sweep step of 0.5
    // gives 20. It is at least 1, so a table step finer than the sweep takes every row, and add
    // can divide by it.
    every_ = std::max(1L, std::lround(setup.table_step / setup.step));
    sections_.assign(setup.runs.size(), ReportSection{});
    for (std::size_t i = 0; i < setup.runs.size(); ++i) {
        ReportSection& s = sections_[i];
        s.run = setup.runs[i];
        s.w1 = setup.w1;
        s.rows.reserve(static_cast<std::size_t>(capacity_));
        // One more than the quotient, because the first row is always taken: 721 rows at every
        // 20th give rows 0, 20 and so on to 720, which is 36 + 1 = 37.
        s.table.reserve(static_cast<std::size_t>(capacity_ / every_ + 1));
    }
}

// Run numbers start at 1, and a row of an unknown run is ignored. Each section counts its own
// rows, so the rows of different runs may arrive interleaved, but those of one run must come in
// sweep order.
void Report::add(const TableRow& row) {
    if (row.run < 1 || row.run > static_cast<int>(sections_.size())) return;
    ReportSection& s = sections_[static_cast<std::size_t>(row.run - 1)];
    if (static_cast<long>(s.rows.size()) >= capacity_) return;
    // Tested before the row is stored, while the size is still this row's index. After the push
    // below, the table would miss the first row.
    if (static_cast<long>(s.rows.size()) % every_ == 0) s.table.push_back(row);
    s.rows.push_back(report_row(row));
}

// Settles the one position each section is drawn at, before any page needs it.
void Report::finish_sections() {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        ReportSection& s = sections_[i];
        if (setup_.at_given) {
            s.at_deg = setup_.at;
            // The angle asked for need not be one of the sweep, so its row is computed afresh.
            // Whether it holds a transmission angle decides if the position counts as found.
            sweep_row(s.run.linkage, s.run.n, setup_.at, setup_.w1, static_cast<int>(i) + 1, s.at);
            s.at_found = s.at.holds(Col::mu_deg);
            continue;
        }
        s.at_found = false;
        // Without an angle given, the first table row that holds a transmission angle is taken.
        for (const TableRow& r : s.table)
            if (r.holds(Col::mu_deg)) {
                s.at = r;
                s.at_found = true;
                break;
            }
        // With no such row the first one still supplies the angle to show, while at_found stays
        // false.
        if (!s.at_found && !s.table.empty()) s.at = s.table[0];
        s.at_deg = s.at.get(Col::teta_deg);
    }
}

bool Report::draw(std::FILE* out) {
    // A static's initializer runs once, so the release of the plot caches is registered a single
    // time however many reports are drawn.
    static const bool released_at_exit = std::atexit(release_plot_caches) == 0;
    (void)released_at_exit;
    finish_sections();
    // The PDF goes out through write_to_file while it is made. The FILE stays the caller's: it is
    // neither flushed nor closed here.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write_to_file, out, A4_W, A4_H);
    set_pdf_date(surface);
    PageCtx ctx;
    ctx.lang = setup_.lang;
    ctx.digits = setup_.digits;
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, ctx.w(Word::title));
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "patrulater-export " PATRULATER_VERSION);
    cairo_t* cr = cairo_create(surface);
    ctx.cr = cr;
    // pg refers to ctx, so ctx must have its cairo context by the time the first page starts.
    Pages pg{cr, ctx, 0, ""};
    for (const ReportSection& s : sections_) {
        pg.label = section_label(ctx, s);
        page_data_scheme(pg, s);
        page_polygons(pg, s);
        pages_table(pg, s, setup_.table_step);
        page_diagrams(pg, s);
        page_closing(pg, s, setup_);
    }
    pages_ = pg.count;
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF through write_to_file, so the status is read only after
    // it; read earlier, it would miss a failure in these last writes. It must also be read before
    // the surface is destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error_ = "cannot write '" + setup_.path + "': " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
