// No heap allocation once the program runs: 1000 frames of the main loop after a warm-up, on
// the scripted backend (keys, pause, panel switch, extreme zoom, the overspeed guard), on the
// real SDL window with a headless video driver, where every frame is presented, and in the
// export while it writes each frame's CSV row and keeps its chart values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/export/export.h"

#include "platform/backend.h"
#include "platform/backend_scripted.h"
#include "platform/backend_sdl.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "app/program.h"
#include "app/start_state.h"
#include "model/mecanism.h"
#include "render/ecran.h"
#include "render/panou.h"
#include "tests/perf/alloc_count.h"

namespace {

constexpr int WARM_UP_FRAMES = 300;
constexpr int COUNTED_FRAMES = 1000;

std::string first_sizes(long n) {
    std::string s;
    for (int i = 0; i < n && i < 8; ++i) s += (i > 0 ? ", " : "") + std::to_string(alloc_count::size_of(i));
    return s;
}

// Runs the counted frames; returns the allocations made in them. Stops at the first frame
// that ends the loop, which none of the cases should reach.
long count_frames(LoopState& s, int& frames_run) {
    frames_run = 0;
    alloc_count::start();
    try {
        while (frames_run < COUNTED_FRAMES && loop_frame(s)) ++frames_run;
    } catch (const ProgramEnd&) {
    }
    return alloc_count::stop();
}

struct ScriptedCase {
    const char* id;       // test name suffix
    const char* name;
    const char* typed_n;  // typed into the start-up dialogue, then Enter
    double zoom;          // > 0: set after entering the loop
    bool commands;        // the command keys during the counted frames
    bool key_per_present; // a harmless key after every present, for the guard's waits
};

std::string case_name(const ::testing::TestParamInfo<ScriptedCase>& i) { return i.param.id; }

class ScriptedNoAlloc : public ::testing::TestWithParam<ScriptedCase> {
protected:
    void TearDown() override {
        if (graphics_open()) closegraph();
        scripted::install();
        restore_start_state();
    }
};

TEST_P(ScriptedNoAlloc, ThousandFramesAllocateNothing) {
    const ScriptedCase& c = GetParam();
    scripted::install();
    scripted::set_max_presents(0);
    restore_start_state();
    scripted::push_console_keys(std::string(c.typed_n) + "\r");
    LoopState s;
    try {
        program_start();
        loop_begin(s);
    } catch (const ProgramEnd& e) {
        FAIL() << c.name << ": the program ended at start-up with status " << e.status;
    }
    if (c.zoom > 0) zoom = c.zoom;

    // Every key is queued before counting; reading them allocates nothing.
    const long p0 = scripted::presents();
    const long total_presents = 3L * (WARM_UP_FRAMES + COUNTED_FRAMES) + 10;
    if (c.key_per_present)
        for (long i = 0; i < total_presents; ++i) scripted::push_window_key_at(p0 + i, 'x');
    if (c.commands) {
        // Spread over the counted frames (two presents per frame).
        const long at = p0 + 2L * WARM_UP_FRAMES;
        const char* plain = "+-tt+r[]";
        long step = 0;
        for (const char* k = plain; *k != 0; ++k) scripted::push_window_key_at(at + 100 * ++step, *k);
        scripted::push_window_key_at(at + 100 * ++step, 0);  // PageUp twice: no delay at all
        scripted::push_window_key_at(at + 100 * step, 0x49);
        scripted::push_window_key_at(at + 100 * ++step, 0);
        scripted::push_window_key_at(at + 100 * step, 0x49);
        scripted::push_window_key_at(at + 100 * ++step, 0);  // PageDown
        scripted::push_window_key_at(at + 100 * step, 0x51);
        scripted::push_window_key_at(at + 100 * ++step, 'p');  // pause, ended by the next key
        scripted::push_window_key_at(at + 100 * step, 'x');
    }

    int warm = 0;
    try {
        while (warm < WARM_UP_FRAMES && loop_frame(s)) ++warm;
    } catch (const ProgramEnd& e) {
        FAIL() << c.name << ": the program ended in the warm-up with status " << e.status;
    }
    ASSERT_EQ(warm, WARM_UP_FRAMES) << c.name << ": the loop ended in the warm-up";

    int frames = 0;
    const long allocations = count_frames(s, frames);
    EXPECT_EQ(frames, COUNTED_FRAMES) << c.name << ": the loop ended early";
    EXPECT_EQ(allocations, 0) << c.name << ": expected no heap allocation in " << frames
                              << " frames, got " << allocations << " (first sizes in bytes: "
                              << first_sizes(allocations) << ")"
                              << (alloc_count::counts_malloc() ? "" : "; only operator new counted");
    if (c.commands) {
        EXPECT_EQ(scripted::keys_pending(true), 0) << c.name << ": keys left unread";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ScriptedNoAlloc,
    ::testing::Values(ScriptedCase{"Keys", "N 2 with every command key", "", 0, true, false},
                      ScriptedCase{"Zoom1e7", "N 2 at zoom 1e7", "", 1e7, false, false},
                      ScriptedCase{"Guard", "N 1e12, overspeed guard after every frame", "1e12", 0, false, true}),
    case_name);

// The real backend in a window of a headless video driver: the presenter turns the rows that
// changed into pixels and draws them into the window surface, and the window's events are
// pumped every frame. Both drivers are held to their own framebuffer (and, were there none,
// to SDL's software renderer): otherwise the offscreen one would keep its surface in an OpenGL
// texture, that is in whatever GL driver the machine has (Mesa's software one allocates inside
// every upload and draw), which is no part of the program.
class SdlNoAlloc : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override {
        if (graphics_open()) closegraph();
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        scripted::install();
        restore_start_state();
    }
};

TEST_P(SdlNoAlloc, ThousandPresentedFramesAllocateNothing) {
    const char* driver = GetParam();
    setenv("SDL_VIDEODRIVER", driver, 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    use_backend(sdl_backend());
    restore_start_state();
    int gd = VGA;
    int gm = VGAHI;
    initgraph(&gd, &gm, "grafica");
    const int code = graphresult();
    if (code != 0) {
        GTEST_SKIP() << "the " << driver << " video driver cannot open a window: " << grapherrormsg(code);
    }
    getaspectratio(&aspx, &aspy);
    asp = static_cast<double>(aspx) / static_cast<double>(aspy);
    LoopState s;
    loop_begin(s);
    s.delay_ms = 0;  // the frames follow each other without sleeping

    int warm = 0;
    try {
        while (warm < WARM_UP_FRAMES && loop_frame(s)) ++warm;
    } catch (const ProgramEnd& e) {
        FAIL() << driver << ": the program ended in the warm-up with status " << e.status;
    }
    ASSERT_EQ(warm, WARM_UP_FRAMES);

    int frames = 0;
    const long allocations = count_frames(s, frames);
    EXPECT_EQ(frames, COUNTED_FRAMES) << driver << ": the loop ended early";
    EXPECT_EQ(allocations, 0) << driver << ": expected no heap allocation in " << frames
                              << " presented frames, got " << allocations << " (first sizes in bytes: "
                              << first_sizes(allocations) << ")"
                              << (alloc_count::counts_malloc() ? "" : "; only operator new counted");
    closegraph();
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlNoAlloc, ::testing::Values("dummy", "offscreen"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace

namespace {
// Counts the allocations of the export's frames between two frame numbers: the program's frame
// with the CSV row written and the chart's values kept.
struct ExportCount {
    long from, to;
    long allocations = -1;
};
void count_export_frames(void* ctx, const FrameRecord& rec) {
    auto& c = *static_cast<ExportCount*>(ctx);
    if (rec.frame == c.from) alloc_count::start();
    if (rec.frame == c.to) c.allocations = alloc_count::stop();
}
}  // namespace

TEST(ExportNoAlloc, FramesWritingCsvAndChartValuesAllocateNothing) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/perf-export-" +
                             std::to_string(static_cast<long>(::getpid()));
    ExportOptions o;
    o.n_texts = {"5"};
    o.frames = WARM_UP_FRAMES + COUNTED_FRAMES + 1;
    o.csv_path = base + ".csv";
    o.plot_path = base + ".svg";
    o.plot_x = "tr";
    o.plot_y = {"w3s", "mu", "e3", "aBx"};
    std::string error;
    ASSERT_TRUE(parse_keys("400:] 700:t 900:t 1100:r", o.keys, error)) << error;
    ExportCount c{WARM_UP_FRAMES, WARM_UP_FRAMES + COUNTED_FRAMES};
    const ExportObserver observer{count_export_frames, &c};
    const ExportResult r = run_export(o, false, &observer);
    std::remove(o.csv_path.c_str());
    std::remove(o.plot_path.c_str());
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(c.allocations, 0) << "expected no heap allocation in " << COUNTED_FRAMES << " exported frames (first sizes in bytes: "
                                << first_sizes(c.allocations) << ")";
    restore_start_state();
}
