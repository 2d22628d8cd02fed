// The seam between the program and the machine: one table of operations that a backend fills.
// graphics.cpp and console.cpp route through it; nothing else of the program knows the backend.
// Backends: SDL2 window with the terminal (backend_sdl.cpp), scripted (backend_scripted.h),
// and later a web one; copy backend_template.cpp to start a new one.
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
    // Whether a key byte is waiting: from the display when graphics is true, else the console.
    bool (*key_waiting)(bool graphics);
    // Next key byte 0..255, waiting for it; extended keys come as 0 then their code.
    int (*read_key)(bool graphics);
    // Console output, text screen and cursor (1-based rows and columns).
    void (*con_write)(const char* text, int len);
    void (*con_clear)();
    void (*con_goto)(int x, int y);
    int (*con_row)();
    void (*con_delete_line)();
    // Time: a sleep in milliseconds and the clock in whole seconds.
    void (*sleep_ms)(unsigned ms);
    long long (*now_seconds)();
    // Called once as the program ends (any status): restores the console, closes the display.
    void (*shutdown)();
};

// Selects the backend; must be called before the program's first platform call.
void use_backend(const Backend* b);
// The selected backend.
const Backend& backend();
// A backend that does nothing (no display, no console, keys read as ESC, a clock at 0): the
// starting point for a new backend, and the one in use until use_backend selects another.
const Backend& template_backend();
