// Benchmarks of a PNG of a frame's page written as a file, the pages of consecutive frames in
// turn as an export writes them: through the export's encoder into its frame directory (under
// its temporary name, as every frame until the export commits; 4 bits a pixel, zlib kept from
// image to image), and through the libpng writer that the export used before it into a new
// file of the scratch directory (8 bits a pixel, a new libpng writer per image).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/export/frame_dir.h"
#include "app/export/png_encode.h"
#include "platform/page.h"
#include "platform/png_write.h"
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
    long frame = 0;
    char path[4096];
    for (auto _ : state) {
        const Page& page = shown[frame++ % FRAMES];
        std::snprintf(path, sizeof path, "%s/frame-%06ld.png", dir.c_str(), frame);
        std::FILE* f = std::fopen(path, "wb");
        const bool written = f != nullptr && write_png_stream(&page.px[0][0], SCREEN_W, SCREEN_H, f);
        if (f == nullptr || std::fclose(f) != 0 || !written) {
            state.SkipWithError("the PNG was not written");
            break;
        }
    }
    for (long k = 1; k <= frame; ++k) {
        std::snprintf(path, sizeof path, "%s/frame-%06ld.png", dir.c_str(), k);
        std::remove(path);
    }
    std::remove(dir.c_str());
}
