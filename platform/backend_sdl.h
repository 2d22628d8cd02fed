// The interactive backend: the SDL2 window in graphics mode and the terminal on standard input
// and output for the console. While the window is open, keys typed in either are read.
#pragma once

#include "platform/backend.h"

// The backend's table, for use_backend.
const Backend* sdl_backend();
