// A backend that does nothing: copy this file to start a new backend (for example one for a web
// page), fill in each operation and select it with use_backend before the program starts.
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/key_codes.h"

namespace {

// Open the display (a window, a canvas) for a 640x350 picture.  On failure write a short reason
// into err (snprintf, errlen bytes) and return false; initgraph then reports it.
bool template_open(char* err, int errlen) {
    (void)err;
    (void)errlen;
    return true;
}

// Close the display; also called when it is not open.
void template_close() {}

// Show the page: convert its palette indices with PALETTE and put them on the display.  Keep a
// copy (or the converted pixels) if the display may ask for a redraw later.
void template_present(const Page& page) {
    (void)page;
}

// Whether a key byte is waiting, without blocking: from the display when graphics is true, else
// from the console.
bool template_key_waiting(bool graphics) {
    (void)graphics;
    return false;
}

// The next key byte, waiting for it; extended keys as 0 then their code.  This one has no keys
// and answers ESC, so that a program on it comes to an end instead of waiting forever.
int template_read_key(bool graphics) {
    (void)graphics;
    return KEY_ESC;
}

// Console text, screen and cursor (1-based rows and columns).
void template_con_write(const char* text, int len) {
    (void)text;
    (void)len;
}
void template_con_clear() {}
void template_con_goto(int x, int y) {
    (void)x;
    (void)y;
}
int template_con_row() {
    return 1;
}
void template_con_delete_line() {}

// Time: a wait in milliseconds and the clock in whole seconds.
void template_sleep_ms(unsigned ms) {
    (void)ms;
}
long long template_now_seconds() {
    return 0;
}

// Called once as the program ends: restore the console, close the display.
void template_shutdown() {}

// Back to a blank console for a fresh start in the same process; may be left nullptr.
void template_restart() {}

const Backend TEMPLATE = {
    .name = "template",
    .open = template_open,
    .close = template_close,
    .present = template_present,
    .key_waiting = template_key_waiting,
    .read_key = template_read_key,
    .con_write = template_con_write,
    .con_clear = template_con_clear,
    .con_goto = template_con_goto,
    .con_row = template_con_row,
    .con_delete_line = template_con_delete_line,
    .sleep_ms = template_sleep_ms,
    .now_seconds = template_now_seconds,
    .shutdown = template_shutdown,
    .restart = template_restart,
};

}  // namespace

const Backend& template_backend() {
    return TEMPLATE;
}
