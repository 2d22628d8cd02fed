// Tests of the lab report: its table read back with pdftotext against the sweep's CSV printed
// "%.4g", its type and time ratio against --summary, its fonts, page size and page count, the
// same bytes on every run, the scheme's scale bar measured on a rendered page, the polygons'
// chains closing on the model's own vectors, both languages' words, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

#include "app/export/report.h"
#include "app/export/report_lang.h"
#include "app/export/report_polygons.h"
#include "app/export/report_scheme.h"
#include "app/export/report_table.h"
#include "export_test_util.h"
#include "model/cinematica.h"
#include "model/solve.h"

using namespace export_test;

namespace {
// Asks the shell with command -v, which exits 0 only when it finds the program. Its output is
// thrown away, so a missing tool leaves no noise in the test log. The name goes into the command
// unquoted, so pass plain words only.
bool have(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A macro because GTEST_SKIP returns from the function it expands in: from a helper function it
// would leave only the helper and the test would run on. Use it as the first statement of a test
// body; the caller supplies the semicolon.
#define NEED_POPPLER()                                                                        \
    if (!have("pdftotext") || !have("pdfinfo") || !have("pdffonts") || !have("pdftoppm"))   \
    GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdffonts, pdftoppm) not installed"

// Runs the export tool and expects exit status 0. The env text is put in front of the command as
// it stands, so it can hold an assignment or a whole command, with its own trailing space or
// semicolon. The args are not quoted here either, so callers quote their paths. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void tool_ok(const std::string& args, const std::string& env = "") {
    std::string out, err;
    ASSERT_EQ(run_command(env + sh_quote(tool()) + " " + args, &out, &err), 0) << args << ": " << err;
}

// EXPECT rather than ASSERT, since ASSERT macros need a function returning void. After a failed
// command the caller still gets whatever was printed, with the failure already recorded.
std::string command_out(const std::string& cmd) {
    std::string out, err;
    EXPECT_EQ(run_command(cmd, &out, &err), 0) << cmd << ": " << err;
    return out;
}

// Splits on any run of white space, so the padding pdftotext puts between columns drops out and a
// table line compares cell by cell.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

// The longest results, such as -1.234e-308, take 11 characters, well within the buffer.
std::string g4(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// The CSV as rows of named cells.
std::vector<std::map<std::string, std::string>> read_csv(const std::string& path) {
    const auto ls = lines(read_file(path));
    std::vector<std::map<std::string, std::string>> rows;
    if (ls.empty()) return rows;
    const auto header = split_csv(ls[0]);
    for (std::size_t i = 1; i < ls.size(); ++i) {
        const auto cells = split_csv(ls[i]);
        std::map<std::string, std::string> row;
        // Cells past the header are ignored. A short row lacks its last names, so a later at() on
        // one of them throws instead of passing for an empty cell.
        for (std::size_t c = 0; c < header.size() && c < cells.size(); ++c) row[header[c]] = cells[c];
        rows.push_back(row);
    }
    return rows;
}

// The table's line of a CSV row as the report prints it at 4 digits: signed columns as they
// are, magnitudes from the component columns, an en dash where a cell is empty.
std::vector<std::string> expected_line(const std::map<std::string, std::string>& r) {
    // The order of these twelve cells is the order of the table's columns, because the test
    // compares a line as a whole. Emptiness is tested before a value is parsed: strtod gives 0 for
    // an empty cell, which would print as a real zero. Components 3 and 4 give "5".
    std::vector<std::string> out;
    auto value = [&](const char* c) { return std::strtod(r.at(c).c_str(), nullptr); };
    for (const char* c : {"teta_deg", "teta2_deg", "teta3_deg", "mu_deg", "w2s", "w3s", "e2", "e3", "vB"})
        out.push_back(r.at(c).empty() ? "\u2013" : g4(value(c)));
    for (auto [x, y] : {std::pair{"vCx", "vCy"}, {"aBx", "aBy"}, {"aCx", "aCy"}})
        out.push_back(r.at(x).empty() || r.at(y).empty() ? "\u2013" : g4(std::hypot(value(x), value(y))));
    return out;
}
}  // namespace

