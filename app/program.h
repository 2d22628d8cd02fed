// The program above the platform: the start-up dialogue, the simulation reset, the main loop
// as a frame function that tests and the export tool can drive, and the program's entry.
// Relies on the model, the rendering and the platform operations (any backend).
#pragma once

#include "app/linkage_motion.h"
#include "app/program_options.h"

// The main loop's state: the locals of the program's main, gathered so that one frame can
// run as a function of its own.
struct LoopState {
    double t = 0;           // simulated time since the last reset, s
    double teta = 0;        // crank angle of the motion law, never reduced, rad
    double dt = 0.1;        // time step added to t after each frame, s
    double delay_ms = 20.0; // pause after each frame, ms
    int frames = 15;        // frames begun since the last frame-rate update
    int real_fps = 15;      // frames counted in the last clock second
    long long last_time = 0;// clock second of the last frame-rate update
    signed char key = 'm';  // last key byte read
    int page = 1;           // page drawn in the current frame
    bool overspeed = false; // whether the overspeed guard fired in the last frame
    // The mode of the user's own linkage: the crank's motion, its speed (rad/s, signed) and
    // the zoom fitted to the linkage.
    LinkageMotion motion;
    double w1 = 0;
    double fitted_zoom = 0;
};

// Console dialogue: credit, N, warning, line editor; ends the program with status 2 unless the
// typed N is positive and finite; derives the lengths.
void init();

// Brings the simulation back to its start: lengths from N, t = teta = 0, the angle record
// emptied, zoom from the screen height and the rocker length, the trail emptied.
void reset(double& t, double& teta, double& tetamin, double& tetamax);

// Enters the loop: the loop state from its defaults above, the clock read, the simulation reset.
void loop_begin(LoopState& s);

// Runs one frame; false once the frame read ESC (the frame is still completed).
bool loop_frame(LoopState& s);

// Opens the graphics mode (ending the program with status 1 when it cannot), sets the text
// style and the aspect factor.
void open_graphics();

// The head of the program: clears the console, runs the dialogue, then open_graphics.
void program_start();

// The whole program on the selected backend, from the program's start state with the settings
// given (its command line, or the page's address): dialogue (skipped for a linkage of the
// user's own), graphics set-up, loop until ESC.
// Returns the exit status (0 after ESC, 1 graphics error, 2 bad N, or that of end_program).
int app_main(const ProgramSettings& settings = ProgramSettings{});
