// Tests of where the built tool's outputs go and what is left afterwards: every kind of output
// path with its status and the exact files left, outputs naming one file, full disks, two
// exports into one directory, and signals during an export.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/export/export.h"
#include "app/export/temp_files.h"
#include "platform/ending_signals.h"
#include "export_test_util.h"

using namespace export_test;

namespace {
bool is_root() { return ::geteuid() == 0; }

// Replaces every "$T" in a shell fragment by the quoted tool.
std::string with_tool(std::string cmd) {
    const std::string t = sh_quote(tool());
    for (std::size_t at = cmd.find("$T"); at != std::string::npos; at = cmd.find("$T", at + t.size()))
        cmd.replace(at, 2, t);
    return cmd;
}

// A shell command that runs the fragment (with "$T" for the tool) inside dir, background jobs
// and all.
std::string in_dir(const std::string& dir, const std::string& fragment) {
    return "cd " + sh_quote(dir) + " && { " + with_tool(fragment) + "\n}";
}

std::string joined(const std::vector<std::string>& v) {
    std::string s = "{";
    for (const auto& e : v) s += (s.size() > 1 ? ", " : "") + e;
    return s + "}";
}

// The frames a run of five frames writes into DIR (every frame kept).
std::vector<std::string> five_frames(const std::string& dir) {
    std::vector<std::string> v;
    for (int f = 1; f <= 5; ++f) v.push_back(dir + "/frame-00000" + std::to_string(f) + ".png");
    return v;
}

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

const std::string NAME_255(255, 'n');
const std::string NAME_256(256, 'n');

struct PathCase {
    const char* name;
    std::string setup;             // shell commands run in the scratch directory first
    std::string command;           // the run ("$T" is the tool), in the scratch directory
    int status;
    std::vector<std::string> left;  // everything in the directory afterwards
    std::string out_starts = "";    // what standard output starts with ("" when it is empty)
    std::string in_stderr = "";     // a part of the one-line message, when status is not 0
    std::string csv_in = "";        // a file that must hold the CSV afterwards
    bool needs_root = false;       // device nodes and a second user
};

// Shell fragments that run the tool as another user when this is root, so that a directory's
// missing write permission is one the tool meets.
std::string as_other_user(const std::string& cmd) {
    return is_root() ? "setpriv --reuid=65534 --regid=65534 --clear-groups " + cmd : cmd;
}

std::vector<PathCase> path_cases() {
    const std::string run = "$T --frames 5 ";
    return {
        {"regular file, replaced", "echo old >a.csv && chmod 640 a.csv", run + "--csv a.csv", 0, {"a.csv"}, "", "",
         "a.csv"},
        {"missing file", "", run + "--csv a.csv", 0, {"a.csv"}, "", "", "a.csv"},
        {"symlink: its target written, the link kept", "echo old >t.csv && ln -s t.csv l.csv", run + "--csv l.csv",
         0, {"l.csv -> t.csv", "t.csv"}, "", "", "t.csv"},
        {"symlink into another directory", "mkdir d && ln -s d/t.csv l.csv", run + "--csv l.csv", 0,
         {"d/", "d/t.csv", "l.csv -> d/t.csv"}, "", "", "d/t.csv"},
        {"dangling symlink: its target made", "ln -s new.csv l.csv", run + "--csv l.csv", 0,
         {"l.csv -> new.csv", "new.csv"}, "", "", "new.csv"},
        {"symlink to a directory", "mkdir d && ln -s d l", run + "--csv l", 1, {"d/", "l -> d"}, "",
         "cannot write 'l': it is a directory"},
        {"device node written in place", "mknod null c 1 3 && chmod 666 null", run + "--csv null --rows null --gif null",
         0, {"null (char device)"}, "", "", "", true},
        {"device node that fails every write", "mknod full c 1 7 && chmod 666 full", run + "--csv full", 1,
         {"full (char device)"}, "", "cannot write 'full': write failed: No space left on device", "", true},
        {"a failing device withholds the regular files", "mknod full c 1 7 && chmod 666 full",
         run + "--csv full --gif a.gif", 1, {"full (char device)"}, "",
         "cannot write 'full': write failed: No space left on device", "", true},
        {"standard output closed early (SIGPIPE ignored) withholds the regular files", "",
         "(trap '' PIPE; $T --frames 2000 --csv - --gif a.gif 2>err; echo $? >st) | head -c 10 >/dev/null; "
         "cat err >&2; rm err; exit $(cat st)",
         1, {"st"}, "", "cannot write '-': write failed: Broken pipe"},
        {"FIFO waits for its reader", "mkfifo f", "timeout 20 cat f >got & " + run + "--csv f; st=$?; wait; exit $st", 0,
         {"f (fifo)", "got"}, "", "", "got"},
        {"standard output as -", "", run + "--csv -", 0, {}, "frame,t,dt,"},
        {"standard output as /dev/stdout", "", run + "--csv /dev/stdout", 0, {}, "frame,t,dt,"},
        {"GIF on standard output", "", run + "--gif -", 0, {}, "GIF89a"},
        {"standard output in a file given as /dev/stdout", "", run + "--csv /dev/stdout >out.csv", 0, {"out.csv"}, "",
         "", "out.csv"},
        {"same file twice: --csv X --rows X", "", run + "--csv X --rows X", 2, {}, "", "--csv and --rows both write 'X'"},
        {"same file twice: --gif X --csv X", "", run + "--gif X --csv X", 2, {}, "", "--gif and --csv both write 'X'"},
        {"same file twice: X and ./X", "", run + "--csv X --rows ./X", 2, {}, "",
         "--csv 'X' and --rows './X' write the same file"},
        {"same file twice: a link and its target", "ln -s t.csv l.csv", run + "--csv l.csv --rows t.csv", 2,
         {"l.csv -> t.csv"}, "", "write the same file"},
        {"same file twice: two hard links", "echo old >t && ln t h", run + "--csv t --rows h", 2, {"h", "t"}, "",
         "--csv 't' and --rows 'h' write the same file"},
        {"same file twice: - and /dev/stdout", "", run + "--csv - --rows /dev/stdout", 2, {}, "",
         "--csv '-' and --rows '/dev/stdout' write the same file"},
        {"same file twice: - and the file standard output goes to", "", run + "--csv - --rows o.csv >o.csv", 2,
         {"o.csv"}, "", "write the same file"},
        {"same file twice: --plot X.svg --csv X.svg", "", run + "--plot X.svg --csv X.svg", 2, {}, "",
         "--csv and --plot both write 'X.svg'"},
        {"same file twice: --csv - and --summary", "", run + "--csv - --summary", 2, {}, "",
         "--csv '-' and --summary (standard output) write the same file"},
        {"--summary on standard output, the CSV in a file", "", run + "--csv a.csv --summary", 0, {"a.csv"}, "N = 2",
         "", "a.csv"},
        {"a frame of --png DIR named by another output", "", run + "--png p --csv p/frame-000003.png", 2, {}, "",
         "--csv 'p/frame-000003.png' is one of the frames of --png 'p'"},
        {"a frame of --png DIR named by --plot", "", run + "--png p --plot p/frame-000001.png", 2, {}, "",
         "--plot 'p/frame-000001.png' is one of the frames of --png 'p'"},
        {"a name in --png DIR that is not a frame written", "", run + "--png p --every 2 --csv p/frame-000002.png", 0,
         {"p/", "p/frame-000001.png", "p/frame-000002.png", "p/frame-000003.png", "p/frame-000005.png"}, "", "",
         "p/frame-000002.png"},
        {"--png DIR keeps the files it holds", "mkdir p && echo x >p/notes.txt", run + "--png p", 0,
         plus({"p/", "p/notes.txt"}, five_frames("p"))},
        {"--png DIR given as a link to a directory", "mkdir d && ln -s d l", run + "--png l", 0,
         plus({"d/", "l -> d"}, five_frames("d"))},
        {"name of 255 bytes", "", run + "--csv " + NAME_255, 0, {NAME_255}, "", "", NAME_255},
        {"name of 256 bytes", "", run + "--csv " + NAME_256, 1, {}, "", "cannot create the file: File name too long"},
        {"read-only directory", "mkdir ro && chmod 555 ro && chmod 777 .", as_other_user(run + "--csv ro/a.csv"), 1,
         {"ro/"}, "", "cannot write 'ro/a.csv': cannot create the file: Permission denied"},
        {"read-only --png directory", "mkdir ro && chmod 555 ro && chmod 777 .", as_other_user(run + "--png ro"), 1,
         {"ro/"}, "", "cannot write into 'ro': cannot write there: Permission denied"},
        {"a failure leaves no file in place, the others included", "", run + "--csv a.csv --gif a.gif --rows no/r.csv",
         1, {}, "", "cannot write 'no/r.csv'"},
    };
}
}  // namespace

