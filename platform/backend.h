// The seam between the program and the machine: one table of operations that a backend fills.
// graphics.cpp and console.cpp route through it; nothing else of the program knows the backend.
// Backends: the SDL2 window with the terminal (backend_sdl.cpp), the scripted one for tests and
// the export (backend_scripted.h), and one for a web page; copy backend_template.cpp to start.
//
// The contract:
// - The program has one thread and blocks in exactly two operations: read_key (the dialogue's
//   line editor, its two failure messages, the pause and the overspeed guard) and sleep_ms (the
//   pause after each frame, the dialogue's 1.5 s). A backend on an event-driven platform yields
//   to it inside these two (a browser: emscripten_sleep), and nowhere else.
// - Every other operation returns at once. key_waiting never blocks.
// - A backend may end the program from read_key or sleep_ms (a window closed, input gone, a
//   script exhausted) by calling end_program(status), which unwinds to app_main. end_program
//   calls shutdown once, after closegraph has closed the display.
// - The program owns the pages and the graphics state; present gets a page to show and must copy
//   what it keeps. The backend owns its display, keys, clock and console text screen; restart
//   clears that console, since the program's start state (restore_start_state) cannot reach it.
// - Every pointer of the table is set, except restart, which may be nullptr (a real terminal has
//   nothing to clear beyond what the program's clrscr does).
#pragma once

#include <cstdint>

struct Page;

struct Backend {
    const char* name;
    // Opens the display for a 640x350 picture; on failure writes the reason into err and
    // returns false.
    bool (*open)(char* err, int errlen);
    // Closes the display; harmless when it is not open.
    void (*close)();
    // Shows a page. Called by setvisualpage; the backend keeps what it needs to redraw.
    void (*present)(const Page& page);
    // Whether a key byte is waiting: from the display when graphics is true (a backend whose
    // console is a keyboard too may add its keys), else the console.
    bool (*key_waiting)(bool graphics);
    // Next key byte 0..255, waiting for it (blocks); extended keys come as 0 then their code.
    int (*read_key)(bool graphics);
    // Console output, text screen and cursor (1-based rows and columns).
    void (*con_write)(const char* text, int len);
    void (*con_clear)();
    void (*con_goto)(int x, int y);
    int (*con_row)();
    void (*con_delete_line)();
    // Time: a sleep in milliseconds (blocks) and the clock in whole seconds.
    void (*sleep_ms)(unsigned ms);
    long long (*now_seconds)();
    // Called once as the program ends (any status): restores the console, closes the display.
    void (*shutdown)();
    // Returns the backend's console to its start (a blank text screen, the cursor at 1, 1) for
    // a fresh start in the same process; keys and clock stay. May be nullptr.
    void (*restart)();
};

// Selects the backend; must be called before the program's first platform call.
void use_backend(const Backend* b);
// The selected backend.
const Backend& backend();
// A backend that does nothing (no display, no console, keys read as ESC, a clock at 0): the
// starting point for a new backend, and the one in use until use_backend selects another.
const Backend& template_backend();
