// Tests of the all-or-nothing output file: commit, abort, replacing a file, refused paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/export/atomic_file.h"
#include "export_test_util.h"

using namespace export_test;

TEST(AtomicFile, FileAppearsOnlyWhenCommitted) {
    ScratchDir dir;
    const std::string path = dir.file("out.csv");
    AtomicFile f;
    ASSERT_TRUE(f.open(path.c_str())) << f.error();
    std::fputs("a,b\n", f.stream());
    EXPECT_FALSE(exists(path)) << "expected nothing under the final name while writing";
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
        EXPECT_NE(f.error().find("'" + c.path + "'"), std::string::npos) << "got: " << f.error();
        EXPECT_NE(f.error().find(c.reason), std::string::npos) << "got: " << f.error();
        EXPECT_EQ(f.stream(), nullptr);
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
    ASSERT_NE(std::ferror(f.stream()), 0);
    EXPECT_FALSE(f.commit());
    EXPECT_NE(f.error().find("write failed"), std::string::npos) << f.error();
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}
