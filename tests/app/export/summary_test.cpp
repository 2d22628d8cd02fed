// Tests of the linkage summary: the type and the crank's range for each kind of linkage the
// program's N gives, the refined extremes against a fine sweep, --summary on its own, and the
// Romanian summary saying the English one's numbers in its own words.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/export/summary.h"
#include "export_test_util.h"
#include "model/cinematica.h"
#include "model/limite.h"
#include "model/mecanism.h"
#include "model/linkage.h"
#include "model/pozitie.h"

using namespace export_test;

namespace {
void reset_n() {
    N = 2.0;
    init_calcule();
}

// The number after a label in the summary; NaN when the label is missing.
double number_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}
}  // namespace

TEST(Summary, TypeAndCrankRangeForEachKindOfLinkage) {
    struct Case {
        double n;
        std::vector<const char*> holds;
    };
    const Case cases[] = {
        {1, {"N = 1\n", "crank l1 = 0.5 m, coupler l2 = 0.7 m, rocker l3 = 0.7 m, frame d = 0.6 m",
             "shortest + longest = 0.5 + 0.7 = 1.2 m, other two = 0.6 + 0.7 = 1.3 m", "type: crank-rocker\n",
             "crank: full turn\n", ", stretched\n", ", folded\n"}},
        {2, {"= 0.5 + 0.9 = 1.4 m, other two = 0.6 + 0.8 = 1.4 m", "type: change point\n",
             "crank: full turn\n    coupler and rocker folded in line at 0.000000 rad (0.000 deg): the change point",
             "smallest 0.000000 rad (0.000 deg) at crank 0.000000 rad"}},
        {5, {"type: non-Grashof (triple rocker)\n", "crank: rocks between its limits", "0.722734 rad (41.410 deg) and 5.560451 rad (318.590 deg), closing through pi",
             "largest |w3|: grows without bound towards the crank's limit"}},
        {12, {"type: cannot be assembled\n", "closes only at 3.141593 rad (180.000 deg), all links in line"}},
        {13, {"type: cannot be assembled\n", "crank: the linkage closes at no crank angle\n"}},
    };
    for (const Case& c : cases) {
        const std::string s = linkage_summary(c.n, 1);
        for (const char* h : c.holds) EXPECT_NE(s.find(h), std::string::npos) << "N=" << c.n << ": expected " << h << " in:\n" << s;
    }
    reset_n();
}

// The largest |w3| and |e3| and the extreme transmission angles are at least every value of a
// sweep a thousand times finer than the one they start from, and no more than a rounding above.
TEST(Summary, RefinedExtremesBoundAFineSweep) {
    for (double n : {0.5, 1.0, 1.8, 2.0}) {
        for (double w1 : {1.0, -3.0}) {
            const std::string s = linkage_summary(n, w1);
            double w3 = 0, e3 = 0, mu_lo = 10, mu_hi = -1;
            for (int k = 0; k < 360000; ++k) {
                const Kinematics kin = kinematics(solve_pose(k * (2 * std::numbers::pi / 360000)), w1, 0);
                if (!kin.regular) continue;
                w3 = std::fmax(w3, std::fabs(kin.w3));
                e3 = std::fmax(e3, std::fabs(kin.e3));
                mu_lo = std::fmin(mu_lo, kin.mu);
                mu_hi = std::fmax(mu_hi, kin.mu);
            }
            SCOPED_TRACE(testing::Message() << "N=" << n << " w1=" << w1 << "\n" << s);
            const double got_w3 = number_after(s, "largest |w3|: ");
            const double got_e3 = number_after(s, "largest |e3|: ");
            const double got_lo = number_after(s, "    smallest ");
            const double got_hi = number_after(s, "    largest  ");
            // Six significant digits are printed.
            EXPECT_NEAR(got_w3, w3, 5e-6 * w3);
            EXPECT_NEAR(got_e3, e3, 5e-6 * e3);
            EXPECT_LE(got_lo, mu_lo + 5e-7);
            EXPECT_GE(got_hi, mu_hi - 5e-7);
            EXPECT_NEAR(got_hi, mu_hi, 1e-6);
            if (n != 2.0) {
                EXPECT_NEAR(got_lo, mu_lo, 1e-6);
            }
        }
    }
    reset_n();
}