// Each case has the tool write the PDF and the CSV in one run, then looks in the extracted text
// for every CSV row that the table should show. The CSV thus serves as the reference, and no
// expected number is written down here.
TEST(Report, TableHoldsTheSweepCsvValuesAndTheSummarysTypeAndTimeRatio) {
    NEED_POPPLER();
    struct Case {
        std::string args;      // the linkage
        std::string type;      // as --summary names it
        int sections;
    };
    const Case cases[] = {
        {"--N 1.5", "crank-rocker", 1},
        {"--N 2", "change point", 1},  // crank angle 0 is singular: dashes
        {"--N 5", "non-Grashof (triple rocker)", 1},  // the linkage does not close at every angle
        {"--lengths 0.04,0.12,0.09,0.1 --coupler 0.06,0.03 --branch both", "crank-rocker", 2},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string pdf = dir.file("r.pdf"), csv = dir.file("s.csv");
        tool_ok(c.args + " --report " + sh_quote(pdf) + " --csv " + sh_quote(csv));
        const std::string text = command_out("pdftotext -layout " + sh_quote(pdf) + " -");
        std::vector<std::vector<std::string>> text_lines;
        for (const auto& l : lines(text)) text_lines.push_back(words_of(l));
        int matched = 0;
        for (const auto& row : read_csv(csv)) {
            const double teta = std::strtod(row.at("teta_deg").c_str(), nullptr);
            // The CSV holds the whole sweep but the table only every 30 degrees, so the rows
            // between are passed over.
            if (std::fmod(teta, 30) != 0) continue;
            const auto want = expected_line(row);
            bool found = false;
            // The whole line must match, all twelve cells in order, so a value in the wrong column
            // or an extra word on the line fails.
            for (const auto& l : text_lines) found = found || l == want;
            EXPECT_TRUE(found) << c.args << " run " << row.at("run") << " at " << teta << ": no table line "
                               << ::testing::PrintToString(want);
            ++matched;
        }
        // Angles 0 to 330 in steps of 30 make 12 rows a section, so 24 for both branches. Without
        // this count an empty CSV would pass, since the loop above would check nothing.
        EXPECT_EQ(matched, 12 * c.sections) << c.args;

        // The type and the time ratio are --summary's.
        const std::string summary = command_out(sh_quote(tool()) + " --summary " + c.args);
        // Line breaks become spaces, so that a phrase wrapped on the page is still found.
        std::string flat;
        for (char ch : text) flat += ch == '\n' ? ' ' : ch;
        EXPECT_NE(flat.find("Type: " + c.type + ", Barker's code"), std::string::npos) << c.args << ": " << flat;
        EXPECT_NE(summary.find("type: " + c.type + "\n"), std::string::npos) << c.args;
        const std::size_t q = summary.find("time ratio Q: ");
        ASSERT_NE(q, std::string::npos) << summary;
        // The label is 14 characters long, so the word after it starts at q + 14 and runs to the
        // next space. It is either the number or the "not" of an undefined ratio.
        const std::string ratio = summary.substr(q + 14, summary.find(' ', q + 14) - q - 14);
        if (ratio == "not") {
            EXPECT_NE(flat.find("Time ratio Q: not defined"), std::string::npos) << c.args;
        } else {
            // The space after the number keeps a ratio of 1.2 from matching a printed 1.25.
            EXPECT_NE(flat.find("Time ratio Q = " + ratio + " "), std::string::npos) << c.args << ": Q " << ratio;
        }
    }
}

// The page counts follow from four pages a section besides its table: 4 + 1 = 5 for one linkage,
// twice that for two, and 4 + 5 = 9 when the table runs over five pages.
TEST(Report, A4WithEveryFontEmbeddedAndAPageCountBySections) {
    NEED_POPPLER();
    struct Case {
        std::string args;
        int pages;
        int table_pages;
    };
    const Case cases[] = {
        {"--N 1.5", 5, 1},
        {"--N 1.5 --N 2 --lang ro", 10, 2},
        // A row every degree breaks the table over pages, the header on each.
        {"--N 1.5 --report-step 1 --digits 6", 9, 5},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string pdf = dir.file("r.pdf");
        tool_ok(c.args + " --report " + sh_quote(pdf));
        const std::string info = command_out("pdfinfo " + sh_quote(pdf));
        EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages) + "\n"), std::string::npos) << c.args << info;
        EXPECT_NE(info.find("(A4)"), std::string::npos) << c.args << info;
        const auto fonts = lines(command_out("pdffonts " + sh_quote(pdf)));
        ASSERT_GT(fonts.size(), 2u) << c.args;
        // The first two lines pdffonts prints are its column titles and a rule, so the fonts start
        // at index 2.
        for (std::size_t i = 2; i < fonts.size(); ++i) {
            const auto w = words_of(fonts[i]);
            ASSERT_GE(w.size(), 5u) << fonts[i];
            // Counted from the end, since a font type can be several words. The last five are
            // embedded, subset, unicode and the two numbers of the object ID, so the fifth from
            // the end is the embedded column.
            EXPECT_EQ(w[w.size() - 5], "yes") << c.args << ": not embedded: " << fonts[i];
            EXPECT_NE(fonts[i].find("DejaVu"), std::string::npos) << fonts[i];
        }
        int headers = 0;
        for (int p = 1; p <= c.pages; ++p) {
            // Pages are extracted one at a time, because the text of the whole document would not
            // show on how many of them the header is repeated.
            const std::string page = command_out("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                                 " " + sh_quote(pdf) + " -");
            headers += page.find("teta2_deg") != std::string::npos && page.find("|aC|") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(headers, c.table_pages) << c.args << ": pages with the table's header";
    }
}

