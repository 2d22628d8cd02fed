// Rasterising of the graphics primitives into a Page: lines, circles, filled bars, pixels.
// Pure functions of their arguments; every one clips to the screen, accepts any int and costs
// what the visible part costs, however far beyond the screen its coordinates lie.
#pragma once

#include <cstdint>

#include "platform/page.h"

namespace raster {

// Line styles understood by line().
enum class Stroke { solid, dotted };

// The dotted pattern: along the line, counting the pixels from its first end point (index 0),
// pixel i is set when i % DOT_PERIOD < DOT_ON, that is 2 pixels on, 2 off.  Clipping keeps the
// count, so a clipped dotted line has the same dots as the whole one.
inline constexpr int DOT_PERIOD = 4;
inline constexpr int DOT_ON = 2;

// One pixel of colour c; off-screen pixels are ignored.
void put(Page& page, long long x, long long y, std::uint8_t c);

// Segment from (x1, y1) to (x2, y2), both end points set.  The pixels are those of the
// midpoint (Bresenham) line: along the major axis every step sets one pixel, and the minor
// coordinate of step i is the first end point's plus round(i * minor_span / major_span), the
// span signed (second end point's minus first's) and halves rounded away from zero, that is
// toward the second end point whichever way the line runs.  thick draws three such lines side by side, offset by -1, 0, +1
// across the major direction (y for |dx| >= |dy|, else x).
void line(Page& page, int x1, int y1, int x2, int y2, std::uint8_t c, Stroke stroke, bool thick);
// n lines, each {x1, y1, x2, y2}, one after the other as line draws them.
void lines(Page& page, const int (*ends)[4], int n, std::uint8_t c, Stroke stroke, bool thick);

// Outline of the ellipse with centre (cx, cy), horizontal radius rx and vertical radius ry
// (negative radii count as 0; a radius of 0 on both axes sets the centre pixel, on one axis
// gives a straight segment).  Ordinary radii use the midpoint ellipse algorithm; very large ones
// walk only the visible columns and rows of the outline.
void ellipse(Page& page, int cx, int cy, long long rx, long long ry, std::uint8_t c);

// Filled rectangle between two opposite corners, inclusive, clipped.
void bar(Page& page, int x1, int y1, int x2, int y2, std::uint8_t c);

}  // namespace raster
