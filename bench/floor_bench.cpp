// The floors that the frame and the presenter are compared with: a plain memset of one page of
// palette indices, and of the window's 1280x700 picture of 32-bit pixels (the page at 2x).
#include <cstdint>
#include <cstring>

#include "platform/graphics.h"
#include "bench/benchmarks.h"

namespace {
alignas(64) Page floor_page;
alignas(64) std::uint32_t floor_pixels[2 * SCREEN_W * 2 * SCREEN_H];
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

void BM_window_memset(benchmark::State& state) {
    int c = 0;
    for (auto _ : state) {
        std::memset(floor_pixels, c, sizeof floor_pixels);
        c = (c + 1) & 15;
        benchmark::DoNotOptimize(floor_pixels);
        benchmark::ClobberMemory();
    }
}