TEST(OutputPaths, EveryKindOfPathGivesItsStatusAndLeavesExactlyItsFiles) {
    int skipped = 0;
    for (const PathCase& c : path_cases()) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && !is_root()) {
            ++skipped;
            continue;
        }
        ScratchDir dir;
        if (!c.setup.empty()) {
            ASSERT_EQ(std::system(in_dir(dir.path(), c.setup).c_str()), 0);
        }
        std::string out, err;
        const int status = run_command(in_dir(dir.path(), c.command), &out, &err);
        const auto left = tree(dir.path());
        std::printf("  %-58s status %d, left %s\n", c.name, status, joined(left).c_str());
        EXPECT_EQ(status, c.status) << "stderr: " << err;
        EXPECT_EQ(left, c.left) << "expected " << joined(c.left) << ", got " << joined(left);
        if (c.out_starts.empty()) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(out.rfind(c.out_starts, 0), 0u) << "expected standard output to start with " << c.out_starts;
        }
        if (c.status == 0) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.in_stderr), std::string::npos) << "expected '" << c.in_stderr << "', got: " << err;
            EXPECT_EQ(lines(err).size(), 1u) << err;
        }
        if (!c.csv_in.empty()) {
            const auto rows = lines(read_file(dir.file(c.csv_in)));
            EXPECT_EQ(rows.size(), 6u) << c.csv_in << " holds " << rows.size() << " lines";
            EXPECT_EQ(rows.empty() ? std::string::npos : rows[0].rfind("frame,t,dt,", 0), 0u) << c.csv_in;
        }
    }
    if (skipped > 0) std::printf("  (%d cases with device nodes skipped: not root)\n", skipped);
}

