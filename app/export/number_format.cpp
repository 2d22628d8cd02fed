// Real numbers and integers as the export's tables print them, the bytes of "%.17g" and "%ld".
#include "app/export/number_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
__extension__ typedef unsigned __int128 Wide;

// The powers of ten up to 10^38, the largest below 2^128.
constexpr int MAX_POWER = 38;
constexpr std::array<Wide, MAX_POWER + 1> POW10 = [] {
    std::array<Wide, MAX_POWER + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= MAX_POWER; ++i) p[i] = p[i - 1] * 10;
    return p;
}();
constexpr std::uint64_t LOW17 = 10000000000000000ULL;  // 10^16, the least 17-digit number
constexpr std::uint64_t HIGH17 = LOW17 * 10;           // 10^17

// The decimal exponents whose 17 digits come from exact integer arithmetic below: v * 10^(16-k)
// as a product of at most 192 bits for k <= 16, a quotient of 128 bits by 10^(k-16) above.
constexpr int FAST_LOW = 16 - MAX_POWER;  // 1e-22
constexpr int FAST_HIGH = 37;             // below 1e38, less than 2^127

// m * 10^j (m below 2^53, j at most 38) as three 64-bit words, the lowest first.
struct Product {
    std::uint64_t w[4] = {};  // w[3] stays 0, so that a shift may read one word past the top
};
Product multiply(std::uint64_t m, Wide p) {
    const Wide lo = static_cast<Wide>(m) * static_cast<std::uint64_t>(p);
    const Wide hi = static_cast<Wide>(m) * static_cast<std::uint64_t>(p >> 64);
    Product x;
    x.w[0] = static_cast<std::uint64_t>(lo);
    const Wide mid = (lo >> 64) + static_cast<std::uint64_t>(hi);
    x.w[1] = static_cast<std::uint64_t>(mid);
    x.w[2] = static_cast<std::uint64_t>((mid >> 64) + (hi >> 64));
    return x;
}
// x >> s (s below 192) when the result fits 64 bits.
std::uint64_t shifted(const Product& x, int s) {
    const int i = s / 64, r = s % 64;
    return r == 0 ? x.w[i] : (x.w[i] >> r) | (x.w[i + 1] << (64 - r));
}
// Whether any of the n lowest bits of x is set.
bool low_bits(const Product& x, int n) {
    const int i = n / 64, r = n % 64;
    for (int k = 0; k < i; ++k)
        if (x.w[k] != 0) return true;
    return r != 0 && (x.w[i] & ((std::uint64_t{1} << r) - 1)) != 0;
}

// The 17 significant digits of m * 2^e rounded to nearest, ties to even, as printf rounds the
// exact value: round(m * 2^e * 10^(16-k)), with whether that quotient before rounding was below
// 10^16 or not below 10^17 (then k was not the value's decimal exponent).
enum class Fit { low, ok, high };
Fit digits17(std::uint64_t m, int e, int k, std::uint64_t& out) {
    const int j = 16 - k;
    std::uint64_t q = 0;
    bool half = false, sticky = false;
    if (j >= 0) {
        const Product x = multiply(m, POW10[static_cast<std::size_t>(j)]);
        if (e >= 0) {
            // An integer below 10^18 here (k <= 16), shifted whole.
            q = x.w[0] << e;
        } else {
            const int s = -e;
            const std::uint64_t q2 = shifted(x, s - 1);
            q = q2 >> 1;
            half = (q2 & 1) != 0;
            sticky = low_bits(x, s - 1);
        }
    } else {
        // k > 16: the value is an integer of at most 127 bits (e > 0 as v >= 2^56).
        const Wide n = static_cast<Wide>(m) << e;
        const Wide p = POW10[static_cast<std::size_t>(-j)];
        const Wide r = n % p;
        q = static_cast<std::uint64_t>(n / p);
        half = 2 * r >= p;
        sticky = 2 * r != p;
    }
    if (q < LOW17) return Fit::low;
    if (q >= HIGH17) return Fit::high;
    if (half && (sticky || (q & 1) != 0)) ++q;
    out = q;
    return Fit::ok;
}

