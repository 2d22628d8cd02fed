// The motion of the user's own linkage in the window: the crank at constant speed, reflected at
// the limits of its range where it cannot turn fully (its sense reversed and the branch
// flipped, as the real linkage moves on), and the branch kept by continuity through the poses
// where the two branches meet. Relies on the linkage value, the general solver and the range.
#pragma once

#include "model/limite.h"
#include "model/linkage.h"
#include "model/pozitie.h"
#include "model/punct.h"

struct LinkageMotion {
    Linkage g;              // its branch is the one the motion is on
    CrankRange range;       // where the crank can go, found once
    double teta = 0;        // crank angle, not reduced, rad
    double sense = 1;       // +1 counter-clockwise, -1 clockwise
    Pose pose;              // the pose at teta
    int known = 0;          // B of the last poses that closed: 0, 1 or 2 of them
    CPunct B1, B2;          // the last and the one before it
    bool reflected = false; // the last step turned back at a limit
};

// The motion of g from its first pose: crank angle 0, or, where the linkage does not close at
// 0, the middle of its first arc that closes; the sense is that of w1.
void motion_start(LinkageMotion& m, const Linkage& g, double w1);

// Moves the crank on by step radians (at least 0) in its sense: past a limit of its range the
// angle is reflected there (teta' = 2 teta_lim - teta), the sense reverses and the branch
// flips; otherwise, where both branches close, B is the one nearer the extrapolation of the
// last two poses.
void motion_step(LinkageMotion& m, double step);

// The crank angle reduced to [0, 2 pi).
double reduced_angle(double teta);
