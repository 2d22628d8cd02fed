// Tests of the analysis table's formatting: header, full precision, and which cells stay empty
// for each kind of frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/export/csv.h"
#include "export_test_util.h"
#include "model/cinematica.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "model/viteze.h"

using export_test::split_csv;

namespace {
// The order here is part of the test: cells are addressed by position, so "frame" is cell 0,
// "outcome" cell 7 and "N" cell 24, and the value list of ValuesKeepFullPrecision follows the same
// order. A column inserted here shifts every index after it.
const std::vector<std::string> COLUMNS = {
    "frame", "t", "dt", "teta", "tr", "Ax", "Ay", "outcome", "delta", "Bx", "By", "Ix", "Iy",
    "Xx", "Xy", "w1", "vA", "w2", "vB", "w3", "teta3", "tetamin", "tetamax", "zoom", "N"};
// The closed-form kinematics and the run number, after the columns above.
const std::vector<std::string> NEW_COLUMNS = {"w2s", "w3s", "e1", "e2", "e3", "aAx", "aAy",
                                              "aBx", "aBy", "mu", "run"};
// Any linkage's columns, after the run.
const std::vector<std::string> LINKAGE_COLUMNS = {"Cx", "Cy", "vCx", "vCy", "aCx", "aCy", "I24x", "I24y",
                                                  "teta2_deg", "teta3_deg", "mu_deg", "branch"};
// The three groups joined in the order a row has them: 25 + 11 + 12 = 48 names, with "run" at
// index 35 and "branch" last at 47.
std::vector<std::string> all_columns() {
    std::vector<std::string> all = COLUMNS;
    all.insert(all.end(), NEW_COLUMNS.begin(), NEW_COLUMNS.end());
    all.insert(all.end(), LINKAGE_COLUMNS.begin(), LINKAGE_COLUMNS.end());
    return all;
}

// A frame record around an analysis, with the angle record given.
struct Record {
    // rec.analysis points at this member, so a test can change a after construction and the next
    // row shows it. For the same reason a Record must not be copied: the copy's rec would still
    // point into the first one.
    FrameAnalysis a;
    FrameRecord rec;
    Record(double tetamin, double tetamax) {
        rec.frame = 7;
        rec.analysis = &a;
        rec.tetamin = tetamin;
        rec.tetamax = tetamax;
        rec.zoom = 87;
        rec.N = 2;
    }
    std::vector<std::string> cells() const {
        char buf[1024];
        // A refused row returns -1. EXPECT_GT reports it without leaving the function, and the
        // test for n > 0 below then makes an empty string instead of turning -1 into a huge
        // length.
        const int n = csv_format_row(rec, buf, sizeof buf);
        EXPECT_GT(n, 0);
        return split_csv(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0));
    }
};

// The names of the empty cells of a row.
std::string empty_cells(const std::vector<std::string>& cells) {
    std::string out;
    // Stops at the first 25 columns, so empty closed-form or linkage cells never show up in the
    // result. Names are joined by single blanks in header order, the form the expected strings are
    // written in.
    for (std::size_t i = 0; i < cells.size() && i < COLUMNS.size(); ++i)
        if (cells[i].empty()) out += (out.empty() ? "" : " ") + COLUMNS[i];
    return out;
}
}  // namespace

TEST(Csv, HeaderNamesTheColumns) {
    EXPECT_EQ(split_csv(csv_header()), all_columns());
}

TEST(Csv, EmptyCellsFollowWhatTheFrameComputedAndShowed) {
    struct Case {
        const char* name;
        Outcome outcome;
        bool hasI, hasX, crank, coupler;
        double tetamin, tetamax;
        const char* empty;
    };
    // Each row ties empty cells to one flag or value. Without crank, teta, w1 and vA are empty;
    // without coupler, w2, vB, w3 and teta3 are. The two angle records are judged apart: 10000
    // with 0.3 empties tetamin alone, while 0 is a value and is written. A degenerate frame leaves
    // both empty even though 0.5 and 1.0 are given, and is the only one here to lose tr and delta.
    const Case cases[] = {
        {"degenerate", Outcome::degenerate, false, false, false, false, 0.5, 1.0,
         "teta tr delta Bx By Ix Iy Xx Xy w1 vA w2 vB w3 teta3 tetamin tetamax"},
        {"not assembled at t = 0, nothing recorded", Outcome::not_assembled, false, false, false, false,
         10000, -1, "teta Bx By Ix Iy Xx Xy w1 vA w2 vB w3 teta3 tetamin tetamax"},
        {"not assembled, crank rows", Outcome::not_assembled, false, false, true, false, 0.2, 1.5,
         "Bx By Ix Iy Xx Xy w2 vB w3 teta3"},
        {"assembled, I not computed", Outcome::assembled, false, false, true, false, 0, 0,
         "Ix Iy Xx Xy w2 vB w3 teta3"},
        {"assembled, I without X", Outcome::assembled, true, false, true, true, 0, 0.3, "Xx Xy"},
        {"assembled, everything", Outcome::assembled, true, true, true, true, 0, 0.3, ""},
        {"assembled, only the upper record", Outcome::assembled, true, true, true, true, 10000, 0.3,
         "tetamin"},
    };
    for (const Case& c : cases) {
        Record r(c.tetamin, c.tetamax);
        r.a.pose.outcome = c.outcome;
        r.a.hasI = c.hasI;
        r.a.hasX = c.hasX;
        r.a.v.crank = c.crank;
        r.a.v.coupler = c.coupler;
        const auto cells = r.cells();
        ASSERT_EQ(cells.size(), all_columns().size()) << c.name;
        EXPECT_EQ(empty_cells(cells), c.empty) << c.name;
    }
}

