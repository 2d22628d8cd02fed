// Tests of the tables' number formatter: every byte as printf's "%.17g" and "%ld" give them,
// over millions of doubles of every magnitude and over the cases where the two forms part ways.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "app/export/number_format.h"

namespace {
std::string printf_real(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string formatted(double v) {
    char buf[NUMBER_CHARS + 8];
    std::memset(buf, '#', sizeof buf);
    const std::size_t n = format_real(v, buf);
    EXPECT_LE(n, NUMBER_CHARS);
    return std::string(buf, n);
}

// Counts the values that differ, reporting the first few with their bits.
int mismatches(double v, int& shown) {
    const std::string want = printf_real(v);
    const std::string got = formatted(v);
    if (want == got) return 0;
    if (shown++ < 5) ADD_FAILURE() << "value " << std::hexfloat << v << ": expected \"" << want << "\", got \"" << got << "\"";
    return 1;
}

double from_bits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(NumberFormat, EdgeCasesMatchPrintf) {
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {
        0.0, -0.0, 1.0, -1.0, 2.0, 10.0, 100.0, 123456789.0, -987654321.0,
        // Integers up to and beyond 17 digits, where %g turns to the exponent form.
        9007199254740992.0, 9007199254740993.0, 1e16, 99999999999999984.0, 1e17, 1e18, -1e17,
        // The switch to the exponent form below 1e-4, and exponents of one, two and three digits.
        1e-4, 1e-5, 0.00012345678901234567, 0.000012345678901234567, 1e-9, 1e-10, 1e-99, 1e-100,
        1e99, 1e100, 1e300, -1e-300,
        // Subnormals, the smallest and the largest.
        DBL_TRUE_MIN, -DBL_TRUE_MIN, 2 * DBL_TRUE_MIN, DBL_MIN, std::nextafter(DBL_MIN, 0.0), -DBL_MIN,
        DBL_MAX, -DBL_MAX, std::nextafter(DBL_MAX, 0.0), DBL_EPSILON, 1 + DBL_EPSILON,
        // Values whose 17th digit rounds up, including into the digit before it.
        0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, -2.0 / 3, std::nextafter(1.0, 0.0), std::nextafter(10.0, 0.0),
        std::nextafter(0.1, 1.0), 9.9999999999999982, 0.99999999999999989,
        // Exact ties at the 18th digit, rounded to even both ways.
        4000000000000003.0 / 4, 4000000000000001.0 / 4, -4000000000000003.0 / 4, 0x1.8a8cac5544p+30,
        0x1.151acf68p+17,
        // The values of a table: an angle in degrees, pi, a large zoom, the sweep's step.
        359.999, 6.2831853, 3.141592653589793, 1e7, 0.001, 57.295779513082323,
        inf, -inf, std::nan(""), -std::nan("")};
    int shown = 0, bad = 0;
    for (double v : cases) bad += mismatches(v, shown);
    EXPECT_EQ(bad, 0);
}

// Uniform over the bit patterns: every exponent, subnormals and both signs alike.
TEST(NumberFormat, RandomBitPatternsMatchPrintf) {
    std::mt19937_64 rng(20240611);
    int shown = 0, bad = 0;
    for (int i = 0; i < 1500000; ++i) {
        const double v = from_bits(rng());
        if (std::isnan(v)) continue;
        bad += mismatches(v, shown);
    }
    EXPECT_EQ(bad, 0);
}

// The magnitudes the tables hold, and whole and near-whole numbers, where the fixed form is used.
TEST(NumberFormat, TableRangesAndIntegersMatchPrintf) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-25, 40);
    std::uniform_int_distribution<long long> whole(-(1LL << 60), 1LL << 60);
    int shown = 0, bad = 0;
    for (int i = 0; i < 1000000; ++i) {
        const double v = unit(rng) * std::pow(10.0, exponent(rng));
        bad += mismatches(v, shown);
        const double w = static_cast<double>(whole(rng) >> (i % 60));
        bad += mismatches(w, shown);
        bad += mismatches(std::nextafter(w, 0.0), shown);
    }
    // Around every power of ten, a few representable values either side.
    for (int k = -323; k <= 308; ++k) {
        double v = std::pow(10.0, k);
        for (int s = 0; s < 3; ++s, v = std::nextafter(v, 0.0)) bad += mismatches(v, shown);
        v = std::pow(10.0, k);
        for (int s = 0; s < 3; ++s, v = std::nextafter(v, DBL_MAX)) bad += mismatches(-v, shown);
    }
    EXPECT_EQ(bad, 0);
}

TEST(NumberFormat, IntegersMatchPrintf) {
    const long cases[] = {0, 1, -1, 9, 10, 99, 100, 123456789, -123456789, LONG_MAX, LONG_MIN};
    for (long n : cases) {
        char want[32];
        std::snprintf(want, sizeof want, "%ld", n);
        char got[NUMBER_CHARS];
        const std::size_t len = format_integer(n, got);
        EXPECT_EQ(std::string(got, len), want) << "for " << n;
    }
}
}  // namespace
