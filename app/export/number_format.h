// Real numbers as the export's tables print them: the bytes of printf's "%.17g" (17 significant
// digits, trailing zeros dropped, an exponent of at least two digits), written without printf's
// parsing and locale. Relies on the standard library's exact decimal conversion.
#pragma once

#include <cstddef>

// Room for any value's text: "-2.2250738585072014e-308" is 24 characters.
inline constexpr std::size_t NUMBER_CHARS = 32;

// Writes v into buf (at least NUMBER_CHARS bytes) as "%.17g" does, without a terminating
// zero; returns the number of characters.
std::size_t format_real(double v, char* buf);

// Writes n into buf (at least NUMBER_CHARS bytes) as "%ld" does; returns the number of
// characters.
std::size_t format_integer(long n, char* buf);
