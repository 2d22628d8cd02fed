// Benchmark of the presenter's pixel work on the window's real path: one page of a real frame
// turned into ARGB8888 at twice its size, into a 1280x700 picture as the SDL window's surface
// holds it at its opening scale.
#include <cstdint>
#include <cstring>

#include "app/platform/graphics.h"
#include "app/platform/present.h"
#include "bench/benchmarks.h"
#include "bench/scene.h"

namespace {
constexpr int SCALE = 2;
alignas(64) Page shown;
alignas(64) std::uint32_t pixels[SCALE * SCREEN_W * SCALE * SCREEN_H];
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
    const std::ptrdiff_t pitch = SCALE * SCREEN_W * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
    for (auto _ : state) {
        page_rows_to_argb_scaled(shown, 0, SCREEN_H, SCALE, reinterpret_cast<std::uint8_t*>(pixels), pitch);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
}
