// The benchmark functions, registered by the benchmark program in the order in which they run:
// each floor next to what is compared with it.
#pragma once

#include <benchmark/benchmark.h>

// Floors: a plain memset of one page of palette indices, and of one frame of 32-bit pixels.
void BM_page_memset(benchmark::State& state);
void BM_rgba_memset(benchmark::State& state);

// One whole frame of the main loop on the scripted backend, with a present that shows nothing:
// N = 2, assembled, I drawn, a full trail; and the same keeping every presented page as the
// tests' backend does.
void BM_frame(benchmark::State& state);
void BM_frame_scripted(benchmark::State& state);
// The worst cases: the same frames at zoom 1e7, and N = 1e12 (the overspeed guard every frame).
void BM_frame_worst_zoom(benchmark::State& state);
void BM_frame_worst_n(benchmark::State& state);

// A page of a real frame turned into ARGB8888 pixels, as the window does for every page shown.
void BM_present(benchmark::State& state);

// Position and velocity analysis of one pose.
void BM_solve(benchmark::State& state);
