// The interactive backend's table: the window (window_sdl) for graphics, the terminal
// (terminal) for the console, keys from both while the window is open, the clock of the system.
#include "platform/backend_sdl.h"

#include <ctime>

#include "platform/key_codes.h"
#include "platform/terminal.h"
#include "platform/window_sdl.h"

namespace {

// A wait for a key looks at both keyboards this often; where the window's events can be waited
// on together with the terminal's keys, it sleeps until either comes, looking again at least
// this often (the terminal may come back to the foreground meanwhile).
constexpr unsigned KEY_WAIT_SLICE_MS = 25;
constexpr unsigned KEY_WAIT_WATCHED_MS = 250;

// While the window is open the user has two keyboards, the window's and the terminal's; a key
// typed on either is the same command. The code of an extended key is read from the keyboard
// that gave its 0, so that the two bytes of a key stay together.
bool g_terminal_zero = false;  // the last byte read in graphics mode was a 0 from the terminal

// From the first key that the program reads on, keys typed in the terminal neither echo nor wait
// for a line end, until the program ends (shutdown puts the modes back): the dialogue shows its
// line itself, and what is typed during its pause, at its failure prompts or while the window
// opens is read later as keys, never shown by the terminal meanwhile.
void hold_keys() { terminal_hold_keys(true); }

bool open(char* err, int errlen) {
    if (!window_open(err, errlen)) return false;
    hold_keys();
    g_terminal_zero = false;
    return true;
}

void close() { window_close(); }

void present(const Page& page) { window_present(page); }

// A byte from the terminal, or -1 when none is waiting there.
int typed_byte() {
    if (!terminal_typed_key_waiting()) return -1;
    const int b = terminal_read_key();
    g_terminal_zero = b == KEY_EXTENDED;
    return b;
}

int window_byte() {
    g_terminal_zero = false;
    return window_read_key();
}

bool key_waiting(bool graphics) {
    hold_keys();
    if (!graphics || !window_is_open()) return terminal_key_waiting();
    const bool in_window = window_key_waiting();
    return terminal_typed_key_waiting() || in_window;
}

int read_key(bool graphics) {
    hold_keys();
    if (!graphics || !window_is_open()) return terminal_read_key();
    for (;;) {
        const bool in_window = window_key_waiting();  // also answers redraws and a close
        if (!window_is_open()) return KEY_ENTER;
        if (g_terminal_zero || !in_window) {
            const int b = typed_byte();
            if (b >= 0) return b;
        }
        if (in_window) return window_byte();
        const int events = window_event_fd();
        terminal_wait_typed(events >= 0 ? KEY_WAIT_WATCHED_MS : KEY_WAIT_SLICE_MS, events);
    }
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
    terminal_finish();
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
