// The command line of the export tool: what to run (the values of N; the time run's frames,
// frame rate and keys, or a crank-angle sweep; a summary) and what to write (PNG frames, GIF,
// CSV, rows transcript, chart). Relies on the key script parser and the help table.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/key_script.h"

// Limits that keep every loop of an export bounded.
inline constexpr long MAX_FRAMES = 1000000;
inline constexpr double MIN_FPS = 0.1;
inline constexpr double MAX_FPS = 1000;
// The dialogue's line holds 99 typed characters.
inline constexpr int MAX_N_CHARS = 99;
// Runs of one export (one per --N), curves of one chart, and the points a chart keeps over all
// its runs: a chart's storage is reserved at the start from these.
inline constexpr int MAX_RUNS = 100;
inline constexpr int MAX_PLOT_Y = 16;
inline constexpr long MAX_PLOT_POINTS = 2000000;
// Largest pixel block of --scale.
inline constexpr int MAX_SCALE = 4;
// Encoder threads of --jobs: a bounded pool (two frames in memory per thread), whatever is asked.
inline constexpr long MAX_JOBS = 64;
// The report keeps every sweep row of all its sections for its diagrams; this bounds that store.
inline constexpr long MAX_REPORT_ROWS = 400000;
// The report's table has at most 720 rows a section.
inline constexpr double MIN_REPORT_STEP = 0.5;

// The language of the report's words.
enum class ReportLang { en, ro };

// Which branch or branches each --lengths linkage runs on.
enum class BranchChoice { open, crossed, both };

struct ExportOptions {
    std::vector<std::string> n_texts = {"2.0"};  // typed into the dialogue, one run each
    long frames = 600;           // frames to run
    double fps = 50;             // virtual frame rate: each frame takes 1000 / fps ms
    std::vector<KeyPress> keys;  // scripted keys, sorted by frame
    std::string png_dir;         // "" = no PNG frames
    long every = 1;              // frames 1, 1 + every, 1 + 2 * every ... go to PNG and GIF
    std::string gif_path;        // "" = no GIF
    std::string csv_path;        // "" = no CSV
    std::string rows_path;       // "" = no rows transcript
    int scale = 1;               // each pixel of PNG and GIF frames as a scale x scale block
    double sweep = 0;            // crank-angle step of the sweep in degrees; 0 = the time run
    double w1 = 1;               // crank speed of the sweep and the summary, rad/s, |w1| <= MAX_W1
    // Free linkages (crank, coupler, rocker, frame in metres), each checked to close, one run
    // each per branch; when given, there is no --N run.
    std::vector<std::array<double, 4>> lengths;
    bool coupler = false;        // --coupler given: C at (coupler_p, coupler_q) in the coupler's frame
    double coupler_p = 0, coupler_q = 0;
    BranchChoice branch = BranchChoice::open;
    bool summary = false;        // print the summary of each N
    std::string plot_path;       // "" = no chart
    std::string plot_title;      // the chart's title; "" = one naming the run or the sweep
    std::string plot_x;          // x column of the chart (t, or teta_deg in a sweep)
    std::vector<std::string> plot_y = {"w3s"};  // y columns of the chart
    std::string report_path;     // "" = no report (a PDF, or "-" for standard output)
    double report_step = 30;     // the report's table: the sweep rows at multiples of this, degrees
    bool report_at_given = false;
    double report_at = 0;        // the crank angle of the report's polygons, degrees, [0, 360)
    int digits = 4;              // significant digits of the report's numbers, 1 to 17
    ReportLang lang = ReportLang::en;
    std::vector<std::string> args;  // the command line as given, without the program's name
    int jobs = 1;                // PNG and GIF encoder threads (1: encoded by the program's thread);
                                 // the command line's default is the number of cores
};

// Whether the options ask for the time run: not a sweep, and not a summary with nothing to write.
bool wants_time_run(const ExportOptions& o);

// Runs of the export: one per --N, or one per --lengths and branch.
long run_count(const ExportOptions& o);

// Rows of a sweep of the given step: k = 0, 1, ... while k * step < 360.
long sweep_rows(double step);

enum class ParseResult { run, help, version, error };

// Reads argv[1..argc-1]; on error, message holds one line naming the option or value.
ParseResult parse_options(int argc, const char* const* argv, ExportOptions& o, std::string& message);

// The --help text.
const char* usage_text();

// When the dialogue reads only the start of an --N text as the number (it reads up to the first
// character that is not part of one, so the decimal comma of "2,5" gives 2), one line saying
// what N becomes; "" when the whole text is the number (blanks around it aside), or when no
// number begins it (the dialogue refuses that one itself).
std::string n_text_warning(const std::string& n_text);
