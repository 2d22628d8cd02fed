// The processor-specific paths of the pixel code (the presenter, the text blitter, the PNG row
// packing), one switch for all of them: the paths from the portable code up to AVX2, the widest
// the processor has, and the one in force, which PATRULATER_VECTOR may narrow.
// Relies on the compiler's processor checks (__builtin_cpu_supports) where the x86 paths exist,
// and in the browser on emscripten's SSE2 and SSSE3 intrinsics over WebAssembly's SIMD.
#pragma once

// Whether the x86 paths are built at all: x86-64, where SSE2 is always there, with a compiler
// that takes GNU target attributes for the wider instructions, so that one binary holds every
// path and the processor chooses at run time. Elsewhere (another processor, the browser's
// WebAssembly but for the SSE2 and SSSE3 paths below) only the portable code is built.
#if defined(__x86_64__) && defined(__GNUC__)
#define PATRULATER_VECTOR_X86 1
#else
#define PATRULATER_VECTOR_X86 0
#endif

// Whether the SSE2 and SSSE3 paths are built (<immintrin.h>): on x86-64 as above, and in a
// WebAssembly build with SIMD128 (emscripten with -msimd128 -mssse3), whose headers turn those
// intrinsics into its own vector instructions. There the widest path is SSSE3, fixed when the
// program is compiled: a browser has no processor to ask, and a module that runs SIMD128 at all
// has every instruction of it. AVX2 code stays x86-64's own.
#if PATRULATER_VECTOR_X86 || (defined(__EMSCRIPTEN__) && defined(__wasm_simd128__) && defined(__SSSE3__))
#define PATRULATER_VECTOR_SSE 1
#else
#define PATRULATER_VECTOR_SSE 0
#endif

// The target attribute of a kernel for a wider path than the build's own: on x86-64 the path's
// instructions for that function alone; in WebAssembly nothing, the whole build has them.
#if PATRULATER_VECTOR_X86
#define PATRULATER_VECTOR_TARGET(features) __attribute__((target(features)))
#else
#define PATRULATER_VECTOR_TARGET(features)
#endif

// The paths, narrowest first; each one's processor has the instructions of all before it. A
// module without code of its own for a path takes the code of the widest path below it that
// it has, down to its portable twin.
enum class VectorPath : int { portable, sse2, ssse3, avx2 };
inline constexpr int VECTOR_PATHS = 4;

// The path's name as PATRULATER_VECTOR spells it: "portable", "sse2", "ssse3" or "avx2".
const char* vector_path_name(VectorPath p);

// The widest path this processor has in this build (portable where no x86 path is built).
VectorPath processor_vector_path();

// The paths this processor has, narrowest first (portable .. processor_vector_path()).
struct VectorPaths {
    VectorPath path[VECTOR_PATHS];
    int count;
};
VectorPaths processor_vector_paths();

// The path a setting of PATRULATER_VECTOR asks for on a processor whose widest path is widest:
// the path it names, narrowed to widest; widest itself when the setting is absent, empty or
// names no path (the names are taken exactly, in lower case).
VectorPath vector_path_from(const char* setting, VectorPath widest);

// The path in force: until set otherwise, the processor's widest narrowed by PATRULATER_VECTOR
// as the process found it when the path was first asked for.
VectorPath vector_path();

// Forces path p (narrowed to the processor's widest, so that no path the processor lacks ever
// runs); every module's next call takes its code from it. For the tests and benchmarks of each
// path.
void set_vector_path(VectorPath p);

// Puts the start path back in force, reading PATRULATER_VECTOR anew.
void use_start_vector_path();

// The entry for the path in force of a table that holds one entry per path, narrowest first.
template <class T>
const T& for_vector_path(const T (&table)[VECTOR_PATHS]) {
    return table[static_cast<int>(vector_path())];
}