TEST(Report, SameBytesOnEveryRunWithAndWithoutSourceDateEpoch) {
    NEED_POPPLER();
    struct Case {
        std::string args, file;
    };
    const Case cases[] = {{"--N 1.5 --report", "r.pdf"},
                          {"--lengths 0.04,0.12,0.09,0.1 --branch both --lang ro --report", "r.pdf"},
                          {"--N 1.5 --sweep 1 --plot-y w3s,e3 --plot", "x.pdf"}};
    for (const Case& c : cases) {
        for (const std::string env : {"", "SOURCE_DATE_EPOCH=1700000000 "}) {
            ScratchDir a, b;
            tool_ok(c.args + " " + sh_quote(a.file(c.file)), env);
            // The second run starts at least a second later, so a clock time written into the file
            // would make the bytes differ. The assignment comes after the sleep and so applies to
            // the tool. Both files have the same base name, as the report prints its command line
            // with base names.
            tool_ok(c.args + " " + sh_quote(b.file(c.file)), "sleep 1; " + env);
            EXPECT_EQ(read_file(a.file(c.file)), read_file(b.file(c.file))) << env << c.args;
            const std::string info = command_out("pdfinfo " + sh_quote(a.file(c.file)));
            if (env.empty()) {
                // With no time given from outside, the file must carry no creation date at all;
                // with one given, it must be exactly that count of seconds, in UTC.
                EXPECT_EQ(info.find("CreationDate"), std::string::npos) << c.args << ": " << info;
            } else {
                EXPECT_NE(info.find("CreationDate:    Tue Nov 14 22:13:20 2023 UTC"), std::string::npos) << info;
            }
        }
    }
}

