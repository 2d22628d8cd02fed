// The SDL2 window that shows the visual page: a whole-factor scaled, letterboxed, crisp picture
// that redraws itself on expose and resize, and the window's keyboard as getch bytes. It opens
// at the largest whole factor that fits the display's usable area; F11 toggles full screen and
// is no key of the program. Closing the window ends the program at once with status 0
// (end_program of console.h).
// Relies on SDL2, present.h and window_keys.h.
#pragma once

#include "platform/page.h"

// Opens the window; on failure writes SDL's reason into err and returns false.
bool window_open(char* err, int errlen);
// Closes the window and SDL; harmless when it is not open.
void window_close();
bool window_is_open();
// Shows a page and keeps it for redrawing.
void window_present(const Page& page);
// Handles the window's pending events without waiting; whether a key byte is waiting.
bool window_key_waiting();
// The next key byte from the window, waiting for it while handling the window's events.
int window_read_key();
// The descriptor on which the display's events come in (the X server's connection), for a wait
// that sleeps until something arrives; -1 when the window is closed or its video driver does
// not tell. Good after window_key_waiting, which takes in what had come before.
int window_event_fd();
// Waits ms milliseconds, sleeping, while the window keeps redrawing, queueing keys and
// answering a close.
void window_wait_ms(unsigned ms);
