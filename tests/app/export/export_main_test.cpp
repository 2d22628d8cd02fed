// Tests of the built tool as a user runs it: byte-identical reruns, help and version, one-line
// errors with their statuses, a GIF that a real decoder lists, and the progress bar only on a
// terminal (a pty).
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "export_test_util.h"

using namespace export_test;

TEST(ExportTool, SameOptionsGiveByteIdenticalFiles) {
    ScratchDir dir;
    const std::string opts =
        " --N 5 --frames 400 --every 4 --keys '100:] 150:+ 200:t 250:t 300:p 350:r'";
    for (const char* run : {"a", "b"}) {
        const std::string d = dir.file(run);
        const std::string cmd = sh_quote(tool()) + opts + " --png " + sh_quote(d + "/png") + " --gif " +
                                sh_quote(d + "/a.gif") + " --csv " + sh_quote(d + "/a.csv") + " --rows " +
                                sh_quote(d + "/rows.csv");
        ASSERT_EQ(std::system(("mkdir " + sh_quote(d)).c_str()), 0);
        std::string out, err;
        ASSERT_EQ(run_command(cmd, &out, &err), 0) << err;
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "") << "expected nothing on stderr when it is not a terminal";
    }
    const auto names = list_dir(dir.file("a/png"));
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(list_dir(dir.file("b/png")), names);
    std::vector<std::string> files = {"a.gif", "a.csv", "rows.csv"};
    for (const auto& n : names) files.push_back("png/" + n);
    for (const auto& f : files) {
        const std::string a = read_file(dir.file("a/" + f));
        ASSERT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == read_file(dir.file("b/" + f))) << f << " differs between the two runs";
    }
}

TEST(ExportTool, HelpAndVersion) {
    std::string out, err;
    EXPECT_EQ(run_command(sh_quote(tool()) + " --help", &out, &err), 0);
    EXPECT_EQ(out.rfind("Usage: patrulater-export", 0), 0u) << out;
    EXPECT_EQ(err, "");
    EXPECT_EQ(run_command(sh_quote(tool()) + " --version", &out, &err), 0);
    EXPECT_EQ(out, "patrulater-export " PATRULATER_VERSION "\n");
}