namespace {
struct RefusedCase {
    const char* name;
    std::string setup;    // shell commands run in the scratch directory first
    std::string command;  // the run ("$T" is the tool), in the scratch directory
    int status;
    std::string in_stderr;                   // a part of the one-line message, when status is not 0
    std::vector<std::string> left;           // everything in the directory afterwards
    std::vector<std::string> unchanged = {};  // files that must hold "OLD" afterwards
    bool needs_root = false;                 // a second user
};

std::vector<RefusedCase> refused_cases() {
    const std::string run = "$T --frames 3 --png d --csv x.csv --gif x.gif";
    // As the other user, in a directory that user may write, of files that are root's.
    const std::string shared = "chmod 777 . && echo OLD >x.csv && chmod 666 x.csv && ";
    return {
        {"a frame's name is a directory", "mkdir -p d/frame-000002.png && echo OLD >x.csv", run, 1,
         "cannot write 'd/frame-000002.png': it is a directory", {"d/", "d/frame-000002.png/", "x.csv"}, {"x.csv"}},
        {"a frame's name that the options do not write may be a directory",
         "mkdir -p d/frame-000002.png && echo OLD >x.csv", "$T --frames 3 --every 2 --png d --csv x.csv", 0, "",
         {"d/", "d/frame-000001.png", "d/frame-000002.png/", "d/frame-000003.png", "x.csv"}},
        {"a frame of another user in a sticky directory",
         shared + "mkdir d && chmod 1777 d && echo OLD >d/frame-000002.png", as_other_user(run), 1,
         "cannot write 'd/frame-000002.png': it cannot be replaced: Operation not permitted",
         {"d/", "d/frame-000002.png", "x.csv"}, {"x.csv", "d/frame-000002.png"}, true},
        {"an output of another user in a sticky directory",
         shared + "mkdir s && chmod 1777 s && echo OLD >s/x.gif", as_other_user("$T --frames 3 --csv x.csv --gif s/x.gif"),
         1, "cannot write 's/x.gif': it cannot be replaced: Operation not permitted", {"s/", "s/x.gif", "x.csv"},
         {"x.csv", "s/x.gif"}, true},
        {"an own file in a sticky directory of another user is replaced",
         "chmod 777 . && mkdir s && chmod 1777 s && echo OLD >s/x.csv && chown 65534:65534 s/x.csv",
         as_other_user("$T --frames 3 --csv s/x.csv"), 0, "", {"s/", "s/x.csv"}, {}, true},
        {"the owner of a sticky directory replaces the files of others",
         "mkdir s && chmod 1777 s && echo OLD >s/x.csv && chown 65534:65534 s/x.csv", "$T --frames 3 --csv s/x.csv", 0,
         "", {"s/", "s/x.csv"}, {}, true},
    };
}
}  // namespace

