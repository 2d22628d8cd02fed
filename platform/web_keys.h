// Mapping of a browser's keydown events to getch bytes: the bytes the native window gives for
// the same key, for the keys that are the program's. Every other key (with Ctrl, Alt or Meta,
// function keys, Tab) stays the browser's, default included. Relies on the key codes.
#pragma once

// Modifier flags of a keydown, as the page passes them.
inline constexpr int WEB_MOD_CTRL = 1;
inline constexpr int WEB_MOD_ALT = 2;
inline constexpr int WEB_MOD_META = 4;
inline constexpr int WEB_MOD_ALT_GRAPH = 8;  // AltGr held: the key's character is typed text

// Most bytes one key gives: an extended key is 0, then its code.
inline constexpr int WEB_KEY_MAX_BYTES = 2;

// The bytes of a keydown whose KeyboardEvent.key is key (UTF-8) with the given modifiers, into
// out; returns their count, 0 when the key is not the program's (the page then leaves it and its
// default to the browser).
int web_key_bytes(const char* key, int modifiers, unsigned char out[WEB_KEY_MAX_BYTES]);
