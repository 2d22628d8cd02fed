// The curve of the coupler point C traced so far: the last positions of C in world coordinates,
// oldest first, each joined to the one before it unless the linkage came apart between them;
// drawn in light magenta, a colour nothing else of the scene or the panel uses.
// Relies on CPunct and the drawing primitives.
#pragma once

#include "model/punct.h"

// Positions the curve keeps: a point is added only once C is at least a pixel from the last one
// kept, so a whole turn of a curve that fits the screen (a few thousand pixels long) is held.
inline constexpr int CURVE_POINTS = 4096;

// Adds C at the current zoom, joined to the last point kept unless a break came between.
void curve_add(CPunct c);

// The next point starts a new piece: the linkage came apart (a pose that does not close).
void curve_break();

// Draws the pieces at the zoom of this moment, in LIGHTMAGENTA, solid thin.
void curve_draw();

// Points held (tests).
int curve_count();

// Empties the curve, as at the program's start and on every restart of the motion.
void curve_reset();
