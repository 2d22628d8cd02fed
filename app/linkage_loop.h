// One frame of the main loop in the mode of the user's own linkage: the keys of the mode, the
// program's head rows with the crank speed in place of N, the any-linkage scene on a view fitted
// once, and the crank's constant-speed motion. Relies on the loop's parts, the motion, the
// scene and the program's settings.
#pragma once

#include "app/program.h"

// Entering the loop in this mode, after the program's own reset: the crank speed from the
// settings, the view fitted, the motion from its first pose.
void linkage_loop_begin(LoopState& s);

// Runs one frame; false once the frame read ESC (the frame is still completed).
bool linkage_loop_frame(LoopState& s);

// The crank's step over a frame of dt seconds at w1 rad/s: |w1| dt, shortened to at most pi/8.
double crank_step(double w1, double dt);

// The left edge of the view: right of the widest row of the panel's head.
int window_view_left();

// Told the crank speed each time [ or ] changes it (rad/s, signed), so that a page's address can
// follow it; nullptr stops it. The caller's: the program's start leaves it as it is.
using SpeedHook = void (*)(void* ctx, double w1);
void set_speed_hook(SpeedHook hook, void* ctx);
