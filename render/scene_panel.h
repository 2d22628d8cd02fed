// The panel rows of the any-linkage scene: the program's analysis rows with the values of the
// closed-form kinematics, C's speed, and the four lengths. Numbers in the program's own formats
// for the N family; for free lengths every "%.2f" and "%.1f" becomes "%.4g", so that a 40 mm
// crank reads 0.04 and not 0.0. Relies on the scene's frame, the linkage value and the panel.
#pragma once

#include <cstddef>

#include "model/linkage.h"
#include "render/linkage_scene.h"

// fmt with its "%.2f" or "%.1f" made "%.4g" when general, into out (size bytes, bounded).
void scene_format(const char* fmt, bool general, char* out, std::size_t size);

// The rows of one pose of a sweep picture: delta, the reduced crank angle, the speed of A and
// w1 (signed: its sense of rotation), then, where coupler and rocker are not in line, w2, the
// speed of B, teta3 and w3 (magnitudes, as the program shows them).
void print_pose_rows(const SceneFrame& f, bool general);

// The window's analysis rows, the program's own: as print_pose_rows with the range record after
// delta and the crank angle teta (not reduced) after the speed of A.
void print_window_rows(const SceneFrame& f, double teta, bool general);

// "viteza(C): ... m/sec" in LIGHTMAGENTA, when C's velocity is known.
void print_coupler_speed_row(const SceneFrame& f, bool general);

// An empty row, then dist(P1,P2), dist(P1,A), dist(P2,B), dist(A,B) of g in the program's
// colours.
void print_length_rows(const Linkage& g, bool general);
