// Benchmarks of the presenter's pixel work on the window's real path: one page of a real frame
// turned into ARGB8888 at twice its size, into a 1280x700 picture as the SDL window's surface
// holds it at its opening scale; and a real frame's present after the one before it, as the
// window does it (the changed spans found, kept and drawn, their rectangles).
#include <cstdint>

#include "platform/page.h"
#include "platform/present.h"
#include "bench/benchmarks.h"
#include "bench/scene.h"

namespace {
constexpr int SCALE = 2;
constexpr int FRAMES = 16;  // consecutive frames presented in turn
alignas(64) Page shown;
alignas(64) PackedPage packed;  // what the window keeps of the page it shows
alignas(64) Page frames[FRAMES];
alignas(64) std::uint32_t pixels[SCALE * SCREEN_W * SCALE * SCREEN_H];
constexpr std::ptrdiff_t PITCH = SCALE * SCREEN_W * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));

// The pages on view after count consecutive frames of the running program; false (the state
// told why) when the scene cannot be set up.
bool real_frames(benchmark::State& state, Page* out, int count) {
    const char* error = scene_pages(out, count);
    if (error != nullptr) state.SkipWithError(error);
    return error == nullptr;
}
}  // namespace

void BM_present(benchmark::State& state) {
    if (!real_frames(state, &shown, 1)) return;
    for (auto _ : state) {
        page_rows_to_argb_scaled(shown, 0, SCREEN_H, SCALE, reinterpret_cast<std::uint8_t*>(pixels), PITCH);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
}

void BM_present_changes(benchmark::State& state) {
    if (!real_frames(state, frames, FRAMES)) return;
    RowSpan spans[SCREEN_H];
    ViewRect rects[MAX_CHANGED_RECTS];
    update_shown(packed, frames[FRAMES - 1], true, spans);
    draw_changed_spans(frames[FRAMES - 1], spans, SCALE, reinterpret_cast<std::uint8_t*>(pixels), PITCH);
    int i = 0;
    for (auto _ : state) {
        update_shown(packed, frames[i], false, spans);
        draw_changed_spans(frames[i], spans, SCALE, reinterpret_cast<std::uint8_t*>(pixels), PITCH);
        benchmark::DoNotOptimize(changed_rects(spans, rects));
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
        i = (i + 1) % FRAMES;
    }
}
