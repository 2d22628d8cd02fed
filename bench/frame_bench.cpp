// Benchmarks of one whole frame of the main loop on the scripted backend, where the frame's
// delay only advances the virtual clock and a present shows nothing: the usual frame, and the
// frames of a sweep over the zoom and N in which the worst one is looked for.
#include "bench/benchmarks.h"
#include "bench/scene.h"
#include "render/ecran.h"

namespace {

// Runs frames of a started scene; a zoom above 0 replaces the scene's zoom first.
void run_frames(benchmark::State& state, const char* n_typed, bool need_stretch, double zoom_set,
                bool keep_pages = false) {
    Scene sc;
    scene_start(sc, n_typed, need_stretch, keep_pages);
    if (sc.error != nullptr) {
        state.SkipWithError(sc.error);
        scene_stop(sc);
        return;
    }
    if (zoom_set > 0) zoom = zoom_set;
    for (auto _ : state) {
        if (!scene_frame(sc)) {
            state.SkipWithError("the loop ended");
            break;
        }
    }
    scene_stop(sc);
}

}  // namespace

// N = 2 at its start-up zoom: the panel, a full trail, both circles, the links, I and X with
// their construction lines and the two velocity arrows.
void BM_frame(benchmark::State& state) { run_frames(state, "", true, 0); }

// The same with the scripted backend's copy of each presented page (two per frame), as the
// tests run it; shown for comparison, the presenter's cost is measured by present.
void BM_frame_scripted(benchmark::State& state) { run_frames(state, "", true, 0, true); }

void BM_frame_zoom(benchmark::State& state, double zoom_set) { run_frames(state, "", true, zoom_set); }

void BM_frame_n(benchmark::State& state, const char* n_typed) { run_frames(state, n_typed, false, 0); }
