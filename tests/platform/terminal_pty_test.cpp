// Tests of the terminal console: the cursor tracking on its own, then the probe program in a
// pseudo-terminal (modes restored on every way out, keys decoded, output sequences) and with
// plain pipes (readable output, closed input that never hangs).
#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <utmp.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/platform/real_test_util.h"

namespace {

using real_test::describe;
using real_test::read_to_end;
using real_test::read_until;
using real_test::wait_exit;

// ---- Cursor tracking ----

struct TrackCase {
    const char* name;
    std::string text;
    int width, height;
    int row, col;  // expected afterwards, from row 1, column 1
};

const TrackCase TRACK_CASES[] = {
    {"plain text", "abc", 80, 24, 1, 4},
    {"line ends", "a\nb\n", 80, 24, 3, 1},
    {"carriage return", "abc\r", 80, 24, 1, 1},
    {"held at the bottom row", "1\n2\n3\n4\n5\n6\n", 80, 4, 4, 1},
    {"no bottom without a height", "1\n2\n3\n4\n5\n6\n", 0, 0, 7, 1},
    {"last column leaves the wrap pending", "abcd", 4, 24, 1, 5},
    {"the next character wraps", "abcde", 4, 24, 2, 2},
    {"a line end after a full row is one row", "abcd\n", 4, 24, 2, 1},
    {"no wrap without a width", std::string(300, 'x'), 0, 0, 1, 301},
    {"UTF-8 takes one cell", "\xc3\xa9t\xc3\xa9", 80, 24, 1, 4},
    {"backspace and tab", "ab\b\tx", 80, 24, 1, 10},
    {"control bytes take no cell", "a\x07" "b", 80, 24, 1, 3},
};

TEST(TerminalCursor, TracksRowsAndColumns) {
    for (const TrackCase& c : TRACK_CASES) {
        CursorTrack t;
        track_output(t, c.text.data(), static_cast<int>(c.text.size()), c.width, c.height);
        EXPECT_TRUE(t.row == c.row && t.col == c.col)
            << c.name << " (width " << c.width << ", height " << c.height << "): expected row "
            << c.row << " col " << c.col << ", got row " << t.row << " col " << t.col;
    }
}

// ---- The probe in a pseudo-terminal ----

// A probe started on a new pseudo-terminal that the test holds both sides of.
struct PtyProbe {
    int master = -1;
    int slave = -1;  // kept open here, so the modes can be read after the probe ends
    pid_t pid = -1;
    termios before{};
    std::string out;

    bool start(const std::vector<std::string>& args, int rows = 24, int cols = 80) {
        termios t{};
        cfmakeraw(&t);  // then back to an ordinary cooked terminal, known field by field
        t.c_iflag = ICRNL | IXON | BRKINT;
        t.c_oflag = OPOST | ONLCR;
        t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
        t.c_cc[VINTR] = 3;
        t.c_cc[VQUIT] = 28;
        t.c_cc[VERASE] = 127;
        t.c_cc[VKILL] = 21;
        t.c_cc[VEOF] = 4;
        t.c_cc[VSUSP] = 26;
        t.c_cc[VMIN] = 1;
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        if (openpty(&master, &slave, nullptr, &t, &ws) != 0) return false;
        tcgetattr(slave, &before);
        std::vector<std::string> argv{PROBE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            real_test::die_with_parent(parent);
            close(master);
            if (login_tty(slave) != 0) _exit(126);
            const rlimit no_core{0, 0};  // Ctrl-\ must not leave core files behind
            setrlimit(RLIMIT_CORE, &no_core);
            for (int fd = 3; fd < 256; ++fd) close(fd);
            std::vector<char*> a;
            for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            execv(a[0], a.data());
            _exit(127);
        }
        return pid > 0;
    }

    bool modes(termios& t) const { return tcgetattr(slave, &t) == 0; }