// A target that no frame or output could be put under is refused before the run, with status 1
// and nothing written: the files that were there hold what they held.
TEST(OutputPaths, ATargetThatCannotBeReplacedIsRefusedBeforeAnythingIsWritten) {
    int skipped = 0;
    for (const RefusedCase& c : refused_cases()) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && !is_root()) {
            ++skipped;
            continue;
        }
        ScratchDir dir;
        ASSERT_EQ(std::system(in_dir(dir.path(), c.setup).c_str()), 0);
        std::string out, err;
        const int status = run_command(in_dir(dir.path(), c.command), &out, &err);
        const auto left = tree(dir.path());
        std::printf("  %-62s status %d, left %s\n", c.name, status, joined(left).c_str());
        EXPECT_EQ(status, c.status) << "stderr: " << err;
        EXPECT_EQ(left, c.left) << "expected " << joined(c.left) << ", got " << joined(left);
        if (c.status == 0) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.in_stderr), std::string::npos) << "expected '" << c.in_stderr << "', got: " << err;
            EXPECT_EQ(lines(err).size(), 1u) << err;
        }
        for (const std::string& f : c.unchanged)
            EXPECT_TRUE(read_file(dir.file(f)) == "OLD\n") << f << " does not hold what it held before";
        for (const std::string& f : c.left) {
            if (c.status == 0 && f.size() > 4 && f.compare(f.size() - 4, 4, ".csv") == 0) {
                EXPECT_EQ(read_file(dir.file(f)).rfind("frame,t,dt,", 0), 0u) << f << " holds the new run";
            }
        }
    }
    if (skipped > 0) std::printf("  (%d cases with a second user skipped: not root)\n", skipped);
}

