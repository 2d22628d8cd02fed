// Reading the linkage options' values, shared by the export's and the program's command lines.
#include "app/linkage_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/grashof.h"
#include "model/linkage.h"

// strtoll would itself accept a leading space or a sign, so the first character is checked before
// the call. out is written only on success.
bool parse_count(const std::string& text, long lo, long hi, long& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    // strtoll never clears errno, so an ERANGE left by an earlier call would otherwise refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // end stops at the first character not used: "12x" leaves it on x and is refused.
    if (errno != 0 || end == nullptr || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<long>(v);
    return true;
}

bool parse_real(const std::string& text, double lo, double hi, double& out) {
    if (text.empty() || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod reports a value below the normal range (1e-310) as a range error, yet returns it
    // exactly as far as it goes: only an overflow, or an underflow to zero, is refused.
    const bool range_error = errno == ERANGE && (std::isinf(v) || v == 0);
    // strtod reads "inf" and "nan" without setting errno, and a NaN would pass both range
    // comparisons, so isfinite has to be tested as well.
    if ((errno != 0 && errno != ERANGE) || range_error || end == nullptr || *end != '\0' || !std::isfinite(v) ||
        v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Numbers separated by commas, exactly `count` of them, each by parse_real.
bool parse_reals(const std::string& text, int count, double lo, double hi, double* out) {
    std::size_t start = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t comma = text.find(',', start);
        // A comma must be absent exactly at the last number. With count 2, "1" fails at i = 0 for
        // want of a comma, and "1,2,3" fails at i = 1 because one is still found.
        if ((comma == std::string::npos) != (i == count - 1)) return false;
        // Numbers already read stay in out when a later one is refused: "1,2,x,4" leaves out[0] =
        // 1 and out[1] = 2.
        if (!parse_real(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), lo, hi, out[i]))
            return false;
        start = comma + 1;
    }
    return true;
}

// Why a linkage of these lengths is refused, or "" when it closes as the crank turns.
std::string lengths_refusal(const std::array<double, 4>& l) {
    const double shortest = std::min({l[0], l[1], l[2], l[3]});
    const double longest = std::max({l[0], l[1], l[2], l[3]});
    char buf[200];
    // Lengths that are each in range can still fail together: 1e-6 with 10 is a ratio of 1e7.
    if (longest > MAX_LENGTH_RATIO * shortest) {
        std::snprintf(buf, sizeof buf, "the longest link (%g m) is more than 1e6 times the shortest (%g m)", longest,
                      shortest);
        return buf;
    }
    const Grashof g = grashof(l[0], l[1], l[2], l[3]);
    if (g.type != LinkageType::cannot_assemble) return "";
    const double others = g.shortest + g.other1 + g.other2;
    // The tolerance grows with the sum of the four lengths, so the choice of message does not
    // depend on the linkage's scale.
    const double tol = LENGTH_TOL * (others + g.longest);
    // Lengths 1, 1, 1, 5 give others = 3 and take this branch; 1, 1, 1, 3 differ by less than tol
    // and get the flat-pose message.
    if (g.longest > others + tol) {
        std::snprintf(buf, sizeof buf,
                      "the linkage closes at no crank angle: the longest link (%g m) is longer than the other "
                      "three together (%g m)",
                      g.longest, others);
    } else {
        std::snprintf(buf, sizeof buf,
                      "the linkage closes only in one flat pose, all links in line: the longest link (%g m) "
                      "equals the other three together",
                      g.longest);
    }
    return buf;
}

std::string bad_value(const std::string& opt, const std::string& value, const char* expected) {
    return "bad value '" + value + "' for " + opt + ": expected " + expected;
}

bool parse_lengths_value(const std::string& value, std::array<double, 4>& l, std::string& message) {
    if (!parse_reals(value, 4, MIN_LENGTH, MAX_LENGTH, l.data())) {
        message = bad_value("--lengths", value, "four lengths L1,L2,L3,D in metres, each from 1e-6 to 1e6");
        return false;
    }
    // l already holds the four numbers here, so a refusal for their proportions leaves them in the
    // caller's array.
    const std::string why = lengths_refusal(l);
    if (!why.empty()) {
        message = "bad value '" + value + "' for --lengths: " + why;
        return false;
    }
    return true;
}

bool parse_coupler_value(const std::string& value, double& p, double& q, std::string& message) {
    // Read into a local pair first, so p and q change together or keep their old values.
    double c[2] = {0, 0};
    if (!parse_reals(value, 2, -MAX_LENGTH, MAX_LENGTH, c)) {
        message = bad_value("--coupler", value, "two numbers P,Q in metres, each at most 1e6 in size");
        return false;
    }
    p = c[0];
    q = c[1];
    return true;
}

bool parse_w1_value(const std::string& value, double& w1, std::string& message) {
    double w = 0;
    // The range spans both signs, so zero needs its own test; "-0" compares equal to 0 and is
    // refused too.
    if (!parse_real(value, -MAX_W1, MAX_W1, w) || w == 0) {
        message = bad_value("--w1", value,
                            "a number of rad/s other than 0, at most 1e130 in size (the bound that "
                            "keeps every value finite)");
        return false;
    }
    w1 = w;
    return true;
}
