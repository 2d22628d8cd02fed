// The per-frame procedure of the linkage: solve, analyse, draw, feed the trail, print the
// analysis rows, and keep A and B for the next frame's velocity arrows.
// Relies on the model, the primitives, the trail, the panel and the graphics operations.
#pragma once

#include "model/pozitie.h"
#include "model/punct.h"
#include "model/viteze.h"

// Everything one call of Calcule computed, kept for the caller (tests, export) to read.
struct FrameAnalysis {
    double teta = 0;      // crank angle as passed
    double t = 0;         // simulated time as passed
    double dt = 0;        // frame time as passed
    Pose pose;            // tr, A, outcome, delta, B
    bool hasI = false;    // I computed
    CPunct I;             // (0, 0) when not computed
    bool drawnI = false;  // I within the drawing threshold (drawn and added to the trail)
    bool hasX = false;    // X computed (only when I is drawn)
    CPunct X;             // (0, 0) when not computed
    bool drawnX = false;  // X within the drawing threshold (drawn with its two dotted lines)
    Speeds v;             // w1, vA, w2, vB, w3, teta3 with their validity flags
};

// Solves and draws the linkage for crank angle teta (not reduced) at time t; dt is the frame
// time used by the velocity arrows.
void Calcule(double teta, double t, double dt);

// The analysis of the last call of Calcule.
const FrameAnalysis& last_analysis();

// Calcule's kept positions back to (0, 0) and its analysis empty, as before its first call.
void restore_calcule_state();
