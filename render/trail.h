// The trail of the instant centre: at most 149 past positions, oldest first, drawn as dark grey
// segments with a gap wherever two positions are 40 pixels or more apart.
// Relies on CPunct and linie.
#pragma once

#include <cstdint>

#include "model/punct.h"

class CTrail {
public:
    CPunct puncte[150];  // stored positions in world coordinates; the last slot is never written
    std::int16_t nr;     // positions held, 0..149

    CTrail();
    // Appends a copy of p, first dropping the oldest position when 149 are held.
    void Adauga(const CPunct& p);
    // Draws the chain from each position to the one before it, at the zoom of this moment.
    void Deseneaza() const;
    // Empties the trail; the slots keep their old contents.
    void Reset();
};

extern CTrail TrailI;  // the trail of I

// The largest squared step (dy * dy + dx * dx in metres) that the trail draws at a finite
// positive zoom z: a step is drawn when its length times z is under 40 pixels, which holds
// exactly for the squared steps up to this bound.
double largest_drawn_square(double z);
