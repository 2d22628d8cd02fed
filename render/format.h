// The panel's rows formatted exactly as snprintf formats them, at a fraction of its cost: a
// literal around one conversion, "%.Nf" (N from 0 to 3) of a double or "%d" of an int. The
// decimal value is rounded from the double's exact binary value, halves to even, as the C
// library does, and a negative sign is kept on a value that rounds to zero ("-0.00").
// Anything else (another conversion, a value not finite or of 1e15 or more) is handed to
// snprintf itself. Relies on the C library only.
#pragma once

#include <cstddef>

// Writes format with its conversion applied to value into buf, as
// std::snprintf(buf, size, format, value) would, character for character (cut to size - 1
// characters and always terminated when size > 0).
void format_row(char* buf, std::size_t size, const char* format, double value);
void format_row(char* buf, std::size_t size, const char* format, int value);
