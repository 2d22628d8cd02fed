// Parsing the export tool's options and values, each checked against its range.
#include "app/export/options.h"

#include "app/export/encode_pool.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "app/export/help_table.h"
#include "app/linkage_options.h"
#include "model/grashof.h"
#include "model/linkage.h"


namespace {
// Appends text after a first line that already holds `used` characters, wrapped at 79 columns
// with later lines indented by `indent`.
void wrapped(std::string& out, std::size_t used, std::size_t indent, const std::string& text) {
    // col is the width of the line being written, so a caller must pass in `used` exactly what it
    // has already put on that line. entry passes its padded head, at least `indent` wide; the
    // paragraphs of build_usage pass 0 and 0 and start at the margin.
    std::size_t col = used;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(i, end - i);
        // The 1 is the space that would precede the word: at column 70 an 8-letter word ends at 79
        // and stays, a 9-letter one would end at 80 and moves down. Requiring col > indent keeps a
        // word longer than a whole line from being wrapped again when it already starts the line,
        // so it overflows instead of leaving an empty line.
        if (col > indent && col + 1 + word.size() > 79) {
            out += '\n';
            out.append(indent, ' ');
            col = indent;
        } else if (col > indent || (col == indent && col > used)) {
            // No space goes before a word that starts at the indent, where the padding already
            // separates it. A head that overran the indent ends in one space and gets a second
            // here.
            out += ' ';
            ++col;
        }
        out += word;
        col += word.size();
        // Steps over the space; after the last word this is size() + 1, which ends the loop. Two
        // spaces in a row give an empty word, so both are kept within a line.
        i = end + 1;
    }
    out += '\n';
}

// One entry: "  NAME ARG" padded to `indent`, then its text and, in brackets, its unit.
void entry(std::string& out, const HelpEntry& e, std::size_t indent, bool unit_column) {
    std::string head = "  ";
    head += e.name;
    if (e.arg[0] != '\0') {
        head += ' ';
        head += e.arg;
    }
    if (unit_column) {
        // The + 1 leaves at least one space even after a name that runs past column 14, so name
        // and unit never merge: "  t" is filled from 3 to 14 characters, a head of 15 becomes 16.
        head.resize(std::max<std::size_t>(head.size() + 1, 14), ' ');
        head += e.unit;
    }
    head.resize(std::max<std::size_t>(head.size() + 1, indent), ' ');
    out += head;
    std::string text = e.text;
    // Option entries have no unit column, so a unit follows the text in brackets and wraps with
    // it; an empty unit adds nothing, not an empty pair of brackets.
    if (!unit_column && e.unit[0] != '\0') text += std::string(" [") + e.unit + "]";
    wrapped(out, head.size(), indent, text);
}

