// One row of the export's tables, the time run's or the sweep's: every value a column can show,
// each with whether the row holds it, and the layout that puts the columns of a help table in
// order. The CSV writer and the plot read rows the same way. Relies on the frame record of the
// runner, the model and the help table.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

#include "app/export/frames.h"
#include "app/export/help_table.h"
#include "model/linkage.h"

// Every quantity a column can hold, whichever table it appears in.
enum class Col {
    frame, t, dt, teta, tr, teta_deg, Ax, Ay, outcome, delta, Bx, By, Ix, Iy, Xx, Xy, teta2,
    w1, vA, w2, vB, w3, teta3, tetamin, tetamax, zoom, N, w2s, w3s, e1, e2, e3, aAx, aAy, aBx,
    aBy, mu, run, Cx, Cy, vCx, vCy, aCx, aCy, I24x, I24y, teta2_deg, teta3_deg, mu_deg, branch,
    count
};
inline constexpr int COL_COUNT = static_cast<int>(Col::count);

// The quantity a column name stands for; false for an unknown name.
bool column_of(const char* name, Col& out);

struct TableRow {
    double value[COL_COUNT] = {};
    bool has[COL_COUNT] = {};
    const char* outcome = "";  // the outcome column's text
    const char* branch = "";   // the branch column's text
    long frame = 0;            // the frame column (time run)
    int run = 1;               // the run column

    double get(Col c) const { return value[static_cast<int>(c)]; }
    bool holds(Col c) const { return has[static_cast<int>(c)]; }
    void set(Col c, bool present, double v) {
        has[static_cast<int>(c)] = present;
        value[static_cast<int>(c)] = present ? v : 0;
    }
};

// The columns of one table in order, resolved once from its help table.
struct Layout {
    static constexpr int MAX = 64;
    Col col[MAX] = {};
    int count = 0;
};
Layout layout_of(std::span<const HelpEntry> columns);

// The row of a frame of run number run (1, 2, ...). A value of the closed-form kinematics is
// held when the pose is assembled and coupler and rocker are not in line; its rates and
// accelerations also need t > 0, as w1 does.
void time_row(const FrameRecord& rec, int run, TableRow& row);

// The row of crank angle teta_deg (degrees) of linkage g at constant crank speed w1 and no
// crank acceleration, for run number run. With the program's solver it is the N family's row
// (N the given n, I as the program finds it); with the general one N is empty, I is I13 and
// delta the general solver's.
void sweep_row(const Linkage& g, double n, double teta_deg, double w1, int run, TableRow& row);

// Whether a column holds text (outcome, branch) rather than numbers.
bool text_column(Col c);

// Room for one row's text and its terminating zero: every column at 24 characters and its comma.
inline constexpr std::size_t TABLE_ROW_BYTES = 2048;

// The header line of a layout's columns, without the line end.
int table_header(std::span<const HelpEntry> columns, char* buf, std::size_t size);
// Formats a row (no line end) into buf: reals as "%.17g", empty where not held; returns the
// length, or -1 if it does not fit.
int table_format(const Layout& layout, const TableRow& row, char* buf, std::size_t size);
// Writes the header or one row with its line end; false on a write error.
bool table_write_header(std::FILE* f, std::span<const HelpEntry> columns);
bool table_write_row(std::FILE* f, const Layout& layout, const TableRow& row);