namespace {
// Runs the tool with its standard output on out_fd and SIGPIPE ignored; returns its exit
// status (-1 when it did not exit) and what it wrote on standard error.
int run_with_stdout(const std::vector<std::string>& args, int out_fd, std::string& err) {
    int errs[2];
    if (::pipe(errs) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGPIPE, SIG_IGN);
        ::dup2(out_fd, 1);
        ::dup2(errs[1], 2);
        for (int fd = 3; fd < 256; ++fd) ::close(fd);
        std::vector<std::string> own = args;
        std::vector<char*> argv;
        for (auto& a : own) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(errs[1]);
    err.clear();
    char buf[512];
    for (ssize_t n; (n = ::read(errs[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
    ::close(errs[0]);
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}
}  // namespace

TEST(ExportTool, HelpAndVersionThatCannotBeWrittenEndWithStatusOne) {
    // Standard output on a pipe whose reader has gone (SIGPIPE ignored, as under some services),
    // and on a full device made here when this is root.
    ScratchDir dir;
    for (const char* opt : {"--help", "--version"}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::close(fds[0]);
        std::string err;
        EXPECT_EQ(run_with_stdout({tool(), opt}, fds[1], err), 1) << opt << " to a closed pipe: " << err;
        ::close(fds[1]);
        EXPECT_EQ(err, "patrulater-export: write error: Broken pipe\n") << opt;
        if (::geteuid() != 0) continue;
        const std::string full = dir.file("full");
        if (!exists(full)) {
            ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
        }
        const int fd = ::open(full.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(run_with_stdout({tool(), opt}, fd, err), 1) << opt << " to a full device: " << err;
        ::close(fd);
        EXPECT_EQ(err, "patrulater-export: write error: No space left on device\n") << opt;
    }
}

TEST(ExportTool, ClosedStandardDescriptorsAreNoOutputs) {
    // Started with 0, 1 and 2 closed, the tool holds /dev/null on them while it writes: the
    // FIFO and the transcript's temporary file would otherwise have taken them, and whatever the
    // tool writes on its standard streams would have gone into its outputs.
    ScratchDir dir;
    const std::string fifo = dir.file("f");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGTERM, SIG_DFL);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        for (int fd = 0; fd < 256; ++fd) ::close(fd);
        std::string bin = tool();
        char* argv[] = {bin.data(), const_cast<char*>("--frames"), const_cast<char*>("1000000"),
                        const_cast<char*>("--csv"), const_cast<char*>("f"), const_cast<char*>("--rows"),
                        const_cast<char*>("r.csv"), nullptr};
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY);  // waits for the tool to open it
    ASSERT_GE(reader, 0);
    char buf[64];
    ASSERT_GT(::read(reader, buf, sizeof buf), 0);
    for (int fd = 0; fd <= 2; ++fd) {
        const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
        char target[256] = {0};
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        EXPECT_EQ(std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0), "/dev/null") << "descriptor " << fd;
    }
    // The reader stays open until the tool is gone: a write into a FIFO without a reader would
    // raise SIGPIPE, which could come first.
    ::kill(pid, SIGTERM);
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    ::close(reader);
    EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == SIGTERM) << "wait status " << ws;
    EXPECT_EQ(tree(dir.path()), std::vector<std::string>{"f (fifo)"});
}

TEST(ExportTool, ErrorsGiveOneLineAndTheirStatus) {
    ScratchDir dir;
    struct Case {
        std::string args;
        int status;
        std::vector<std::string> in_stderr;
    };
    const Case cases[] = {
        {"--bogus", 2, {"patrulater-export: unknown option '--bogus'"}},
        {"--frames", 2, {"patrulater-export: option --frames needs a value"}},
        {"--frames 0", 2, {"patrulater-export: bad value '0' for --frames"}},
        {"--fps abc", 2, {"patrulater-export: bad value 'abc' for --fps"}},
        {"--keys 5:nokey", 2, {"patrulater-export: unknown key in key item '5:nokey' in --keys"}},
        {"--csv " + sh_quote(dir.file("no/a.csv")), 1, {"patrulater-export: cannot write '" + dir.file("no/a.csv") + "'"}},
        {"--gif " + sh_quote(dir.path()), 1, {"patrulater-export: cannot write '" + dir.path() + "'"}},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(run_command(sh_quote(tool()) + " --frames 5 " + c.args, &out, &err), c.status) << c.args;
        for (const auto& part : c.in_stderr)
            EXPECT_NE(err.find(part), std::string::npos) << c.args << ": expected " << part << ", got: " << err;
        EXPECT_EQ(lines(err).size(), 1u) << c.args << ": expected one line, got: " << err;
        EXPECT_EQ(out, "") << c.args;
    }
    // A refused N ends with the dialogue's words on stderr.
    for (const char* n : {"-1", "0", "abc"}) {
        std::string out, err;
        EXPECT_EQ(run_command(sh_quote(tool()) + " --N " + sh_quote(n) + " --csv " + sh_quote(dir.file("n.csv")),
                              &out, &err),
                  2)
            << n;
        EXPECT_NE(err.find("Eroare: N<=0 !!!"), std::string::npos) << "--N " << n << ": got " << err;
        EXPECT_FALSE(exists(dir.file("n.csv"))) << n;
    }
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

TEST(ExportTool, NReadOnlyInPartIsWarnedOf) {
    ScratchDir dir;
    struct Case {
        const char* n;
        const char* warning;  // "" for none
        const char* csv_n;    // the N of the run, as its table has it
    };
    const Case cases[] = {
        {"2,5", "patrulater-export: warning: --N '2,5' is read as 2: N is read up to the first character that is "
                "not part of a number; write a decimal point, not a comma\n", "2"},
        {"3x", "patrulater-export: warning: --N '3x' is read as 3: N is read up to the first character that is not "
               "part of a number\n", "3"},
        {"2.5", "", "2.5"},
        {" 2.5 ", "", "2.5"},
    };
    for (const Case& c : cases) {
        const std::string csv = dir.file("n.csv");
        std::string out, err;
        EXPECT_EQ(run_command(sh_quote(tool()) + " --frames 1 --N " + sh_quote(c.n) + " --csv " + sh_quote(csv), &out, &err), 0)
            << c.n;
        EXPECT_EQ(err, c.warning) << "--N " << c.n;
        const auto rows = lines(read_file(csv));
        ASSERT_EQ(rows.size(), 2u) << c.n;
        // The N column, by its place in the header.
        auto cell = [](const std::string& row, int index) {
            std::size_t at = 0;
            for (int i = 0; i < index; ++i) at = row.find(',', at) + 1;
            return row.substr(at, row.find(',', at) - at);
        };
        int n_index = 0;
        while (n_index < 100 && cell(rows[0], n_index) != "N") ++n_index;
        ASSERT_LT(n_index, 100) << "no N column in " << rows[0];
        EXPECT_EQ(cell(rows[1], n_index), c.csv_n) << "--N " << c.n;
    }
}

// An N that is not finite is refused by the dialogue with its one message, "N<=0"; the warning
// before it says why.
TEST(ExportTool, NNotFiniteIsWarnedOfAndRefused) {
    ScratchDir dir;
    struct Case {
        const char* n;
        const char* taken;
    };
    const Case cases[] = {{"inf", "inf"}, {"1e999", "inf"}, {"-inf", "-inf"}, {"nan", "nan"}, {"1e999x", "inf"}};
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(run_command(sh_quote(tool()) + " --frames 1 --N " + sh_quote(c.n) + " --csv " + sh_quote(dir.file("n.csv")),
                              &out, &err),
                  2)
            << c.n;
        EXPECT_EQ(err, std::string("patrulater-export: warning: --N '") + c.n + "' is read as " + c.taken +
                           ": N must be finite\n detectat N = " + c.taken + "\nEroare: N<=0 !!!\nO tasta ...\n")
            << "--N " << c.n;
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

TEST(ExportTool, ImageMagickListsTheGifFrames) {
    if (std::system("command -v identify >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick identify not installed";
    ScratchDir dir;
    const std::string gif = dir.file("a.gif");
    ASSERT_EQ(run_command(sh_quote(tool()) + " --frames 120 --every 2 --gif " + sh_quote(gif), nullptr, nullptr), 0);
    std::string out, err;
    ASSERT_EQ(run_command("identify -format '%W %H %T\\n' " + sh_quote(gif), &out, &err), 0) << err;
    const auto frames = lines(out);
    ASSERT_EQ(frames.size(), 60u) << out;
    for (const auto& f : frames) EXPECT_EQ(f, "640 350 4") << "expected the screen size and a 4 cs delay";
}

namespace {
// Runs the tool with its stderr (and stdout) on a pseudo terminal; returns what it wrote.
// Runs the tool on a pseudo-terminal; progress_after_ms, when not negative, moves the moment
// after which the bar shows.
std::string run_on_pty(const std::vector<std::string>& args, int& status, int progress_after_ms = -1) {
    std::vector<char*> argv;
    std::vector<std::string> own = args;
    for (auto& a : own) argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (progress_after_ms >= 0) ::setenv("PATRULATER_PROGRESS_AFTER_MS", std::to_string(progress_after_ms).c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string out;
    if (pid < 0) {
        status = -1;
        return out;
    }
    char buf[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0) break;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        out.append(buf, static_cast<std::size_t>(n));
    }
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    ::close(master);
    status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    return out;
}
}  // namespace

TEST(ExportTool, ProgressBarOnlyOnATerminal) {
    // The bar shows from the start here, whatever the speed of the machine.
    int status = 0;
    const std::string shown = run_on_pty({tool(), "--frames", "8000"}, status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_NE(shown.find("\rpatrulater-export ["), std::string::npos) << shown;
    EXPECT_NE(shown.find("] 100% 8000/8000 frames"), std::string::npos) << shown;

    // A short one shows nothing, and neither does a long one whose stderr is a file.
    EXPECT_EQ(run_on_pty({tool(), "--frames", "20"}, status), "");
    std::string out, err;
    EXPECT_EQ(run_command(sh_quote(tool()) + " --frames 8000", &out, &err), 0);
    EXPECT_EQ(err, "");
}

// Several --N in one invocation: each run starts from the program's start state, so its rows are
// those of a process that ran that value alone, byte for byte, but for the run column.
TEST(ExportTool, EachOfSeveralRunsIsTheSingleRunOfItsN) {
    ScratchDir dir;
    const std::string opts = " --frames 400 --fps 25 --keys '60:] 90:+ 120:t 150:t 200:p 260:r 300:pgup 350:t'";
    // The run ends with the panel off, which the next run must not inherit.
    const std::vector<std::string> ns = {"1", "5", "", "11.5"};
    std::string all_n;
    for (const auto& n : ns) all_n += " --N " + sh_quote(n);
    std::string err;
    ASSERT_EQ(run_command(sh_quote(tool()) + all_n + opts + " --csv " + sh_quote(dir.file("all.csv")), nullptr, &err), 0)
        << err;
    const auto all = lines(read_file(dir.file("all.csv")));
    ASSERT_EQ(all.size(), 1 + 400 * ns.size());
    for (std::size_t r = 0; r < ns.size(); ++r) {
        const std::string one = dir.file("one" + std::to_string(r) + ".csv");
        ASSERT_EQ(run_command(sh_quote(tool()) + " --N " + sh_quote(ns[r]) + opts + " --csv " + sh_quote(one), nullptr, &err), 0)
            << err;
        const auto single = lines(read_file(one));
        ASSERT_EQ(single.size(), 401u);
        EXPECT_EQ(single[0], all[0]);
        for (std::size_t i = 1; i <= 400; ++i) {
            const std::string& got = all[r * 400 + i];
            const std::string& want = single[i];
            // The run column is the 36th; the single run numbers itself 1.
            auto cells = split_csv(got), one_cells = split_csv(want);
            ASSERT_EQ(cells.size(), one_cells.size());
            ASSERT_EQ(one_cells[35], "1");
            ASSERT_EQ(cells[35], std::to_string(r + 1));
            cells[35] = one_cells[35] = "";
            ASSERT_EQ(cells, one_cells) << "run " << r + 1 << " (N '" << ns[r] << "'), frame " << i;
        }
    }
}

// Values the sweep, the chart and several runs refuse: one line naming what is wrong, status 2,
// and no file of any output written.
TEST(ExportTool, BadAnalysisValuesWriteNothing) {
    ScratchDir dir;
    const std::string csv = " --csv " + sh_quote(dir.file("a.csv"));
    const std::string plot = " --plot " + sh_quote(dir.file("a.svg"));
    const std::string png = " --png " + sh_quote(dir.file("png"));
    const std::string gif = " --gif " + sh_quote(dir.file("a.gif"));
    struct Case {
        std::string args;
        const char* in_stderr;
    };
    const Case cases[] = {
        {"--sweep 0" + csv, "bad value '0' for --sweep"},
        {"--sweep 400" + csv, "bad value '400' for --sweep"},
        {"--sweep 1 --w1 nan" + csv, "bad value 'nan' for --w1"},
        {"--sweep 1 --w1 0" + csv, "bad value '0' for --w1"},
        {"--sweep 1 --plot-y w3s,bogus" + plot + csv, "bad value 'bogus' for --plot-y"},
        {"--plot-y outcome" + plot + csv, "bad value 'outcome' for --plot-y"},
        {"--csv " + sh_quote(dir.file("a.csv")) + " --plot " + sh_quote(dir.file("a.txt")), "expected a file name ending in .svg, .pdf or .png"},
        {"--sweep 1 --every 2" + png + csv, "--every belongs to the time run"},
        {"--sweep 1 --lengths 1,2,2,2 --branch both" + png + csv, "--png takes one run only and cannot be used with --branch both"},
        {"--sweep 1 --lengths 1,2,2,2 --lengths 1,2,2,3" + gif + csv, "--gif takes one run only and cannot be used with several --lengths"},
        {"--N 1 --N 2 --sweep 1" + gif + csv, "--gif takes one run only"},
        {"--N 1 --N 2" + gif + csv, "--gif takes one run only"},
        {"--N 1 --N 0 --sweep 1" + csv + plot, "Eroare: N<=0 !!!"},
        {"--N 1 --N -3 --frames 20" + csv + plot, "Eroare: N<=0 !!!"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(run_command(sh_quote(tool()) + " " + c.args, &out, &err), 2) << c.args;
        EXPECT_NE(err.find(c.in_stderr), std::string::npos) << c.args << ": expected " << c.in_stderr << ", got: " << err;
        EXPECT_EQ(out, "") << c.args;
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{}) << c.args;
    }
}