TEST(Csv, ValuesKeepFullPrecision) {
    Record r(0.1, 2.0 / 3.0);
    FrameAnalysis& a = r.a;
    // Gives 0.30000000000000004, which a cell with too few digits would turn into 0.3. The values
    // below press the same point with a negative zero, 1e-300 and 5e-324, the smallest positive
    // double.
    a.t = 0.1 + 0.2;
    a.dt = 1.0 / 49;
    a.teta = 16.866666666666667;
    a.pose.tr = std::fmod(a.teta, 6.2831853);
    a.pose.outcome = Outcome::assembled;
    a.pose.A = CPunct(-0.0, 1e-300);
    a.pose.delta = -21.93;
    a.pose.B = CPunct(1.4, 5e-324);
    a.hasI = a.hasX = true;
    a.I = CPunct(-2.5491932457628916, 123456789.125);
    a.X = CPunct(1.0 / 3, -1.0 / 7);
    a.v = Speeds{true, 1.3366666666666667, 0.66833333333333333, true, 0.24, 0.17, 0.12, 1.42};
    const auto cells = r.cells();
    ASSERT_EQ(cells.size(), all_columns().size());
    EXPECT_EQ(cells[0], "7");
    EXPECT_EQ(cells[7], "assembled");
    // Every real cell reads back as the very double written.
    const double values[] = {a.t, a.dt, a.teta, a.pose.tr, a.pose.A.x, a.pose.A.y, 0, a.pose.delta,
                             a.pose.B.x, a.pose.B.y, a.I.x, a.I.y, a.X.x, a.X.y, a.v.w1, a.v.vA,
                             a.v.w2, a.v.vB, a.v.w3, a.v.teta3, r.rec.tetamin, r.rec.tetamax,
                             r.rec.zoom, r.rec.N};
    // Starts at 1 because the frame number is checked as text above and has no entry in values,
    // hence values[i - 1]. The 0 in that list only holds the place of outcome, so that delta,
    // column 8, still meets values[7].
    for (std::size_t i = 1; i < COLUMNS.size(); ++i) {
        if (i == 7) continue;
        const double back = std::strtod(cells[i].c_str(), nullptr);
        // Compares bytes because == takes -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&back, &values[i - 1], sizeof back), 0)
            << COLUMNS[i] << ": expected " << values[i - 1] << " bit for bit, got cell " << cells[i];
    }
    EXPECT_EQ(cells[5], "-0");
}

TEST(Csv, RowThatDoesNotFitIsRefused) {
    Record r(0, 0);
    char small[16];
    // A row of 48 cells has 47 commas alone, so 16 bytes can never hold it.
    EXPECT_EQ(csv_format_row(r.rec, small, sizeof small), -1);
    r.rec.analysis = nullptr;
    char buf[1024];
    // The buffer has the size that is enough in Record::cells, so the refusal here comes from the
    // null analysis and not from lack of room.
    EXPECT_EQ(csv_format_row(r.rec, buf, sizeof buf), -1);
}

