// Benchmark of the presenter's pixel work: one page of a real frame turned into the window's
// ARGB8888 pixels, as the SDL window does for every page it shows.
#include <cstdint>
#include <cstring>

#include "app/platform/graphics.h"
#include "app/platform/present.h"
#include "bench/benchmarks.h"
#include "bench/scene.h"

namespace {
alignas(64) Page shown;
alignas(64) std::uint32_t pixels[SCREEN_W * SCREEN_H];
}  // namespace

void BM_present(benchmark::State& state) {
    Scene sc;
    scene_start(sc, "", true);
    if (sc.error != nullptr) {
        state.SkipWithError(sc.error);
        scene_stop(sc);
        return;
    }
    scene_frame(sc);
    std::memcpy(&shown, &page_data(visual_page()), sizeof shown);
    scene_stop(sc);
    for (auto _ : state) {
        page_to_argb(shown, pixels);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
}