// Checks the scale twice: first on the numbers scheme_view returns for a sweep built in memory,
// then by measuring the bar in pixels on a page the tool wrote, against the label and scale
// printed beside it.
TEST(Report, ScaleBarMeasuresOnThePrintedPageAsTheLinksDo) {
    NEED_POPPLER();
    // The scheme's own mapping: the frame of length d spans d * 1000 / ratio millimetres, and so
    // does the bar per metre, on the printed page.
    ReportSetup setup;
    setup.runs = {{linkage_of_n(1.5), 1.5, "N = 1.5"}};
    Report report;
    report.begin(setup, 360);
    for (int k = 0; k < 360; ++k) {
        TableRow row;
        sweep_row(setup.runs[0].linkage, 1.5, k, 1, 1, row);
        report.add(row);
    }
    const ReportSection& s = report.sections()[0];
    // In points: 499 is the A4 width of 595 less a margin of 48 on each side.
    const Box box{48, 200, 499, 500};
    const SchemeView v = scheme_view(s, box);
    // A metre is 1000 mm, drawn at 1:ratio. At 1:4 it takes 250 mm on paper.
    const double mm_per_m = 1000 / v.ratio;
    EXPECT_NEAR((v.bar_x1 - v.bar_x0) / PT_PER_MM, v.bar_m * mm_per_m, 1e-9);
    EXPECT_NEAR(0.6 * v.ppm / PT_PER_MM, 0.6 * mm_per_m, 1e-9);  // the frame P1-P2
    // Every point of the sweep inside the box.
    for (const ReportRow& r : s.rows)
        for (auto [x, y] : {std::pair{Q::Ax, Q::Ay}, {Q::Bx, Q::By}}) {
            if (!r.holds(x)) continue;
            // The model's y grows upwards and the page's downwards, hence the minus sign.
            const double px = v.ox + r.get(x) * v.ppm, py = v.oy - r.get(y) * v.ppm;
            EXPECT_TRUE(px >= box.x && px <= box.x + box.w && py >= box.y && py <= box.y + box.h) << r.teta_deg;
        }

    // On the rendered page at 10 pixels a millimetre, the bar is as long as its label says at
    // the printed scale; the scale itself is on the page.
    ScratchDir dir;
    const std::string pdf = dir.file("r.pdf");
    tool_ok("--N 1.5 --report " + sh_quote(pdf));
    const std::string text = command_out("pdftotext -f 1 -l 1 " + sh_quote(pdf) + " -");
    const std::size_t at = text.find("scale 1:");
    ASSERT_NE(at, std::string::npos) << text;
    // "scale 1:" is 8 characters long, so the number starts at at + 8; strtod stops at the first
    // character that is not part of it.
    const double ratio = std::strtod(text.c_str() + at + 8, nullptr);
    // The bar's length is the line before the scale: "0.25 m".
    const std::size_t m = text.rfind(" m\n", at);
    ASSERT_NE(m, std::string::npos);
    // When the label is on the very first line, rfind gives npos, and npos + 1 wraps to 0, the
    // start of the text.
    std::size_t start = text.rfind('\n', m - 1);
    const double bar_m = std::strtod(text.c_str() + start + 1, nullptr);
    ASSERT_GT(ratio, 0);
    ASSERT_GT(bar_m, 0);
    // An inch is 25.4 mm, so 254 dots an inch are 10 pixels a millimetre.
    ASSERT_EQ(std::system(("pdftoppm -r 254 -gray -f 1 -l 1 -png " + sh_quote(pdf) + " " + sh_quote(dir.file("p"))).c_str()), 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, dir.file("p-1.png").c_str()), 0) << image.message;
    // The format is set between the two reads: libpng converts to it, and PNG_IMAGE_SIZE depends
    // on it. Here it is one byte a pixel, with 0 for black.
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr), 0) << image.message;
    // The bar: the widest run of dark pixels on a row in the page's lower quarter, starting
    // at the left margin.
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    int best = 0;
    for (int y = h * 3 / 4; y < h; ++y) {
        // Takes the first dark run from the left in each row, within the left half of the page.
        // Gaps of up to 3 light pixels are bridged; a fourth ends the run.
        int first = -1, last = -1;
        for (int x = 0; x < w / 2; ++x)
            if (px[static_cast<std::size_t>(y) * w + x] < 100) {
                if (first < 0) first = x;
                last = x;
            } else if (first >= 0 && x - last > 3) {
                break;
            }
        // The bar starts 48 + 14 points from the page's left edge. In whole pixels that is 169 +
        // 49 = 218, and only runs starting less than 8 pixels from there count, which shuts out
        // text and lines elsewhere.
        if (first >= 0 && std::abs(first - 48 * 254 / 72 - 14 * 254 / 72) < 8) best = std::max(best, last - first + 1);
    }
    // A bar of 0.25 m at 1:5 should measure 50 mm, or 500 pixels; the tolerance of 0.3 mm is 3
    // pixels.
    EXPECT_NEAR(best / 10.0, bar_m * 1000 / ratio, 0.3) << "bar of " << bar_m << " m at 1:" << ratio;
}

