// Decoding of terminal input bytes and escape sequences into getch bytes.
#include "platform/terminal_keys.h"

#include "platform/key_codes.h"

namespace {

using State = TerminalKeys::State;

constexpr int PARAM_CAP = 10000;  // parameter values are capped here; no key needs more
constexpr unsigned char DEL = 127;  // what most terminals send for Backspace
constexpr unsigned char LINE_FEED = 10;

// Extended code of the key named by ESC [ n ~, or -1.
int tilde_code(int n) {
    switch (n) {
        case 1: return EXT_HOME;
        case 2: return EXT_INSERT;
        case 3: return EXT_DELETE;
        case 4: return EXT_END;
        case 5: return EXT_PAGE_UP;
        case 6: return EXT_PAGE_DOWN;
        case 7: return EXT_HOME;  // rxvt
        case 8: return EXT_END;  // rxvt
        case 11: return EXT_F1;  // F1..F4 (older xterm, rxvt)
        case 12: return EXT_F1 + 1;
        case 13: return EXT_F1 + 2;
        case 14: return EXT_F1 + 3;
        case 15: return EXT_F1 + 4;  // F5
        case 17: return EXT_F1 + 5;  // F6..F10; 16 is not a key
        case 18: return EXT_F1 + 6;
        case 19: return EXT_F1 + 7;
        case 20: return EXT_F1 + 8;
        case 21: return EXT_F1 + 9;
        default: return -1;
    }
}

// Extended code of the key named by the final letter of ESC [ ... or ESC O ..., or -1.
int letter_code(unsigned char c) {
    switch (c) {
        case 'A': return EXT_UP;
        case 'B': return EXT_DOWN;
        case 'C': return EXT_RIGHT;
        case 'D': return EXT_LEFT;
        case 'H': return EXT_HOME;
        case 'F': return EXT_END;
        case 'P': return EXT_F1;  // F1..F4
        case 'Q': return EXT_F1 + 1;
        case 'R': return EXT_F1 + 2;
        case 'S': return EXT_F1 + 3;
        default: return -1;
    }
}

// Character of the application keypad key ESC O c, or -1.
int keypad_char(unsigned char c) {
    if (c == 'M') return KEY_ENTER;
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
    out[0] = KEY_EXTENDED;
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
        case KEY_ESC: start_sequence(k, State::esc); return 0;
        case DEL:
        case KEY_BACKSPACE: out[0] = KEY_BACKSPACE; return 1;
        case KEY_ENTER: k.after_cr = true; out[0] = KEY_ENTER; return 1;
        case LINE_FEED:
            if (after_cr) return 0;
            out[0] = KEY_ENTER;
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
                out[0] = KEY_ESC;
                if (b == KEY_ESC) {
                    start_sequence(k, State::esc);
                    return 1;
                }
                return 1 + ground_byte(k, b, out + 1);
            }
        case State::csi:
            if (b == KEY_ESC) {  // a new Esc ends the broken sequence and starts its own
                start_sequence(k, State::esc);
                return 0;
            }
            return csi_byte(k, b, out);
        case State::csi_bracket:
            k.state = State::ground;
            if (b >= 'A' && b <= 'E') return extended(out, 59 + (b - 'A'));
            if (b == KEY_ESC) start_sequence(k, State::esc);
            return 0;
        case State::ss3:
            if (b == KEY_ESC) {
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
        out[0] = KEY_ESC;
        return 1;
    }
    return 0;
}

bool terminal_key_pending(const TerminalKeys& k) {
    return k.state != State::ground;
}

bool find_cursor_report(const unsigned char* bytes, int n, CursorReport& r) {
    constexpr int DIGITS_MAX = 5;  // no terminal has 100000 rows or columns
    for (int at = 0; at + 1 < n; ++at) {
        if (bytes[at] != 27 || bytes[at + 1] != '[') continue;
        int i = at + 2;
        int values[2] = {0, 0};
        bool ok = true;
        for (int v = 0; v < 2 && ok; ++v) {
            const int first = i;
            while (i < n && i - first < DIGITS_MAX && bytes[i] >= '0' && bytes[i] <= '9')
                values[v] = values[v] * 10 + (bytes[i++] - '0');
            const unsigned char end = v == 0 ? ';' : 'R';
            ok = i > first && i < n && bytes[i] == end;
            ++i;
        }
        if (!ok || values[0] < 1 || values[1] < 1) continue;
        r.at = at;
        r.len = i - at;
        r.row = values[0];
        r.col = values[1];
        return true;
    }
    return false;
}
