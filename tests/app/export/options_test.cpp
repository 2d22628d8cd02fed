// Tests of the command line: defaults, every option with its value, and one-line errors naming
// the option or value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/export/encode_pool.h"
#include "app/export/help_table.h"
#include "app/export/options.h"

namespace {
// Puts the program's name in front, since parse_options takes main's argc and argv and its first
// entry is not an option. args is a copy, so the insertion leaves the caller's list as it was. o
// and msg are the caller's own, and several tests pass the same pair to one call after another.
ParseResult parse(std::vector<const char*> args, ExportOptions& o, std::string& msg) {
    args.insert(args.begin(), "patrulater-export");
    return parse_options(static_cast<int>(args.size()), args.data(), o, msg);
}
}  // namespace

TEST(Options, DefaultsWithoutArguments) {
    ExportOptions o;
    std::string msg;
    ASSERT_EQ(parse({}, o, msg), ParseResult::run);
    // The lengths are kept as the text that was typed, so the default compares as "2.0" and not as
    // the number 2.
    EXPECT_EQ(o.n_texts, std::vector<std::string>{"2.0"});
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.fps, 50);
    EXPECT_EQ(o.every, 1);
    EXPECT_TRUE(o.keys.empty());
    EXPECT_TRUE(o.png_dir.empty() && o.gif_path.empty() && o.csv_path.empty() && o.rows_path.empty());
}

TEST(Options, EveryOptionTakesItsValue) {
    ExportOptions o;
    std::string msg;
    // Mixes the two spellings, a value as the next argument and a value after "=". The "-1" after
    // --N has to be taken as its value although it starts with a dash.
    ASSERT_EQ(parse({"--N", "-1", "--frames", "3000", "--fps=12.5", "--keys", "120:+ 300:]",
                     "--png", "out/png", "--every=2", "--gif", "a.gif", "--csv", "a.csv",
                     "--rows", "r.csv"},
                    o, msg),
              ParseResult::run)
        << msg;
    EXPECT_EQ(o.n_texts, std::vector<std::string>{"-1"});  // typed into the dialogue as given, even a refused value
    EXPECT_EQ(o.frames, 3000);
    EXPECT_EQ(o.fps, 12.5);
    // One --keys argument holds both presses, parted by a blank: "120:+" and "300:]".
    ASSERT_EQ(o.keys.size(), 2u);
    EXPECT_EQ(o.keys[1].frame, 300);
    EXPECT_EQ(o.png_dir, "out/png");
    EXPECT_EQ(o.every, 2);
    EXPECT_EQ(o.gif_path, "a.gif");
    EXPECT_EQ(o.csv_path, "a.csv");
    EXPECT_EQ(o.rows_path, "r.csv");

    // Anything typed goes to the dialogue: text, blanks, the empty line.
    for (const char* n : {"3x", "abc", " 7", "", "1e999"}) {
        // o is reused on each pass, so a list of exactly one text also shows that a new command
        // line replaces the earlier --N instead of adding to it. The empty string is a valid value
        // here, while --gif, --csv and --png refuse it.
        ASSERT_EQ(parse({"--N", n}, o, msg), ParseResult::run) << "--N '" << n << "': " << msg;
        EXPECT_EQ(o.n_texts, std::vector<std::string>{n});
    }
}

// The encoder threads: the cores this process may use, at most those that still gain, unless
// --jobs says otherwise.
TEST(Options, JobsDefaultToTheCores) {
    ExportOptions o;
    std::string msg;
    ASSERT_EQ(parse({}, o, msg), ParseResult::run);
    // Worked out from the same two limits at run time, so the expectation holds on a machine with
    // any number of cores.
    EXPECT_EQ(o.jobs, std::min(available_cores(), POOL_GAINFUL_JOBS));
    ASSERT_EQ(parse({"--png", "p", "--jobs", "3"}, o, msg), ParseResult::run) << msg;
    EXPECT_EQ(o.jobs, 3);
    ASSERT_EQ(parse({"--jobs=1"}, o, msg), ParseResult::run) << msg;
    EXPECT_EQ(o.jobs, 1);
}

