// The floors that the frame and the presenter are compared with: a plain memset of one page of
// palette indices and of one frame of 32-bit pixels.
#include <cstdint>
#include <cstring>

#include "app/platform/graphics.h"
#include "bench/benchmarks.h"

namespace {
alignas(64) Page floor_page;
alignas(64) std::uint32_t floor_pixels[SCREEN_W * SCREEN_H];
}  // namespace

void BM_page_memset(benchmark::State& state) {
    int c = 0;
    for (auto _ : state) {
        std::memset(&floor_page, c, sizeof floor_page);
        c = (c + 1) & 15;
        benchmark::DoNotOptimize(&floor_page);
        benchmark::ClobberMemory();
    }
}

void BM_rgba_memset(benchmark::State& state) {
    int c = 0;
    for (auto _ : state) {
        std::memset(floor_pixels, c, sizeof floor_pixels);
        c = (c + 1) & 15;
        benchmark::DoNotOptimize(floor_pixels);
        benchmark::ClobberMemory();
    }
}
