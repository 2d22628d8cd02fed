// The summary of a linkage for a lab report: its lengths, Grashof sums and type, the crank's
// range, the rocker's swing and limit positions, the extreme transmission angles and the largest
// rocker rate and acceleration at a given crank speed. Relies on the model.
#pragma once

#include <string>

#include "app/export/analysis_runs.h"
#include "model/grashof.h"
#include "model/limite.h"

// The summary of one run's linkage at constant crank speed w1 (rad/s), as text lines: the lines
// of an N-family block as they always were, then Barker's code, the links that turn fully, where
// the branches meet, the time ratio, the worst transmission angle and C's bounding box.
std::string linkage_summary(const AnalysisRun& run, double w1);

// The summary of the linkage of parameter n at constant crank speed w1 (rad/s), as text lines.
// Leaves N and the lengths set for n.
std::string linkage_summary(double n, double w1);

// The time ratio of the rocker's strokes, defined where the crank turns fully and both ends of
// the rocker's swing are limit positions: the slower stroke's crank angle over the faster's.
struct TimeRatio {
    enum Kind { defined, change_point, crank_stops, no_two_limits } kind = no_two_limits;
    double q = 0;           // slow / fast
    double slow = 0, fast = 0;  // the strokes' crank angles, rad
};
TimeRatio time_ratio(LinkageType type, const CrankRange& r, const RockerLimit* lim, int count);
