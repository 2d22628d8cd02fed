// Tests of the charts as files: the SVG parses as XML and holds each curve as one stroked path
// with one move-to per stretch of values (gaps where a value is missing or x goes back), several
// runs overlaid in colours of their own with a legend naming N and units, and PDF and PNG files
// that poppler and libpng open; the limit on the points a chart holds.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/export/options.h"
#include "app/export/plot.h"
#include "export_test_util.h"

using namespace export_test;

namespace {
struct SvgPath {
    std::string style, d;
};

// Every <path> of an SVG file as xmllint reads it; fails the test when it does not parse.
std::vector<SvgPath> svg_paths(const std::string& file) {
    std::vector<SvgPath> paths;
    std::string out, err;
    EXPECT_EQ(run_command("xmllint --noout " + sh_quote(file), &out, &err), 0) << "not XML: " << err;
    EXPECT_EQ(run_command("xmllint --xpath '//*[local-name()=\"path\"]' " + sh_quote(file), &out, &err), 0) << err;
    std::size_t at = 0;
    while ((at = out.find("<path", at)) != std::string::npos) {
        const std::size_t end = out.find('>', at);
        const std::string tag = out.substr(at, end - at);
        auto attr = [&](const char* name) {
            const std::size_t a = tag.find(std::string(" ") + name + "=\"");
            if (a == std::string::npos) return std::string();
            const std::size_t b = a + std::string(name).size() + 3;
            return tag.substr(b, tag.find('"', b) - b);
        };
        paths.push_back({attr("style"), attr("d")});
        at = end;
    }
    return paths;
}

// The stroke colour of a path that draws a curve: stroked, not filled, in a colour that is not
// a grey (the axes, the grid and the glyphs are grey, black or filled). "" for other paths.
std::string curve_colour(const SvgPath& p) {
    if (p.style.find("fill:none") == std::string::npos) return "";
    const std::size_t at = p.style.find("stroke:rgb(");
    if (at == std::string::npos) return "";
    const std::string rgb = p.style.substr(at + 11, p.style.find(')', at) - at - 11);
    double r = 0, g = 0, b = 0;
    if (std::sscanf(rgb.c_str(), "%lf%%,%lf%%,%lf%%", &r, &g, &b) != 3) return "";
    return r == g && g == b ? "" : rgb;
}

// The subpaths of a curve's path data: the x of every point, one list per move-to.
std::vector<std::vector<double>> subpaths(const std::string& d) {
    std::vector<std::vector<double>> out;
    std::istringstream in(d);
    std::string op;
    while (in >> op) {
        double x = 0, y = 0;
        EXPECT_TRUE(op == "M" || op == "L") << "unexpected path command " << op;
        in >> x >> y;
        if (op == "M") out.emplace_back();
        if (!out.empty()) out.back().push_back(x);
    }
    return out;
}

// Stretches of a CSV column against x: rows where both hold a value, x never going back, the
// run unchanged.
int stretches(const std::vector<std::string>& csv, const char* x, const char* y) {
    const auto header = split_csv(csv[0]);
    std::map<std::string, std::size_t> col;
    for (std::size_t i = 0; i < header.size(); ++i) col[header[i]] = i;
    int count = 0;
    bool open = false;
    double last_x = 0;
    std::string last_run;
    for (std::size_t i = 1; i < csv.size(); ++i) {
        const auto cells = split_csv(csv[i]);
        const std::string& xs = cells[col.at(x)];
        const std::string& ys = cells[col.at(y)];
        const std::string& run = cells[col.at("run")];
        if (xs.empty() || ys.empty() || run != last_run) open = false;
        last_run = run;
        if (xs.empty() || ys.empty()) continue;
        const double xv = std::strtod(xs.c_str(), nullptr);
        if (open && xv < last_x) open = false;
        if (!open) ++count;
        open = true;
        last_x = xv;
    }
    return count;
}

std::string tool_run(const std::string& args) {
    std::string out, err;
    EXPECT_EQ(run_command(sh_quote(tool()) + " " + args, &out, &err), 0) << args << ": " << err;
    return err;
}
}  // namespace

