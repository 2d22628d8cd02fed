// Benchmarks of a PNG of a frame's page written as a file into the export's frame directory
// (under its temporary name, as every frame until the export commits), the pages of
// consecutive frames in turn as an export writes them: through the export's encoder (4 bits a
// pixel, zlib kept from image to image), and through the libpng writer that the export used
// before it (8 bits a pixel, a new libpng writer per image).
#include <cstdlib>
#include <string>

#include "app/export/frame_dir.h"
#include "app/export/png_encode.h"
#include "platform/page.h"
#include "bench/benchmarks.h"
#include "bench/scene.h"

namespace {
constexpr int FRAMES = 64;  // consecutive frames written in turn
alignas(64) Page shown[FRAMES];

// The pages of real consecutive frames, and a scratch directory for the files.
bool prepare(benchmark::State& state, std::string& dir) {
    if (const char* error = scene_pages(shown, FRAMES)) {
        state.SkipWithError(error);
        return false;
    }
    char tmpl[] = "/tmp/patrulater-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        state.SkipWithError("no scratch directory");
        return false;
    }
    dir = tmpl;
    return true;
}


// Room for the frames of every run of a benchmark: they stay until the directory is dropped.
constexpr std::size_t MAX_FRAMES_KEPT = 1u << 20;
}  // namespace

void BM_png_frame(benchmark::State& state) {
    std::string dir;
    if (!prepare(state, dir)) return;
    FrameDir frames;
    if (!frames.open(dir, MAX_FRAMES_KEPT)) {
        state.SkipWithError(frames.error().c_str());
        return;
    }
    PngEncoder enc;
    long frame = 0;
    for (auto _ : state) {
        const Page& page = shown[frame++ % FRAMES];
        if (!enc.encode(&page.px[0][0], SCREEN_W, SCREEN_H, SCREEN_W, &enc) ||
            !frames.write_encoded(enc.data(), enc.size(), frame)) {
            state.SkipWithError("the PNG was not written");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(enc.size());
    frames.abort();
    std::remove(dir.c_str());
}

void BM_png_frame_libpng(benchmark::State& state) {
    std::string dir;
    if (!prepare(state, dir)) return;
    FrameDir frames;
    if (!frames.open(dir, MAX_FRAMES_KEPT)) {
        state.SkipWithError(frames.error().c_str());
        return;
    }
    long frame = 0;
    for (auto _ : state) {
        const Page& page = shown[frame++ % FRAMES];
        if (!frames.write(&page.px[0][0], SCREEN_W, SCREEN_H, frame)) {
            state.SkipWithError("the PNG was not written");
            break;
        }
    }
    frames.abort();
    std::remove(dir.c_str());
}