constexpr char PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The 17 digits of q (10^16 <= q < 10^17) into d.
void write17(std::uint64_t q, char* d) {
    for (int i = 15; i >= 1; i -= 2) {
        std::memcpy(d + i, PAIRS + 2 * (q % 100), 2);
        q /= 100;
    }
    d[0] = static_cast<char>('0' + q);
}

// %.17g from the digits d[0..n) (n >= 1, d[0] not zero; the 17 digits with the trailing zeros
// dropped, zeros kept in d up to 17) and the decimal exponent k.
std::size_t layout(const char* d, int n, int k, bool negative, char* buf) {
    char* p = buf;
    if (negative) *p++ = '-';
    if (k >= -4 && k < 17) {
        if (k >= 0) {
            std::memcpy(p, d, static_cast<std::size_t>(k) + 1);
            p += k + 1;
            if (n > k + 1) {
                *p++ = '.';
                std::memcpy(p, d + k + 1, static_cast<std::size_t>(n - k - 1));
                p += n - k - 1;
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int z = 0; z < -k - 1; ++z) *p++ = '0';
            std::memcpy(p, d, static_cast<std::size_t>(n));
            p += n;
        }
    } else {
        *p++ = d[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, d + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        *p++ = 'e';
        *p++ = k < 0 ? '-' : '+';
        const int a = k < 0 ? -k : k;
        if (a >= 100) *p++ = static_cast<char>('0' + a / 100);
        std::memcpy(p, PAIRS + 2 * (a % 100), 2);
        p += 2;
    }
    return static_cast<std::size_t>(p - buf);
}

// The conversion of the standard library, which rounds as printf does, for the magnitudes
// outside the integer path.
std::size_t library_real(double v, char* buf) {
    const std::to_chars_result r = std::to_chars(buf, buf + NUMBER_CHARS, v, std::chars_format::general, 17);
    return r.ec == std::errc{} ? static_cast<std::size_t>(r.ptr - buf) : 0;
}
}  // namespace

std::size_t format_real(double v, char* buf) {
    // Infinities and NaNs are left to printf, whose spelling of them ("-nan") is the one the
    // tables always had.
    if (!std::isfinite(v)) {
        const int n = std::snprintf(buf, NUMBER_CHARS, "%.17g", v);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0 && fraction == 0) {
        std::memcpy(buf, "-0", 2);
        return negative ? 2 : (buf[0] = '0', 1);
    }
    // Subnormals lie far below the integer path's range.
    if (biased == 0) return library_real(v, buf);
    const std::uint64_t m = fraction | (std::uint64_t{1} << 52);
    const int e = biased - 1075;  // v = m * 2^e
    // floor(log10 v) is floor(b log10 2) or one more, b = floor(log2 v) = e + 52; 1233 / 4096
    // is log10 2 to within 5e-6, close enough over this range, and a wrong guess is corrected.
    int k = ((e + 52) * 1233) >> 12;
    std::uint64_t q = 0;
    for (int tries = 0; tries < 3; ++tries) {
        if (k < FAST_LOW || k > FAST_HIGH) return library_real(v, buf);
        const Fit fit = digits17(m, e, k, q);
        if (fit == Fit::ok) break;
        k += fit == Fit::high ? 1 : -1;
        if (tries == 2) return library_real(v, buf);
    }
    // Rounding up 17 nines gives 10^17: one digit fewer, the exponent one more.
    if (q == HIGH17) {
        q = LOW17;
        ++k;
    }
    char d[17];
    write17(q, d);
    int n = 17;
    while (n > 1 && d[n - 1] == '0') --n;
    return layout(d, n, k, negative, buf);
}

std::size_t format_integer(long n, char* buf) {
    const std::to_chars_result r = std::to_chars(buf, buf + NUMBER_CHARS, n);
    return r.ec == std::errc{} ? static_cast<std::size_t>(r.ptr - buf) : 0;
}
