// The benchmark program: runs every benchmark in several rounds, each floor next to what is
// compared with it, so that both meet the same moments of a noisy shared machine; then prints
// the median time of each and, for each tracked ratio, the median of its per-round values
// against the goal.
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

struct Goal {
    const char* measured;
    const char* floor;
    double within;  // the measured time may be at most this many times the floor
};

constexpr Goal GOALS[] = {
    {"frame", "page_memset", 8},
    {"frame_worst/zoom_1e7", "frame", 2},
    {"frame_worst/N_1e12", "frame", 2},
    {"present", "rgba_memset", 3},
};

void print_time(const char* name, double ns, std::size_t rounds) {
    if (ns >= 1000)
        std::printf("%-24s %11.2f us  (median of %zu)\n", name, ns / 1000, rounds);
    else
        std::printf("%-24s %11.1f ns  (median of %zu)\n", name, ns, rounds);
}

// Prints the medians and the ratios; returns the number of goals missed or not measured.
int print_table(const RoundReporter& rep) {
    std::printf("\n%-24s %14s\n", "benchmark", "CPU time");
    for (const auto& [name, by_round] : rep.times_ns) {
        std::vector<double> v;
        for (const auto& [round, ns] : by_round) v.push_back(ns);
        print_time(name.c_str(), median(v), v.size());
    }
    for (const auto& [name, msg] : rep.errors) std::printf("%-24s error: %s\n", name.c_str(), msg.c_str());

    int missed = 0;
    std::printf("\n%-36s %8s %8s  %s\n", "ratio (median of the rounds)", "value", "goal", "result");
    for (const Goal& g : GOALS) {
        const std::string label = std::string(g.measured) + " / " + g.floor;
        std::vector<double> ratios;
        const auto m = rep.times_ns.find(g.measured);
        const auto f = rep.times_ns.find(g.floor);
        if (m != rep.times_ns.end() && f != rep.times_ns.end()) {
            for (const auto& [round, ns] : m->second) {
                const auto fr = f->second.find(round);
                if (fr != f->second.end() && fr->second > 0) ratios.push_back(ns / fr->second);
            }
        }
        if (ratios.empty()) {
            std::printf("%-36s %8s %7.0fx  %s\n", label.c_str(), "-", g.within, "not measured");
            ++missed;
            continue;
        }
        const double ratio = median(ratios);
        const bool met = ratio <= g.within;
        if (!met) ++missed;
        std::printf("%-36s %7.2fx %7.0fx  %s\n", label.c_str(), ratio, g.within, met ? "met" : "MISSED");
    }
    return missed;
}

// Registers the benchmarks in the order they run: each floor just before what is compared
// with it.
void register_all() {
    using benchmark::RegisterBenchmark;
    const auto us = benchmark::kMicrosecond;
    RegisterBenchmark("page_memset", BM_page_memset)->Unit(us);
    RegisterBenchmark("frame", BM_frame)->Unit(us);
    RegisterBenchmark("frame_worst/zoom_1e7", BM_frame_worst_zoom)->Unit(us);
    RegisterBenchmark("frame_worst/N_1e12", BM_frame_worst_n)->Unit(us);
    RegisterBenchmark("frame_scripted", BM_frame_scripted)->Unit(us);
    RegisterBenchmark("rgba_memset", BM_rgba_memset)->Unit(us);
    RegisterBenchmark("present", BM_present)->Unit(us);
    RegisterBenchmark("solve", BM_solve)->Unit(benchmark::kNanosecond);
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
