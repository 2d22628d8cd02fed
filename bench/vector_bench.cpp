// Benchmarks of the processor-specific paths, each run with one path forced, so that the
// benchmark program can set every path against its portable twin in the same round: a real
// frame's page turned into ARGB8888 at its size and at twice its size, the compare of a present
// over consecutive real frames, a real frame's panel rows painted, and the rows of a PNG packed.
#include <cstdint>
#include <cstdio>

#include "app/export/png_encode.h"
#include "bench/benchmarks.h"
#include "bench/scene.h"
#include "platform/font.h"
#include "platform/page.h"
#include "platform/present.h"
#include "platform/vector_path.h"
#include "render/panou.h"

namespace {
constexpr int FRAMES = 16;  // consecutive frames taken in turn
alignas(64) Page frames[FRAMES];
alignas(64) Page text_page;
alignas(64) PackedPage packed;
alignas(64) std::uint32_t pixels[2 * SCREEN_W * 2 * SCREEN_H];
bool have_frames = false;

// The rows of a real frame's panel, as Afiseaza printed them.
constexpr int MAX_ROWS = 32;
struct PanelRow {
    int y, colour;
    char text[ROW_CHARS];
};
PanelRow panel_rows[MAX_ROWS];
int panel_count = 0;

void keep_row(void* /*ctx*/, int /*row*/, int y, int colour, const char* text, bool drawn) {
    if (!drawn || panel_count == MAX_ROWS) return;
    PanelRow& r = panel_rows[panel_count++];
    r.y = y;
    r.colour = colour;
    std::snprintf(r.text, sizeof r.text, "%s", text);
}

// The frames and the panel rows of the usual scene, made once; false (the state told why) when
// the scene cannot be set up.
bool prepare(benchmark::State& state) {
    if (!have_frames) {
        if (const char* error = scene_pages(frames, FRAMES)) {
            state.SkipWithError(error);
            return false;
        }
        Scene sc;
        scene_start(sc, "", true);
        if (sc.error != nullptr) {
            state.SkipWithError(sc.error);
            scene_stop(sc);
            return false;
        }
        panel_count = 0;
        set_row_hook(keep_row, nullptr);
        scene_frame(sc);
        set_row_hook(nullptr, nullptr);
        scene_stop(sc);
        have_frames = true;
    }
    return true;
}

// Runs body under path p, and puts the path before back afterwards.
template <class Body>
void on_path(benchmark::State& state, VectorPath p, Body body) {
    if (!prepare(state)) return;
    const VectorPath before = vector_path();
    set_vector_path(p);
    if (vector_path() != p) {
        state.SkipWithError("the processor lacks this path");
    } else {
        body();
    }
    set_vector_path(before);
}
}  // namespace

void BM_vector_convert(benchmark::State& state, VectorPath p) {
    on_path(state, p, [&] {
        for (auto _ : state) {
            page_to_argb(frames[0], pixels);
            benchmark::DoNotOptimize(pixels);
            benchmark::ClobberMemory();
        }
    });
}

void BM_vector_twice(benchmark::State& state, VectorPath p) {
    constexpr std::ptrdiff_t pitch = 2 * SCREEN_W * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
    on_path(state, p, [&] {
        for (auto _ : state) {
            page_rows_to_argb_scaled(frames[0], 0, SCREEN_H, 2, reinterpret_cast<std::uint8_t*>(pixels), pitch);
            benchmark::DoNotOptimize(pixels);
            benchmark::ClobberMemory();
        }
    });
}

void BM_vector_compare(benchmark::State& state, VectorPath p) {
    on_path(state, p, [&] {
        RowSpan spans[SCREEN_H];
        update_shown(packed, frames[FRAMES - 1], true, spans);
        int i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(update_shown(packed, frames[i], false, spans));
            benchmark::ClobberMemory();
            i = (i + 1) % FRAMES;
        }
    });
}

void BM_vector_text(benchmark::State& state, VectorPath p) {
    on_path(state, p, [&] {
        if (panel_count == 0) {
            state.SkipWithError("the frame printed no panel rows");
            return;
        }
        for (auto _ : state) {
            for (int r = 0; r < panel_count; ++r)
                font::draw_text(text_page, PANEL_X, panel_rows[r].y, panel_rows[r].text,
                                static_cast<std::uint8_t>(panel_rows[r].colour & 15));
            benchmark::DoNotOptimize(text_page);
            benchmark::ClobberMemory();
        }
    });
}

void BM_vector_pack(benchmark::State& state, VectorPath p) {
    on_path(state, p, [&] {
        PngEncoder enc;
        int i = 0;
        for (auto _ : state) {
            if (!enc.pack(&frames[i].px[0][0], SCREEN_W, SCREEN_H, SCREEN_W, &enc)) {
                state.SkipWithError("the rows were not packed");
                break;
            }
            benchmark::ClobberMemory();
            i = (i + 1) % FRAMES;
        }
    });
}