// The lists are generated from the same help tables that option_entry and numeric_column search,
// so a new entry appears in the text and is known by name at once. The paragraphs after them are
// written by hand and have to be kept in step with the limits and rules in the code.
std::string build_usage() {
    std::string u =
        "Usage: patrulater-export [OPTION]...\n"
        "Runs the four-bar linkage program headless, on a virtual clock, and writes its frames\n"
        "and its analysis as files; or tabulates the linkage per crank angle (--sweep), draws\n"
        "charts (--plot) and summarises the linkage (--summary).\n"
        "\n"
        "Options:\n";
    for (const HelpEntry& e : export_options()) entry(u, e, 19, false);
    u += "\nColumns of the time run (--csv), with their units:\n";
    for (const HelpEntry& e : time_columns()) entry(u, e, 24, true);
    u += "\nColumns of the sweep (--sweep with --csv):\n";
    for (const HelpEntry& e : sweep_columns()) entry(u, e, 24, true);
    u += "\n";
    wrapped(u, 0, 0,
            "A cell is empty where its value was not computed. The time run's columns up to N "
            "follow the panel: empty when the frame did not print the value's row. The "
            "closed-form values w2s, w3s, e1, e2, e3, aAx, aAy, aBx, aBy and mu (and vB in the "
            "sweep) need a pose that closes and is not singular: a pose counts as singular when "
            "coupler and rocker are within a microradian of one line, |sin(teta3 - teta2)| < "
            "1e-6, where the loop equations cannot give them. Rates and accelerations of the time "
            "run also need t > 0. With --N, B is the upper of the two intersections, as on the "
            "screen; with --lengths it lies on the run's branch.");
    u += "\n";
    wrapped(u, 0, 0,
            "Numbering: the program's names number the crank 1, the coupler 2 and the rocker 3 (l1 "
            "l2 l3, w1 w2 w3, teta2 the coupler, teta3 the rocker) and the frame is d. Instant "
            "centres and Barker's codes use the textbook numbering: frame 1, crank 2, coupler 3, "
            "rocker 4 (I13 is the coupler's centre I, I24 the crank's against the rocker).");
    u += "\n";
    wrapped(u, 0, 0,
            "Output files: FILE '-' is standard output; a device or a FIFO (/dev/stdout, a named "
            "pipe) is written as the run goes, a FIFO waiting for its reader. Regular files "
            "(symbolic links followed to their target) and the PNG frames appear only once every "
            "output of the export is complete, or not at all: a target that cannot be replaced (a "
            "directory, a file of another user in a sticky directory such as /tmp) is refused "
            "before the run, and a rename that fails at the end puts back every file replaced "
            "before it. No two outputs may name one file.");
    u += "\n";
    wrapped(u, 0, 0,
            "Hidden temporary files: until the end the outputs are written under names of .pl and "
            "8 letters or digits, in the directory of each file and inside --png DIR (or, when DIR "
            "is missing, as such a directory beside it). A signal removes them, but nothing can "
            "after SIGKILL or a crash, which during the final renames can also leave some outputs "
            "new and others old. Once no export writes into a directory D, remove them with rm -r "
            "D/.pl????????.");
    u += "\n";
    wrapped(u, 0, 0,
            "Exit status: 0 done; 1 an output, standard output included, could not be written "
            "(no file is replaced or left behind); 2 "
            "bad option or value, two outputs naming one file, or N refused by the dialogue. Ended "
            "by a signal (INT, TERM, HUP, PIPE, ...), it removes its temporary files and ends as "
            "that signal does (128 + its number in a shell).");
    return u;
}
}  // namespace

const char* usage_text() {
    // Built on the first call and kept for the rest of the program, which is what lets the
    // returned pointer outlive the call.
    static const std::string text = build_usage();
    return text.c_str();
}

bool wants_time_run(const ExportOptions& o) {
    // A sweep excludes the time run whatever else is set. parse_options gives a lone --report its
    // sweep before this is asked, so report_path needs no test here.
    if (o.sweep > 0) return false;
    // Without --summary the answer is yes even when no output is named; with it, only an output
    // makes a run: --summary alone is false, --summary --csv FILE is true.
    return !o.summary || !o.csv_path.empty() || !o.plot_path.empty() || !o.png_dir.empty() ||
           !o.gif_path.empty() || !o.rows_path.empty();
}

long run_count(const ExportOptions& o) {
    // lengths must be tested first: n_texts still holds its default "2.0" while check_together
    // runs and is cleared only afterwards. Three --lengths with --branch both count as 3 * 2 = 6
    // runs.
    if (o.lengths.empty()) return static_cast<long>(o.n_texts.size());
    return static_cast<long>(o.lengths.size()) * (o.branch == BranchChoice::both ? 2 : 1);
}

long sweep_rows(double step) {
    // Written as a negation so that NaN, too, gives no rows.
    if (!(step > 0)) return 0;
    // The first k with k * step >= 360, found from the quotient and then checked the way the
    // sweep computes its angles.
    const double q = std::ceil(360 / step);
    // Stops a tiny step before the cast: a quotient too large for long would make the conversion
    // undefined. The value returned is far above MAX_FRAMES, so parse_options refuses the step.
    if (!(q < 1e9)) return 1000000000;
    // Division and multiplication round differently, so the quotient may be slightly off; the two
    // loops settle it with the product itself. For a step of 7, 360 / 7 = 51.4 gives k = 52: 51 *
    // 7 = 357 is still below 360 and 52 * 7 = 364 is not, so there are 52 rows, k = 0 to 51.
    long k = static_cast<long>(q);
    while (k > 0 && static_cast<double>(k - 1) * step >= 360) --k;
    while (static_cast<double>(k) * step < 360) ++k;
    return k;
}

