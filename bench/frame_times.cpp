// A frame's drawing timed the same way in every build, for comparing the web page's WebAssembly
// with the native program: the benchmarks' scene (N = 2, a full trail, an assembled stretch
// replayed), its frames run back to back with no pause and a present that shows nothing, timed
// over many frames because a browser's clock is coarse. Prints one line:
//   frame_ns=<nanoseconds per frame, best of the rounds> frames=<per round> rounds=<rounds>
// Usage: patrulater_frame_times [FRAMES_PER_ROUND [ROUNDS]]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/scene.h"

#if defined(__EMSCRIPTEN__)
#include "platform/backend_web.h"
#endif

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const long rounds = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 7;
    if (frames < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: %s [FRAMES_PER_ROUND [ROUNDS]]\n", argv[0]);
        return 2;
    }
#if defined(__EMSCRIPTEN__)
    // The page's backend is linked in as in the page, so that the program is built for the
    // waits in which it yields to the browser exactly as there.
    std::printf("backend=%s\n", web_backend()->name);
#endif
    Scene sc;
    scene_start(sc, "2", true);
    if (sc.error != nullptr) {
        std::fprintf(stderr, "%s: %s\n", argv[0], sc.error);
        return 1;
    }
    double best = 0;
    for (long r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (long i = 0; i < frames; ++i) scene_frame(sc);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - t0;
        const double per_frame = took.count() / static_cast<double>(frames);
        if (r == 0 || per_frame < best) best = per_frame;
    }
    scene_stop(sc);
    std::printf("frame_ns=%.0f frames=%ld rounds=%ld\n", best, frames, rounds);
    return 0;
}
