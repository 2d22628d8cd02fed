// Tests of the all-or-nothing output file: commit, abort, replacing a file, refused paths; and
// the temporary files made and renamed from several threads at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/export/atomic_file.h"
#include "app/export/temp_files.h"
#include "platform/ending_signals.h"
#include "export_test_util.h"

using namespace export_test;

// The test takes one path through commit, abort, destruction without either call, and a second
// commit. After most of these steps it lists the whole directory, so a temporary file left behind
// would show as an extra name beside out.csv.
TEST(AtomicFile, FileAppearsOnlyWhenCommitted) {
    ScratchDir dir;
    const std::string path = dir.file("out.csv");
    AtomicFile f;
    ASSERT_TRUE(f.open(path.c_str())) << f.error();
    std::fputs("a,b\n", f.stream());
    EXPECT_FALSE(exists(path)) << "expected nothing under the final name while writing";
    // One entry exists although the final name does not, so the text is being collected under
    // another name in the same directory.
    ASSERT_EQ(list_dir(dir.path()).size(), 1u);
    ASSERT_TRUE(f.commit()) << f.error();
    EXPECT_EQ(read_file(path), "a,b\n");
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.csv"});

    // A second export replaces it only when complete; an abandoned one leaves it as it was.
    AtomicFile again;
    ASSERT_TRUE(again.open(path.c_str()));
    std::fputs("half", again.stream());
    again.abort();
    EXPECT_EQ(read_file(path), "a,b\n");
    {
        // The inner scope ends this object's life with neither commit nor abort, so its destructor
        // alone has to discard the half-written text.
        AtomicFile dropped;
        ASSERT_TRUE(dropped.open(path.c_str()));
        std::fputs("half", dropped.stream());
    }
    EXPECT_EQ(read_file(path), "a,b\n");
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.csv"});
    AtomicFile replace;
    ASSERT_TRUE(replace.open(path.c_str()));
    std::fputs("c\n", replace.stream());
    ASSERT_TRUE(replace.commit());
    EXPECT_EQ(read_file(path), "c\n");
}

TEST(AtomicFile, UnwritablePathsAreRefusedWithTheirName) {
    ScratchDir dir;
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {dir.file("no/such/dir/out.csv"), "cannot create"},
        {dir.path(), "directory"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        AtomicFile f;
        EXPECT_FALSE(f.open(c.path.c_str())) << c.path;
        // The quotes are part of the match, so the message must show the path as a delimited whole
        // and not just somewhere inside a longer one.
        EXPECT_NE(f.error().find("'" + c.path + "'"), std::string::npos) << "got: " << f.error();
        EXPECT_NE(f.error().find(c.reason), std::string::npos) << "got: " << f.error();
        EXPECT_EQ(f.stream(), nullptr);
        // A caller that ignores the result of open still has to get a failure from commit, with no
        // stream to work on.
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

TEST(AtomicFile, FailedWriteIsNotCommitted) {
    ScratchDir dir;
    const std::string path = dir.file("full.csv");
    AtomicFile f;
    ASSERT_TRUE(f.open(path.c_str()));
    // A read from the write-only stream sets its error flag, as a failed write (a full disk)
    // would.
    std::fgetc(f.stream());
    // This guards the premise: without the error flag the commit could rightly succeed, and the
    // checks below would say nothing about failed writes.
    ASSERT_NE(std::ferror(f.stream()), 0);
    EXPECT_FALSE(f.commit());
    EXPECT_NE(f.error().find("write failed"), std::string::npos) << f.error();
    EXPECT_FALSE(exists(path));
    // The object is still alive and abort was not called, so the failed commit itself must have
    // removed the temporary file.
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

TEST(TemporaryFiles, ManyThreadsMakeAndPlaceThemWithShortUniqueNames) {
    // As encoder threads would: each makes its files, writes them and puts them in place (half
    // of them over a file that is there), with the ending signals blocked so that a signal is
    // taken by the main thread.
    ScratchDir dir;
    const int dirfd = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirfd, 0);
    constexpr int THREADS = 8, FILES = 100;
    ASSERT_TRUE(temp_files::reserve(THREADS * FILES));
    std::vector<std::string> problems[THREADS];
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([&, t] {
            block_ending_signals_here();
            for (int i = 0; i < FILES; ++i) {
                const temp_files::Made made = temp_files::make(dirfd);
                if (made.fd < 0) {
                    problems[t].push_back(std::string("make: ") + std::strerror(errno));
                    continue;
                }
                char link[64], target[4096] = {0};
                std::snprintf(link, sizeof link, "/proc/self/fd/%d", made.fd);
                const ssize_t n = ::readlink(link, target, sizeof target - 1);
                const std::string name = n > 0 ? std::string(target).substr(std::string(target).rfind('/') + 1) : "";
                if (name.size() != temp_files::NAME_LEN || name.rfind(".pl", 0) != 0)
                    problems[t].push_back("temporary name '" + name + "'");
                const std::string text = std::to_string(t) + ":" + std::to_string(i);
                if (::write(made.fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                    problems[t].push_back("write");
                ::close(made.fd);
                // Every other name holds a file already, which the commit replaces.
                const std::string final_name = "f" + text;
                if (i % 2 == 0) {
                    const int old = ::openat(dirfd, final_name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
                    if (old < 0 || ::write(old, "old", 3) != 3) problems[t].push_back("old file");
                    if (old >= 0) ::close(old);
                }
                const temp_files::Placed how = temp_files::place(made.slot, final_name.c_str());
                const temp_files::Placed want = i % 2 == 0 ? temp_files::Placed::replaced : temp_files::Placed::fresh;
                if (how != want) problems[t].push_back("place " + final_name + ": " + std::strerror(errno));
                temp_files::settle(made.slot);
            }
        });
    }
    for (auto& w : workers) w.join();
    ::close(dirfd);
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(problems[t], std::vector<std::string>{}) << "thread " << t;
    const auto names = list_dir(dir.path());
    ASSERT_EQ(names.size(), static_cast<std::size_t>(THREADS * FILES));
    for (const auto& n : names) EXPECT_EQ(read_file(dir.file(n)), n.substr(1)) << n;
    EXPECT_EQ(temp_files::live(), 0u);
}