TEST(Summary, OnItsOwnItPrintsEachNAndWritesNothing) {
    ScratchDir dir;
    std::string out, err;
    ASSERT_EQ(run_command("cd " + sh_quote(dir.path()) + " && " + sh_quote(tool()) + " --summary --N 2 --N 5 --w1 -2", &out, &err), 0)
        << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, linkage_summary(2, -2) + linkage_summary(5, -2));
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
    reset_n();
}

// One hand-checked linkage of each class through --lengths, on both branches: its type and
// Barker's code, the links that turn, where the branches meet and the time ratio. For 2, 7, 9, 6
// the rocker's limits come where |P1 B| = 9 (crank 70.529 deg) and |P1 B| = 5 (289.471 deg):
// strokes of 218.942 and 141.058 deg of the crank.
TEST(Summary, EveryClassOfLinkageOnBothBranches) {
    struct Case {
        double l1, l2, l3, d;
        std::vector<const char*> holds;
    };
    const Case cases[] = {
        {2, 7, 9, 6,
         {"type: crank-rocker\n", "): GCRR\n", "fully relative to the frame: crank\n", "the branches never meet",
          "time ratio Q: 1.552150 (crank 218.942 deg for the slower stroke, 141.058 deg for the faster)"}},
        {7, 9, 2, 6,
         {"type: rocker-crank\n", "): GRRC\n", "frame: rocker\n", "at crank 1.127885 rad (64.623 deg), 2.013707",
          "time ratio Q: not defined (the crank does not turn fully)"}},
        {7, 9, 6, 2,
         {"type: double-crank\n", "): GCCC\n", "frame: crank, coupler and rocker\n", "never meet",
          "time ratio Q: not defined (the rocker has no two limit positions)"}},
        {7, 2, 9, 6, {"type: double-rocker\n", "): GRCR\n", "frame: coupler\n", "not defined (the crank"}},
        {1, 1, 1, 2.9, {"type: non-Grashof (triple rocker)\n", "): RRR1\n", "frame: none\n", "(21.131 deg), 5.914380"}},
        {0.5, 0.9, 0.8, 0.6, {"type: change point\n", "): CRR\n", "not defined (a change point)"}},
        {1, 2, 1, 2,
         {"): CP2, opposite links equal (parallelogram or antiparallelogram, by branch and crank angle)\n",
          "meet (B on the line A P2) at crank 0.000000 rad (0.000 deg), 3.141593 rad (180.000 deg)\n"}},
        {1, 2, 2, 1, {"): CP2, adjacent links equal (kite)\n", "at crank 0.000000 rad (0.000 deg)\n"}},
        {1, 1, 1, 1, {"): CP3, four equal links (rhombus)\n"}},
        {0.1 + 0.2, 0.7, 0.6, 0.4, {"type: change point\n", "): CRR\n"}},
    };
    for (const Case& c : cases) {
        for (Branch b : {Branch::open, Branch::crossed}) {
            AnalysisRun run;
            run.linkage = linkage_of_lengths(c.l1, c.l2, c.l3, c.d, b);
            const std::string s = linkage_summary(run, 1);
            for (const char* h : c.holds)
                EXPECT_NE(s.find(h), std::string::npos) << "expected '" << h << "' in:\n" << s;
            EXPECT_NE(s.find(std::string("  branch: ") + branch_name(b)), std::string::npos) << s;
        }
    }
}

// A crank speed whose square overflows is refused, and up to the bound every extreme is a
// number: the transmission angle keeps its place whatever the speed.
TEST(Summary, ExtremesAtTheLargestCrankSpeed) {
    const std::string fast = linkage_summary(2, MAX_W1);
    reset_n();
    EXPECT_NE(fast.find("largest  1.403348 rad (80.406 deg) at crank 3.141593 rad (180.000 deg)"), std::string::npos)
        << fast;
    EXPECT_EQ(fast.find("not computed"), std::string::npos) << fast;
    EXPECT_EQ(fast.find("inf"), std::string::npos) << fast;
    EXPECT_EQ(fast.find("nan"), std::string::npos) << fast;
    EXPECT_NE(fast.find("largest |w3|: 1.08095e+131 rad/s"), std::string::npos) << fast;
}

