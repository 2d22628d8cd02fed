// Setting up and replaying the running program on the scripted backend for the benchmarks.
#include "bench/scene.h"

#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/backend_scripted.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "app/start_state.h"
#include "render/calcule.h"
#include "render/trail.h"

namespace {
// Frames run before a scene is ready, and at most while looking for a stretch.
constexpr long WARM_UP_FRAMES = 300;
constexpr long SEARCH_FRAMES = 100000;

// A blocking read (pause, overspeed guard) always finds a key: a byte that no command uses.
bool key_on_wait(void* /*ctx*/, bool /*graphics*/) {
    scripted::push_window_keys("m");
    return true;
}

bool drawn_assembled() {
    const FrameAnalysis& f = last_analysis();
    return f.pose.outcome == Outcome::assembled && f.drawnI;
}

void begin_stretch(Scene& sc) {
    sc.s.t = sc.t0;
    sc.s.teta = sc.teta0;
    TrailI = sc.trail0;
    sc.in_stretch = 0;
}
}  // namespace

void scene_start(Scene& sc, const char* n_typed, bool need_stretch, bool keep_pages) {
    sc = Scene{};
    scripted::install();
    if (!keep_pages) {
        // The scripted backend with a present that shows nothing: the presenter's own cost is
        // measured on its own.
        static Backend quiet = *scripted::backend_table();
        quiet.present = [](const Page&) {};
        use_backend(&quiet);
    }
    scripted::set_max_presents(0);
    scripted::set_wait_hook(key_on_wait, nullptr);
    // Whatever an earlier scene left, each starts from the program's start state.
    restore_start_state();
    scripted::push_console_keys(std::string(n_typed) + "\r");
    try {
        program_start();
        loop_begin(sc.s);
        for (long i = 0; i < WARM_UP_FRAMES; ++i) loop_frame(sc.s);
        if (!need_stretch) return;
        // Look for a stretch of frames that all draw I, starting with a full trail.
        for (long i = 0; i < SEARCH_FRAMES; ++i) {
            if (TrailI.nr == 149) {
                sc.t0 = sc.s.t;
                sc.teta0 = sc.s.teta;
                sc.trail0 = TrailI;
                long good = 0;
                while (good < STRETCH_FRAMES && i < SEARCH_FRAMES) {
                    loop_frame(sc.s);
                    ++i;
                    if (!drawn_assembled()) break;
                    ++good;
                }
                if (good == STRETCH_FRAMES) {
                    sc.stretch = STRETCH_FRAMES;
                    begin_stretch(sc);
                    return;
                }
            } else {
                loop_frame(sc.s);
            }
        }
        sc.error = "no stretch of frames with an assembled pose and I drawn";
    } catch (const ProgramEnd&) {
        sc.error = "the program ended during the set-up";
    }
}

bool scene_frame(Scene& sc) {
    const bool more = loop_frame(sc.s);
    if (sc.stretch > 0 && ++sc.in_stretch == sc.stretch) begin_stretch(sc);
    return more;
}

void scene_stop(Scene& /*sc*/) {
    scripted::set_wait_hook(nullptr, nullptr);
    if (graphics_open()) closegraph();
}

const char* scene_pages(Page* out, int count) {
    Scene sc;
    scene_start(sc, "", true);
    const char* error = sc.error;
    for (int i = 0; error == nullptr && i < count; ++i) {
        scene_frame(sc);
        std::memcpy(&out[i], &page_data(visual_page()), sizeof(Page));
    }
    scene_stop(sc);
    return error;
}
