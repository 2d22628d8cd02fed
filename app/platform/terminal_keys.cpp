// Decoding of terminal input bytes and escape sequences into getch bytes.
#include "app/platform/terminal_keys.h"

namespace {

using State = TerminalKeys::State;

constexpr int PARAM_CAP = 10000;  // parameter values are capped here; no key needs more

// Extended code of the key named by ESC [ n ~, or -1.
int tilde_code(int n) {
    switch (n) {
        case 1: return 71;   // Home
        case 2: return 82;   // Insert
        case 3: return 83;   // Delete
        case 4: return 79;   // End
        case 5: return 73;   // PageUp
        case 6: return 81;   // PageDown
        case 7: return 71;   // Home (rxvt)
        case 8: return 79;   // End (rxvt)
        case 11: return 59;  // F1..F4 (older xterm, rxvt)
        case 12: return 60;
        case 13: return 61;
        case 14: return 62;
        case 15: return 63;  // F5
        case 17: return 64;  // F6..F10; 16 is not a key
        case 18: return 65;
        case 19: return 66;
        case 20: return 67;
        case 21: return 68;
        default: return -1;
    }
}

// Extended code of the key named by the final letter of ESC [ ... or ESC O ..., or -1.
int letter_code(unsigned char c) {
    switch (c) {
        case 'A': return 72;  // Up
        case 'B': return 80;  // Down
        case 'C': return 77;  // Right
        case 'D': return 75;  // Left
        case 'H': return 71;  // Home
        case 'F': return 79;  // End
        case 'P': return 59;  // F1..F4
        case 'Q': return 60;
        case 'R': return 61;
        case 'S': return 62;
        default: return -1;
    }
}

// Character of the application keypad key ESC O c, or -1.
int keypad_char(unsigned char c) {
    if (c == 'M') return 13;
    if (c >= 'p' && c <= 'y') return '0' + (c - 'p');
    switch (c) {
        case 'j': return '*';
        case 'k': return '+';
        case 'l': return ',';
        case 'm': return '-';
        case 'n': return '.';
        case 'o': return '/';
        case 'X': return '=';
        default: return -1;
    }
}

int extended(unsigned char out[], int code) {
    if (code < 0) return 0;
    out[0] = 0;
    out[1] = static_cast<unsigned char>(code);
    return 2;
}

void start_sequence(TerminalKeys& k, State s) {
    k.state = s;
    k.odd = false;
    k.params = 0;
    k.first = 0;
}

// A byte outside any sequence.
int ground_byte(TerminalKeys& k, unsigned char b, unsigned char out[]) {
    const bool after_cr = k.after_cr;
    k.after_cr = false;
    switch (b) {
        case 27: start_sequence(k, State::esc); return 0;
        case 127:
        case 8: out[0] = 8; return 1;
        case 13: k.after_cr = true; out[0] = 13; return 1;
        case 10:
            if (after_cr) return 0;
            out[0] = 13;
            return 1;
        default: out[0] = b; return 1;
    }
}

// A byte inside ESC [ ...: parameters, intermediates, then the final byte.
int csi_byte(TerminalKeys& k, unsigned char b, unsigned char out[]) {
    if (b >= '0' && b <= '9') {
        if (k.params == 0) k.params = 1;
        if (k.params == 1) {
            k.first = k.first * 10 + (b - '0');
            if (k.first > PARAM_CAP) k.first = PARAM_CAP;
        }
        return 0;
    }
    if (b == ';') {
        if (k.params == 0) k.params = 1;  // an empty first parameter
        if (k.params < PARAM_CAP) ++k.params;
        return 0;
    }
    if (b >= 0x20 && b <= 0x3F) {  // private markers and intermediates: no key of ours
        k.odd = true;
        return 0;
    }
    if (b == '[' && k.params == 0 && !k.odd) {  // the Linux console's ESC [ [ A..E
        k.state = State::csi_bracket;
        return 0;
    }
    if (b >= 0x40 && b <= 0x7E) {
        k.state = State::ground;
        if (k.odd) return 0;
        if (b == '~') return extended(out, tilde_code(k.first));
        // A letter key carries at most "1;modifier" before its letter.
        if (k.params > 0 && k.first != 1) return 0;
        return extended(out, letter_code(b));
    }
    // A control byte or a byte above 0x7E breaks the sequence off; it counts on its own.
    k.state = State::ground;
    return ground_byte(k, b, out);
}

// A byte after ESC O: the keys of the application cursor and keypad modes.
int ss3_byte(TerminalKeys& k, unsigned char b, unsigned char out[]) {
    if ((b >= '0' && b <= '9') || b == ';') return 0;  // modifier digits some terminals add
    if (b >= 0x40 && b <= 0x7E) {
        k.state = State::ground;
        const int code = letter_code(b);
        if (code >= 0) return extended(out, code);
        const int c = keypad_char(b);
        if (c < 0) return 0;
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    k.state = State::ground;
    return ground_byte(k, b, out);
}

}  // namespace

int terminal_key_byte(TerminalKeys& k, unsigned char b, unsigned char out[TERMINAL_KEY_MAX_BYTES]) {
    switch (k.state) {
        case State::ground: return ground_byte(k, b, out);
        case State::esc:
            if (b == '[') {
                start_sequence(k, State::csi);
                return 0;
            }
            if (b == 'O') {
                start_sequence(k, State::ss3);
                return 0;
            }
            {
                // No sequence starts here: the Esc was a key of its own, and so is this byte
                // (except a further Esc, which may start a sequence and gives its 27 later).
                k.state = State::ground;
                out[0] = 27;
                if (b == 27) {
                    start_sequence(k, State::esc);
                    return 1;
                }
                return 1 + ground_byte(k, b, out + 1);
            }
        case State::csi:
            if (b == 27) {  // a new Esc ends the broken sequence and starts its own
                start_sequence(k, State::esc);
                return 0;
            }
            return csi_byte(k, b, out);
        case State::csi_bracket:
            k.state = State::ground;
            if (b >= 'A' && b <= 'E') return extended(out, 59 + (b - 'A'));
            if (b == 27) start_sequence(k, State::esc);
            return 0;
        case State::ss3:
            if (b == 27) {
                start_sequence(k, State::esc);
                return 0;
            }
            return ss3_byte(k, b, out);
    }
    return 0;
}

int terminal_key_timeout(TerminalKeys& k, unsigned char out[TERMINAL_KEY_MAX_BYTES]) {
    const State s = k.state;
    k.state = State::ground;
    k.after_cr = false;
    if (s == State::esc) {
        out[0] = 27;
        return 1;
    }
    return 0;
}

bool terminal_key_pending(const TerminalKeys& k) {
    return k.state != State::ground;
}
