// Exact fixed-point formatting of the panel's numbers from the double's binary value.
#include "render/format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Values below this take the exact integer path: v * 10^3 < 2^63 whatever the precision.
constexpr double FAST_LIMIT = 1e15;
constexpr std::uint64_t POW10[4] = {1, 10, 100, 1000};

// The parts of a format with one conversion: literal before, conversion, literal after (with
// "%%" as one '%'). False for any other format.
struct Parsed {
    const char* before = nullptr;
    std::size_t before_len = 0;
    const char* after = nullptr;
    char kind = 0;       // 'f' or 'd'
    int precision = 0;
};

bool parse(const char* format, Parsed& p) {
    const char* pct = std::strchr(format, '%');
    if (pct == nullptr) return false;
    p.before = format;
    p.before_len = static_cast<std::size_t>(pct - format);
    if (pct[1] == 'd') {
        p.kind = 'd';
        p.after = pct + 2;
    } else if (pct[1] == '.' && pct[2] >= '0' && pct[2] <= '3' && pct[3] == 'f') {
        p.kind = 'f';
        p.precision = pct[2] - '0';
        p.after = pct + 4;
    } else {
        return false;
    }
    // The rest may hold "%%" only.
    for (const char* q = p.after; *q != 0; ++q) {
        if (*q != '%') continue;
        if (q[1] != '%') return false;
        ++q;
    }
    return true;
}

// Appends to out (bounded by end, one byte kept for the terminator).
struct Out {
    char* at;
    char* end;  // last byte usable for the terminator
    void put(char c) {
        if (at < end) *at++ = c;
    }
    void put(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) put(s[i]);
    }
};

// Digits of an unsigned value, most significant first; returns their count.
int digits(std::uint64_t v, char* out) {
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    return n;
}

void finish(const Parsed& p, Out& o) {
    for (const char* q = p.after; *q != 0; ++q) {
        o.put(*q);
        if (*q == '%') ++q;  // "%%" is one '%'
    }
    *o.at = 0;
}

// round(a * 10^precision), halves to even, exactly, for 0 <= a < FAST_LIMIT.
std::uint64_t scaled(double a, int precision) {
    // A normal double is m * 2^(exponent - 1075), m its 52 stored bits below the implicit 1;
    // zero and the subnormals (below 2^-1022) round to 0 at any precision here.
    std::uint64_t bits = 0;  // the web build's library has no std::bit_cast
    std::memcpy(&bits, &a, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    if (exponent == 0) return 0;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const std::uint64_t big = m * POW10[precision];  // < 2^63
    const int shift = 1075 - exponent;
    if (shift <= 0) return big << -shift;  // a whole number (a < 1e15 keeps it in range)
    if (shift >= 64) return 0;             // below a quarter of the last digit
    const std::uint64_t q = big >> shift;
    const std::uint64_t r = big & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return (r > half || (r == half && (q & 1) != 0)) ? q + 1 : q;
}

}  // namespace

void format_row(char* buf, std::size_t size, const char* format, double value) {
    if (buf == nullptr || size == 0) return;
    Parsed p;
    if (format == nullptr || !parse(format, p) || p.kind != 'f' || !std::isfinite(value) ||
        std::fabs(value) >= FAST_LIMIT) {
        std::snprintf(buf, size, format != nullptr ? format : "", value);
        return;
    }
    Out o{buf, buf + size - 1};
    o.put(p.before, p.before_len);
    if (std::signbit(value)) o.put('-');
    const std::uint64_t n = scaled(std::fabs(value), p.precision);
    char d[24];
    const std::uint64_t unit = POW10[p.precision];
    o.put(d, static_cast<std::size_t>(digits(n / unit, d)));
    if (p.precision > 0) {
        o.put('.');
        std::uint64_t frac = n % unit;
        char f[3];
        for (int i = p.precision - 1; i >= 0; --i) {
            f[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        o.put(f, static_cast<std::size_t>(p.precision));
    }
    finish(p, o);
}

void format_row(char* buf, std::size_t size, const char* format, int value) {
    if (buf == nullptr || size == 0) return;
    Parsed p;
    if (format == nullptr || !parse(format, p) || p.kind != 'd') {
        std::snprintf(buf, size, format != nullptr ? format : "", value);
        return;
    }
    Out o{buf, buf + size - 1};
    o.put(p.before, p.before_len);
    const long long v = value;
    if (v < 0) o.put('-');
    char d[24];
    o.put(d, static_cast<std::size_t>(digits(static_cast<std::uint64_t>(v < 0 ? -v : v), d)));
    finish(p, o);
}
