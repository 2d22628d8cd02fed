// The program's start state in one call: what the globals and statics hold before main runs,
// for every run of the program's frames in one process (the program itself, each export run,
// tests, the fuzzer, benchmarks, a restart in a web page). Relies on the model, the rendering
// and the platform core.
#pragma once

// N = 2.0 with its lengths, the angle record empty, the view globals (O, zoom, aspx, aspy, asp),
// the trail empty, Calcule's kept positions and analysis cleared, btext = 1 and Afiseaza's row
// before the first, the graphics state as before initgraph (closing the display if it is open)
// and the backend's console blank. Keys, clock and hooks of the backend are left as they are.
void restore_start_state();
