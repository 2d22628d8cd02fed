// The benchmark program: runs every benchmark in several rounds, each floor next to what is
// compared with it, so that both meet the same moments of a noisy shared machine; then prints
// the median time of each with its spread and, for each goal, the median and the spread of its
// per-round ratio against the limit; the worst frame is the point of a sweep of the zoom and of N
// whose per-round ratio against the frame has the highest median. Each processor-specific path
// is run next to its portable twin, and its gain (the twin's time over its own, per round) is
// printed with its median and spread; the other benchmarks run on the path in force (the
// processor's widest, or what PATRULATER_VECTOR narrows it to).
// Options: --rounds=N (default 5), --check (status 1 when a goal is missed), and the usual
// --benchmark_* flags (--benchmark_filter, --benchmark_min_time, ...).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/benchmarks.h"

namespace {

constexpr int DEFAULT_ROUNDS = 5;
constexpr int MAX_ROUNDS = 100;

// Keeps the CPU time per iteration of every run, in nanoseconds, by benchmark name and round,
// and prints one line per run.
class RoundReporter : public benchmark::BenchmarkReporter {
public:
    int round = 0;
    std::map<std::string, std::map<int, double>> times_ns;
    std::map<std::string, std::string> errors;

    bool ReportContext(const Context& context) override {
        if (round == 1) PrintBasicContext(&GetErrorStream(), context);
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name;
            if (r.error_occurred) {
                errors[name] = r.error_message;
                continue;
            }
            if (r.run_type != Run::RT_Iteration) continue;
            const double ns = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            times_ns[name][round] = ns;
            std::printf("round %d  %-24s %12.1f ns  (%lld iterations)\n", round, name.c_str(), ns,
                        static_cast<long long>(r.iterations));
            std::fflush(stdout);
        }
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One round's values of every benchmark, by round.
using Times = std::map<std::string, std::map<int, double>>;

// A goal: the measured benchmark against its floor. Most goals are "at most within times the
// floor"; a speed-up goal (at_least) asks the floor to take at least within times as long.
struct Goal {
    const char* label;
    const char* measured;
    const char* floor;
    double within;
    bool at_least = false;
};

constexpr Goal GOALS[] = {
    {"frame / page memset", "frame", "page_memset", 5},
    {"present at 2x / window memset", "present", "window_memset", 1.3},
    {"PNG frame, today's writer / ours", "png_frame", "png_frame_libpng", 4, true},
};

// The sweep for the worst frame: names start with this.
constexpr const char* SWEEP = "frame_sweep/";
constexpr double WORST_WITHIN = 1.3;

// Median and extremes of a set of per-round values.
struct Spread {
    double median = 0, lo = 0, hi = 0;
    std::size_t n = 0;
};

Spread spread(std::vector<double> v) {
    Spread s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = median(v);
    s.lo = v.front();
    s.hi = v.back();
    return s;
}

std::string time_text(double ns) {
    char buf[32];
    if (ns >= 1e6)
        std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
    else if (ns >= 1000)
        std::snprintf(buf, sizeof buf, "%.2f us", ns / 1000);
    else
        std::snprintf(buf, sizeof buf, "%.1f ns", ns);
    return buf;
}

Spread median_time(const Times& t, const std::string& name) {
    std::vector<double> v;
    const auto it = t.find(name);
    if (it != t.end())
        for (const auto& [round, ns] : it->second) v.push_back(ns);
    return spread(v);
}

void print_goal_row(const char* label, const std::string& figure, const std::string& floor,
                    const Spread& r, bool at_least, double within, bool met) {
    char limit[16];
    std::snprintf(limit, sizeof limit, "%s %.1fx", at_least ? ">=" : "<=", within);
    char range[32];
    std::snprintf(range, sizeof range, "%.2f-%.2fx", r.lo, r.hi);
    std::printf("%-36s %10s %10s %7.2fx %13s %8s  %s\n", label, figure.c_str(), floor.c_str(), r.median,
                range, limit, met ? "met" : "MISSED");
}

// The processor-specific paths set against their portable twins: what is measured, its
// benchmark, and the paths with code of their own for it (a path without takes a narrower one's
// code, so its figure would be that one's again).
struct VectorOp {
    const char* name;   // the benchmarks are vector/<name>/<path>
    const char* label;
    void (*bench)(benchmark::State&, VectorPath);
    VectorPath own[VECTOR_PATHS];
    int owns;
};

const VectorOp VECTOR_OPS[] = {
    {"convert", "present, a page at 1x", BM_vector_convert, {VectorPath::ssse3}, 1},
    {"twice", "present, a page at 2x", BM_vector_twice, {VectorPath::ssse3, VectorPath::avx2}, 2},
    {"compare", "present, the compare of a frame", BM_vector_compare, {VectorPath::sse2, VectorPath::avx2}, 2},
    {"text", "text, a frame's panel painted", BM_vector_text, {VectorPath::ssse3, VectorPath::avx2}, 2},
    {"pack", "PNG, a frame's rows packed", BM_vector_pack, {VectorPath::avx2}, 1},
};

std::string vector_bench_name(const VectorOp& op, VectorPath p) {
    return std::string("vector/") + op.name + "/" + vector_path_name(p);
}

bool processor_has(VectorPath p) {
    return static_cast<int>(p) <= static_cast<int>(processor_vector_path());
}

// Prints every path's gain over its portable twin, measured in the same rounds.
void print_vector_gains(const Times& t) {
    const char* setting = std::getenv("PATRULATER_VECTOR");
    std::printf("\nvector paths of this processor up to %s; in force for the others: %s%s%s\n",
                vector_path_name(processor_vector_path()), vector_path_name(vector_path()),
                setting != nullptr ? ", PATRULATER_VECTOR=" : "", setting != nullptr ? setting : "");
    std::printf("%-40s %10s %10s %8s %13s\n", "path against its portable twin", "path", "portable", "gain",
                "spread");
    for (const VectorOp& op : VECTOR_OPS) {
        const std::string twin = vector_bench_name(op, VectorPath::portable);
        const auto tw = t.find(twin);
        for (int i = 0; i < op.owns; ++i) {
            char label[64];
            std::snprintf(label, sizeof label, "%s, %s", op.label, vector_path_name(op.own[i]));
            if (!processor_has(op.own[i])) {
                std::printf("%-40s %10s %10s %8s %13s  (not on this processor)\n", label, "-", "-", "-", "-");
                continue;
            }
            const std::string name = vector_bench_name(op, op.own[i]);
            const auto m = t.find(name);
            std::vector<double> gains;
            if (m != t.end() && tw != t.end()) {
                for (const auto& [round, ns] : m->second) {
                    const auto fr = tw->second.find(round);
                    if (fr != tw->second.end() && fr->second > 0 && ns > 0) gains.push_back(fr->second / ns);
                }
            }
            if (gains.empty()) {
                std::printf("%-40s %10s %10s %8s %13s  not measured\n", label, "-", "-", "-", "-");
                continue;
            }
            const Spread g = spread(gains);
            char range[32];
            std::snprintf(range, sizeof range, "%.2f-%.2fx", g.lo, g.hi);
            std::printf("%-40s %10s %10s %7.2fx %13s\n", label, time_text(median_time(t, name).median).c_str(),
                        time_text(median_time(t, twin).median).c_str(), g.median, range);
        }
    }
}

// Prints the medians and the goals; returns the number of goals missed or not measured.
int print_table(const RoundReporter& rep) {
    const Times& t = rep.times_ns;
    std::printf("\n%-32s %12s %22s\n", "benchmark", "CPU time", "spread over the rounds");
    for (const auto& [name, by_round] : t) {
        const Spread s = median_time(t, name);
        std::printf("%-32s %12s %10s - %-10s (%zu rounds)\n", name.c_str(), time_text(s.median).c_str(),
                    time_text(s.lo).c_str(), time_text(s.hi).c_str(), s.n);
    }
    for (const auto& [name, msg] : rep.errors) std::printf("%-32s error: %s\n", name.c_str(), msg.c_str());

    int missed = 0;
    std::printf("\n%-36s %10s %10s %8s %13s %8s  %s\n", "goal (ratio: median of the rounds)", "figure",
                "floor", "ratio", "spread", "limit", "result");
    for (const Goal& g : GOALS) {
        std::vector<double> ratios;
        const auto m = t.find(g.measured);
        const auto f = t.find(g.floor);
        if (m != t.end() && f != t.end()) {
            for (const auto& [round, ns] : m->second) {
                const auto fr = f->second.find(round);
                if (fr == f->second.end() || fr->second <= 0 || ns <= 0) continue;
                ratios.push_back(g.at_least ? fr->second / ns : ns / fr->second);
            }
        }
        if (ratios.empty()) {
            std::printf("%-36s %10s %10s %8s %13s %8s  %s\n", g.label, "-", "-", "-", "-", "-", "not measured");
            ++missed;
            continue;
        }
        const Spread r = spread(ratios);
        const bool met = g.at_least ? r.median >= g.within : r.median <= g.within;
        if (!met) ++missed;
        print_goal_row(g.label, time_text(median_time(t, g.measured).median),
                       time_text(median_time(t, g.floor).median), r, g.at_least, g.within, met);
    }

    // The worst frame: the point of the sweep whose cost against the frame of the same round is
    // the highest in the median of the rounds, with the spread of that point's ratio. Taking in
    // each round the dearest of the thirty-odd points, each measured once, would take the largest
    // of thirty noisy figures: on a loaded machine that lies above the frame even where no point
    // is dearer, and a different point is the dearest in each round.
    std::string dearest;
    std::vector<double> dearest_ratios;
    double dearest_median = 0;
    int points = 0;
    const auto frame = t.find("frame");
    for (const auto& [name, by_round] : t) {
        if (frame == t.end() || name.rfind(SWEEP, 0) != 0) continue;
        std::vector<double> ratios;
        for (const auto& [round, ns] : by_round) {
            const auto fr = frame->second.find(round);
            if (fr == frame->second.end() || fr->second <= 0 || ns <= 0) continue;
            ratios.push_back(ns / fr->second);
        }
        if (ratios.empty()) continue;
        ++points;
        const double m = spread(ratios).median;
        if (dearest.empty() || m > dearest_median) {
            dearest = name;
            dearest_ratios = ratios;
            dearest_median = m;
        }
    }
    if (dearest.empty()) {
        std::printf("%-36s %10s %10s %8s %13s %8s  %s\n", "worst frame of the sweep / frame", "-", "-", "-", "-",
                    "-", "not measured");
        print_vector_gains(t);
        return missed + 1;
    }
    const Spread r = spread(dearest_ratios);
    const bool met = r.median <= WORST_WITHIN;
    if (!met) ++missed;
    print_goal_row("worst frame of the sweep / frame", time_text(median_time(t, dearest).median),
                   time_text(median_time(t, "frame").median), r, false, WORST_WITHIN, met);
    std::printf("  (dearest point: %s, of %d points)\n", dearest.c_str() + std::strlen(SWEEP), points);
    print_vector_gains(t);
    return missed;
}

// The sweep: N = 2 at these zooms (the reset gives it 87.5), with 1000-1500 in small steps
// where large circles cross the screen; then these N at the zoom the program gives them.
constexpr double SWEEP_ZOOMS[] = {30,   60,   120,  250,  500,  750,  1000, 1100, 1200, 1300, 1400,
                                  1500, 2000, 3000, 5000, 1e4,  3e4,  1e5,  1e6,  1e7};
constexpr const char* SWEEP_NS[] = {"1", "1.5", "3", "5", "8", "11", "12", "30", "1e3", "1e6", "1e9", "1e12"};
// Each point of the sweep runs this long per round: long enough that a short burst of load on
// the machine does not make one point of the sweep its dearest.
constexpr double SWEEP_MIN_TIME_S = 0.2;

// Registers the benchmarks in the order they run: each floor just before what is compared
// with it.
void register_all() {
    using benchmark::RegisterBenchmark;
    const auto us = benchmark::kMicrosecond;
    RegisterBenchmark("page_memset", BM_page_memset)->Unit(us);
    RegisterBenchmark("frame", BM_frame)->Unit(us);
    for (double z : SWEEP_ZOOMS) {
        char name[64];
        std::snprintf(name, sizeof name, "%szoom_%g", SWEEP, z);
        RegisterBenchmark(name, BM_frame_zoom, z)->Unit(us)->MinTime(SWEEP_MIN_TIME_S);
    }
    for (const char* n : SWEEP_NS) {
        char name[64];
        std::snprintf(name, sizeof name, "%sN_%s", SWEEP, n);
        RegisterBenchmark(name, BM_frame_n, n)->Unit(us)->MinTime(SWEEP_MIN_TIME_S);
    }
    RegisterBenchmark("frame_scripted", BM_frame_scripted)->Unit(us);
    RegisterBenchmark("window_memset", BM_window_memset)->Unit(us);
    RegisterBenchmark("present", BM_present)->Unit(us);
    RegisterBenchmark("present_changes", BM_present_changes)->Unit(us);
    RegisterBenchmark("png_frame_libpng", BM_png_frame_libpng)->Unit(us);
    RegisterBenchmark("png_frame", BM_png_frame)->Unit(us);
    RegisterBenchmark("solve", BM_solve)->Unit(benchmark::kNanosecond);
    // Each path just after its portable twin.
    for (const VectorOp& op : VECTOR_OPS) {
        RegisterBenchmark(vector_bench_name(op, VectorPath::portable).c_str(), op.bench, VectorPath::portable)
            ->Unit(us);
        for (int i = 0; i < op.owns; ++i)
            if (processor_has(op.own[i]))
                RegisterBenchmark(vector_bench_name(op, op.own[i]).c_str(), op.bench, op.own[i])->Unit(us);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    int rounds = DEFAULT_ROUNDS;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (i > 0 && std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::atoi(argv[i] + 9);
            if (rounds < 1 || rounds > MAX_ROUNDS) {
                std::fprintf(stderr, "patrulater_bench: --rounds takes 1..%d\n", MAX_ROUNDS);
                return 2;
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;
    register_all();
    RoundReporter rep;
    for (rep.round = 1; rep.round <= rounds; ++rep.round) benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();
    const int missed = print_table(rep);
    return check && missed > 0 ? 1 : 0;
}
