// Tests of the crank-angle sweep written by a whole export: its rows and columns, angles taken as
// k * STEP, the crank speed's sign and size against what the loop equations require, and N read
// as the dialogue reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "app/export/export.h"
#include "app/export/help_table.h"
#include "export_test_util.h"
#include "model/mecanism.h"

using namespace export_test;

namespace {
using Table = SweepTable;

Table sweep(const std::vector<std::string>& n, double step, double w1) {
    ExportOptions o;
    o.n_texts = n;
    o.sweep = step;
    o.w1 = w1;
    return run_sweep(o);
}
}  // namespace

TEST(Sweep, OneRowPerStepBelowAFullTurnWithTheSweepColumns) {
    const Table t = sweep({"2"}, 7, 1);
    std::vector<std::string> names;
    for (const HelpEntry& e : sweep_columns()) names.push_back(e.name);
    EXPECT_EQ(t.header, names);
    ASSERT_EQ(t.rows.size(), 52u);  // 0, 7, ..., 357
    for (std::size_t k = 0; k < t.rows.size(); ++k) {
        ASSERT_EQ(t.rows[k].size(), names.size());
        // Each angle is k * STEP, in radians with the full-precision pi.
        const double deg = static_cast<double>(k) * 7;
        const double rad = deg * (std::numbers::pi / 180);
        EXPECT_EQ(t.real(k, "teta_deg"), deg);
        EXPECT_EQ(t.real(k, "teta"), rad) << "row " << k;
        EXPECT_EQ(t.cell(k, "N"), "2");
        EXPECT_EQ(t.cell(k, "run"), "1");
        EXPECT_EQ(t.cell(k, "outcome"), "assembled");
    }
    // At N = 2 and crank angle 0 coupler and rocker lie in line: the pose closes, its rates,
    // accelerations and transmission angle are left out.
    for (const char* c : {"w2s", "w3s", "vB", "e2", "e3", "aAx", "aAy", "aBx", "aBy", "mu"})
        EXPECT_EQ(t.cell(0, c), "") << c;
    EXPECT_NE(t.cell(0, "Bx"), "");
    EXPECT_NE(t.cell(1, "w3s"), "");
}

// With no crank acceleration the loop equations make every rate proportional to w1 and every
// acceleration to w1 squared; the speeds are the rates times the arms.
TEST(Sweep, RatesFollowTheCrankSpeedAndItsSense) {
    const Table a = sweep({"5"}, 5, 1);
    const Table b = sweep({"5"}, 5, -2.5);
    ASSERT_EQ(a.rows.size(), 72u);
    ASSERT_EQ(b.rows.size(), 72u);
    int closed = 0, open = 0;
    for (std::size_t k = 0; k < a.rows.size(); ++k) {
        EXPECT_EQ(b.real(k, "w1"), -2.5);
        EXPECT_DOUBLE_EQ(b.real(k, "vA"), 2.5 * 0.5);
        if (a.cell(k, "outcome") != "assembled") {
            ++open;
            for (const char* c : {"Bx", "teta2", "teta3", "w3s", "mu"}) EXPECT_EQ(a.cell(k, c), "") << c << " row " << k;
            continue;
        }
        ++closed;
        if (a.cell(k, "w3s").empty()) continue;
        for (const char* c : {"w2s", "w3s"})
            EXPECT_NEAR(b.real(k, c), -2.5 * a.real(k, c), 1e-12 * (1 + std::fabs(a.real(k, c)))) << c << " row " << k;
        for (const char* c : {"e2", "e3", "aAx", "aAy", "aBx", "aBy"})
            EXPECT_NEAR(b.real(k, c), 6.25 * a.real(k, c), 1e-11 * (1 + std::fabs(a.real(k, c)))) << c << " row " << k;
        EXPECT_EQ(b.cell(k, "mu"), a.cell(k, "mu"));
        // l3 = N/10 + 0.6 = 1.1 at N = 5.
        EXPECT_NEAR(a.real(k, "vB"), std::fabs(a.real(k, "w3s")) * 1.1, 1e-12);
    }
    EXPECT_GT(closed, 40);
    EXPECT_GT(open, 10);
}

TEST(Sweep, SeveralRunsAndNAsTheDialogueReadsIt) {
    // The dialogue reads "3x" as 3 and keeps 2 for an empty line.
    const Table t = sweep({"3x", "", "1.5"}, 30, 1);
    ASSERT_EQ(t.rows.size(), 36u);
    for (std::size_t k = 0; k < 36; ++k) {
        const char* want_n[] = {"3", "2", "1.5"};
        EXPECT_EQ(t.cell(k, "N"), want_n[k / 12]) << "row " << k;
        EXPECT_EQ(t.cell(k, "run"), std::to_string(k / 12 + 1)) << "row " << k;
        EXPECT_EQ(t.real(k, "teta_deg"), 30.0 * static_cast<double>(k % 12));
    }

    // A refused value, even the last, ends the export with the dialogue's words and writes nothing.
    ScratchDir dir;
    ExportOptions o;
    o.n_texts = {"1", "2", "0"};
    o.sweep = 1;
    o.csv_path = dir.file("s.csv");
    o.plot_path = dir.file("s.svg");
    const ExportResult r = run_export(o, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.message.find(" detectat N = 0\nEroare: N<=0 !!!"), std::string::npos) << r.message;
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
    N = 2;
    init_calcule();
}
