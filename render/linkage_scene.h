// The scene of any linkage value at one pose: the program's own elements (reach circles, links,
// labels, I13 with its construction, the trail of I) with velocity arrows from the closed-form
// velocities instead of differences between frames, and, with a coupler point, C, its velocity
// and its curve traced so far. Relies on the model's linkage value, solvers and kinematics, the
// primitives, the trail, the coupler curve and the graphics operations.
#pragma once

#include "model/cinematica.h"
#include "model/linkage.h"
#include "model/pozitie.h"
#include "model/punct.h"

// What the scene computed for one pose, kept for the panel and the callers to read.
struct SceneFrame {
    Pose pose;             // as given
    Kinematics k;          // at the crank rate given, no crank acceleration
    double w1 = 0;         // the crank rate, rad/s, signed (counter-clockwise positive)
    CPunct vA;             // A's velocity, m/s, known whatever the outcome
    bool hasI = false;     // I computed: the program's I for the N family, I13 otherwise
    CPunct I;
    bool drawnI = false;   // within the drawing threshold: drawn and added to the trail
    bool hasX = false;     // X computed (only when I is drawn)
    CPunct X;
    bool drawnX = false;
};

// Draws pose p of linkage g for a crank turning at w1 rad/s: the elements of the program's frame
// in its order, A's and B's arrows from their velocities; with `coupler`, the curve of C beneath
// everything, the coupler's sides to C and C with its arrow over the links, C added to the curve.
// A pose that is not assembled shows the crank alone, as the program's frame does; I is added
// to the trail when drawn and the assembled crank angle joins the record of the range.
const SceneFrame& draw_scene(const Linkage& g, const Pose& p, double w1, bool coupler);

// The last frame draw_scene computed.
const SceneFrame& last_scene();

// The scene's state (its last frame, the coupler curve) back to the program's start.
void restore_scene_state();
