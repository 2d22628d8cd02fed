// The runs of a sweep or a summary: the linkage value of each, from the values of N read by the
// dialogue or from --lengths with the coupler point and the branches, in the order they run,
// each with the label that names it in a chart and a summary. Relies on the options and the
// linkage value.
#pragma once

#include <string>
#include <vector>

#include "app/export/options.h"
#include "model/linkage.h"

struct AnalysisRun {
    Linkage linkage;
    double n = 0;       // N of an N-family run (its solver is the program's)
    std::string label;  // "N = 2", or "0.04,0.12,0.09,0.1 open"
};

// One run per N of ns (as the dialogue read them), or, with --lengths, one per linkage and
// branch, each linkage's open run before its crossed one.
std::vector<AnalysisRun> analysis_runs(const ExportOptions& o, const std::vector<double>& ns);