TEST(Plot, EachCurveIsOnePathWithAMoveToPerStretch) {
    ScratchDir dir;
    // N = 5 closes over part of each turn: against tr every turn starts again at the left.
    const std::string svg = dir.file("a.svg"), csv = dir.file("a.csv");
    tool_run("--N 5 --frames 3000 --keys '2000:r' --csv " + sh_quote(csv) + " --plot " + sh_quote(svg) +
             " --plot-x tr --plot-y mu,w3s,teta3");
    const auto rows = lines(read_file(csv));
    std::vector<std::string> colours;
    std::vector<std::vector<std::vector<double>>> curves;
    for (const auto& p : svg_paths(svg)) {
        const std::string c = curve_colour(p);
        if (c.empty()) continue;
        colours.push_back(c);
        curves.push_back(subpaths(p.d));
    }
    ASSERT_EQ(curves.size(), 3u) << "expected one path per curve";
    EXPECT_EQ(std::set<std::string>(colours.begin(), colours.end()).size(), 3u) << "expected three colours";
    const char* names[] = {"mu", "w3s", "teta3"};
    for (std::size_t i = 0; i < 3; ++i) {
        const int want = stretches(rows, "tr", names[i]);
        EXPECT_GT(want, 3) << names[i];
        EXPECT_EQ(static_cast<int>(curves[i].size()), want) << names[i] << ": move-tos against stretches of the CSV";
        // Within a stretch the line never goes back across the chart.
        for (const auto& sub : curves[i])
            for (std::size_t k = 1; k < sub.size(); ++k) ASSERT_GE(sub[k], sub[k - 1]) << names[i];
    }
}

TEST(Plot, SeveralRunsOverlaidWithALegendOfNAndUnits) {
    ScratchDir dir;
    const std::string args = "--N 1 --N 2 --N 5 --sweep 2 --plot-y w3s,mu --plot ";
    tool_run(args + sh_quote(dir.file("s.svg")));
    tool_run(args + sh_quote(dir.file("s.pdf")));
    std::set<std::string> colours;
    int curves = 0;
    for (const auto& p : svg_paths(dir.file("s.svg"))) {
        const std::string c = curve_colour(p);
        if (c.empty()) continue;
        ++curves;
        colours.insert(c);
        EXPECT_EQ(subpaths(p.d).size(), 1u) << "each run closes over one stretch of the sweep";
    }
    EXPECT_EQ(curves, 6);
    EXPECT_EQ(colours.size(), 6u);

    // The PDF keeps its text: the title, the axis labels with units, a legend entry per curve.
    std::string text, err;
    ASSERT_EQ(run_command("pdftotext " + sh_quote(dir.file("s.pdf")) + " -", &text, &err), 0) << err;
    std::string flat;
    for (char c : text) flat += c == '\n' ? ' ' : c;
    for (const char* want : {"Crank-angle sweep every 2 deg at w1 = 1 rad/s", "teta_deg (deg)",
                             "w3s (rad/s), N = 1", "w3s (rad/s), N = 2",
                             "w3s (rad/s), N = 5", "mu (rad), N = 1", "mu (rad), N = 5"})
        EXPECT_NE(flat.find(want), std::string::npos) << "expected '" << want << "' in the PDF's text: " << flat;
}

TEST(Plot, PdfAndPngOpen) {
    ScratchDir dir;
    tool_run("--N 1.5 --sweep 1 --plot-y w3s,w2s --plot " + sh_quote(dir.file("w.pdf")));
    tool_run("--N 1.5 --sweep 1 --plot-y w3s,w2s --plot " + sh_quote(dir.file("w.PNG")));
    std::string out, err;
    ASSERT_EQ(run_command("pdftoppm -r 40 -png " + sh_quote(dir.file("w.pdf")) + " " + sh_quote(dir.file("page")), &out, &err), 0)
        << err;
    EXPECT_TRUE(exists(dir.file("page-1.png")));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, dir.file("w.PNG").c_str()), 0) << image.message;
    EXPECT_EQ(image.width, 1600u);
    EXPECT_EQ(image.height, 960u);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr), 0) << image.message;
    // The two curves in colours of their own, the rest white and greys.
    std::set<long> colours;
    long coloured = 0;
    for (std::size_t i = 0; i + 2 < px.size(); i += 3) {
        const int r = px[i], g = px[i + 1], b = px[i + 2];
        if (std::abs(r - g) < 40 && std::abs(g - b) < 40) continue;
        ++coloured;
        colours.insert(r / 64 * 16 + g / 64 * 4 + b / 64);
    }
    EXPECT_GT(coloured, 2000);
    EXPECT_GE(colours.size(), 2u);
}