    // Waits until the probe has put the terminal in its reading mode.
    bool wait_raw(int timeout_ms) const {
        const long long end = real_test::now_ms() + timeout_ms;
        while (real_test::now_ms() < end) {
            termios t{};
            if (modes(t) && (t.c_lflag & (ICANON | ECHO)) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void type(const std::string& bytes) const {
        ssize_t n = write(master, bytes.data(), bytes.size());
        (void)n;
    }

    ~PtyProbe() {
        if (pid > 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
};

// The fields that reading keys changes, compared one by one.
std::string mode_difference(const termios& want, const termios& got) {
    std::string d;
    if (want.c_iflag != got.c_iflag) d += " c_iflag";
    if (want.c_oflag != got.c_oflag) d += " c_oflag";
    if (want.c_lflag != got.c_lflag) d += " c_lflag";
    if (want.c_cflag != got.c_cflag) d += " c_cflag";
    if (want.c_cc[VMIN] != got.c_cc[VMIN]) d += " VMIN";
    if (want.c_cc[VTIME] != got.c_cc[VTIME]) d += " VTIME";
    return d.empty() ? "" : "modes differ in" + d;
}

TEST(TerminalPty, KeysDecodedAndModesRestoredAfterNormalEnd) {
    PtyProbe p;
    ASSERT_TRUE(p.start({"keys", "12"}));
    ASSERT_TRUE(read_until(p.master, p.out, "ready", 5000)) << "probe output: " << p.out;
    ASSERT_TRUE(p.wait_raw(5000)) << "the probe never put the terminal in its reading mode";
    termios during{};
    ASSERT_TRUE(p.modes(during));
    EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C must still interrupt while reading";
    // PageUp, PageDown, Up (SS3), Delete, F5, DEL, CR LF: twelve key bytes; then a '+' too many.
    p.type("\x1b[5~\x1b[6~\x1bOA\x1b[3~\x1b[15~\x7f\r\n+");
    ASSERT_TRUE(read_until(p.master, p.out, "done", 5000)) << "probe output: " << p.out;
    int status = 0;
    ASSERT_TRUE(wait_exit(p.pid, 5000, status)) << "probe did not end";
    p.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "expected exit status 0, got "
                                                                << describe(status);
    const std::string want =
        "key 0\r\nkey 73\r\nkey 0\r\nkey 81\r\nkey 0\r\nkey 72\r\nkey 0\r\nkey 83\r\nkey 0\r\n"
        "key 63\r\nkey 8\r\nkey 13\r\n";
    EXPECT_NE(p.out.find(want), std::string::npos) << "expected the keys\n" << want << "got\n" << p.out;
    EXPECT_EQ(p.out.find("key 43"), std::string::npos) << "more keys read than asked: " << p.out;
    termios after{};
    ASSERT_TRUE(p.modes(after));
    EXPECT_EQ(mode_difference(p.before, after), "") << "after a normal end";
}

TEST(TerminalPty, LoneEscAndTheKeyAfterIt) {
    PtyProbe p;
    ASSERT_TRUE(p.start({"keys", "3"}));
    ASSERT_TRUE(read_until(p.master, p.out, "ready", 5000)) << "probe output: " << p.out;
    ASSERT_TRUE(p.wait_raw(5000));
    p.type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    p.type("[");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    p.type("\x1b\x1b[D");
    ASSERT_TRUE(read_until(p.master, p.out, "done", 5000)) << "probe output: " << p.out;
    EXPECT_NE(p.out.find("key 27\r\nkey 91\r\nkey 27\r\ndone"), std::string::npos)
        << "expected Esc alone, '[' after the silence, then Esc from the Esc Esc pair; got\n"
        << p.out;
}

struct SignalCase {
    const char* name;
    int sig;
    const char* typed;  // bytes typed into the terminal instead of a kill(), or nullptr
};

// Every asynchronous signal whose default action ends the program.
const SignalCase SIGNAL_CASES[] = {
    {"SIGINT", SIGINT, nullptr},
    {"Ctrl-C typed", SIGINT, "\x03"},
    {"SIGTERM", SIGTERM, nullptr},
    {"SIGHUP", SIGHUP, nullptr},
    {"Ctrl-\\ typed", SIGQUIT, "\x1c"},
    {"SIGQUIT", SIGQUIT, nullptr},
    {"SIGUSR1", SIGUSR1, nullptr},
    {"SIGUSR2", SIGUSR2, nullptr},
    {"SIGALRM", SIGALRM, nullptr},
    {"SIGVTALRM", SIGVTALRM, nullptr},
    {"SIGPROF", SIGPROF, nullptr},
    {"SIGXCPU", SIGXCPU, nullptr},
    {"SIGXFSZ", SIGXFSZ, nullptr},
    {"SIGPIPE", SIGPIPE, nullptr},
};

TEST(TerminalPty, ModesRestoredWhenASignalEndsTheRead) {
    for (const SignalCase& c : SIGNAL_CASES) {
        SCOPED_TRACE(c.name);
        PtyProbe p;
        ASSERT_TRUE(p.start({"wait"}));
        ASSERT_TRUE(read_until(p.master, p.out, "waiting", 5000)) << "probe output: " << p.out;
        ASSERT_TRUE(p.wait_raw(5000)) << "the probe never put the terminal in its reading mode";
        if (c.typed != nullptr) {
            p.type(c.typed);
        } else {
            kill(p.pid, c.sig);
        }
        int status = 0;
        ASSERT_TRUE(wait_exit(p.pid, 5000, status)) << "probe did not end";
        p.pid = -1;
        // The signal still ends the program as it would without our handler.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig)
            << "expected death by signal " << c.sig << ", got " << describe(status);
        termios after{};
        ASSERT_TRUE(p.modes(after));
        EXPECT_EQ(mode_difference(p.before, after), "");
    }
}

TEST(TerminalPty, FaultSignalsKeepTheirHandlers) {
    // SEGV, BUS, FPE, ILL and ABRT stay with the system or the sanitizers, which report them.
    PtyProbe p;
    ASSERT_TRUE(p.start({"faults"}));
    ASSERT_TRUE(read_until(p.master, p.out, "ready", 5000)) << "probe output: " << p.out;
    ASSERT_TRUE(p.wait_raw(5000));
    p.type("k");
    ASSERT_TRUE(read_until(p.master, p.out, "fault signals changed: ", 5000)) << "probe output: " << p.out;
    // The count and its line end may come in a later read than the words before them, and the
    // lines before hold line ends of their own: the end is looked for after the words.
    std::string line = p.out.substr(p.out.find("fault signals changed: "));
    read_until(p.master, line, "\r\n", 2000);
    EXPECT_EQ(line.rfind("fault signals changed: 0\r\n", 0), 0u) << p.out << " then " << line;
}

TEST(TerminalPty, HangupOfTheTerminalEndsTheRead) {
    PtyProbe p;
    ASSERT_TRUE(p.start({"wait"}));
    ASSERT_TRUE(read_until(p.master, p.out, "waiting", 5000)) << "probe output: " << p.out;
    ASSERT_TRUE(p.wait_raw(5000));
    close(p.master);
    p.master = -1;
    close(p.slave);
    p.slave = -1;
    int status = 0;
    EXPECT_TRUE(wait_exit(p.pid, 5000, status)) << "probe still reading after the hang-up";
    p.pid = -1;
}

TEST(TerminalPty, OutputSequencesAndRowHeldAtTheBottom) {
    PtyProbe p;
    ASSERT_TRUE(p.start({"screen"}, 5, 80));
    ASSERT_TRUE(read_until(p.master, p.out, "rows 1 5\r\n", 5000)) << "probe output: " << p.out;
    int status = 0;
    ASSERT_TRUE(wait_exit(p.pid, 5000, status)) << "probe did not end";
    p.pid = -1;
    read_to_end(p.master, p.out, 50);  // anything after it (there should be nothing)
    std::string want = "\x1b[2J\x1b[Habc\r\nline2\r\n\x1b[3;1H\x1b[M: 1\x1b[3;1H\x1b[M: 12\r\n";
    for (int i = 0; i < 10; ++i) want += "x\r\n";
    want += "rows 1 5\r\n";
    EXPECT_EQ(p.out, want);
}

// ---- The dialogue's echo in a real terminal ----

struct EchoCase {
    const char* name;
    std::string typed;  // bytes typed before Enter
    int cols;           // terminal width
    std::string row;    // the last rewrite of the input row, after its delete-line sequence
    const char* n;      // the text whose atof N must be
};

const EchoCase ECHO_CASES[] = {
    {"AltC", "2\x1b" "c", 80, ": 2^[c", "2"},
    {"LineDrawingCharset", "3\x1b(0", 80, ": 3^[(0", "3"},
    {"CtrlLAndCtrlK", "4\x0c\x0b", 80, ": 4^L^K", "4"},
    {"TabAndDel", "5\t6", 80, ": 5^I6", "5"},
    // The two bytes of a-breve, then Backspace: one stored byte goes, and with it its form.
    {"BackspaceAfterTwoByteCharacter", "2\xc4\x83\x7f" "5", 80, ": 2<C4>5", "2"},
    // An extended key (Left) stores 0 and its code: the line shown stops at the 0, as N does.
    {"ExtendedKeyEndsTheVisibleLine", "7\x1b[D8", 80, ": 7", "7"},
    // Wider than the terminal: the row shows its last 19 cells and does not wrap.
    {"WiderThanTheTerminal", std::string(30, '1'), 20, ": \r\x1b[K" + std::string(19, '1'), "111111111111111111111111111111"},
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

// Whether every Esc written is one of the console's own sequences (cursor position, clear,
// delete line, erase to the end of the row) and no other control or high byte was written.
std::string stray_bytes(const std::string& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b == '\r' || b == '\n' || (b >= 0x20 && b < 0x7F)) continue;
        if (b == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
            size_t j = i + 2;
            while (j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';')) ++j;
            if (j < out.size() && std::strchr("HJMK", out[j]) != nullptr) {
                i = j;
                continue;
            }
        }
        return "byte " + std::to_string(b) + " at " + std::to_string(i);
    }
    return "";
}

class TerminalEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(TerminalEcho, ShowsWhatTheDialogueStores) {
    const EchoCase& c = GetParam();
    PtyProbe p;
    ASSERT_TRUE(p.start({"dialogue"}, 24, c.cols));
    ASSERT_TRUE(read_until(p.master, p.out, "prestabilit", 5000)) << "probe output: " << p.out;
    ASSERT_TRUE(p.wait_raw(5000)) << "the dialogue never read keys";
    p.type(c.typed + "\r");
    ASSERT_TRUE(read_until(p.master, p.out, "value ", 10000)) << "probe output: " << p.out;
    ASSERT_TRUE(read_until(p.master, p.out, "\n", 5000));
    const size_t echo = p.out.find("\r\n detectat N = ");
    ASSERT_NE(echo, std::string::npos) << p.out;
    const size_t row = p.out.rfind("\x1b[M", echo);
    ASSERT_NE(row, std::string::npos) << p.out;
    EXPECT_EQ(p.out.substr(row + 3, echo - row - 3), c.row) << "typed " << testing::PrintToString(c.typed);
    EXPECT_EQ(stray_bytes(p.out), "") << "in the output " << testing::PrintToString(p.out);
    const size_t value = p.out.find("value ");
    EXPECT_EQ(std::strtod(p.out.c_str() + value + 6, nullptr), std::atof(c.n)) << p.out.substr(value);
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalEcho, ::testing::ValuesIn(ECHO_CASES),
                         [](const ::testing::TestParamInfo<EchoCase>& i) { return std::string(i.param.name); });

// ---- Nothing typed echoes from the dialogue's first key to the program's end ----

struct QuietCase {
    const char* name;
    const char* line;      // typed into the dialogue, Enter included
    const char* echo;      // the dialogue's echo of N, up to its line end
    const char* read;      // the keys' bytes as the probe reads them afterwards, or nullptr
    int status;            // the probe's exit status
};

const QuietCase QUIET_CASES[] = {
    // Typed during the 1.5 s pause after the echo, then read as keys.
    {"KeysTypedDuringThePause", "5\r", " detectat N = 5\r\n", "key 97\r\nkey 98\r\nkey 99\r\nkey 27\r\ndone", 0},
    // A refused N: typed during the pause and at the failure's prompt, one of them taken as its key.
    {"KeysTypedBeforeTheFailurePrompt", "x\r", " detectat N = 0\r\n", nullptr, 2},
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class TerminalQuiet : public ::testing::TestWithParam<QuietCase> {};

TEST_P(TerminalQuiet, KeysTypedAfterTheDialogueNeverEcho) {
    const QuietCase& c = GetParam();
    PtyProbe p;
    ASSERT_TRUE(p.start({"dialogue", "4"}));
    ASSERT_TRUE(read_until(p.master, p.out, "prestabilit", 5000)) << "probe output: " << p.out;
    ASSERT_TRUE(p.wait_raw(5000)) << "the dialogue never read keys";
    p.type(c.line);
    ASSERT_TRUE(read_until(p.master, p.out, c.echo, 5000)) << "probe output: " << p.out;
    // The echo of N is written before the pause: the modes during the pause are those now.
    termios pause{};
    ASSERT_TRUE(p.modes(pause));
    EXPECT_EQ(pause.c_lflag & (ECHO | ICANON), 0u) << "expected the reading modes during the pause";
    const size_t typed_at = p.out.size();
    p.type("abc\x1b");
    if (c.read != nullptr) {
        ASSERT_TRUE(read_until(p.master, p.out, c.read, 10000)) << "expected the keys read, got " << p.out;
    }
    int status = 0;
    ASSERT_TRUE(wait_exit(p.pid, 10000, status)) << "probe did not end";
    p.pid = -1;
    read_to_end(p.master, p.out, 50);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status)
        << "expected exit status " << c.status << ", got " << describe(status);
    const std::string after_typing = p.out.substr(typed_at);
    EXPECT_EQ(after_typing.find("abc"), std::string::npos) << "the typed keys echoed: " << testing::PrintToString(after_typing);
    EXPECT_EQ(stray_bytes(after_typing), "") << "the typed Esc echoed: " << testing::PrintToString(after_typing);
    termios end{};
    ASSERT_TRUE(p.modes(end));
    EXPECT_EQ(mode_difference(p.before, end), "") << "after the end";
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalQuiet, ::testing::ValuesIn(QUIET_CASES),
                         [](const ::testing::TestParamInfo<QuietCase>& i) { return std::string(i.param.name); });

// ---- The row rewritten where the cursor is after a resume ----

struct ResumeCase {
    const char* name;
    const char* answer;  // the terminal's answer to the position request, or nullptr
    const char* row_at;  // where the input row is then rewritten
    const char* n;       // the text whose atof N must be
};

const ResumeCase RESUME_CASES[] = {
    {"AnsweredRow", "\x1b[9;1R", "\x1b[9;1H\x1b[M: 34", "34"},
    // A key typed just before the answer is still a key.
    {"KeyBeforeTheAnswer", "5\x1b[9;1R", "\x1b[9;1H\x1b[M: 345", "345"},
    // No answer: the row as tracked, the prompt's row 5.
    {"NoAnswer", nullptr, "\x1b[5;1H\x1b[M: 34", "34"},
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class TerminalResume : public ::testing::TestWithParam<ResumeCase> {};

// As after Ctrl-Z and fg: the program is continued, the shell's lines moved the cursor down,
// and the next key's rewrite of the input row asks the terminal where the cursor is.
TEST_P(TerminalResume, InputRowRewrittenWhereTheCursorIs) {
    const ResumeCase& c = GetParam();
    PtyProbe p;
    ASSERT_TRUE(p.start({"dialogue"}));
    ASSERT_TRUE(read_until(p.master, p.out, "prestabilit", 5000)) << "probe output: " << p.out;
    ASSERT_TRUE(p.wait_raw(5000));
    p.type("3");
    ASSERT_TRUE(read_until(p.master, p.out, ": 3", 5000)) << p.out;
    kill(p.pid, SIGCONT);
    const std::string shell = "\r\n[1]+  Stopped   patrulater\r\n$ fg\r\npatrulater\r\n";
    ASSERT_EQ(write(p.slave, shell.data(), shell.size()), static_cast<ssize_t>(shell.size()));
    p.type("4");
    ASSERT_TRUE(read_until(p.master, p.out, "\x1b[6n", 5000)) << "no position request in " << p.out;
    if (c.answer != nullptr) p.type(c.answer);
    ASSERT_TRUE(read_until(p.master, p.out, c.row_at, 5000))
        << "expected the row at " << testing::PrintToString(std::string(c.row_at)) << " in "
        << testing::PrintToString(p.out);
    p.type("\r");
    ASSERT_TRUE(read_until(p.master, p.out, "value ", 10000)) << p.out;
    ASSERT_TRUE(read_until(p.master, p.out, "\n", 5000));
    const size_t value = p.out.find("value ");
    EXPECT_EQ(std::strtod(p.out.c_str() + value + 6, nullptr), std::atof(c.n)) << p.out.substr(value);
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalResume, ::testing::ValuesIn(RESUME_CASES),
                         [](const ::testing::TestParamInfo<ResumeCase>& i) { return std::string(i.param.name); });

// ---- The probe with plain pipes ----

struct PipeRun {
    std::string out;
    int status = 0;
    bool ended = false;
};

// Runs the probe with its input from a pipe holding input (then closed) and its output to a
// pipe.
PipeRun run_with_pipes(const std::vector<std::string>& args, const std::string& input) {
    int in[2];
    int out[2];
    PipeRun r;
    if (pipe(in) != 0 || pipe(out) != 0) return r;
    std::vector<std::string> argv{PROBE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = real_test::spawn(argv, {}, in[0], out[1]);
    close(in[0]);
    close(out[1]);
    ssize_t n = write(in[1], input.data(), input.size());
    (void)n;
    close(in[1]);
    read_to_end(out[0], r.out, 5000);
    close(out[0]);
    r.ended = wait_exit(pid, 5000, r.status);
    return r;
}

TEST(TerminalPipes, ClosedInputGivesEnterAndNeverHangs) {
    const PipeRun r = run_with_pipes({"eof"}, "");
    ASSERT_TRUE(r.ended) << "probe hung on a closed input; output: " << r.out;
    EXPECT_EQ(r.out, "kbhit 1\nkey 13\nkey 13\nkey 13\nkbhit 1\n");
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << describe(r.status);
}

TEST(TerminalPipes, BytesComeAsTheyAreWithLineEndsAsEnter) {
    // No escape decoding off a terminal; LF, CR and CR LF are each one Enter.
    const PipeRun r = run_with_pipes({"keys", "8"}, "a\n\x1b[5~\r\nb\r");
    ASSERT_TRUE(r.ended) << "output: " << r.out;
    EXPECT_EQ(r.out, "ready\nkey 97\nkey 13\nkey 27\nkey 91\nkey 53\nkey 126\nkey 13\nkey 98\ndone\n");
}

TEST(TerminalPipes, OutputHasNoEscapesAndRewritesFollowEachOther) {
    const PipeRun r = run_with_pipes({"screen"}, "");
    ASSERT_TRUE(r.ended) << "output: " << r.out;
    std::string want = "abc\nline2\n: 1\n: 12\n";
    for (int i = 0; i < 10; ++i) want += "x\n";
    want += "rows 1 14\n";
    EXPECT_EQ(r.out, want);
}

}  // namespace
