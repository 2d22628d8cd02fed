// Formatting the summary of a linkage.
#include "app/export/summary.h"

std::string linkage_summary(double, double) { return ""; }
