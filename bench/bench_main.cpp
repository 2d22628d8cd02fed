// The benchmark program: runs every benchmark in several rounds, the rounds one after the
// other so that each benchmark and its floor meet the same moments of a noisy machine, then
// prints the median time of each and the tracked ratios against their goals.
// Options: --rounds=N (default 5), --check (status 1 when a goal is missed), and the usual
// --benchmark_* flags (--benchmark_filter, --benchmark_min_time, ...).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int DEFAULT_ROUNDS = 5;
constexpr int MAX_ROUNDS = 100;

// Keeps the CPU time per iteration of every run, in nanoseconds, by benchmark name, and prints
// one line per run.
class RoundReporter : public benchmark::BenchmarkReporter {
public:
    int round = 0;
    std::map<std::string, std::vector<double>> times_ns;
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
            times_ns[name].push_back(ns);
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

void print_time(const char* name, double ns, int rounds) {
    if (ns >= 1000)
        std::printf("%-24s %11.2f us  (median of %d)\n", name, ns / 1000, rounds);
    else
        std::printf("%-24s %11.1f ns  (median of %d)\n", name, ns, rounds);
}

// Prints the medians and the ratios; returns the number of goals missed or not measured.
int print_table(const RoundReporter& rep) {
    std::map<std::string, double> med;
    std::printf("\n%-24s %14s\n", "benchmark", "CPU time");
    for (const auto& [name, v] : rep.times_ns) {
        med[name] = median(v);
        print_time(name.c_str(), med[name], static_cast<int>(v.size()));
    }
    for (const auto& [name, msg] : rep.errors) std::printf("%-24s error: %s\n", name.c_str(), msg.c_str());

    int missed = 0;
    std::printf("\n%-36s %8s %8s  %s\n", "ratio", "value", "goal", "result");
    for (const Goal& g : GOALS) {
        const std::string label = std::string(g.measured) + " / " + g.floor;
        const auto m = med.find(g.measured);
        const auto f = med.find(g.floor);
        if (m == med.end() || f == med.end() || !(f->second > 0)) {
            std::printf("%-36s %8s %7.0fx  %s\n", label.c_str(), "-", g.within, "not measured");
            ++missed;
            continue;
        }
        const double ratio = m->second / f->second;
        const bool met = ratio <= g.within;
        if (!met) ++missed;
        std::printf("%-36s %7.2fx %7.0fx  %s\n", label.c_str(), ratio, g.within, met ? "met" : "MISSED");
    }
    return missed;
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
    RoundReporter rep;
    for (rep.round = 1; rep.round <= rounds; ++rep.round) benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();
    const int missed = print_table(rep);
    return check && missed > 0 ? 1 : 0;
}
