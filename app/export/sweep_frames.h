// The pictures of a sweep: one frame per crank angle of the sweep, taken in the sense of
// rotation, each the program's scene of that pose with the closed-form velocity arrows, C and
// its curve traced so far with a coupler point, and a panel of the pose's values, on a view
// fitted once to the linkage. Relies on the scripted backend, the program's graphics set-up and
// the any-linkage scene.
#pragma once

#include "app/export/analysis_runs.h"
#include "platform/page.h"

// Receives each picture: the page, its number from 1, and how long it is shown.
using SweepPictureSink = bool (*)(void* ctx, const Page& page, long frame, int delay_cs);

// Centiseconds each picture is shown: the time the crank takes for one step at |w1|, rounded,
// at least 2 (the shortest delay that viewers honour) and at most 65535 (a GIF's largest).
int sweep_delay_cs(double step_deg, double w1);

// The crank angle of picture k (from 0), in degrees within [0, 360): k steps in the sense of w1.
double sweep_angle_deg(long k, double step_deg, double w1);

// Draws the pictures of run r at every sweep angle and hands each to sink; false as soon as the
// sink refuses one. coupler: show C and its curve. The numbers are in the program's formats for
// an N-family run and in %.4g for free lengths.
bool sweep_pictures(const AnalysisRun& r, double step_deg, double w1, bool coupler, SweepPictureSink sink, void* ctx);
