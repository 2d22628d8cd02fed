// The lab report of a sweep as one A4 PDF: for each run a section with the linkage's data and
// type, its kinematic scheme to scale, the velocity and acceleration polygons, the table, the
// diagrams against the crank angle, the coupler curve, the summary in words, the method, the
// program's version and the command line that made it. The rows are those the sweep's CSV
// holds, kept in storage reserved before they come. Relies on Cairo's PDF surface, the table
// rows, the summary and the report's parts (scheme, polygons, table, panels, language).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/export/options.h"
#include "app/export/report_section.h"

struct ReportSetup {
    std::string path;                  // .pdf, or "-"
    std::vector<AnalysisRun> runs;     // one section each
    double step = 1;                   // the sweep's step, degrees
    double table_step = 30;            // the table's, a whole multiple of step
    bool at_given = false;
    double at = 0;                     // the polygons' crank angle, degrees
    double w1 = 1;
    int digits = 4;
    ReportLang lang = ReportLang::en;
    std::vector<std::string> args;     // the command line, without the program's name
};

// The setup of the options' report.
ReportSetup report_setup(const ExportOptions& o, const std::vector<AnalysisRun>& runs);

// The command line as the report prints it: the program named patrulater-export, every file
// by its base name, each word quoted for the shell where it needs it.
std::string report_command_line(const std::vector<std::string>& args);

class Report {
public:
    // Takes the setup and reserves room for rows_per_run rows of every run.
    void begin(const ReportSetup& setup, long rows_per_run);
    // Keeps a sweep row (its run says whose); rows beyond the reserved room are dropped.
    void add(const TableRow& row);
    // Finds each section's pose for the polygons, then draws the whole report into out as a
    // PDF; false with error() set.
    bool draw(std::FILE* out);
    const std::string& error() const { return error_; }
    // The sections as kept (and, after draw, with their polygons' pose).
    const std::vector<ReportSection>& sections() const { return sections_; }
    // Pages drawn by the last draw.
    int pages() const { return pages_; }

private:
    void finish_sections();
    ReportSetup setup_;
    std::vector<ReportSection> sections_;
    long capacity_ = 0;
    long every_ = 1;   // sweep rows per table row
    int pages_ = 0;
    std::string error_;
};