// The closed-form cells of real frames: filled when the pose closes and coupler and rocker are
// not in line, the rates and accelerations only once t > 0, each the model's value to the bit;
// the run number as given.
TEST(Csv, KinematicCellsFollowThePoseAndTheTime) {
    struct Case {
        const char* name;
        double n, teta, t;
        const char* filled;  // the closed-form columns holding a value, run aside
        const char* linkage; // the columns after the run holding a value, branch aside
    };
    // At N = 2 and crank angle 0 every link lies on the frame line: no I24.
    const char* in_line = "Cx Cy teta2_deg teta3_deg";
    // The cases separate three conditions. Links in line keep only C and the two link angles, at t
    // = 0 and at t = 25 alike; t = 0 with an ordinary pose keeps mu and the positions but no rate
    // or acceleration; a pose that does not close keeps nothing but the run and the branch.
    const Case cases[] = {
        {"N = 2 at crank angle 0, the first frame", 2, 0, 0, "", in_line},
        {"N = 2 at crank angle 0, later", 2, 0, 25, "", in_line},
        {"N = 2, t = 10", 2, 0.68666666666666665, 10, "w2s w3s e1 e2 e3 aAx aAy aBx aBy mu",
         "Cx Cy vCx vCy aCx aCy I24x I24y teta2_deg teta3_deg mu_deg"},
        {"an assembled pose at t = 0", 2, 1.0, 0, "mu", "Cx Cy I24x I24y teta2_deg teta3_deg mu_deg"},
        {"N = 5, not assembled", 5, 0.4834814, 20, "", ""},
    };
    for (const Case& c : cases) {
        // N is a global that the model works from, so it is set before init_calcule, and both
        // before solve_pose. rec.N below only fills the row's own N cell.
        N = c.n;
        init_calcule();
        Record r(0.1, 0.2);
        r.rec.N = c.n;
        FrameAnalysis& a = r.a;
        a.t = c.t;
        a.teta = c.teta;
        a.pose = solve_pose(c.teta);
        a.v = speeds(c.t, a.pose.A, a.pose.B, a.I);
        char buf[2048];
        // The last argument is the run number, looked for as "3" in the run cell below.
        const int len = csv_format_row(r.rec, buf, sizeof buf, 3);
        ASSERT_GT(len, 0) << c.name;
        const auto cells = split_csv(std::string(buf, static_cast<std::size_t>(len)));
        ASSERT_EQ(cells.size(), all_columns().size()) << c.name;
        // 25 + 11 - 1 = 35. The first loop below covers cells 25 to 34 and the second 36 to 46,
        // which leaves out run and branch; those two are checked by themselves.
        const std::size_t run = COLUMNS.size() + NEW_COLUMNS.size() - 1;
        std::string filled, linkage;
        for (std::size_t i = COLUMNS.size(); i < run; ++i)
            if (!cells[i].empty()) filled += (filled.empty() ? "" : " ") + all_columns()[i];
        for (std::size_t i = run + 1; i + 1 < cells.size(); ++i)
            if (!cells[i].empty()) linkage += (linkage.empty() ? "" : " ") + all_columns()[i];
        EXPECT_EQ(filled, c.filled) << c.name;
        EXPECT_EQ(linkage, c.linkage) << c.name;
        EXPECT_EQ(cells[run], "3") << c.name;
        EXPECT_EQ(cells.back(), "open") << c.name;
        // In the time run C is B, to the bit.
        if (a.pose.outcome == Outcome::assembled) {
            EXPECT_EQ(std::strtod(cells[run + 1].c_str(), nullptr), a.pose.B.x) << c.name;
            EXPECT_EQ(std::strtod(cells[run + 2].c_str(), nullptr), a.pose.B.y) << c.name;
        }
        // With no closed-form cell filled there is nothing to compare, and the kinematics are not
        // asked for a pose that is in line or does not close.
        if (filled.empty()) continue;
        const Kinematics k = kinematics(a.pose, motion_w1(c.t), motion_e1());
        // In the order of NEW_COLUMNS without its last name, run, which is why the loop goes to 10
        // and not 11.
        const double want[] = {k.w2, k.w3, k.e1, k.e2, k.e3, k.aA.x, k.aA.y, k.aB.x, k.aB.y, k.mu};
        for (std::size_t i = 0; i < 10; ++i) {
            const std::string& cell = cells[COLUMNS.size() + i];
            // An empty cell would read back as 0 and fail against the model's value. Which cells
            // are empty was settled by the comparison with c.filled; at t = 0 only mu gets past
            // this line.
            if (cell.empty()) continue;
            const double back = std::strtod(cell.c_str(), nullptr);
            EXPECT_EQ(std::memcmp(&back, &want[i], sizeof back), 0)
                << c.name << ", " << NEW_COLUMNS[i] << ": expected " << want[i] << ", got " << cell;
        }
    }
    // The last case leaves N at 5, and globals outlive the test. 2 is the value the start-up
    // dialogue offers as its default, and init_calcule brings the derived values back in step with
    // it.
    N = 2.0;
    init_calcule();
}
