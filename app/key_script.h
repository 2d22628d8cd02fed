// The key script of an export: "FRAME:KEY" items separated by blanks, each a key pressed before
// the given frame (1-based), KEY one character or a key name. Relies on nothing.
#pragma once

#include <string>
#include <vector>

// One scripted key: the bytes the keyboard sends for it (an extended key sends 0, then its code).
struct KeyPress {
    long frame = 0;
    unsigned char bytes[2] = {0, 0};
    int len = 0;
};

// Largest frame number a key may name, and the most keys a script may hold.
inline constexpr long MAX_KEY_FRAME = 1000000;
inline constexpr long MAX_KEYS = 100000;

// Parses a script into presses sorted by frame (items of the same frame keep their order).
// False with a one-line reason naming the bad item.
bool parse_keys(const char* script, std::vector<KeyPress>& out, std::string& error);

// The bytes of a key given by name (case-insensitive: esc, space, enter, tab, backspace, pgup,
// pgdn, up, down, left, right, home, end, ins, del) or as one printable character. False when
// the name is unknown.
bool key_bytes(const std::string& name, KeyPress& key);
