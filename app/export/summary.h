// The summary of a linkage for a lab report: its lengths, Grashof sums and type, the crank's
// range, the rocker's swing and limit positions, the extreme transmission angles and the largest
// rocker rate and acceleration at a given crank speed. Relies on the model.
#pragma once

#include <string>

// The summary of the linkage of parameter n at constant crank speed w1 (rad/s), as text lines.
// Leaves N and the lengths set for n.
std::string linkage_summary(double n, double w1);