TEST(Options, HelpAndVersion) {
    ExportOptions o;
    std::string msg;
    EXPECT_EQ(parse({"--help"}, o, msg), ParseResult::help);
    // --version is still honoured when a complete ordinary option comes before it.
    EXPECT_EQ(parse({"--frames", "10", "--version"}, o, msg), ParseResult::version);
    const std::string usage = usage_text();
    for (const char* opt : {"--N", "--frames", "--fps", "--keys", "--png", "--every", "--gif", "--csv",
                            "--rows", "--help", "--version"})
        EXPECT_NE(usage.find(opt), std::string::npos) << "expected the help to describe " << opt;
}

TEST(Options, ErrorsNameTheOptionOrValueOnOneLine) {
    // in_message lists fragments that must all occur in the one message, in any order.
    struct Case {
        std::vector<const char*> args;
        std::vector<const char*> in_message;
    };
    // The single quotes are part of the expected fragments, so a message has to quote the text as
    // typed: ' 5' keeps its blank. For --bogus=3 the closing quote comes straight after the name,
    // so the value must be cut off before the option is reported. Two rows, the 23-digit --frames
    // and the overlong --N, ask for no quoted value; the latter wants the limit 99 instead.
    const Case cases[] = {
        {{"--bogus"}, {"unknown option", "'--bogus'"}},
        {{"-N", "3"}, {"unknown option", "'-N'"}},
        {{"--n", "3"}, {"unknown option", "'--n'"}},
        {{"--bogus=3"}, {"unknown option", "'--bogus'"}},
        {{"stray"}, {"unexpected argument", "'stray'"}},
        {{"--frames"}, {"--frames", "needs a value"}},
        {{"--frames", "0"}, {"'0'", "--frames"}},
        {{"--frames", "1000001"}, {"'1000001'", "--frames"}},
        {{"--frames", "12x"}, {"'12x'", "--frames"}},
        {{"--frames", "-5"}, {"'-5'", "--frames"}},
        {{"--frames", " 5"}, {"' 5'", "--frames"}},
        {{"--frames", "2.5"}, {"'2.5'", "--frames"}},
        {{"--frames", "99999999999999999999999"}, {"--frames"}},
        {{"--fps", "0"}, {"'0'", "--fps"}},
        {{"--fps", "0.05"}, {"'0.05'", "--fps"}},
        {{"--fps", "1001"}, {"'1001'", "--fps"}},
        {{"--fps", "nan"}, {"'nan'", "--fps"}},
        {{"--fps", "inf"}, {"'inf'", "--fps"}},
        {{"--fps", "fast"}, {"'fast'", "--fps"}},
        {{"--every", "0"}, {"'0'", "--every"}},
        {{"--every=x"}, {"'x'", "--every"}},
        {{"--jobs", "0"}, {"'0'", "--jobs"}},
        {{"--jobs", "65"}, {"'65'", "--jobs"}},
        {{"--jobs=two"}, {"'two'", "--jobs"}},
        {{"--keys", "12:nokey"}, {"'12:nokey'", "--keys"}},
        {{"--gif", ""}, {"--gif"}},
        {{"--csv="}, {"--csv"}},
        {{"--png", ""}, {"--png"}},
        {{"--N", "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"},
         {"--N", "99"}},
        // The sweep, the chart and several runs, and options that do not go together.
    };
    for (const Case& c : cases) {
        ExportOptions o;
        std::string msg;
        std::string shown;
        // Each argument is quoted so that an empty one, as in --gif '', can be seen in a failure
        // report.
        for (const char* a : c.args) shown += std::string(" '") + a + "'";
        EXPECT_EQ(parse(c.args, o, msg), ParseResult::error) << "args" << shown;
        for (const char* part : c.in_message)
            EXPECT_NE(msg.find(part), std::string::npos)
                << "args" << shown << ": expected the message to hold " << part << ", got: " << msg;
        // This rules out a trailing line break too, so the caller has to add its own.
        EXPECT_EQ(msg.find('\n'), std::string::npos) << "args" << shown << ": expected one line, got: " << msg;
    }
}

