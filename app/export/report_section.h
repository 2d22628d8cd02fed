// One section of the lab report: a run's linkage and what the sweep gave for it -- every row's
// values for the diagrams and the scheme, the table's rows as the CSV holds them, and the pose
// of the polygons. Relies on the table rows and the analysis runs.
#pragma once

#include <vector>

#include "app/export/analysis_runs.h"
#include "app/export/report_page.h"
#include "app/export/table.h"

// The quantities the report reads from a sweep row; the magnitudes come from the component
// columns.
enum class Q {
    teta2_deg, teta3_deg, mu_deg, w2s, w3s, e2, e3, vA, vB, vC, aA, aB, aC, Ax, Ay, Bx, By, Cx, Cy, count
};
inline constexpr int Q_COUNT = static_cast<int>(Q::count);

struct ReportRow {
    double teta_deg = 0;
    double v[Q_COUNT] = {};
    bool has[Q_COUNT] = {};
    double get(Q q) const { return v[static_cast<int>(q)]; }
    bool holds(Q q) const { return has[static_cast<int>(q)]; }
};

// The report's quantities of a sweep row.
ReportRow report_row(const TableRow& row);

struct ReportSection {
    AnalysisRun run;
    double w1 = 1;
    std::vector<ReportRow> rows;    // every sweep row, in order
    std::vector<TableRow> table;    // the rows at multiples of the table's step
    bool at_found = false;          // a pose for the polygons: assembled and not singular
    double at_deg = 0;              // its crank angle
    TableRow at;                    // its row
};

// The parts of a section, each drawing on the current page of ctx within the box given (x, y
// its top left corner, in points).
struct Box {
    double x, y, w, h;
};