namespace {
// The help table is also the list of accepted options: a name that is handled in parse_options but
// has no entry there is refused as unknown. Only the whole name matches, no abbreviation.
const HelpEntry* option_entry(const std::string& opt) {
    for (const HelpEntry& e : export_options())
        if (opt == e.name) return &e;
    return nullptr;
}

// The extension of a chart file, lower case: "svg", "pdf", "png", or "" for any other.
bool plot_extension_ok(const std::string& path) {
    // The result is whether the extension is one of the three, in capitals or not. The dot must
    // lie in the last part of the path and have a character before it: "a.b/chart" and "out/.svg"
    // are refused, "out/Chart.PDF" passes. "-" has no dot, so it is refused as a chart's name.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    // tolower is undefined for a negative char, which a byte of a non-ASCII name can be, hence the
    // unsigned char.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return dot > 0 && path[dot - 1] != '/' && (ext == "svg" || ext == "pdf" || ext == "png");
}

// A report is a PDF: its file name ends in .pdf, or it goes to standard output.
bool report_path_ok(const std::string& path) {
    if (path == "-") return true;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0 || path[dot - 1] == '/' || path.find('/', dot) != std::string::npos)
        return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "pdf";
}

// Whether a name is a column of the table the chart is drawn from, and holds numbers.
bool numeric_column(const std::string& name, bool sweep) {
    // These two are columns of words, so they are turned away even if a table lists them;
    // check_together tests for them first only to give a message of their own.
    if (name == "outcome" || name == "branch") return false;
    for (const HelpEntry& e : sweep ? sweep_columns() : time_columns())
        if (name == e.name) return true;
    return false;
}

