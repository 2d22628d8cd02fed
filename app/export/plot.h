// Line charts of the time run or the sweep: the chosen columns of every row against x (any
// numeric column), one curve per column and run, columns of one unit in one panel and the
// panels stacked on a shared x axis (a crank angle in degrees from 0 to 360), with ticks,
// labels with units and a legend, gaps wherever a value is missing or the time or crank angle goes back, and equal
// scales when both axes are lengths (a coupler curve: Cx against Cy). Drawn with Cairo as SVG, PDF or PNG by the file's extension
// into a stream (the export's atomic file). The points live in storage reserved once before the
// rows come. Relies on Cairo (with fontconfig and a DejaVu font) and the table rows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/export/chart_panels.h"
#include "app/export/table.h"

struct ChartSetup {
    std::string path;                     // .svg, .pdf or .png
    std::string x;                        // column name of x
    std::vector<std::string> y;           // column names of the curves
    std::vector<std::string> run_labels;  // one per run, "N = 2"; shown when there are several
    std::string title;                    // one line above the chart
    bool sweep = false;                   // the columns are the sweep's (else the time run's)
};

class Plot {
public:
    // Takes the setup and reserves room for `points` rows; false with error() set when a column
    // is unknown or holds text, the extension is not one of the three, or the rows times the y
    // columns exceed MAX_PLOT_POINTS.
    bool begin(const ChartSetup& setup, long points);
    // Keeps x and the curves' values of one row; a missing value is kept as a gap. Never
    // allocates: rows beyond the reserved number are dropped.
    void add(const TableRow& row);
    // Draws the chart into out, as the format of the setup's path; false with error() set.
    bool draw(std::FILE* out);
    const std::string& error() const { return error_; }
    // Rows kept so far.
    long rows() const { return count_; }

private:
    ChartSetup setup_;
    Col x_ = Col::t;
    std::vector<Col> y_;
    long capacity_ = 0;
    long count_ = 0;
    Col param_ = Col::t;       // the table's own order (t, or teta in a sweep): a curve breaks
                               // where it goes back
    std::vector<double> xs_;   // x of each row, NaN when missing
    std::vector<double> params_;  // the order column of each row
    std::vector<double> ys_;   // the curves' values, row after row, NaN when missing
    std::vector<int> runs_;    // the run of each row
    std::string error_;
};

// nice_ticks, the axes' steps, comes with the panels.

// Releases the caches Cairo and fontconfig keep for the life of the process, so that leak
// checkers see none; called at exit once a chart was drawn.
void release_plot_caches();
