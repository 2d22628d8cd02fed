// Running the real program frame by frame on the scripted backend with a virtual clock: the
// dialogue gets N as typed keys, the main loop runs its frames, scripted keys are pressed at
// their frames, and every finished frame is handed to a sink with what it computed and showed.
// Relies on the program (app), the rendering globals and the scripted backend.
#pragma once

#include <string>
#include <vector>

#include "app/key_script.h"
#include "platform/graphics.h"
#include "app/program.h"
#include "render/calcule.h"
#include "render/panou.h"

// One row of the text panel as the program drew it.
struct PanelRow {
    int row = 0;     // row number of the frame, 0 at the top
    int y = 0;       // 9 * row pixels from the top
    int colour = 0;  // palette index
    char text[ROW_CHARS] = {0};
};

// Rows drawn in one frame: a frame prints at most 30; the rest is headroom.
inline constexpr int MAX_PANEL_ROWS = 48;

// Everything one finished frame offers to the outputs, valid during the sink call only.
struct FrameRecord {
    long frame = 0;                   // 1-based
    const FrameAnalysis* analysis = nullptr;  // the frame's call of Calcule
    const LoopState* loop = nullptr;  // the loop state after the frame
    double tetamin = 0, tetamax = 0;  // the angle record as the frame's rows show it
    double zoom = 0, N = 0;           // the view and the parameter the frame drew with
    const Page* page = nullptr;       // the page on view at the end of the frame
    long long start_ms = 0, end_ms = 0;  // virtual time at the start and the end of the frame
    const PanelRow* rows = nullptr;   // the panel rows drawn, in the order drawn
    int row_count = 0;
};

struct RunSettings {
    std::string n_text = "2.0";      // typed into the dialogue, followed by Enter
    long frames = 600;
    double fps = 50;
    std::vector<KeyPress> keys;      // sorted by frame
};

// Receives each finished frame; returning false stops the run (an output failed).
using FrameSink = bool (*)(void* ctx, const FrameRecord& rec);

struct RunResult {
    int status = 0;       // 0 ran; 2 the dialogue refused N (or another status of the program)
    long frames_run = 0;  // frames handed to the sink
    bool ended_by_esc = false;
    bool stopped_by_sink = false;
    std::string console;  // what the dialogue wrote after the line editor, when it refused N
};

// Runs the program as described above; the sink sees frames 1, 2, ... until settings.frames
// frames ran, ESC ended the loop, or the sink refused a frame.
RunResult run_frames(const RunSettings& settings, FrameSink sink, void* ctx);

// Reads N as the start-up dialogue reads it: the text typed, then Enter, into the program's own
// dialogue on the scripted backend. Returns 0 with n set and the lengths derived from it, or
// the dialogue's status (2) with its words after the line editor in console.
int dialogue_n(const std::string& typed, double& n, std::string& console);