TEST(Options, SweepSummaryChartAndSeveralRuns) {
    ExportOptions o;
    std::string msg;
    // Repeating --N collects runs in the order given, whichever spelling is used. The capitals in
    // a.SVG check that the chart's extension is accepted in either case.
    ASSERT_EQ(parse({"--N", "1", "--N=2", "--N", "3", "--sweep", "2.5", "--w1", "-2", "--plot", "a.SVG",
                     "--plot-y", "w3s,w2s", "--csv", "a.csv", "--summary"},
                    o, msg),
              ParseResult::run)
        << msg;
    EXPECT_EQ(o.n_texts, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(o.sweep, 2.5);
    EXPECT_EQ(o.w1, -2);
    EXPECT_TRUE(o.summary);
    EXPECT_EQ(o.plot_path, "a.SVG");
    EXPECT_EQ(o.plot_x, "teta_deg");  // the sweep's default
    EXPECT_EQ(o.plot_y, (std::vector<std::string>{"w3s", "w2s"}));
    // With --sweep given, the CSV and the chart come from the sweep, so asking for files does not
    // by itself call for the time run.
    EXPECT_FALSE(wants_time_run(o));

    // The same o still holds the sweep, the three lengths and both columns of the call above. The
    // results below need parse_options to start from the defaults: plot_y is back to w3s alone
    // and, with no sweep left, the time run is wanted.
    ASSERT_EQ(parse({"--plot", "w.pdf", "--plot-x", "tr", "--scale", "3", "--gif", "a.gif"}, o, msg),
              ParseResult::run)
        << msg;
    EXPECT_EQ(o.plot_x, "tr");
    EXPECT_EQ(o.plot_y, std::vector<std::string>{"w3s"});
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(wants_time_run(o));
    // A summary alone runs nothing else; with a file to write it does.
    ASSERT_EQ(parse({"--summary", "--N", "5"}, o, msg), ParseResult::run) << msg;
    EXPECT_FALSE(wants_time_run(o));
    ASSERT_EQ(parse({"--summary", "--csv", "a.csv"}, o, msg), ParseResult::run) << msg;
    EXPECT_TRUE(wants_time_run(o));
}

TEST(Options, SweepRowsStopBelowAFullTurn) {
    EXPECT_EQ(sweep_rows(1), 360);
    // Rows at 0, 90, 180 and 270; 360 would repeat the first pose and is left out.
    EXPECT_EQ(sweep_rows(90), 4);
    EXPECT_EQ(sweep_rows(7), 52);  // 51 * 7 = 357
    // Neither 0.1 nor 0.00036 is an exact double, so the count must not gain or lose a row through
    // rounding: 360 / 0.1 = 3600 and 360 / 0.00036 = 1000000.
    EXPECT_EQ(sweep_rows(0.1), 3600);
    EXPECT_EQ(sweep_rows(0.00036), 1000000);
}

namespace {
// The help with every line break and the blanks after it as one blank.
std::string flowed(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            out += text[i];
            continue;
        }
        // The line break becomes the blank, then the indentation after it is skipped, so "a\n
        // b" gives "a b". This lets a table's text be found whole wherever the help wrapped it.
        out += ' ';
        while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return out;
}
}  // namespace