namespace {
// This thread works on files as another user until the guard goes, the threads it starts
// meanwhile too (the file-system user id; root's rights over others' files go with it).
struct AsOtherUser {
    explicit AsOtherUser(uid_t uid) { ::setfsuid(uid); }
    ~AsOtherUser() { ::setfsuid(0); }
};

// Root's file under a frame's name, made at the last frame of the run.
struct RootsFileAt {
    std::string path;
    long frame;
};

void make_roots_file(void* ctx, const FrameRecord& rec) {
    const auto& f = *static_cast<const RootsFileAt*>(ctx);
    if (rec.frame != f.frame) return;
    ::setfsuid(0);
    std::FILE* out = std::fopen(f.path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("OLD\n", out);
    std::fclose(out);
    ::setfsuid(65534);
}
}  // namespace

// A frame's name that root takes in a sticky directory while another user's export runs: the
// check before the run found nothing, the commit is refused half-way (EPERM), and what it had
// put in place already, the CSV and frame 1 over the user's own, goes back.
TEST(OutputPaths, AFileThatCannotBeReplacedFoundAtTheCommitPutsEverythingBack) {
    if (!is_root()) GTEST_SKIP() << "needs root, to be a second user";
    ScratchDir dir;
    ASSERT_EQ(std::system(in_dir(dir.path(), "chmod 777 . && echo OLD >x.csv && chmod 666 x.csv && mkdir d && "
                                             "chmod 1777 d && echo OLD >d/frame-000001.png && chown 65534 "
                                             "d/frame-000001.png")
                              .c_str()),
              0);
    ExportOptions o;
    o.frames = 3;
    o.csv_path = dir.file("x.csv");
    o.gif_path = dir.file("x.gif");
    o.png_dir = dir.file("d");
    RootsFileAt fault{dir.file("d/frame-000002.png"), o.frames};
    const ExportObserver observer{make_roots_file, &fault};
    ExportResult r;
    {
        const AsOtherUser other(65534);
        r = run_export(o, false, &observer);
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("d/frame-000002.png': cannot rename the finished file into place: Operation not permitted"),
              std::string::npos)
        << r.message;
    EXPECT_EQ(r.message.find("left as"), std::string::npos) << r.message;
    EXPECT_EQ(tree(dir.path()), (std::vector<std::string>{"d/", "d/frame-000001.png", "d/frame-000002.png", "x.csv"}));
    for (const char* f : {"x.csv", "d/frame-000001.png", "d/frame-000002.png"})
        EXPECT_TRUE(read_file(dir.file(f)) == "OLD\n") << f << " does not hold what it held before";
    EXPECT_EQ(temp_files::live(), 0u);
}

TEST(OutputPaths, ReplacedFileKeepsItsPermissions) {
    ScratchDir dir;
    ASSERT_EQ(std::system(in_dir(dir.path(), "echo old >a.csv && chmod 640 a.csv").c_str()), 0);
    ASSERT_EQ(run_command(sh_quote(tool()) + " --frames 3 --csv " + sh_quote(dir.file("a.csv")), nullptr, nullptr), 0);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("a.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

namespace {
// A tmpfs of the given size mounted on a fresh directory, where the machine allows it.
struct SmallTmpfs {
    ScratchDir dir;
    std::string at;
    bool mounted = false;
    explicit SmallTmpfs(const char* size, bool read_only = false) {
        at = dir.file("fs");
        if (::mkdir(at.c_str(), 0755) != 0) return;
        const std::string options = std::string("size=") + size;
        mounted = ::mount("tmpfs", at.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted) ::umount2(at.c_str(), MNT_DETACH);
    }
};
}  // namespace

TEST(OutputPaths, FullDiskLeavesNothing) {
    // 64 KB: the GIF of these frames fits and the CSV's last flush does not (before, the GIF was
    // left in place); the PNG frames run out of room after a few.
    struct Case {
        const char* name;
        const char* args;
    };
    const Case cases[] = {
        {"GIF and CSV", "--frames 100 --every 3 --gif a.gif --csv b.csv"},
        {"PNG frames and CSV", "--frames 200 --png p --csv b.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallTmpfs fs("64k");
        if (!fs.mounted) GTEST_SKIP() << "cannot mount a tmpfs here; the simulated write failure covers this";
        std::string err;
        const int status = run_command(in_dir(fs.at, std::string("$T ") + c.args), nullptr, &err);
        std::printf("  full tmpfs, %-20s status %d, left %s\n", c.name, status, joined(tree(fs.at)).c_str());
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
        EXPECT_EQ(tree(fs.at), std::vector<std::string>{});
    }
}

TEST(OutputPaths, ReadOnlyFileSystemLeavesNothing) {
    SmallTmpfs fs("64k", true);
    if (!fs.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
    std::string err;
    EXPECT_EQ(run_command(sh_quote(tool()) + " --frames 3 --csv " + sh_quote(fs.at + "/a.csv"), nullptr, &err), 1);
    EXPECT_NE(err.find("Read-only file system"), std::string::npos) << err;
}

TEST(OutputPaths, CsvFailingAtItsLastFlushWithholdsTheGif) {
    ScratchDir dir;
    ExportOptions o;
    o.frames = 100;
    o.every = 3;
    o.gif_path = dir.file("a.gif");
    o.csv_path = dir.file("b.csv");
    ASSERT_EQ(run_export(o, false).status, 0);
    const std::size_t gif_size = read_file(o.gif_path).size();
    const std::size_t csv_size = read_file(o.csv_path).size();
    ASSERT_EQ(std::system(("rm " + sh_quote(o.gif_path) + " " + sh_quote(o.csv_path)).c_str()), 0);
    // The stream writes whole buffers of the file system's block size: a limit inside the CSV's
    // last buffer, and above the GIF's size, fails only that last flush.
    struct stat st;
    ASSERT_EQ(::stat(dir.path().c_str(), &st), 0);
    const std::size_t block = static_cast<std::size_t>(st.st_blksize);
    const std::size_t last_flush = (csv_size - 1) / block * block;
    const std::size_t limit = std::max(last_flush, gif_size) + 1;
    ASSERT_LT(limit, csv_size) << "the GIF (" << gif_size << " bytes) must fit under the CSV's last buffer";
    ExportResult r;
    {
        const FileSizeLimit full(limit);
        r = run_export(o, false);
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("cannot write '" + o.csv_path + "': write failed: File too large"), std::string::npos)
        << r.message;
    EXPECT_EQ(tree(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(temp_files::live(), 0u);
}

TEST(OutputPaths, TwoExportsIntoOnePngDirectory) {
    // Different N, so that the frames of the two runs differ; each frame left is whole and is the
    // frame of one of the runs.
    ScratchDir dir;
    const std::string cmd = in_dir(dir.path(), "mkdir p; $T --N 2 --frames 60 --png p & $T --N 3 --frames 60 --png p; "
                                               "b=$?; wait $!; a=$?; exit $((a * 10 + b))");
    std::string err;
    ASSERT_EQ(run_command(cmd, nullptr, &err), 0) << err;
    const auto names = list_dir(dir.file("p"));
    ASSERT_EQ(names.size(), 60u) << joined(names);
    for (const auto& n : names) {
        auto page = std::make_unique<Page>();
        std::string why;
        EXPECT_TRUE(read_png(dir.file("p/" + n), *page, why)) << n << ": " << why;
    }
}

namespace {
// Starts the tool with the ending signals at their defaults whatever this process has, and its
// standard output on out_fd (-1: /dev/null).
pid_t start_tool(const std::vector<std::string>& args, const std::string& cwd, int out_fd = -1) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (int sig : ENDING_SIGNALS) ::signal(sig, SIG_DFL);
    const rlimit no_core{0, 0};  // QUIT and XFSZ must not leave a core file in the directory
    ::setrlimit(RLIMIT_CORE, &no_core);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 0);
    ::dup2(out_fd >= 0 ? out_fd : null_fd, 1);
    ::dup2(null_fd, 2);
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    std::vector<char*> argv;
    std::string bin = tool();
    argv.push_back(bin.data());
    std::vector<std::string> own = args;
    for (auto& a : own) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Waits (up to 20 s) until the export has written frames: the PNG directory holds files.
// Waits until at least three frames are written somewhere below dir: in the frame directory
// or in the temporary one that stands for it until the export commits.
bool wait_for_frames(const std::string& dir) {
    for (int i = 0; i < 2000; ++i) {
        int frames = 0;
        for (const std::string& e : tree(dir)) frames += e.find('/') < e.size() - 1;  // files in a directory
        if (frames >= 3) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int wait_status(pid_t pid) {
    int ws = 0;
    for (int i = 0; i < 2000; ++i) {
        if (::waitpid(pid, &ws, WNOHANG) == pid) return ws;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &ws, 0);
    return -1;
}
}  // namespace

TEST(OutputPaths, SignalDuringAnExportLeavesNothing) {
    // A long export with every kind of file under way; the directory held one file of the user
    // before, and that is all it holds after.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGALRM, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(sig));
        ScratchDir dir;
        ASSERT_EQ(std::system(("echo keep >" + sh_quote(dir.file("notes.txt"))).c_str()), 0);
        const pid_t pid = start_tool({"--frames", "1000000", "--png", "p", "--gif", "a.gif", "--csv", "a.csv", "--rows",
                                      "rows.csv"},
                                     dir.path());
        ASSERT_TRUE(wait_for_frames(dir.path())) << joined(tree(dir.path()));
        ::kill(pid, sig);
        const int ws = wait_status(pid);
        const auto left = tree(dir.path());
        std::printf("  %-10s wait status %s, left %zu entries %s\n", strsignal(sig),
                    WIFSIGNALED(ws) ? ("signal " + std::to_string(WTERMSIG(ws))).c_str() : "exit", left.size(),
                    left.size() <= 4 ? joined(left).c_str() : "");
        EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == sig) << "wait status " << ws;
        EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
    }
}

TEST(OutputPaths, ClosedStandardOutputEndsTheExportWithNothingLeft) {
    // The CSV goes to a pipe whose reader goes away: SIGPIPE, and the other files are removed.
    ScratchDir dir;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = start_tool({"--frames", "1000000", "--png", "p", "--gif", "a.gif", "--csv", "-"}, dir.path(), fds[1]);
    ::close(fds[1]);
    char buf[256];
    ASSERT_GT(::read(fds[0], buf, sizeof buf), 0);
    ASSERT_TRUE(wait_for_frames(dir.path()));
    ::close(fds[0]);
    const int ws = wait_status(pid);
    EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == SIGPIPE) << "wait status " << ws;
    EXPECT_EQ(tree(dir.path()), std::vector<std::string>{});
}
