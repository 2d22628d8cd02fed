// The parts of the main loop's frame that the mode of the user's own linkage shares with the
// program's own frame: the key read, the keys both read alike, the start of the frame's page, the frame-rate measurement
// and the delay's count.
// Relies on the loop state.
#pragma once

#include <cstdint>

#include "app/program.h"

// Reads one key as the loop does (an extended key's code after its 0 byte; ordinary capitals
// folded to lower case) into s.key, and returns it.
signed char read_key(LoopState& s);

// The frame rate is measured once per clock second; it sets the frame time, so simulated time
// keeps pace with the clock whatever the frame rate.
void measure_rate(LoopState& s);

// The keys that every frame reads alike: PageUp and PageDown (the frame delay), P (a pause until
// the next key) and T (the panel). False for any other key.
bool apply_frame_key(LoopState& s, signed char key);

// Starts a frame's drawing: the hidden page made the drawing page while the previous frame stays
// on view, the frame counted, the page cleared to black with a dark grey border.
void begin_frame_page(LoopState& s);

// Whole milliseconds of the frame delay, within the range that delay accepts.
std::uint16_t delay_count(double ms);