TEST(Options, HelpListsEveryOptionAndColumnWithItsUnit) {
    const std::string usage = usage_text();
    const std::string flat = flowed(usage);
    for (const HelpEntry& e : export_options()) {
        // Searched in the unflowed help, because only there do the line break and two blanks prove
        // that the entry starts its own line. The blank added after the head stops --plot from
        // being satisfied by --plot-x.
        std::string head = std::string("\n  ") + e.name + (e.arg[0] != '\0' ? std::string(" ") + e.arg : "");
        EXPECT_NE(usage.find(head + " "), std::string::npos) << "expected the help to describe " << e.name;
        EXPECT_NE(flat.find(e.text), std::string::npos) << e.name << ": expected its text";
        if (e.unit[0] != '\0') {
            // An option's unit follows its text in square brackets, and the pair may be wrapped,
            // hence the flowed help.
            EXPECT_NE(flat.find(std::string(e.text) + " [" + e.unit + "]"), std::string::npos)
                << e.name << ": expected its unit";
        }
    }
    // The heading is chosen by comparing the address of the table's data, which relies on
    // time_columns() handing out the same storage at every call.
    for (auto table : {time_columns(), sweep_columns()}) {
        // Each table's own section of the help.
        const std::size_t section = usage.find(table.data() == time_columns().data() ? "Columns of the time run"
                                                                                    : "Columns of the sweep");
        ASSERT_NE(section, std::string::npos);
        for (const HelpEntry& e : table) {
            std::string head = std::string("\n  ") + e.name + " ";
            // Starting at the section's heading passes over an entry of the same name printed
            // earlier in the help.
            const std::size_t at = usage.find(head, section);
            ASSERT_NE(at, std::string::npos) << "expected the help to list the column " << e.name;
            // at is the line break before the entry, so the line starts at at + 1. With at = 100
            // and the next break at 180 it takes 79 characters, 101 to 179. The unit must stand on
            // this line, while the meaning may wrap and is looked up in the flowed text.
            const std::string line = usage.substr(at + 1, usage.find('\n', at + 1) - at - 1);
            if (e.unit[0] != '\0') {
                EXPECT_NE(line.find(std::string(" ") + e.unit + " "), std::string::npos)
                    << e.name << ": expected its unit " << e.unit << " in: " << line;
            }
            EXPECT_NE(flat.find(e.text), std::string::npos) << e.name << ": expected its meaning";
        }
    }
    EXPECT_NE(flat.find("|sin(teta3 - teta2)| < 1e-6"), std::string::npos) << "expected the singular rule";
}

TEST(Options, TheReportIsASweepOutputWithItsDefaults) {
    ExportOptions o;
    std::string msg;
    // Alone it sweeps every degree; its table every 30, four digits, in English.
    ASSERT_EQ(parse({"--report", "lab.PDF", "--N", "1.5"}, o, msg), ParseResult::run) << msg;
    // No --sweep was given, so the report itself has to turn the sweep on.
    EXPECT_EQ(o.sweep, 1);
    EXPECT_EQ(o.report_step, 30);
    EXPECT_FALSE(o.report_at_given);
    EXPECT_EQ(o.digits, 4);
    EXPECT_EQ(o.lang, ReportLang::en);
    // The arguments are kept as typed and in order, without the program's name.
    EXPECT_EQ(o.args, (std::vector<std::string>{"--report", "lab.PDF", "--N", "1.5"}));
    // A lone dash is accepted as the report's path. The table step is three sweep steps, 1.5 /
    // 0.5.
    ASSERT_EQ(parse({"--report=-", "--sweep", "0.5", "--report-step", "1.5", "--report-at", "359.5", "--digits",
                     "17", "--lang", "ro"},
                    o, msg),
              ParseResult::run)
        << msg;
    EXPECT_EQ(o.sweep, 0.5);
    EXPECT_EQ(o.report_step, 1.5);
    EXPECT_TRUE(o.report_at_given);
    EXPECT_EQ(o.report_at, 359.5);
    EXPECT_EQ(o.digits, 17);
    EXPECT_EQ(o.lang, ReportLang::ro);
    // The sweep 0.1 degree's multiples are not exact doubles; 30 is still 300 of them.
    EXPECT_EQ(parse({"--report", "r.pdf", "--sweep", "0.1"}, o, msg), ParseResult::run) << msg;
    // The table's step must be a whole number of sweep steps: 0.4 / 0.25 = 1.6 is refused, and so
    // is 0.25 / 1, which is finer than the sweep.
    EXPECT_EQ(parse({"--report", "r.pdf", "--sweep", "0.25", "--report-step", "0.4"}, o, msg), ParseResult::error);
    EXPECT_EQ(parse({"--report", "r.pdf", "--sweep", "1", "--report-step", "0.25"}, o, msg), ParseResult::error);
    // A file name that is nothing but the extension is refused, even with a directory before it.
    EXPECT_EQ(parse({"--report", "dir/.pdf"}, o, msg), ParseResult::error);
}
