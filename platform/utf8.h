// Decoding the first character of a UTF-8 text, for the key mappings of the window and the web
// page, which receive a typed character as text. Relies on nothing.
#pragma once

// The code point at the start of text and, in bytes, how much of the text it takes; -1 (and
// bytes 0) when the text is empty or starts with malformed UTF-8.
long utf8_code_point(const char* text, int* bytes);
