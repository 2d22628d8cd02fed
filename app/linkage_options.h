// The values of the options that describe a linkage, as both drivers read them (the export's
// command line and the interactive program's): numbers checked against their ranges, four
// lengths that must close, a coupler point, a crank speed, each with the same message when
// refused. Relies on the linkage value and Grashof's rule.
#pragma once

#include <array>
#include <string>

// A whole number from lo to hi, digits only.
bool parse_count(const std::string& text, long lo, long hi, long& out);

// A finite number from lo to hi, the whole text.
bool parse_real(const std::string& text, double lo, double hi, double& out);

// Exactly `count` numbers separated by commas, each by parse_real.
bool parse_reals(const std::string& text, int count, double lo, double hi, double* out);

// "bad value 'VALUE' for OPT: expected EXPECTED".
std::string bad_value(const std::string& opt, const std::string& value, const char* expected);

// Why a linkage of these lengths is refused, or "" when it closes as the crank turns.
std::string lengths_refusal(const std::array<double, 4>& l);

// The value of --lengths (L1,L2,L3,D, a linkage that closes), of --coupler (P,Q) and of --w1
// (not zero, |W| within the bound that keeps every value finite); false with the message.
bool parse_lengths_value(const std::string& value, std::array<double, 4>& l, std::string& message);
bool parse_coupler_value(const std::string& value, double& p, double& q, std::string& message);
bool parse_w1_value(const std::string& value, double& w1, std::string& message);
