// Benchmark of the analysis of one pose: position (A, B), instant centre I, foot X, speeds.
#include "bench/benchmarks.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "model/viteze.h"

namespace {
// Crank angles of a whole turn in 256 steps, so that every branch of the analysis is met.
constexpr int ANGLES = 256;
}  // namespace

void BM_solve(benchmark::State& state) {
    restore_parameters();
    double teta[ANGLES];
    for (int i = 0; i < ANGLES; ++i) teta[i] = DOI_PI * i / ANGLES + 0.001;
    int k = 0;
    for (auto _ : state) {
        const Pose p = solve_pose(teta[k]);
        CPunct I(0, 0);
        CPunct X(0, 0);
        if (p.outcome == Outcome::assembled && instant_centre(p.A, p.B, I)) foot_X(p.A, p.B, I, X);
        const Speeds v = speeds(10.0, p.A, p.B, I);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(X);
        benchmark::DoNotOptimize(v);
        k = (k + 1) & (ANGLES - 1);
    }
}
