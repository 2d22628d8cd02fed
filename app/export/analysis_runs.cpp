// Building the linkage value of each run from N or from the lengths given.
#include "app/export/analysis_runs.h"

#include <cstdio>

// Builds one run per N first, then one per linkage and wanted branch, copying the label buffer
// into each run before the next overwrites it; with_coupler adds the coupler point to both kinds.
std::vector<AnalysisRun> analysis_runs(const ExportOptions& o, const std::vector<double>& ns) {
    std::vector<AnalysisRun> runs;
    auto with_coupler = [&](Linkage g) {
        if (o.coupler) {
            g.p = o.coupler_p;
            g.q = o.coupler_q;
        }
        return g;
    };
    char buf[160];
    for (double n : ns) {
        std::snprintf(buf, sizeof buf, "N = %g", n);
        runs.push_back({with_coupler(linkage_of_n(n)), n, buf});
    }
    for (const auto& l : o.lengths) {
        for (Branch b : {Branch::open, Branch::crossed}) {
            // With crossed chosen, the open pass compares true with false and is skipped; the
            // crossed pass compares false with false and runs.
            if (o.branch != BranchChoice::both && (b == Branch::open) != (o.branch == BranchChoice::open)) continue;
            std::snprintf(buf, sizeof buf, "%g,%g,%g,%g %s", l[0], l[1], l[2], l[3], branch_name(b));
            runs.push_back({with_coupler(linkage_of_lengths(l[0], l[1], l[2], l[3], b)), 0, buf});
        }
    }
    return runs;
}
