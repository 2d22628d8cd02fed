// The window's keyboard in getch bytes: SDL key and text events turned into the bytes that the
// program reads, without calling SDL (the events may be built in memory).
// Relies on SDL's event and key definitions only.
#pragma once

#include <SDL.h>

// Most bytes one event gives.
inline constexpr int WINDOW_KEY_MAX_BYTES = 2;

// Writes the getch bytes of one event into out and returns their count (0 for events that give
// none). Printable characters come from SDL_TEXTINPUT whatever the keyboard layout (a code point
// from 1 to 255 as that byte; others give nothing). From SDL_KEYDOWN: Esc 27, Enter and keypad
// Enter 13, Backspace 8, Tab 9, Ctrl with a letter 1..26, and the extended keys as 0 followed by
// their code: PageUp 73, PageDown 81, Home 71, End 79, Up 72, Down 80, Left 75, Right 77,
// Insert 82, Delete 83, F1..F10 59..68 -- also from the keypad when Num Lock is off.
int window_key_bytes(const SDL_Event& event, unsigned char out[WINDOW_KEY_MAX_BYTES]);