// Compares polygons_of with kinematics on random linkages of both branches. The fixed seed repeats
// the same linkages on each run, so the index in a failure message finds its case again.
TEST(Report, PolygonChainsEndOnTheModelsVelocityAndAccelerationOfB) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> len(0.2, 2), ang(0, 2 * std::numbers::pi), w(-5, 5);
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        const Branch b = i % 2 == 0 ? Branch::open : Branch::crossed;
        Linkage g = linkage_of_lengths(len(rng), len(rng), len(rng), len(rng), b);
        // Moves the range from 0.2..2 to -0.8..1, so that both signs occur.
        g.p = len(rng) - 1;
        g.q = len(rng) - 1;
        const double teta = ang(rng), w1 = w(rng);
        const Polygons p = polygons_of(g, teta, w1);
        const Kinematics k = kinematics(g, solve(g, teta), w1, 0);
        // Compared before the skip below, so polygons refused where the model has a solution, or
        // given where it has none, fail here.
        ASSERT_EQ(p.ok, k.regular && k.has_aB) << i;
        if (!p.ok) continue;
        ++checked;
        // Relative to the vector's size, with 1 added so that the tolerance does not shrink to
        // nothing for a vector near zero. A speed of 9 allows 1e-8.
        const double sv = 1e-9 * (1 + std::hypot(k.vB.x, k.vB.y)), sa = 1e-9 * (1 + std::hypot(k.aB.x, k.aB.y));
        // vA + vBA = vB; aA + aBA(n) + aBA(t) = aB = aB(n) + aB(t).
        EXPECT_NEAR(p.v[2].to.x, k.vB.x, sv) << i;
        EXPECT_NEAR(p.v[2].to.y, k.vB.y, sv) << i;
        EXPECT_NEAR(p.a[2].to.x, k.aB.x, sa) << i;
        EXPECT_NEAR(p.a[2].to.y, k.aB.y, sa) << i;
        // The second chain, entries 3 and 4, must end on the same vector as the first, which ends
        // with entry 2.
        EXPECT_NEAR(p.a[4].to.x, k.aB.x, sa) << i;
        EXPECT_NEAR(p.a[4].to.y, k.aB.y, sa) << i;
        // Exact equality: the next vector starts at the very point where the one before ends, not
        // at one close to it.
        EXPECT_EQ(p.v[2].from.x, p.v[0].to.x);
        EXPECT_EQ(p.a[1].from.x, p.a[0].to.x);
    }
    // Random lengths often give a linkage that does not close at the angle drawn. This keeps the
    // test from passing with nearly every case skipped.
    EXPECT_GT(checked, 100);
}

// Goes through the word table entry by entry: entry i must belong to word i, hold text in both
// languages, and differ between them unless marked as the same.
TEST(Report, EveryWordInBothLanguagesWithTheSameConversions) {
    int differ = 0, diacritics = 0;
    const auto words = report_words();
    ASSERT_EQ(words.size(), static_cast<std::size_t>(Word::count));
    for (std::size_t i = 0; i < words.size(); ++i) {
        const WordEntry& e = words[i];
        EXPECT_EQ(static_cast<std::size_t>(e.word), i) << e.key << ": out of the order of Word";
        EXPECT_STRNE(e.en, "") << e.key;
        EXPECT_STRNE(e.ro, "") << e.key;
        if (e.same) {
            EXPECT_STREQ(e.en, e.ro) << e.key << ": a symbol or unit, the same in both";
        } else {
            EXPECT_STRNE(e.en, e.ro) << e.key << ": not translated";
            ++differ;
        }
        // The same printf conversions in the same order: the phrases take the same values.
        auto conversions = [](const std::string& s) {
            std::string c;
            // Collects each conversion with its width and precision: "%.2f m, %d" gives "%.2f %d
            // ". A lone percent sign at the very end is not looked at.
            for (std::size_t k = 0; k + 1 < s.size(); ++k)
                if (s[k] == '%') {
                    std::size_t j = k + 1;
                    while (j < s.size() && std::string(".0123456789").find(s[j]) != std::string::npos) ++j;
                    c += s.substr(k, j - k + 1) + " ";
                    // Goes on after the conversion's last character. Otherwise the second sign of
                    // "%%" would be taken as the start of another conversion.
                    k = j;
                }
            return c;
        };
        EXPECT_EQ(conversions(e.en), conversions(e.ro)) << e.key;
        for (const char* d : {"ă", "â", "î", "ș", "ț", "Ș", "Ț", "Î"})
            diacritics += std::string(e.ro).find(d) != std::string::npos ? 1 : 0;
        // Romanian writes s and t with a comma below. The cedilla letters look much alike but are
        // other code points, so a search for the right word would miss them.
        for (const char* cedilla : {"ş", "ţ"}) EXPECT_EQ(std::string(e.ro).find(cedilla), std::string::npos) << e.key;
    }
    EXPECT_GT(differ, 0);
    // Fails if the Romanian text loses its accented letters as a whole. An entry counts once for
    // each different letter it holds.
    EXPECT_GT(diacritics, 10);
}

