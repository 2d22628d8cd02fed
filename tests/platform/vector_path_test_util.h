// A fixture for the tests that run once on every vector path the processor has: each case
// forces its path and puts the one before back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/vector_path.h"

// A path in a test's messages: its name.
inline void PrintTo(VectorPath p, std::ostream* os) {
    *os << vector_path_name(p);
}

namespace testutil {

// The paths this processor has, narrowest first, as a suite's parameters.
inline std::vector<VectorPath> machine_paths() {
    const VectorPaths paths = processor_vector_paths();
    return std::vector<VectorPath>(paths.path, paths.path + paths.count);
}

// A case's name suffix: the path's name.
inline std::string path_name(const ::testing::TestParamInfo<VectorPath>& info) {
    return vector_path_name(info.param);
}

class OnEveryPath : public ::testing::TestWithParam<VectorPath> {
protected:
    void SetUp() override {
        before_ = vector_path();
        set_vector_path(GetParam());
        ASSERT_EQ(vector_path(), GetParam()) << "the path " << vector_path_name(GetParam()) << " was not taken";
    }
    void TearDown() override { set_vector_path(before_); }

private:
    VectorPath before_ = VectorPath::portable;
};

}  // namespace testutil
