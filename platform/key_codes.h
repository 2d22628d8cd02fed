// The key bytes the program reads through getch: plain bytes, and the codes that follow a 0 byte
// for an extended key (arrows, PageUp, F1..F10). Every backend's key mapping, the export's
// key names, the dialogue and the main loop use these names. Relies on nothing.
#pragma once

// Plain key bytes.
inline constexpr int KEY_EXTENDED = 0;  // first byte of an extended key; its code follows
inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_TAB = 9;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_ESC = 27;

// Codes of extended keys, the byte after KEY_EXTENDED.
inline constexpr int EXT_F1 = 0x3B;  // F2..F10 follow one after the other
inline constexpr int EXT_HOME = 0x47;
inline constexpr int EXT_UP = 0x48;
inline constexpr int EXT_PAGE_UP = 0x49;
inline constexpr int EXT_LEFT = 0x4B;
inline constexpr int EXT_RIGHT = 0x4D;
inline constexpr int EXT_END = 0x4F;
inline constexpr int EXT_DOWN = 0x50;
inline constexpr int EXT_PAGE_DOWN = 0x51;
inline constexpr int EXT_INSERT = 0x52;
inline constexpr int EXT_DELETE = 0x53;
