// The text console on the process's standard input and output: ANSI output in visible form
// with the cursor row tracked from what was written, raw byte-at-a-time key reading that leaves
// the terminal as it found it on every way out, and plain readable behaviour when either side
// is not a terminal. Relies on POSIX termios, poll and signals, on the decoder of
// terminal_keys.h and the visible forms of terminal_echo.h.
#pragma once

// Writes text, each byte that a terminal would obey in its visible form (terminal_echo.h), so
// that what a user typed is shown and nothing typed can move, wipe or recode the screen. On a
// terminal the cursor row follows the line ends and the wrapping at the terminal's width, held
// within its height; the row written after terminal_delete_line never wraps: once wider than
// the terminal it shows its last part.
void terminal_write(const char* text, int len);
// Clears the screen, cursor to column 1 of row 1 (on a terminal; elsewhere only ends a started
// line).
void terminal_clear();
// Cursor to column x, row y. Elsewhere than on a terminal nothing is written, except a line end
// when x is 1 and the output is not at the start of a line, so that rewritten lines follow one
// another.
void terminal_goto(int x, int y);
// The cursor row, 1-based. After the program was resumed or the terminal resized, the cursor
// may have moved without us: the terminal is asked where it is (once it has left a question
// unanswered, no more).
int terminal_row();
// Deletes the cursor's row (rows below move up), which is then rewritten in place up to the
// next line end; nothing elsewhere than on a terminal.
void terminal_delete_line();

// Whether a key byte is waiting; never blocks for longer than the wait that tells a lone Esc
// from a key's sequence. At the end of the input, true.
bool terminal_key_waiting();
// The next key byte, waiting for it. At the end of the input, 13 (Enter) every time.
int terminal_read_key();

// Puts the terminal back in the mode it had before any key was read; harmless at any time.
void terminal_restore();

// While on, the terminal stays in its key-reading mode between reads as well: nothing typed
// there echoes or waits for a line end, so that it can be read as keys later (the interactive
// backend holds it from the program's first key read to its end). Off puts the modes back.
void terminal_hold_keys(bool on);
// Whether a key byte typed in the terminal is waiting, looking without blocking for longer than
// the Esc wait. False when standard input is not a terminal, has ended, or belongs to another
// job in the foreground: only a terminal's own keys count, and never a closed input's Enter.
bool terminal_typed_key_waiting();
// Waits up to ms milliseconds, less when something is typed in the terminal or, when
// also_fd is not -1, when that descriptor has something to read.
void terminal_wait_typed(unsigned ms, int also_fd = -1);
// The program's end: whatever was typed and not read is discarded, so that none of it reaches
// the shell, and the modes go back. Also run at exit and on a fatal signal.
void terminal_finish();

// Waits ms milliseconds, sleeping.
void terminal_sleep_ms(unsigned ms);

// Cursor tracking over written bytes, kept apart so that it can be checked on its own.
struct CursorTrack {
    int row = 1;
    int col = 1;  // width + 1 after a character written in the last column (wrap pending)
};
// Advances the cursor over text as a terminal of width x height cells would; a width or height
// of 0 means no wrapping or no bottom row.
void track_output(CursorTrack& c, const char* text, int len, int width, int height);
