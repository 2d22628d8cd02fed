// The interactive backend's table: the window (window_sdl) for graphics and its keys, the
// terminal (terminal) for the console, the clock of the system.
#include "app/platform/backend_sdl.h"

#include <ctime>

#include "app/platform/terminal.h"
#include "app/platform/window_sdl.h"

namespace {

bool open(char* err, int errlen) { return window_open(err, errlen); }

void close() { window_close(); }

void present(const Page& page) { window_present(page); }

bool key_waiting(bool graphics) {
    return graphics && window_is_open() ? window_key_waiting() : terminal_key_waiting();
}

int read_key(bool graphics) {
    return graphics && window_is_open() ? window_read_key() : terminal_read_key();
}

void con_write(const char* text, int len) { terminal_write(text, len); }

void con_clear() { terminal_clear(); }

void con_goto(int x, int y) { terminal_goto(x, y); }

int con_row() { return terminal_row(); }

void con_delete_line() { terminal_delete_line(); }

// While the window is open the wait also keeps it answering (redraws, keys, a close).
void sleep_ms(unsigned ms) {
    if (window_is_open()) {
        window_wait_ms(ms);
    } else {
        terminal_sleep_ms(ms);
    }
}

long long now_seconds() { return static_cast<long long>(std::time(nullptr)); }

void shutdown() {
    terminal_restore();
    window_close();
}

const Backend SDL_BACKEND = {
    .name = "sdl",
    .open = open,
    .close = close,
    .present = present,
    .key_waiting = key_waiting,
    .read_key = read_key,
    .con_write = con_write,
    .con_clear = con_clear,
    .con_goto = con_goto,
    .con_row = con_row,
    .con_delete_line = con_delete_line,
    .sleep_ms = sleep_ms,
    .now_seconds = now_seconds,
    .shutdown = shutdown,
    .restart = nullptr,  // the real terminal is cleared by the program's clrscr
};

}  // namespace

const Backend* sdl_backend() { return &SDL_BACKEND; }
