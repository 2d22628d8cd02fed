// Real numbers and integers as the export's tables print them, the bytes of "%.17g" and "%ld".
#include "app/export/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::size_t format_real(double v, char* buf) {
    // to_chars with a precision converts exactly as printf's %g does in the C locale: the same
    // rounding of the exact binary value, the same choice of fixed or exponent form, the same
    // zeros dropped and an exponent of two digits at least. Infinities and NaNs are left to
    // printf, whose spelling of them ("-nan") is the one the tables always had.
    if (!std::isfinite(v)) {
        const int n = std::snprintf(buf, NUMBER_CHARS, "%.17g", v);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    const std::to_chars_result r = std::to_chars(buf, buf + NUMBER_CHARS, v, std::chars_format::general, 17);
    return r.ec == std::errc{} ? static_cast<std::size_t>(r.ptr - buf) : 0;
}

std::size_t format_integer(long n, char* buf) {
    const std::to_chars_result r = std::to_chars(buf, buf + NUMBER_CHARS, n);
    return r.ec == std::errc{} ? static_cast<std::size_t>(r.ptr - buf) : 0;
}
