// Mapping of a browser's KeyboardEvent.key names and characters to getch bytes.
#include "platform/web_keys.h"

#include <cstring>

#include "platform/key_codes.h"
#include "platform/utf8.h"

namespace {

struct Named {
    const char* name;
    int byte;      // plain byte, or -1 for an extended key
    int extended;  // code after the 0 byte
};

// Named keys of the program, as the browser names them. Function keys reload, search or open
// the browser's tools and Tab moves the focus, so those stay the browser's.
constexpr Named NAMED[] = {
    {"Escape", KEY_ESC, 0},         {"Enter", KEY_ENTER, 0},
    {"Backspace", KEY_BACKSPACE, 0}, {"PageUp", -1, EXT_PAGE_UP},
    {"PageDown", -1, EXT_PAGE_DOWN}, {"Home", -1, EXT_HOME},
    {"End", -1, EXT_END},           {"ArrowUp", -1, EXT_UP},
    {"ArrowDown", -1, EXT_DOWN},    {"ArrowLeft", -1, EXT_LEFT},
    {"ArrowRight", -1, EXT_RIGHT},  {"Insert", -1, EXT_INSERT},
    {"Delete", -1, EXT_DELETE},
};

// The code point of a text that holds exactly one, or -1 (a key name, malformed UTF-8).
long single_code_point(const char* text) {
    int bytes = 0;
    const long cp = utf8_code_point(text, &bytes);
    return cp >= 0 && text[bytes] == 0 ? cp : -1;
}

}  // namespace

int web_key_bytes(const char* key, int modifiers, unsigned char out[WEB_KEY_MAX_BYTES]) {
    if (key == nullptr) return 0;
    // AltGr is reported as Ctrl and Alt together on some systems; the character it gives is
    // still typed text. Without it, Ctrl, Alt and Meta keys are the browser's shortcuts.
    const bool shortcut = (modifiers & WEB_MOD_ALT_GRAPH) == 0 &&
                          (modifiers & (WEB_MOD_CTRL | WEB_MOD_ALT | WEB_MOD_META)) != 0;
    if (shortcut) return 0;
    for (const Named& n : NAMED) {
        if (std::strcmp(key, n.name) != 0) continue;
        if (n.byte >= 0) {
            out[0] = static_cast<unsigned char>(n.byte);
            return 1;
        }
        out[0] = KEY_EXTENDED;
        out[1] = static_cast<unsigned char>(n.extended);
        return 2;
    }
    // One character, as the window's text input gives it: code points above 255 have no byte.
    const long cp = single_code_point(key);
    if (cp < 32 || cp == 127 || cp > 255) return 0;
    out[0] = static_cast<unsigned char>(cp);
    return 1;
}
