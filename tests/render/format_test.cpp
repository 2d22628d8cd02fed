// Tests of the panel's number formatting against the C library's own snprintf: the same text,
// character for character, for values chosen at the edges (halves, signs of zero, the fast
// path's limit, values that are not finite) and for a large spread of pseudo-random values.
#include "render/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

const char* const FORMATS[] = {"%.0f", "N: %.1f", "delta ec. in B: %.2f", "x=%.3f rad", "%.2f%% done %%",
                               "Apasati [/] pentru a modifica N-ul (N=%.1f) ", "%g others"};

void expect_same(const char* format, double v) {
    char want[200];
    char got[200];
    std::snprintf(want, sizeof want, format, v);
    std::memset(got, 'x', sizeof got);
    format_row(got, sizeof got, format, v);
    ASSERT_STREQ(got, want) << "format \"" << format << "\", value " << std::hexfloat << v;
}

TEST(FormatRow, EdgeValuesGiveWhatSnprintfGives) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.625, 0.05, 0.15, 0.25, 0.35,
                             1.005, 2.675, 0.0049999999999999, 0.005, -0.005, -0.004, 1e-300, -1e-300,
                             DBL_MIN, -DBL_TRUE_MIN, 9.999999999999998e14, 1e15, -1e15, 1e300, inf, -inf,
                             std::nan(""), 87.5, 1234567.25, 4503599627370495.5, 123456789012.0625};
    for (const char* f : FORMATS)
        for (double v : values) expect_same(f, v);
}

TEST(FormatRow, PseudoRandomValuesGiveWhatSnprintfGives) {
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    };
    for (int i = 0; i < 300000; ++i) {
        // Any bit pattern whose exponent puts it between 1e-8 and 1e16, and values near the
        // halves of the last digit shown.
        const std::uint64_t bits = next();
        double v;
        const int exp = static_cast<int>(next() % 84) - 28;
        v = std::ldexp(static_cast<double>(bits >> 11) / 9007199254740992.0, exp);
        if (bits & 1) v = -v;
        if (i % 3 == 0) v = (std::floor(v * 1000) + 0.5) / 1000;
        for (const char* f : FORMATS) expect_same(f, v);
    }
}

TEST(FormatRow, IntegersAndShortBuffers) {
    const int values[] = {0, 7, -7, 15, 21, 100, INT_MAX, INT_MIN};
    for (int v : values) {
        char want[64];
        char got[64];
        std::snprintf(want, sizeof want, "REAL_FPS: %d", v);
        format_row(got, sizeof got, "REAL_FPS: %d", v);
        EXPECT_STREQ(got, want) << v;
    }
    // Cut like snprintf: size - 1 characters and the terminator.
    for (std::size_t size = 1; size < 14; ++size) {
        char want[16];
        char got[16];
        std::memset(want, 'y', sizeof want);
        std::memset(got, 'y', sizeof got);
        std::snprintf(want, size, "v=%.2f!", -3.14159);
        format_row(got, size, "v=%.2f!", -3.14159);
        EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << "size " << size << ": \"" << got << "\" against \"" << want << "\"";
    }
}

}  // namespace
