// The running program on the scripted backend, set up for benchmarking its frames: start-up
// with a typed N, a full trail, and a stretch of frames that can be replayed without end.
// Relies on the application shell and the scripted backend.
#pragma once

#include "platform/page.h"
#include "app/program.h"
#include "render/trail.h"

// A program running in the scripted backend, between frames.
struct Scene {
    LoopState s;        // the main loop's state
    double t0 = 0;      // start of the replayed stretch: t and teta
    double teta0 = 0;
    CTrail trail0;      // the trail at the start of the stretch
    long stretch = 0;   // frames in the stretch; 0: no replay, the loop simply runs on
    long in_stretch = 0;  // frames run since the stretch last began
    const char* error = nullptr;  // why the scene could not be set up, or nullptr
};

// Frames replayed over and over by a benchmark with an assembled pose and I drawn in each.
inline constexpr long STRETCH_FRAMES = 200;

// Starts the program with n_typed typed into the dialogue (then Enter), enters the loop and
// runs frames until the trail is full and the next STRETCH_FRAMES frames all have an assembled
// pose with I drawn; that stretch is then kept for replay. With need_stretch false the scene is
// ready after the start-up and a warm-up of frames, and the loop just runs on.
// A key read by a blocking wait (pause, overspeed guard) is always there.
// With keep_pages the scripted backend keeps a copy of every presented page, as it does for the
// tests; without, a present only counts, so that a frame costs what the program draws.
void scene_start(Scene& sc, const char* n_typed, bool need_stretch, bool keep_pages = false);

// Runs one frame; at the end of the stretch the loop's time, angle and trail go back to its
// start (the frame-rate measurement and dt keep running). Returns false once the loop ended.
bool scene_frame(Scene& sc);

// Ends the graphics mode of the scene.
void scene_stop(Scene& sc);

// The pages on view after each of count consecutive frames of the usual scene, into out; the
// reason (a static text) when the scene cannot be set up, else nullptr.
const char* scene_pages(Page* out, int count);