// The Romanian summary is the English one line for line, with the same numbers in the same
// order and no English word left: every kind of linkage and each of its special lines (the
// change point, a crank between limits, a single pose, none, a parallelogram, a kite, a rhombus).
TEST(Summary, RomanianSaysTheSameNumbersInItsOwnWords) {
    struct Case {
        const char* name;
        double n;              // the program's linkage, or 0 for the lengths
        double l[4];
        double p, q;
    };
    const Case cases[] = {
        {"N 1.5", 1.5, {}, 0, 0},  {"N 2", 2, {}, 0, 0},    {"N 5", 5, {}, 0, 0},
        {"N 12", 12, {}, 0, 0},    {"N 13", 13, {}, 0, 0},  {"rocker-crank", 0, {7, 9, 2, 6}, 9, 0},
        {"double-crank", 0, {7, 9, 6, 2}, 9, 0},            {"double-rocker", 0, {7, 2, 9, 6}, 2, 0},
        {"parallelogram", 0, {1, 2, 1, 2}, 2, 0},           {"kite", 0, {1, 2, 2, 1}, 2, 0},
        {"rhombus", 0, {1, 1, 1, 1}, 1, 0},                 {"worked example", 0, {0.04, 0.12, 0.09, 0.1}, 0.06, 0.03},
        {"too long a link", 0, {1, 1, 1, 2.9}, 1, 0},
    };
    // The numbers of a text, apart from those in names such as l1, w3s or P2.
    auto numbers = [](const std::string& text) {
        static const std::regex number("(^|[^A-Za-z0-9_.|])(-?[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?)");
        std::vector<std::string> out;
        for (std::sregex_iterator i(text.begin(), text.end(), number), end; i != end; ++i) out.push_back((*i)[2]);
        return out;
    };
    // The words of a text in lower-case ASCII letters (three or more; a run with a letter beyond
    // ASCII is Romanian), but the names and words both languages use; Barker's codes are names.
    auto words = [](const std::string& text) {
        std::set<std::string> out;
        std::string w;
        bool ascii = true, lower = false;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
            if (std::isalpha(c) || c >= 0x80) {
                w += static_cast<char>(c);
                ascii = ascii && c < 0x80;
                lower = lower || std::islower(c);
                continue;
            }
            if (w.size() >= 3 && ascii && lower) out.insert(w);
            w.clear();
            ascii = true;
            lower = false;
        }
        for (const char* same : {"Grashof", "Barker", "non", "delta", "rad", "min", "zero"}) out.erase(same);
        return out;
    };
    for (const Case& c : cases) {
        for (Branch b : {Branch::open, Branch::crossed}) {
            if (c.n > 0 && b == Branch::crossed) continue;
            std::string en, ro;
            if (c.n > 0) {
                en = linkage_summary(c.n, 1);
                ro = linkage_summary(c.n, 1, ReportLang::ro);
            } else {
                AnalysisRun run;
                run.linkage = linkage_of_lengths(c.l[0], c.l[1], c.l[2], c.l[3], b);
                run.linkage.p = c.p;
                run.linkage.q = c.q;
                en = linkage_summary(run, 1);
                ro = linkage_summary(run, 1, ReportLang::ro);
            }
            SCOPED_TRACE(testing::Message() << c.name << " " << branch_name(b) << "\n" << en << ro);
            EXPECT_EQ(numbers(ro), numbers(en));
            const auto en_lines = lines(en), ro_lines = lines(ro);
            ASSERT_EQ(ro_lines.size(), en_lines.size());
            for (std::size_t i = 0; i < en_lines.size(); ++i) {
                EXPECT_EQ(ro_lines[i].find_first_not_of(' '), en_lines[i].find_first_not_of(' ')) << ro_lines[i];
                if (en_lines[i].rfind("N = ", 0) != 0) {
                    EXPECT_NE(ro_lines[i], en_lines[i]);
                }
            }
            const std::set<std::string> ro_words = words(ro);
            for (const std::string& w : words(en))
                EXPECT_EQ(ro_words.count(w), 0u) << "the English word '" << w << "' in Romanian";
            EXPECT_NE(ro.find("\u0103"), std::string::npos) << "no \u0103 in Romanian";  // ă
            for (const char* cedilla : {"\u015f", "\u0163"}) EXPECT_EQ(ro.find(cedilla), std::string::npos);
        }
    }
    reset_n();
}
