// Tests of the mapping from a browser's keydown (its key name or character and modifiers) to
// getch bytes.
#include "platform/web_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string bytes_of(const char* key, int modifiers) {
    unsigned char out[WEB_KEY_MAX_BYTES] = {};
    const int n = web_key_bytes(key, modifiers, out);
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(out[i]) + (i + 1 < n ? " " : "");
    return s;
}

struct KeyCase {
    const char* key;
    int modifiers;
    const char* want;  // the bytes in decimal, "" when the key stays the browser's
};

const KeyCase KEY_CASES[] = {
    // The bytes of the native window.
    {"Escape", 0, "27"},
    {"Enter", 0, "13"},
    {"Backspace", 0, "8"},
    {"PageUp", 0, "0 73"},
    {"PageDown", 0, "0 81"},
    {"Home", 0, "0 71"},
    {"End", 0, "0 79"},
    {"ArrowUp", 0, "0 72"},
    {"ArrowDown", 0, "0 80"},
    {"ArrowLeft", 0, "0 75"},
    {"ArrowRight", 0, "0 77"},
    {"Insert", 0, "0 82"},
    {"Delete", 0, "0 83"},
    {"+", 0, "43"},
    {"-", 0, "45"},
    {"[", 0, "91"},
    {"]", 0, "93"},
    {"t", 0, "116"},
    {"P", 0, "80"},
    {" ", 0, "32"},
    {".", 0, "46"},
    {"\xc3\xa9", 0, "233"},  // e acute, U+00E9: a byte of its own, as the window's text input
    // AltGr gives typed text, also where it is reported as Ctrl and Alt.
    {"[", WEB_MOD_CTRL | WEB_MOD_ALT | WEB_MOD_ALT_GRAPH, "91"},
    {"@", WEB_MOD_ALT_GRAPH, "64"},
    // The browser's: shortcuts, function keys, Tab, keys without a byte.
    {"r", WEB_MOD_CTRL, ""},
    {"w", WEB_MOD_CTRL, ""},
    {"ArrowLeft", WEB_MOD_ALT, ""},
    {"c", WEB_MOD_META, ""},
    {"Escape", WEB_MOD_CTRL, ""},
    {"F5", 0, ""},
    {"F11", 0, ""},
    {"Tab", 0, ""},
    {"Shift", 0, ""},
    {"Dead", 0, ""},
    {"Unidentified", 0, ""},
    {"\xc4\x83", 0, ""},          // a breve, U+0103: above 255, no byte
    {"\xf0\x9f\x98\x80", 0, ""},  // an emoji
    {"\xc3", 0, ""},              // malformed UTF-8
    {"", 0, ""},
};

TEST(WebKeys, BytesOfEachKey) {
    for (const KeyCase& c : KEY_CASES) {
        EXPECT_EQ(bytes_of(c.key, c.modifiers), c.want)
            << "key \"" << c.key << "\" with modifiers " << c.modifiers;
    }
}

TEST(WebKeys, NoKeyGivesNoBytes) {
    unsigned char out[WEB_KEY_MAX_BYTES] = {};
    EXPECT_EQ(web_key_bytes(nullptr, 0, out), 0);
}

}  // namespace