// What the options mean together: the time run's options against the sweep, one-run outputs
// against several N, the chart's columns against its table.
bool check_together(const ExportOptions& o, const std::vector<std::string>& given, std::string& message) {
    // Looks for the option's name, not for a changed value, so --fps 50 counts as given although
    // 50 is the default.
    auto was_given = [&](const char* opt) {
        for (const auto& g : given)
            if (g == opt) return true;
        return false;
    };
    const bool sweep = o.sweep > 0;
    if (sweep) {
        for (const char* opt : {"--frames", "--fps", "--keys", "--rows", "--every"})
            if (was_given(opt)) {
                message = std::string(opt) + " belongs to the time run and cannot be used with --sweep";
                return false;
            }
        // The sweep's pictures are of one linkage on one branch.
        for (const char* opt : {"--png", "--gif"}) {
            if (!was_given(opt)) continue;
            if (o.lengths.size() > 1) {
                message = std::string(opt) + " takes one run only and cannot be used with several --lengths";
                return false;
            }
            if (o.branch == BranchChoice::both) {
                message = std::string(opt) + " takes one run only and cannot be used with --branch both";
                return false;
            }
        }
    }
    // The default list has one entry, so more than one means that --N was repeated.
    if (o.n_texts.size() > 1) {
        for (const char* opt : {"--png", "--gif", "--rows"})
            if (was_given(opt)) {
                message = std::string(opt) + " takes one run only and cannot be used with several --N";
                return false;
            }
    }
    if (was_given("--w1") && !sweep && !o.summary) {
        message = "--w1 is the crank speed of --sweep and --summary: give one of them";
        return false;
    }
    // A sweep or a bare --summary passes; without a sweep, --summary with --csv or another file of
    // the time run counts as a time run and is refused here.
    for (const char* opt : {"--lengths", "--coupler", "--branch"}) {
        if (!was_given(opt)) continue;
        if (wants_time_run(o)) {
            message = std::string(opt) + " cannot be used with a time run: the time run is the program's own "
                                         "motion: use --N (or give --sweep or --summary)";
            return false;
        }
    }
    // The size of n_texts cannot tell, because its default entry is there when no --N was given.
    if (!o.lengths.empty() && was_given("--N")) {
        message = "--lengths cannot be used with --N: each gives the linkages of the runs";
        return false;
    }
    if (was_given("--branch") && o.lengths.empty()) {
        message = "--branch needs --lengths: the --N runs are the program's own linkage, on the open branch";
        return false;
    }
    // parse_options limits the number of --lengths alone; this test also counts the branches: 60
    // of them with --branch both are 120 runs.
    if (run_count(o) > MAX_RUNS) {
        message = "too many runs: at most 100 (each --lengths is one run per branch)";
        return false;
    }
    if (o.report_path.empty()) {
        for (const char* opt : {"--report-step", "--report-at", "--digits", "--lang"})
            if (was_given(opt)) {
                message = std::string(opt) + " needs --report";
                return false;
            }
    } else {
        if (!report_path_ok(o.report_path)) {
            message = "bad value '" + o.report_path + "' for --report: expected a file name ending in .pdf, or -";
            return false;
        }
        // The table's angles are sweep rows: k * step for whole k.
        const double k = std::round(o.report_step / o.sweep);
        // k is the nearest whole multiple, and its product may miss the asked step by one part in
        // 1e9, for steps such as 0.1 that binary cannot hold exactly. The default is checked too:
        // --sweep 7 with the default 30 gives k = 4 and 28, and is refused. k below 1 means that
        // the table's step is under half a sweep step. A report always has a sweep above 0 by now,
        // so the division is defined.
        if (!(k >= 1) || std::fabs(k * o.sweep - o.report_step) > 1e-9 * o.report_step) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "bad value '%g' for --report-step: expected a whole multiple of the "
                          "sweep's step (%g deg)", o.report_step, o.sweep);
            message = buf;
            return false;
        }
        // At most 1000000 rows times 100 runs, so the product fits a long. With 100 runs, a step
        // of 0.125 gives 2880 * 100 = 288000 rows and passes; 0.0625 gives 576000 and does not.
        if (sweep_rows(o.sweep) * run_count(o) > MAX_REPORT_ROWS) {
            message = "a report holds at most 400000 sweep rows over all its sections: give a larger --sweep "
                      "step or fewer runs";
            return false;
        }
    }
    if (o.plot_path.empty()) {
        for (const char* opt : {"--plot-x", "--plot-y", "--plot-title"})
            if (was_given(opt)) {
                message = std::string(opt) + " needs --plot";
                return false;
            }
        // From here on the checks are the chart's alone; a rule for every export has to stand
        // above this return.
        return true;
    }
    if (!plot_extension_ok(o.plot_path)) {
        message = "bad value '" + o.plot_path + "' for --plot: expected a file name ending in .svg, .pdf or .png";
        return false;
    }
    const std::string& x = o.plot_x;
    if (x == "outcome" || x == "branch") {
        message = "bad value '" + x + "' for --plot-x: a column of text cannot be drawn";
        return false;
    }
    // plot_x holds its default by now, teta_deg for a sweep and t otherwise, so this also checks a
    // column the user never named.
    if (!numeric_column(x, sweep)) {
        message = "bad value '" + x + "' for --plot-x: not a column of the " + (sweep ? "sweep" : "time run") +
                  " (see --help)";
        return false;
    }
    for (const auto& y : o.plot_y) {
        if (y == "outcome" || y == "branch") {
            message = "bad value '" + y + "' for --plot-y: a column of text cannot be drawn";
            return false;
        }
        if (!numeric_column(y, sweep)) {
            message = "bad value '" + y + "' for --plot-y: not a column of the " +
                      (sweep ? "sweep" : "time run") + " (see --help)";
            return false;
        }
    }
    // Every point drawn: one per row of each run for each y column.
    const long points = (sweep ? sweep_rows(o.sweep) : o.frames) * run_count(o) * static_cast<long>(o.plot_y.size());
    if (points > MAX_PLOT_POINTS) {
        message = "a chart holds at most 2000000 points over all its runs and y columns: ask for fewer frames, rows, "
                  "runs or columns";
        return false;
    }
    return true;
}
}  // namespace

