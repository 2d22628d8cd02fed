// The processor's vector paths and the one in force.
#include "platform/vector_path.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* NAMES[VECTOR_PATHS] = {"portable", "sse2", "ssse3", "avx2"};

VectorPath detect() {
#if PATRULATER_VECTOR_X86
    // Asked before main may run (a test's parameters are listed then), when the processor's
    // features need not be known yet.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return VectorPath::avx2;
    if (__builtin_cpu_supports("ssse3")) return VectorPath::ssse3;
    return VectorPath::sse2;
#elif PATRULATER_VECTOR_SSE
    return VectorPath::ssse3;
#else
    return VectorPath::portable;
#endif
}

VectorPath narrowed(VectorPath p, VectorPath widest) {
    return static_cast<int>(p) < static_cast<int>(widest) ? p : widest;
}

VectorPath start_path() {
    return vector_path_from(std::getenv("PATRULATER_VECTOR"), processor_vector_path());
}

// The path in force, or -1 until it is first asked for. Modules read it on every dispatch,
// from any thread; a relaxed load is a plain one.
std::atomic<int> in_force{-1};

}  // namespace

const char* vector_path_name(VectorPath p) {
    const int i = static_cast<int>(p);
    return i >= 0 && i < VECTOR_PATHS ? NAMES[i] : "?";
}

VectorPath processor_vector_path() {
    static const VectorPath widest = detect();
    return widest;
}

VectorPaths processor_vector_paths() {
    VectorPaths paths{};
    const int widest = static_cast<int>(processor_vector_path());
    for (int i = 0; i <= widest; ++i) paths.path[paths.count++] = static_cast<VectorPath>(i);
    return paths;
}

VectorPath vector_path_from(const char* setting, VectorPath widest) {
    if (setting == nullptr) return widest;
    for (int i = 0; i < VECTOR_PATHS; ++i)
        if (std::strcmp(setting, NAMES[i]) == 0) return narrowed(static_cast<VectorPath>(i), widest);
    return widest;
}

VectorPath vector_path() {
    int p = in_force.load(std::memory_order_relaxed);
    if (p < 0) {
        p = static_cast<int>(start_path());
        in_force.store(p, std::memory_order_relaxed);
    }
    return static_cast<VectorPath>(p);
}

void set_vector_path(VectorPath p) {
    const int i = static_cast<int>(p);
    const VectorPath known = i >= 0 && i < VECTOR_PATHS ? p : VectorPath::portable;
    in_force.store(static_cast<int>(narrowed(known, processor_vector_path())), std::memory_order_relaxed);
}

void use_start_vector_path() {
    in_force.store(static_cast<int>(start_path()), std::memory_order_relaxed);
}
