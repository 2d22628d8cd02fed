// The terminal's keyboard in getch bytes: a state machine fed the bytes a terminal sends, one at
// a time, plus a "nothing more came" signal, giving the bytes that the program reads.
// Pure: no I/O, no clock; the caller decides when the silence has lasted long enough.
#pragma once

// Silence after an Esc byte, in milliseconds, after which it counts as the Esc key itself.
inline constexpr int TERMINAL_ESC_WAIT_MS = 30;

// Most bytes one call gives.
inline constexpr int TERMINAL_KEY_MAX_BYTES = 2;

// Decoder state; value-initialise ({}) to start.
struct TerminalKeys {
    enum class State : unsigned char { ground, esc, csi, csi_bracket, ss3 };
    State state = State::ground;
    bool after_cr = false;   // the last byte was CR, so a following LF belongs to it
    bool odd = false;        // the sequence has bytes that no known key sends
    int params = 0;          // numeric parameters started so far in a CSI sequence
    int first = 0;           // value of the first parameter, capped
};

// Feeds one byte; writes the resulting getch bytes into out and returns their count.
// DEL and Ctrl-H give 8; CR and LF give 13 (a CR LF pair once); escape sequences of the cursor,
// editing and function keys give 0 and the key's code (PageUp 73, PageDown 81, Home 71, End 79,
// Up 72, Down 80, Left 75, Right 77, Insert 82, Delete 83, F1..F10 59..68), whatever modifier
// parameters they carry; the application keypad gives its characters (ESC O M gives 13).
// Sequences of no known key are dropped whole. An Esc followed by a byte that starts no sequence
// gives 27, then that byte as if it came alone. Other bytes come through unchanged.
int terminal_key_byte(TerminalKeys& k, unsigned char byte, unsigned char out[TERMINAL_KEY_MAX_BYTES]);

// Tells the decoder that no byte followed within TERMINAL_ESC_WAIT_MS: a lone Esc gives 27, an
// unfinished sequence is dropped. Returns the count of bytes written into out.
int terminal_key_timeout(TerminalKeys& k, unsigned char out[TERMINAL_KEY_MAX_BYTES]);

// Whether the decoder is inside a sequence, so that the caller should wait for more bytes and
// then call terminal_key_timeout.
bool terminal_key_pending(const TerminalKeys& k);

// The answer to a cursor position request (ESC [ 6 n): ESC [ row ; col R.
struct CursorReport {
    int at = 0;   // first byte of the report in the bytes searched
    int len = 0;  // its length
    int row = 0;  // 1-based
    int col = 0;
};
// Finds the first cursor position report in n bytes that the terminal sent (keys typed may
// come before and after it); false when there is none, or none complete yet.
bool find_cursor_report(const unsigned char* bytes, int n, CursorReport& r);
