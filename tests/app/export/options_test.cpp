// Tests of the command line: defaults, every option with its value, and one-line errors naming
// the option or value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/export/options.h"

namespace {
ParseResult parse(std::vector<const char*> args, ExportOptions& o, std::string& msg) {
    args.insert(args.begin(), "patrulater-export");
    return parse_options(static_cast<int>(args.size()), args.data(), o, msg);
}
}  // namespace

TEST(Options, DefaultsWithoutArguments) {
    ExportOptions o;
    std::string msg;
    ASSERT_EQ(parse({}, o, msg), ParseResult::run);
    EXPECT_EQ(o.n_text, "2.0");
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.fps, 50);
    EXPECT_EQ(o.every, 1);
    EXPECT_TRUE(o.keys.empty());
    EXPECT_TRUE(o.png_dir.empty() && o.gif_path.empty() && o.csv_path.empty() && o.rows_path.empty());
}

TEST(Options, EveryOptionTakesItsValue) {
    ExportOptions o;
    std::string msg;
    ASSERT_EQ(parse({"--N", "-1", "--frames", "3000", "--fps=12.5", "--keys", "120:+ 300:]",
                     "--png", "out/png", "--every=2", "--gif", "a.gif", "--csv", "a.csv",
                     "--rows", "r.csv"},
                    o, msg),
              ParseResult::run)
        << msg;
    EXPECT_EQ(o.n_text, "-1");  // typed into the dialogue as given, even a refused value
    EXPECT_EQ(o.frames, 3000);
    EXPECT_EQ(o.fps, 12.5);
    ASSERT_EQ(o.keys.size(), 2u);
    EXPECT_EQ(o.keys[1].frame, 300);
    EXPECT_EQ(o.png_dir, "out/png");
    EXPECT_EQ(o.every, 2);
    EXPECT_EQ(o.gif_path, "a.gif");
    EXPECT_EQ(o.csv_path, "a.csv");
    EXPECT_EQ(o.rows_path, "r.csv");

    // Anything typed goes to the dialogue: text, blanks, the empty line.
    for (const char* n : {"3x", "abc", " 7", "", "1e999"}) {
        ASSERT_EQ(parse({"--N", n}, o, msg), ParseResult::run) << "--N '" << n << "': " << msg;
        EXPECT_EQ(o.n_text, n);
    }
}

TEST(Options, HelpAndVersion) {
    ExportOptions o;
    std::string msg;
    EXPECT_EQ(parse({"--help"}, o, msg), ParseResult::help);
    EXPECT_EQ(parse({"--frames", "10", "--version"}, o, msg), ParseResult::version);
    const std::string usage = usage_text();
    for (const char* opt : {"--N", "--frames", "--fps", "--keys", "--png", "--every", "--gif", "--csv",
                            "--rows", "--help", "--version"})
        EXPECT_NE(usage.find(opt), std::string::npos) << "expected the help to describe " << opt;
}

TEST(Options, ErrorsNameTheOptionOrValueOnOneLine) {
    struct Case {
        std::vector<const char*> args;
        std::vector<const char*> in_message;
    };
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
        {{"--keys", "12:nokey"}, {"'12:nokey'", "--keys"}},
        {{"--gif", ""}, {"--gif"}},
        {{"--csv="}, {"--csv"}},
        {{"--png", ""}, {"--png"}},
        {{"--N", "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"},
         {"--N", "99"}},
    };
    for (const Case& c : cases) {
        ExportOptions o;
        std::string msg;
        std::string shown;
        for (const char* a : c.args) shown += std::string(" '") + a + "'";
        EXPECT_EQ(parse(c.args, o, msg), ParseResult::error) << "args" << shown;
        for (const char* part : c.in_message)
            EXPECT_NE(msg.find(part), std::string::npos)
                << "args" << shown << ": expected the message to hold " << part << ", got: " << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << "args" << shown << ": expected one line, got: " << msg;
    }
}
