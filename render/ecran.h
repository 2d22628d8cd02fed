// The mapping from world coordinates (metres, y up) to screen pixels (y down) and the three
// drawing primitives of the linkage: labelled point, segment in three styles, velocity arrow.
// Relies on CPunct and the graphics operations.
#pragma once

#include "model/punct.h"

extern CPunct O;     // screen position of the world origin, (330, 175) pixels
extern double zoom;  // pixels per metre; 87.0 at start, set by every reset
extern int aspx;     // aspect factors reported by the graphics system; 1 at start
extern int aspy;
extern double asp;   // aspx / aspy: vertical pixels per horizontal pixel; 1.0 at start

// The view globals back to their values at the program's start.
void restore_view();

// Style codes of linie.
inline constexpr int SOLID = 0;   // solid, one pixel wide
inline constexpr int THICK = 1;   // solid, three parallel lines
inline constexpr int DOTTED = 2;  // two pixels on, two off, one pixel wide

// PI with the program's eight significant digits.
inline constexpr double PI = 3.14159265;

// Truncation toward zero of a real pixel coordinate, clamped first to a range that the
// graphics layer clips safely; NaN gives 0.
int to_pixel(double v);

// Segment from p1 to p2 in world coordinates in style SOLID, THICK or DOTTED (other codes draw in
// the style in force). Leaves the line style solid thin.
void linie(CPunct p1, CPunct p2, int culoare, int stil);

// The segment that linie draws, in the colour and line style in force: for a caller that draws
// many segments of one colour and style (the trail) and sets them once.
void segment(CPunct p1, CPunct p2);

// A world point on the screen before truncation, as segment places its ends: x from the origin's
// whole pixels (ox, oy: to_pixel of O's coordinates) at the zoom, y up at the zoom times asp.
struct ScreenPoint {
    double x, y;
};
inline ScreenPoint to_screen(CPunct p, int ox, int oy) { return {ox + p.x * zoom, oy - p.y * zoom * asp}; }

// The segment between two points placed by to_screen: what segment draws for their world points.
// A caller whose points each end two segments (the trail) places each point once.
void segment_between(ScreenPoint a, ScreenPoint b);

// Pixel coordinates are clamped well inside the int range; the graphics layer clips any int,
// so a point far off screen (a huge zoom or an enormous N) only loses what would not show.
// A segment is cut along its own line to this range first, and a circle too large for an int
// is drawn by its part on the screen (circle_at), so that neither moves.
inline constexpr double PIXEL_LIMIT = 1e9;

// The common case of segment_between: both ends within the pixel range, where neither the cut
// nor the clamp has anything to do, and the segment is the line between the truncated ends, put
// in ends as {x1, y1, x2, y2}. False otherwise (NaN and the infinities fail the test). The four
// tests are taken together rather than one branch each.
inline bool segment_ends(ScreenPoint a, ScreenPoint b, int (&ends)[4]) {
    const double L = PIXEL_LIMIT;
    auto within = [L](double v) { return (v <= L) & (v >= -L); };
    if (!(within(a.x) & within(a.y) & within(b.x) & within(b.y))) return false;
    ends[0] = static_cast<int>(a.x);
    ends[1] = static_cast<int>(a.y);
    ends[2] = static_cast<int>(b.x);
    ends[3] = static_cast<int>(b.y);
    return true;
}

// Circle of the given radius (pixels at the horizontal scale; circle derives the vertical one
// from the aspect factors) about a screen point, both before truncation: what circle draws for
// the truncated values, a radius below 0 counting as 0. One whose centre or radius does not fit
// an int shows the part of it that lies on the screen, and one at infinity nothing.
void circle_at(ScreenPoint centre, double radius);

// Velocity arrow of a point that moved from prev to cur in dt seconds: white shaft from cur,
// |cur - prev| / dt metres long, with a 10-pixel head. Nothing when prev has a zero coordinate.
void DeseneazaVector(CPunct prev, CPunct cur, double dt);

// The arrow that DeseneazaVector draws: a white shaft from `from`, `length` metres in direction
// `angle`, and its 10-pixel head. A velocity known in closed form is drawn through it directly.
void arrow(CPunct from, double length, double angle);