TEST(Plot, NiceTicks) {
    struct Case {
        double lo, hi;
        double step, first;
        int count;
    };
    const Case cases[] = {{0, 359, 50, 0, 8},        {-10.7, 0.9, 2, -10, 6},  {0, 1, 0.2, 0, 6},
                          {0.141, 0.143, 0.0002, 0.141, 11}, {-1e300, 1e300, 2e299, -1e300, 11}};
    for (const Case& c : cases) {
        const Ticks t = nice_ticks(c.lo, c.hi, 6);
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.lo << " " << c.hi;
        EXPECT_DOUBLE_EQ(t.first, c.first) << c.lo << " " << c.hi;
        EXPECT_EQ(t.count, c.count) << c.lo << " " << c.hi;
    }
}

// The chart's limit counts every point drawn: the rows of every run times the y columns, so
// that sixteen curves of a long run are refused as one curve of sixteen times the rows is.
TEST(Plot, TheLimitCountsEveryPointDrawn) {
    const std::string sixteen = "w1,vA,w2,vB,w3,teta3,tetamin,tetamax,zoom,N,w2s,w3s,e1,e2,e3,mu";
    struct Case {
        std::string args;
        bool accepted;
    };
    const Case cases[] = {
        {"--frames 1000000", true},
        {"--frames 1000000 --plot-y w2s,w3s", true},
        {"--frames 1000000 --plot-y w2s,w3s,mu", false},
        {"--frames 125000 --plot-y " + sixteen, true},
        {"--frames 125001 --plot-y " + sixteen, false},
        {"--N 1 --N 2 --frames 62500 --plot-y " + sixteen, true},
        {"--N 1 --N 2 --frames 62501 --plot-y " + sixteen, false},
        {"--sweep 0.001 --plot-y w2s,w3s,mu,e3,vB", true},      // 360000 rows
        {"--sweep 0.001 --plot-y w2s,w3s,mu,e3,vB,w1", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"patrulater-export", "--plot", "a.svg"};
        std::istringstream in(c.args);
        for (std::string w; in >> w;) words.push_back(w);
        std::vector<const char*> argv;
        for (const auto& w : words) argv.push_back(w.c_str());
        ExportOptions o;
        std::string message;
        const ParseResult r = parse_options(static_cast<int>(argv.size()), argv.data(), o, message);
        EXPECT_EQ(r == ParseResult::run, c.accepted) << c.args << ": " << message;
        if (!c.accepted) {
            EXPECT_EQ(message, "a chart holds at most 2000000 points over all its runs and y columns: ask for fewer "
                               "frames, rows, runs or columns")
                << c.args;
        }
    }
    // The chart itself holds to the same count, whoever calls it.
    ChartSetup setup;
    setup.path = "a.svg";
    setup.x = "t";
    std::istringstream in(sixteen);
    for (std::string y; std::getline(in, y, ',');) setup.y.push_back(y);
    Plot plot;
    EXPECT_FALSE(plot.begin(setup, 125001));
    EXPECT_EQ(plot.error(), "cannot draw 'a.svg': a chart holds at most 2000000 points");
    EXPECT_TRUE(plot.begin(setup, 125000)) << plot.error();
}

TEST(Plot, UnitsInStackedPanelsOnACrankAngleAxisFrom0To360) {
    ScratchDir dir;
    const std::string pdf = dir.file("p.pdf");
    tool_run("--N 1.5 --sweep 1 --plot-y teta2_deg,w3s,e3,mu_deg --plot-title 'Lab chart' --plot " + sh_quote(pdf));
    std::string text, err;
    ASSERT_EQ(run_command("pdftotext -layout " + sh_quote(pdf) + " -", &text, &err), 0) << err;
    // One panel per unit, each labelled; degrees together.
    for (const char* want : {"Lab chart", "teta2_deg, mu_deg (deg)", "w3s (rad/s)", "e3 (rad/s^2)", "teta_deg (deg)"})
        EXPECT_NE(text.find(want), std::string::npos) << want << " in " << text;
    // The x axis's ticks: every 30 degrees from 0 to 360, on the bottom panel's line.
    bool ticks = false;
    for (const auto& l : lines(text)) {
        std::istringstream in(l);
        std::vector<std::string> w;
        std::string s;
        while (in >> s) w.push_back(s);
        std::vector<std::string> want;
        for (int d = 0; d <= 360; d += 30) want.push_back(std::to_string(d));
        ticks = ticks || w == want;
    }
    EXPECT_TRUE(ticks) << text;
    ASSERT_EQ(run_command("pdfinfo " + sh_quote(pdf), &text, &err), 0) << err;
    EXPECT_NE(text.find("800 x 840 pts"), std::string::npos) << text;  // three panels
}
