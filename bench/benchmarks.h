// The benchmark functions, registered by the benchmark program in the order in which they run:
// each floor next to what is compared with it.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/vector_path.h"

// Floors: a plain memset of one page of palette indices, and of the window's 1280x700 picture
// of 32-bit pixels.
void BM_page_memset(benchmark::State& state);
void BM_window_memset(benchmark::State& state);

// One whole frame of the main loop on the scripted backend, with a present that shows nothing:
// N = 2, assembled, I drawn, a full trail; and the same keeping every presented page as the
// tests' backend does.
void BM_frame(benchmark::State& state);
void BM_frame_scripted(benchmark::State& state);
// The sweep for the worst frame: the frames of N = 2 at another zoom, and the frames of another
// typed N at the zoom that the program gives it (N = 1e12: the overspeed guard every frame).
void BM_frame_zoom(benchmark::State& state, double zoom_set);
void BM_frame_n(benchmark::State& state, const char* n_typed);

// A page of a real frame turned into ARGB8888 pixels at twice its size, into the 1280x700
// picture of the window's opening scale.
void BM_present(benchmark::State& state);
// A real frame's present after the frame before it, as the window draws it: the changed spans
// of the rows found, kept, and drawn at twice their size.
void BM_present_changes(benchmark::State& state);

// A PNG of a real frame's page written as a file: the export's encoder, and the libpng writer
// that the export used before it.
void BM_png_frame(benchmark::State& state);
void BM_png_frame_libpng(benchmark::State& state);

// Position and velocity analysis of one pose.
void BM_solve(benchmark::State& state);

// The processor-specific paths, each benchmark run with path p forced and set against its run
// on the portable path: a real frame's page turned into ARGB8888 at its size (convert) and at
// twice it (twice), the compare of a present over consecutive real frames (compare), a real
// frame's panel rows painted into a page (text), and a real frame's PNG rows packed (pack).
void BM_vector_convert(benchmark::State& state, VectorPath p);
void BM_vector_twice(benchmark::State& state, VectorPath p);
void BM_vector_compare(benchmark::State& state, VectorPath p);
void BM_vector_text(benchmark::State& state, VectorPath p);
void BM_vector_pack(benchmark::State& state, VectorPath p);
