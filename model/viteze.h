// Velocity analysis of the coupler through its instantaneous centre of rotation I: the centre,
// the foot X of the perpendicular from I to the coupler, and the angular velocities and speeds.
// Every special case is an exact comparison with zero. Relies on CPunct and the parameters.
#pragma once

#include "model/punct.h"

// Speeds and angular velocities of one frame; a group is valid only when its flag is set.
struct Speeds {
    bool crank = false;    // w1, vA computed (t > 0)
    double w1 = 0;         // crank angular velocity, rad/s
    double vA = 0;         // speed of A, m/s
    bool coupler = false;  // w2, vB, w3, teta3 computed
    double w2 = 0;         // coupler angular velocity, rad/s (a magnitude)
    double vB = 0;         // speed of B, m/s
    double w3 = 0;         // rocker angular velocity, rad/s (a magnitude)
    double teta3 = 0;      // rocker direction P2 -> B, rad
};

// Meets the crank line P1-A with the rocker line P2-B. Needs Ay != 0 and By != 0; when the two
// lines are parallel (or meet beyond the range of doubles) I is not computed. Returns whether I
// was set; I is left untouched otherwise.
bool instant_centre(CPunct A, CPunct B, CPunct& I);

// Foot of the perpendicular from I to the line A-B; needs a coupler that is neither vertical nor
// horizontal. Returns whether X was set.
bool foot_X(CPunct A, CPunct B, CPunct I, CPunct& X);

// The crank values when t > 0, and the coupler and rocker values when Ix, Iy, Bx and By all
// differ from 0 (I and B are (0, 0) when not computed) and A does not coincide with I.
Speeds speeds(double t, CPunct A, CPunct B, CPunct I);
