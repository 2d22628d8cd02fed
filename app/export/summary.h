// The summary of a linkage for a lab report: its lengths, Grashof sums and type, the crank's
// range, the rocker's swing and limit positions, the extreme transmission angles and the largest
// rocker rate and acceleration at a given crank speed. Relies on the model.
#pragma once

#include <string>

#include "app/export/analysis_runs.h"

// The summary of one run's linkage at constant crank speed w1 (rad/s), as text lines: the lines
// of an N-family block as they always were, then Barker's code, the links that turn fully, where
// the branches meet, the time ratio, the worst transmission angle and C's bounding box.
std::string linkage_summary(const AnalysisRun& run, double w1);

// The summary of the linkage of parameter n at constant crank speed w1 (rad/s), as text lines.
// Leaves N and the lengths set for n.
std::string linkage_summary(double n, double w1);
