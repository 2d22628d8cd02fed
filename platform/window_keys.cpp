// Mapping of SDL keyboard events to getch bytes.
#include "platform/window_keys.h"

#include "platform/key_codes.h"
#include "platform/utf8.h"

namespace {

// The code after the leading 0 of an extended key, or -1.
int extended_code(SDL_Keycode sym, Uint16 mod) {
    switch (sym) {
        case SDLK_PAGEUP: return EXT_PAGE_UP;
        case SDLK_PAGEDOWN: return EXT_PAGE_DOWN;
        case SDLK_HOME: return EXT_HOME;
        case SDLK_END: return EXT_END;
        case SDLK_UP: return EXT_UP;
        case SDLK_DOWN: return EXT_DOWN;
        case SDLK_LEFT: return EXT_LEFT;
        case SDLK_RIGHT: return EXT_RIGHT;
        case SDLK_INSERT: return EXT_INSERT;
        case SDLK_DELETE: return EXT_DELETE;
        default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return EXT_F1 + static_cast<int>(sym - SDLK_F1);
    // With Num Lock off the keypad is a second set of cursor keys; with it on, its digits
    // arrive as text.
    if ((mod & KMOD_NUM) == 0) {
        switch (sym) {
            case SDLK_KP_9: return EXT_PAGE_UP;
            case SDLK_KP_3: return EXT_PAGE_DOWN;
            case SDLK_KP_7: return EXT_HOME;
            case SDLK_KP_1: return EXT_END;
            case SDLK_KP_8: return EXT_UP;
            case SDLK_KP_2: return EXT_DOWN;
            case SDLK_KP_4: return EXT_LEFT;
            case SDLK_KP_6: return EXT_RIGHT;
            case SDLK_KP_0: return EXT_INSERT;
            case SDLK_KP_PERIOD: return EXT_DELETE;
            default: break;
        }
    }
    return -1;
}

}  // namespace

int window_key_bytes(const SDL_Event& event, unsigned char out[WINDOW_KEY_MAX_BYTES]) {
    if (event.type == SDL_TEXTINPUT) {
        // One key gives one character; a longer text (an input method's result) keeps its first.
        int bytes = 0;
        const long cp = utf8_code_point(event.text.text, &bytes);
        if (cp < 1 || cp > 255) return 0;
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (event.type != SDL_KEYDOWN) return 0;
    const SDL_Keycode sym = event.key.keysym.sym;
    const Uint16 mod = event.key.keysym.mod;
    switch (sym) {
        case SDLK_ESCAPE: out[0] = KEY_ESC; return 1;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: out[0] = KEY_ENTER; return 1;
        case SDLK_BACKSPACE: out[0] = KEY_BACKSPACE; return 1;
        case SDLK_TAB: out[0] = KEY_TAB; return 1;
        default: break;
    }
    const int code = extended_code(sym, mod);
    if (code >= 0) {
        out[0] = KEY_EXTENDED;
        out[1] = static_cast<unsigned char>(code);
        return 2;
    }
    // Control characters give no text event, so Ctrl with a letter is taken from the key.
    if ((mod & KMOD_CTRL) != 0 && (mod & KMOD_ALT) == 0 && sym >= SDLK_a && sym <= SDLK_z) {
        out[0] = static_cast<unsigned char>(sym - SDLK_a + 1);
        return 1;
    }
    return 0;
}
