// Tests of the mapping from SDL keyboard events (built in memory) to getch bytes.
#include "platform/window_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds the press of one key. The scancode and repeat fields stay zero, so a case rests on the
// key symbol and the modifiers alone.
SDL_Event key_down(SDL_Keycode sym, Uint16 mod) {
    SDL_Event e;
    // SDL_Event is a union with no initialiser of its own; without this the fields not set below
    // would hold whatever was on the stack.
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text(const char* s) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // At most size - 1 bytes are copied, so the last byte keeps the zero from memset and the text
    // is terminated even when the input is cut.
    std::strncpy(e.text.text, s, sizeof e.text.text - 1);
    return e;
}

// Writes the bytes as decimal numbers with single spaces between them, so one string comparison
// checks both count and values, and a leading zero byte stays visible: the bytes 0 and 73 become
// "0 73", a count of 0 becomes "".
std::string bytes_of(const SDL_Event& e) {
    unsigned char out[WINDOW_KEY_MAX_BYTES] = {};
    const int n = window_key_bytes(e, out);
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(out[i]) + (i + 1 < n ? " " : "");
    return s;
}

struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    const char* want;  // the bytes in decimal, "" for none
};

// Extended keys give two bytes, 0 and then a code. A key that also produces text must give nothing
// here, or one press would count twice: keypad 9 is "0 73" with Num Lock off but "" with it on.
// Ctrl with a letter gives its place in the alphabet, so C is 3 and Z is 26.
const KeyCase KEY_CASES[] = {
    {"Esc", SDLK_ESCAPE, KMOD_NONE, "27"},
    {"Enter", SDLK_RETURN, KMOD_NONE, "13"},
    {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, "13"},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, "8"},
    {"Tab", SDLK_TAB, KMOD_NONE, "9"},
    {"PageUp", SDLK_PAGEUP, KMOD_NONE, "0 73"},
    {"PageDown", SDLK_PAGEDOWN, KMOD_NONE, "0 81"},
    {"Home", SDLK_HOME, KMOD_NONE, "0 71"},
    {"End", SDLK_END, KMOD_NONE, "0 79"},
    {"Up", SDLK_UP, KMOD_NONE, "0 72"},
    {"Down", SDLK_DOWN, KMOD_NONE, "0 80"},
    {"Left", SDLK_LEFT, KMOD_NONE, "0 75"},
    {"Right", SDLK_RIGHT, KMOD_NONE, "0 77"},
    {"Insert", SDLK_INSERT, KMOD_NONE, "0 82"},
    {"Delete", SDLK_DELETE, KMOD_NONE, "0 83"},
    {"F1", SDLK_F1, KMOD_NONE, "0 59"},
    {"F5", SDLK_F5, KMOD_NONE, "0 63"},
    {"F10", SDLK_F10, KMOD_NONE, "0 68"},
    {"F11 is no key of ours", SDLK_F11, KMOD_NONE, ""},
    {"PageUp with Shift", SDLK_PAGEUP, KMOD_LSHIFT, "0 73"},
    {"keypad 9, Num Lock off", SDLK_KP_9, KMOD_NONE, "0 73"},
    {"keypad 3, Num Lock off", SDLK_KP_3, KMOD_NONE, "0 81"},
    {"keypad 8, Num Lock off", SDLK_KP_8, KMOD_NONE, "0 72"},
    {"keypad period, Num Lock off", SDLK_KP_PERIOD, KMOD_NONE, "0 83"},
    {"keypad 9, Num Lock on: its text comes instead", SDLK_KP_9, KMOD_NUM, ""},
    {"letter key: its text comes instead", SDLK_a, KMOD_NONE, ""},
    {"plus key: its text comes instead", SDLK_PLUS, KMOD_NONE, ""},
    {"keypad plus: its text comes instead", SDLK_KP_PLUS, KMOD_NONE, ""},
    {"Ctrl-C", SDLK_c, KMOD_LCTRL, "3"},
    {"Ctrl-A", SDLK_a, KMOD_RCTRL, "1"},
    {"Ctrl-Z", SDLK_z, KMOD_LCTRL, "26"},
    {"Ctrl-Alt-letter (AltGr) gives its text instead", SDLK_q, KMOD_LCTRL | KMOD_LALT, ""},
    {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, ""},
};

TEST(WindowKeys, KeyDownEvents) {
    for (const KeyCase& c : KEY_CASES) {
        EXPECT_EQ(bytes_of(key_down(c.sym, c.mod)), c.want) << c.name;
    }
}

TEST(WindowKeys, KeyUpAndOtherEventsGiveNothing) {
    // Esc gives 27 when pressed, so an empty result here comes from the release and not from an
    // unmapped key.
    SDL_Event up = key_down(SDLK_ESCAPE, KMOD_NONE);
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    EXPECT_EQ(bytes_of(up), "") << "key up of Esc";
    SDL_Event other;
    std::memset(&other, 0, sizeof other);
    other.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_EQ(bytes_of(other), "") << "mouse button";
}

struct TextCase {
    const char* input;
    const char* want;
};

// The two bytes C3 A9 decode to (3 << 6) + 41 = 233, which fits one byte; U+0219 is 537 and does
// not, so it gives nothing.
const TextCase TEXT_CASES[] = {
    {"+", "43"},
    {"-", "45"},
    {"[", "91"},
    {"]", "93"},
    {"r", "114"},
    {"P", "80"},
    {" ", "32"},
    {"7", "55"},
    {"\xc3\xa9", "233"},          // e acute, U+00E9: its Latin-1 byte
    {"\xc8\x99", ""},             // s comma below, U+0219: beyond one byte
    {"\xe2\x82\xac", ""},         // euro sign
    {"ab", "97"},                 // a longer text keeps its first character
    {"\xc3", ""},                 // cut UTF-8
    {"\x80", ""},                 // stray continuation byte
    {"", ""},
};

TEST(WindowKeys, TextEvents) {
    for (const TextCase& c : TEXT_CASES) {
        EXPECT_EQ(bytes_of(text(c.input)), c.want) << "text \"" << c.input << "\"";
    }
}

}  // namespace
