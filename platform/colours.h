// The 16 colours of the palette by their standard names, as the drawing code passes them to
// setcolor, putpixel and the primitives. Relies on nothing.
#pragma once

inline constexpr int BLACK = 0;
inline constexpr int BLUE = 1;
inline constexpr int GREEN = 2;
inline constexpr int CYAN = 3;
inline constexpr int RED = 4;
inline constexpr int MAGENTA = 5;
inline constexpr int BROWN = 6;
inline constexpr int LIGHTGRAY = 7;
inline constexpr int DARKGRAY = 8;
inline constexpr int LIGHTBLUE = 9;
inline constexpr int LIGHTGREEN = 10;
inline constexpr int LIGHTCYAN = 11;
inline constexpr int LIGHTRED = 12;
inline constexpr int LIGHTMAGENTA = 13;
inline constexpr int YELLOW = 14;
inline constexpr int WHITE = 15;
