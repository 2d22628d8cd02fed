// Console, keyboard and time operations routed to the selected backend, and the program's end.
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/graphics.h"

void clrscr() {
    backend().con_clear();
}

int kbhit() {
    return backend().key_waiting(graphics_open()) ? 1 : 0;
}

int getch() {
    // Comes before the read, which may block for as long as no key arrives.
    if (graphics_open()) show_visual_changes();
    return backend().read_key(graphics_open());
}

void gotoxy(int x, int y) {
    backend().con_goto(x, y);
}

int wherey() {
    return backend().con_row();
}

void delline() {
    backend().con_delete_line();
}

void con_write(const char* text) {
    if (text == nullptr) return;
    const std::size_t n = std::strlen(text);
    // Empty text never reaches the backend, and the length is capped at the largest int because
    // the backend takes an int.
    if (n > 0) backend().con_write(text, n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n));
}

void con_printf(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n <= 0) return;
    // vsnprintf returns the untruncated length: for 600 formatted characters n is 600 but buf
    // holds 511 and the terminator, so len becomes 511.
    const int len = n < static_cast<int>(sizeof buf) ? n : static_cast<int>(sizeof buf) - 1;
    backend().con_write(buf, len);
}

void delay(std::uint16_t ms) {
    backend().sleep_ms(ms);
}

long long now_seconds() {
    return backend().now_seconds();
}

void end_program(int status) {
    // A backend's shutdown that itself ends the program must not run shutdown again.
    static bool ending = false;
    // A nested call skips to the throw, and its status is the one that unwinds out of the
    // shutdown.
    if (!ending) {
        ending = true;
        struct Clear {
            // Resets the flag on an exception too, so a later run in the same process shuts down
            // again.
            ~Clear() { ending = false; }
        } clear;
        if (graphics_open()) closegraph();
        backend().shutdown();
    }
    throw ProgramEnd{status};
}