ParseResult parse_options(int argc, const char* const* argv, ExportOptions& o, std::string& message) {
    // Starts from the defaults, so nothing of an earlier parse stays. After ParseResult::error, o
    // holds whatever was read before the failure and is not fit for a run.
    o = ExportOptions{};
    // Copied before parsing begins, so the list is complete even when the loop below returns
    // early. A null entry becomes an empty string.
    for (int i = 1; i < argc; ++i) o.args.push_back(argv[i] != nullptr ? argv[i] : "");
    std::vector<std::string> given;
    bool n_given = false;
    bool x_given = false;
    bool jobs_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] != nullptr ? argv[i] : "";
        // Acts as soon as it is reached: what follows it is not looked at, while an error before
        // it is reported instead. Standing where an option expects its value (--gif --help), it is
        // taken as that value and does not arrive here.
        if (arg == "--help") return ParseResult::help;
        if (arg == "--version") return ParseResult::version;

        // --opt=value and --opt value are both accepted.
        std::string opt = arg;
        std::string value;
        bool has_value = false;
        const std::size_t eq = arg.find('=');
        // Only the first '=' splits, so --plot-title=a=b has the value a=b. Without the leading
        // "--" the argument is kept whole for the error message.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            opt = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        const HelpEntry* entry = option_entry(opt);
        if (entry == nullptr) {
            message = (arg.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") +
                      opt + "' (see --help)";
            return ParseResult::error;
        }
        // The name is noted without its value; check_together tells given options from defaults by
        // this list.
        given.push_back(opt);
        if (entry->arg[0] == '\0') {
            if (has_value) {
                message = "option " + opt + " takes no value";
                return ParseResult::error;
            }
            if (opt == "--summary") o.summary = true;
            continue;
        }
        // has_value decides this, not an empty value: --plot-title= sets an empty title and leaves
        // the next argument alone. A separate value is taken whatever it starts with, so "-" or a
        // negative number can follow an option.
        if (!has_value) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                message = "option " + opt + " needs a value";
                return ParseResult::error;
            }
            value = argv[++i];
        }

        if (opt == "--N") {
            // The text is kept as typed and not checked as a number here; n_text_warning is what
            // explains a text that is read only in part.
            if (static_cast<int>(value.size()) > MAX_N_CHARS) {
                message = "bad value for --N: longer than the 99 characters the dialogue's line holds";
                return ParseResult::error;
            }
            // The first --N replaces the default; each further one adds a run.
            if (!n_given) o.n_texts.clear();
            n_given = true;
            if (static_cast<int>(o.n_texts.size()) >= MAX_RUNS) {
                message = "too many --N: at most 100 runs";
                return ParseResult::error;
            }
            o.n_texts.push_back(value);
        } else if (opt == "--frames") {
            if (!parse_count(value, 1, MAX_FRAMES, o.frames)) {
                message = bad_value(opt, value, "a whole number from 1 to 1000000");
                return ParseResult::error;
            }
        } else if (opt == "--fps") {
            if (!parse_real(value, MIN_FPS, MAX_FPS, o.fps)) {
                message = bad_value(opt, value, "a number from 0.1 to 1000");
                return ParseResult::error;
            }
        } else if (opt == "--every") {
            if (!parse_count(value, 1, MAX_FRAMES, o.every)) {
                message = bad_value(opt, value, "a whole number from 1 to 1000000");
                return ParseResult::error;
            }
        } else if (opt == "--scale") {
            // parse_count fills a long; the range check has passed before the value is narrowed to
            // int.
            long k = 1;
            if (!parse_count(value, 1, MAX_SCALE, k)) {
                message = bad_value(opt, value, "a whole number from 1 to 4");
                return ParseResult::error;
            }
            o.scale = static_cast<int>(k);
        } else if (opt == "--sweep") {
            double step = 0;
            // The range passed begins at 0, so 0 itself is shut out by the second test: in
            // ExportOptions a sweep of 0 means the time run.
            if (!parse_real(value, 0, 90, step) || !(step > 0)) {
                message = bad_value(opt, value, "a number of degrees above 0 and at most 90");
                return ParseResult::error;
            }
            // A positive step can still ask for too much: 0.0001 degrees would be about 3600000
            // rows.
            if (sweep_rows(step) > MAX_FRAMES) {
                message = bad_value(opt, value, "a step of at least 0.00036 degrees (at most 1000000 rows)");
                return ParseResult::error;
            }
            o.sweep = step;
        } else if (opt == "--w1") {
            if (!parse_w1_value(value, o.w1, message)) return ParseResult::error;
        } else if (opt == "--lengths") {
            std::array<double, 4> l{};
            if (!parse_lengths_value(value, l, message)) return ParseResult::error;
            if (static_cast<int>(o.lengths.size()) >= MAX_RUNS) {
                message = "too many --lengths: at most 100 runs";
                return ParseResult::error;
            }
            o.lengths.push_back(l);
        } else if (opt == "--coupler") {
            if (!parse_coupler_value(value, o.coupler_p, o.coupler_q, message)) return ParseResult::error;
            o.coupler = true;
        } else if (opt == "--branch") {
            if (value == "open") {
                o.branch = BranchChoice::open;
            } else if (value == "crossed") {
                o.branch = BranchChoice::crossed;
            } else if (value == "both") {
                o.branch = BranchChoice::both;
            } else {
                message = bad_value(opt, value, "open, crossed or both");
                return ParseResult::error;
            }
        } else if (opt == "--report-step") {
            // The lower limit is a separate test that runs only on a value that was read. Whether
            // the step is a multiple of the sweep's is left to check_together, since --sweep may
            // come later on the line.
            if (!parse_real(value, 0, 360, o.report_step) || o.report_step < MIN_REPORT_STEP) {
                message = bad_value(opt, value, "a number of degrees from 0.5 to 360, a whole multiple of the "
                                                "sweep's step");
                return ParseResult::error;
            }
        } else if (opt == "--report-at") {
            // 360 is the same crank position as 0, and the sweep's rows stop short of it as well.
            if (!parse_real(value, 0, 360, o.report_at) || !(o.report_at < 360)) {
                message = bad_value(opt, value, "a crank angle in degrees, at least 0 and below 360");
                return ParseResult::error;
            }
            o.report_at_given = true;
        } else if (opt == "--digits") {
            long digits = 0;
            if (!parse_count(value, 1, 17, digits)) {
                message = bad_value(opt, value, "a whole number from 1 to 17");
                return ParseResult::error;
            }
            o.digits = static_cast<int>(digits);
        } else if (opt == "--lang") {
            if (value == "en") {
                o.lang = ReportLang::en;
            } else if (value == "ro") {
                o.lang = ReportLang::ro;
            } else {
                message = bad_value(opt, value, "en or ro");
                return ParseResult::error;
            }
        } else if (opt == "--plot-title") {
            o.plot_title = value;
        } else if (opt == "--jobs") {
            long jobs = 0;
            if (!parse_count(value, 1, MAX_JOBS, jobs)) {
                message = bad_value(opt, value, "a whole number from 1 to 64");
                return ParseResult::error;
            }
            o.jobs = static_cast<int>(jobs);
            jobs_given = true;
        } else if (opt == "--keys") {
            if (!parse_keys(value.c_str(), o.keys, message)) return ParseResult::error;
        } else if (opt == "--plot-x") {
            o.plot_x = value;
            x_given = true;
        } else if (opt == "--plot-y") {
            // The list replaces the default and any earlier --plot-y. Names are only split here;
            // whether they are columns depends on the table, and so on a --sweep that may still
            // follow.
            o.plot_y.clear();
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = value.find(',', start);
                // For "w2s,w3s" the first comma is at 3, giving w2s and start = 4; then no comma
                // is found, the rest, w3s, is taken and the loop ends. A leading, doubled or
                // trailing comma gives an empty name and is refused, as is an empty value.
                const std::string name = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (name.empty()) {
                    message = bad_value(opt, value, "column names separated by commas");
                    return ParseResult::error;
                }
                if (static_cast<int>(o.plot_y.size()) >= MAX_PLOT_Y) {
                    message = bad_value(opt, value, "at most 16 columns");
                    return ParseResult::error;
                }
                o.plot_y.push_back(name);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else {
            // Any option with a value that has no branch above ends here and is taken as a path. A
            // new one needs its own branch or its own assignment below, or it would be accepted
            // and have no effect.
            if (value.empty()) {
                message = "bad value '' for " + opt + ": expected a path";
                return ParseResult::error;
            }
            if (opt == "--png" && value == "-") {
                message = "bad value '-' for --png: expected a directory (standard output cannot "
                          "hold frames; ./- names a directory called -)";
                return ParseResult::error;
            }
            if (opt == "--png") o.png_dir = value;
            if (opt == "--gif") o.gif_path = value;
            if (opt == "--csv") o.csv_path = value;
            if (opt == "--rows") o.rows_path = value;
            if (opt == "--plot") o.plot_path = value;
            if (opt == "--report") o.report_path = value;
        }
    }
    // The report is a sweep output: alone it sweeps every degree, and a time run refuses it.
    if (!o.report_path.empty() && !(o.sweep > 0)) {
        // --csv and --plot are not in this list, so beside a lone --report they belong to the same
        // sweep.
        for (const char* opt : {"--frames", "--fps", "--keys", "--png", "--gif", "--rows", "--every", "--scale"})
            if (std::find(given.begin(), given.end(), opt) != given.end()) {
                message = std::string("--report draws a crank-angle sweep and cannot be used with a time run (") +
                          opt + "): give --sweep STEP";
                return ParseResult::error;
            }
        // One degree gives 360 rows. This has to come before the next two steps, since the default
        // of plot_x and the rules of check_together both depend on sweep.
        o.sweep = 1;
    }
    if (!x_given) o.plot_x = o.sweep > 0 ? "teta_deg" : "t";
    // Runs after the loop because the rules compare options that may stand in any order on the
    // line.
    if (!check_together(o, given, message)) return ParseResult::error;
    // Free linkages replace the N family's default run.
    if (!o.lengths.empty()) o.n_texts.clear();
    // The default is capped by POOL_GAINFUL_JOBS as well as by the cores; a given --jobs is taken
    // as it is, up to MAX_JOBS.
    if (!jobs_given) o.jobs = std::min(available_cores(), POOL_GAINFUL_JOBS);
    return ParseResult::run;
}

std::string n_text_warning(const std::string& n_text) {
    const char* text = n_text.c_str();
    char* end = nullptr;
    // The dialogue's atof is strtod without its end.
    const double n = std::strtod(text, &end);
    // strtod leaves end at the start of the text when no number begins it.
    if (end == text) return "";
    char taken[40];
    // %g shows six significant digits, so the message may print a long number rounded; whether
    // there is a warning depends on n and end, not on this text.
    std::snprintf(taken, sizeof taken, "%g", n);
    // The dialogue refuses it with its one message, "N<=0", which is not why.
    if (!std::isfinite(n)) return "--N '" + n_text + "' is read as " + taken + ": N must be finite";
    // Blanks after the number are skipped, so "2.5 " draws no warning; strtod has itself skipped
    // those before it.
    const char* rest = end;
    while (*rest != '\0' && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    if (*rest == '\0') return "";
    std::string w = "--N '" + n_text + "' is read as " + taken +
                    ": N is read up to the first character that is not part of a number";
    // This tests end and not rest, so the hint is for a comma directly after the number: "2,5" is
    // read as 2 and gets it, "2 ,5" gets the warning without it.
    if (*end == ',') w += "; write a decimal point, not a comma";
    return w;
}
