// No heap allocation per frame in any path of the export: 1000 frames after a warm-up, with no
// files, with each output alone (PNG, GIF, CSV, rows) on one thread and on encoder threads, with
// all of them at once, and with frames drawn twice as large. Counting starts and stops in the
// export's own observer, so it covers the program's frames, the outputs and the encoder threads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/export/export.h"
#include "tests/perf/alloc_count.h"

namespace {

constexpr long WARM_UP_FRAMES = 300;
constexpr long COUNTED_FRAMES = 1000;

struct Window {
    long allocations = -1;
};

void count_window(void* ctx, const FrameRecord& rec) {
    auto& w = *static_cast<Window*>(ctx);
    if (rec.frame == WARM_UP_FRAMES) alloc_count::start();
    if (rec.frame == WARM_UP_FRAMES + COUNTED_FRAMES) w.allocations = alloc_count::stop();
}

struct ExportCase {
    const char* id;
    bool png, gif, csv, rows;
    int jobs;
    int scale;
};

std::string case_name(const ::testing::TestParamInfo<ExportCase>& i) { return i.param.id; }

class ExportOutputsNoAlloc : public ::testing::TestWithParam<ExportCase> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/patrulater-perf-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string dir_;
};

TEST_P(ExportOutputsNoAlloc, ThousandFramesAllocateNothing) {
    const ExportCase& c = GetParam();
    ExportOptions o;
    o.frames = WARM_UP_FRAMES + COUNTED_FRAMES;
    o.jobs = c.jobs;
    o.scale = c.scale;
    std::string error;
    ASSERT_TRUE(parse_keys("400:+ 500:t 600:t 700:pgup 800:pgdn 900:p", o.keys, error)) << error;
    if (c.png) o.png_dir = dir_ + "/png";
    if (c.gif) o.gif_path = dir_ + "/a.gif";
    if (c.csv) o.csv_path = dir_ + "/a.csv";
    if (c.rows) o.rows_path = dir_ + "/rows.csv";
    Window w;
    const ExportObserver observer{count_window, &w};
    const ExportResult r = run_export(o, false, &observer);
    ASSERT_EQ(r.status, 0) << c.id << ": " << r.message;
    ASSERT_GE(w.allocations, 0) << c.id << ": the counted frames did not all run";
    EXPECT_EQ(w.allocations, 0) << c.id << ": expected no heap allocation in " << COUNTED_FRAMES << " frames, got "
                                << w.allocations << " (first sizes in bytes: " << alloc_count::size_of(0) << ", "
                                << alloc_count::size_of(1) << ", " << alloc_count::size_of(2) << ")"
                                << (alloc_count::counts_malloc() ? "" : "; only operator new counted");
}

INSTANTIATE_TEST_SUITE_P(Outputs, ExportOutputsNoAlloc,
                         ::testing::Values(ExportCase{"NoFiles", false, false, false, false, 1, 1},
                                           ExportCase{"Png", true, false, false, false, 1, 1},
                                           ExportCase{"PngThreads", true, false, false, false, 4, 1},
                                           ExportCase{"Gif", false, true, false, false, 1, 1},
                                           ExportCase{"GifThreads", false, true, false, false, 4, 1},
                                           ExportCase{"Csv", false, false, true, false, 1, 1},
                                           ExportCase{"Rows", false, false, false, true, 1, 1},
                                           ExportCase{"Everything", true, true, true, true, 3, 1},
                                           ExportCase{"ScaledThreads", true, true, false, false, 3, 2}),
                         case_name);

}  // namespace