TEST(Report, RomanianWordsOnThePage) {
    NEED_POPPLER();
    ScratchDir dir;
    const std::string pdf = dir.file("r.pdf");
    tool_ok("--N 1.5 --lang ro --report " + sh_quote(pdf));
    std::string flat;
    for (char ch : command_out("pdftotext " + sh_quote(pdf) + " -")) flat += ch == '\n' ? ' ' : ch;
    for (const char* want : {"Analiza cinematică a mecanismului patrulater", "Tipul: manivelă-balansier",
                             "Schema cinematică", "Poligonul accelerațiilor", "Tabelul pozițiilor",
                             "Diagrame în funcție de unghiul manivelei", "Metoda"})
        EXPECT_NE(flat.find(want), std::string::npos) << want;
    // English headings must be absent too, which catches a heading printed in both languages or
    // left untranslated.
    for (const char* english : {"Kinematic scheme", "Table of positions", "Method"})
        EXPECT_EQ(flat.find(english), std::string::npos) << english;
}

// Calls the function directly, so no tool runs. The cases cover a file given as the next argument
// or after an equals sign, a dash kept as it is, quotes put on after the directory is dropped, and
// a quote inside a value.
TEST(Report, CommandLineNamesEachFileByItsBaseName) {
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"--N", "1.5", "--report", "/tmp/x/lab.pdf"}, "patrulater-export --N 1.5 --report lab.pdf"},
        {{"--csv=out/s.csv", "--report=-", "--plot", "a b/c d.svg"},
         "patrulater-export --csv=s.csv --report=- --plot 'c d.svg'"},
        {{"--plot-title", "it's", "--lengths", "0.04,0.12,0.09,0.1"},
         "patrulater-export --plot-title 'it'\\''s' --lengths 0.04,0.12,0.09,0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(report_command_line(c.args), c.line);
}

TEST(Report, BadValuesWriteNothing) {
    ScratchDir dir;
    const std::string pdf = " --report " + sh_quote(dir.file("r.pdf"));
    const struct {
        std::string args;
        const char* in_stderr;
    } cases[] = {
        {"--report " + sh_quote(dir.file("x.txt")), "bad value '" },
        {"--report-step 0" + pdf, "bad value '0' for --report-step"},
        {"--sweep 7 --report-step 30" + pdf, "expected a whole multiple of the sweep's step (7 deg)"},
        {"--report-at 400" + pdf, "bad value '400' for --report-at"},
        {"--report-at 360" + pdf, "bad value '360' for --report-at"},
        {"--digits 0" + pdf, "bad value '0' for --digits"},
        {"--digits 18" + pdf, "bad value '18' for --digits"},
        {"--lang fr" + pdf, "bad value 'fr' for --lang"},
        {"--frames 20" + pdf, "--report draws a crank-angle sweep and cannot be used with a time run (--frames)"},
        {"--digits 5", "--digits needs --report"},
        {"--plot-title x", "--plot-title needs --plot"},
        {"--summary --report -", "--report '-' and --summary (standard output) write the same file"},
        {"--csv " + sh_quote(dir.file("r.pdf")) + pdf, "--csv and --report both write"},
    };
    for (const auto& c : cases) {
        std::string out, err;
        // A refused command line must exit with 2, print exactly one line of error and nothing on
        // standard output.
        EXPECT_EQ(run_command(sh_quote(tool()) + " " + c.args, &out, &err), 2) << c.args;
        EXPECT_NE(err.find(c.in_stderr), std::string::npos) << c.args << ": expected " << c.in_stderr << ", got: " << err;
        EXPECT_EQ(lines(err).size(), 1u) << c.args << ": " << err;
        EXPECT_EQ(out, "") << c.args;
        // The directory must stay empty, so a partial or temporary file counts as a failure too.
        // All cases share it, so a file left by one also fails those after it.
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{}) << c.args;
    }
}

TEST(Report, ToStandardOutputAndAtAGivenAngle) {
    NEED_POPPLER();
    ScratchDir dir;
    std::string out, err;
    // The PDF goes through the shell's redirection into a file, because pdftotext is then given
    // that file by name.
    ASSERT_EQ(run_command(sh_quote(tool()) + " --N 1.5 --report-at 45 --report - > " + sh_quote(dir.file("o.pdf")), &out, &err), 0) << err;
    const std::string text = command_out("pdftotext " + sh_quote(dir.file("o.pdf")) + " -");
    EXPECT_NE(text.find("polygons at crank angle 45 deg"), std::string::npos) << text;
    // The command line is printed with the dash as given and without the path the tool was started
    // from.
    EXPECT_NE(text.find("patrulater-export --N 1.5 --report-at 45 --report -"), std::string::npos);
}
