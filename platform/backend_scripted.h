// The scripted backend for tests and the export tool: keys come from scripts, time is a virtual
// clock, the console is an emulated 80x25 text screen with a transcript, and presented pages are
// counted and kept.  Nothing is allocated per frame unless text recording is on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"

namespace scripted {

// The backend table itself (install() selects it).
const Backend* backend_table();

// Selects this backend and clears all its state: keys, clock = 0, console, presents, hooks,
// open failure, text recording; the present limit goes back to DEFAULT_MAX_PRESENTS.
void install();

// Bytes that the console getch/kbhit return (before graphics mode and after it).
void push_console_keys(std::string_view bytes);
// Window key bytes, available at once.
void push_window_keys(std::string_view bytes);
// A window key byte that becomes available once presents() >= present_index.  Keys pushed with
// push_window_keys come first; timed keys follow in the order of their index, then of pushing.
void push_window_key_at(long present_index, int byte);
// Key bytes of either kind not yet read.
long keys_pending(bool graphics);

// Every open() fails with this reason (copied, bounded) until it is set to nullptr.
void set_open_failure(const char* reason);
// Whether the display is open (between a successful open and close/shutdown).
bool is_open();
// Number of shutdown() calls since install().
int shutdowns();

// Number of present() calls so far.
long presents();
// Copy of the last presented page (all black before the first present).
const Page& last_presented();
// Whether every present copies its page at once (the default). Off, a present only notes which
// page it showed and last_presented() copies that page when asked: the same picture as long as
// nothing is drawn on the page on view between the present and the question, as between two
// frames of the loop. The export turns it off, since it reads pages between frames only.
void set_copy_presents(bool on);

// Raw transcript of everything written to the console.
std::string console_output();
// The emulated 80x25 text screen: rows joined by '\n', trailing blanks of each row and trailing
// empty rows left out.  Line ends go to column 1 of the next row, the screen scrolls up from the
// last row, text wraps after column 80, '\r' returns to column 1, '\b' moves one column left.
std::string console_screen();
// Cursor column, 1-based (the row is what wherey gives).
int cursor_x();

// Virtual clock: sleep_ms advances it at once; now_seconds = virtual_ms / 1000.
long long virtual_ms();
void advance_ms(long long ms);

// Limit on presents: the present that would exceed n calls end_program(97) instead of
// presenting, so no test can loop forever.  n <= 0 removes the limit.
inline constexpr long DEFAULT_MAX_PRESENTS = 100000;
void set_max_presents(long n);

// When a blocking read finds no key, this hook is asked: it may push keys and return true to
// retry, or return false.  With no hook, when it returns false, or after 1000 retries in a row
// without a key, the read calls end_program(98) (script exhausted).
using WaitHook = bool (*)(void* ctx, bool graphics);
void set_wait_hook(WaitHook hook, void* ctx);

// Called after every present with the presented page (the export tool writes frames from it);
// nullptr removes it.
using PresentHook = void (*)(void* ctx, const Page& page);
void set_present_hook(PresentHook hook, void* ctx);

// Text recording: while on, every outtextxy call is kept.  Recording uses the graphics text
// hook (set_text_hook): turning it on replaces any other hook, turning it off clears the hook.
struct TextCall {
    int x, y, colour;
    std::string text;
};
void record_text(bool on);
const std::vector<TextCall>& text_calls();
void clear_text_calls();

}  // namespace scripted
