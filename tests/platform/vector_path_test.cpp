// Tests of the switch of the vector paths: the setting PATRULATER_VECTOR read and narrowed, the
// processor's paths, and a forced path that never goes past the processor's widest.
#include "platform/vector_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using P = VectorPath;

TEST(VectorPath, TheSettingNamesAPathNarrowedToTheProcessors) {
    struct Case {
        const char* setting;
        P widest, want;
    };
    const Case cases[] = {
        {"portable", P::avx2, P::portable}, {"sse2", P::avx2, P::sse2},   {"ssse3", P::avx2, P::ssse3},
        {"avx2", P::avx2, P::avx2},         {"avx2", P::ssse3, P::ssse3}, {"ssse3", P::sse2, P::sse2},
        {"sse2", P::portable, P::portable}, {"portable", P::portable, P::portable},
        // Absent, empty or no path's name: the processor's own.
        {nullptr, P::avx2, P::avx2},        {"", P::ssse3, P::ssse3},     {"AVX2", P::sse2, P::sse2},
        {"avx512", P::avx2, P::avx2},       {"sse", P::ssse3, P::ssse3},  {"avx2 ", P::avx2, P::avx2},
    };
    for (const Case& c : cases) {
        const P got = vector_path_from(c.setting, c.widest);
        EXPECT_EQ(got, c.want) << "\"" << (c.setting != nullptr ? c.setting : "(unset)") << "\" on a processor up to "
                               << vector_path_name(c.widest) << ": expected " << vector_path_name(c.want) << ", got "
                               << vector_path_name(got);
    }
}

TEST(VectorPath, NamesAreTheSettingsSpelling) {
    const char* const names[] = {"portable", "sse2", "ssse3", "avx2"};
    for (int i = 0; i < VECTOR_PATHS; ++i) {
        EXPECT_STREQ(vector_path_name(static_cast<P>(i)), names[i]);
        EXPECT_EQ(vector_path_from(names[i], P::avx2), static_cast<P>(i)) << names[i];
    }
}

TEST(VectorPath, TheProcessorsPathsRunFromPortableToItsWidest) {
    const VectorPaths paths = processor_vector_paths();
    ASSERT_GE(paths.count, 1);
    ASSERT_LE(paths.count, VECTOR_PATHS);
    for (int i = 0; i < paths.count; ++i) EXPECT_EQ(paths.path[i], static_cast<P>(i)) << "path " << i;
    EXPECT_EQ(paths.path[paths.count - 1], processor_vector_path());
#if PATRULATER_VECTOR_X86
    EXPECT_GE(static_cast<int>(processor_vector_path()), static_cast<int>(P::sse2)) << "x86-64 always has SSE2";
#else
    EXPECT_EQ(processor_vector_path(), P::portable);
#endif
}

// The path in force (every test puts back the one it found) is the one PATRULATER_VECTOR asked
// for when the process started; CTest runs this once more with the setting at portable.
TEST(VectorPath, TheStartPathIsTheSettings) {
    const char* setting = std::getenv("PATRULATER_VECTOR");
    EXPECT_EQ(vector_path(), vector_path_from(setting, processor_vector_path()))
        << "PATRULATER_VECTOR=" << (setting != nullptr ? setting : "(unset)");
    if (setting != nullptr && std::string(setting) == "portable") {
        EXPECT_EQ(vector_path(), P::portable);
    }
}

// Restores PATRULATER_VECTOR and the path in force as they were.
class VectorPathSetting : public ::testing::Test {
protected:
    void SetUp() override {
        const char* v = std::getenv("PATRULATER_VECTOR");
        had_ = v != nullptr;
        if (had_) setting_ = v;
        before_ = vector_path();
    }
    void TearDown() override {
        if (had_)
            setenv("PATRULATER_VECTOR", setting_.c_str(), 1);
        else
            unsetenv("PATRULATER_VECTOR");
        set_vector_path(before_);
    }

private:
    bool had_ = false;
    std::string setting_;
    P before_ = P::portable;
};

P narrowed(P p) {
    return static_cast<int>(p) < static_cast<int>(processor_vector_path()) ? p : processor_vector_path();
}

TEST_F(VectorPathSetting, TheEnvironmentNarrowsTheStartPath) {
    struct Case {
        const char* setting;  // nullptr: unset
        P want;
    };
    const Case cases[] = {{"portable", P::portable},        {"sse2", narrowed(P::sse2)},
                          {"ssse3", narrowed(P::ssse3)},    {"avx2", processor_vector_path()},
                          {"no such path", processor_vector_path()}, {nullptr, processor_vector_path()}};
    for (const Case& c : cases) {
        if (c.setting != nullptr)
            setenv("PATRULATER_VECTOR", c.setting, 1);
        else
            unsetenv("PATRULATER_VECTOR");
        use_start_vector_path();
        EXPECT_EQ(vector_path(), c.want) << "PATRULATER_VECTOR=" << (c.setting != nullptr ? c.setting : "(unset)");
    }
}

TEST_F(VectorPathSetting, AForcedPathNeverGoesPastTheProcessors) {
    for (int i = 0; i < VECTOR_PATHS; ++i) {
        set_vector_path(static_cast<P>(i));
        EXPECT_EQ(vector_path(), narrowed(static_cast<P>(i))) << "forcing " << vector_path_name(static_cast<P>(i));
    }
    // A value outside the enumeration is the portable path, never an index past the tables.
    set_vector_path(static_cast<P>(VECTOR_PATHS));
    EXPECT_EQ(vector_path(), P::portable);
    set_vector_path(static_cast<P>(-1));
    EXPECT_EQ(vector_path(), P::portable);
}

}  // namespace
