// The interactive program's options and the page's query, read into the program's settings.
#include "app/program_options.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/key_codes.h"
#include "app/linkage_options.h"

// Turns the command line or a web page's query into one ProgramSettings, and hands the text given
// with --N to the dialogue key by key. Both entry points only split their input into name and
// value pairs; read_all then checks the pairs, so the two sources share the same rules and
// messages. The key functions work on the global settings and a separate counter of keys taken, so
// a new run needs both put back.
ProgramSettings program_settings;

namespace {
// The dialogue's line holds 99 typed characters.
constexpr std::size_t MAX_N_CHARS = 99;

// Characters of program_settings.n_text typed so far; the Enter after them is one more.
std::size_t& typed_count() {
    // Returned by reference, so typed_dialogue_key advances the same counter that
    // restore_typed_keys zeroes.
    static std::size_t n = 0;
    return n;
}

// The name carries its dashes from either source; the page's keys get them added.
struct Option {
    std::string name;  // "--lengths"
    std::string value;
};

// Resets s before reading, so after a failure s may hold only some of the options. Rules between
// options wait until the loop ends, which lets them come in any order.
bool read_all(const std::vector<Option>& opts, ProgramSettings& s, std::string& message) {
    s = ProgramSettings{};
    bool branch = false, w1 = false, coupler = false;
    double cp = 0, cq = 0;
    for (const Option& o : opts) {
        if (o.name == "--lengths") {
            if (s.linkage) {
                message = "--lengths takes one linkage only";
                return false;
            }
            std::array<double, 4> l{};
            if (!parse_lengths_value(o.value, l, message)) return false;
            // The assignment below replaces all of s.g, so a --branch read before --lengths is
            // carried over here.
            const Branch b = s.g.branch;
            s.g = linkage_of_lengths(l[0], l[1], l[2], l[3], b);
            s.linkage = true;
        } else if (o.name == "--coupler") {
            if (!parse_coupler_value(o.value, cp, cq, message)) return false;
            coupler = true;
        } else if (o.name == "--branch") {
            if (o.value != "open" && o.value != "crossed") {
                message = bad_value(o.name, o.value, "open or crossed");
                return false;
            }
            s.g.branch = o.value == "open" ? Branch::open : Branch::crossed;
            branch = true;
        } else if (o.name == "--w1") {
            // The limit applies to the size, so either sense of rotation passes: -3 gives a step
            // of 0.3 rad and is taken, 4 gives 0.4 and is refused. The negated <= would refuse a
            // NaN as well.
            if (!parse_w1_value(o.value, s.w1, message)) return false;
            // The first frames take 0.1 s: the crank's step there is |W| * 0.1.
            if (!(std::fabs(s.w1) * FIRST_FRAME_TIME <= MAX_CRANK_STEP)) {
                message = bad_value(o.name, o.value,
                                    "a number of rad/s other than 0, at most 3.92699 (pi/8 per 0.1 s, the "
                                    "largest step of a frame) in size");
                return false;
            }
            w1 = true;
        } else if (o.name == "--N") {
            if (o.value.size() > MAX_N_CHARS) {
                message = "bad value for --N: longer than the 99 characters the dialogue's line holds";
                return false;
            }
            s.typed = true;
            s.n_text = o.value;
        } else {
            message = "unknown option '" + o.name + "'";
            return false;
        }
    }
    // The coupler point stayed in cp and cq until now, since a later --lengths would have
    // overwritten it in s.g.
    if (coupler && !s.linkage) {
        message = "--coupler needs --lengths";
        return false;
    }
    for (auto [given, name] : {std::pair{branch, "--branch"}, std::pair{w1, "--w1"}}) {
        if (given && !s.linkage) {
            message = std::string(name) + " needs --lengths";
            return false;
        }
    }
    if (s.linkage && s.typed) {
        message = "--lengths cannot be used with --N: each gives the linkage";
        return false;
    }
    s.coupler = coupler;
    // C = B when no point is given.
    s.g.p = coupler ? cp : s.g.l2;
    s.g.q = coupler ? cq : 0;
    return true;
}

// Value of a hex digit in either case, or -1, which decoded uses to leave a malformed escape as it
// stands.
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A query's value: '+' is a blank, %XX a byte.
std::string decoded(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '+') {
            // The length test comes first, so a % near the end is never read past. "%2C" gives 2 *
            // 16 + 12 = 44, a comma; "%zz" or a final "%4" stays literal.
            out += ' ';
        } else if (v[i] == '%' && i + 2 < v.size() && hex(v[i + 1]) >= 0 && hex(v[i + 2]) >= 0) {
            out += static_cast<char>(hex(v[i + 1]) * 16 + hex(v[i + 2]));
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}
}  // namespace

bool parse_program_options(int argc, const char* const* argv, ProgramSettings& s, std::string& message) {
    std::vector<Option> opts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] != nullptr ? argv[i] : "";
        Option o;
        const std::size_t eq = arg.find('=');
        const bool known = arg == "--lengths" || arg == "--coupler" || arg == "--branch" || arg == "--w1" || arg == "--N";
        // Splits at the first '=', so a value may hold more of them. The name is not checked here;
        // read_all refuses an unknown one.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            o.name = arg.substr(0, eq);
            o.value = arg.substr(eq + 1);
        } else if (known) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                message = "option " + arg + " needs a value";
                return false;
            }
            o.name = arg;
            // The next argument is taken whatever it starts with, so "--w1 -2" works.
            o.value = argv[++i];
        } else {
            message = (arg.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + arg + "'";
            return false;
        }
        opts.push_back(o);
    }
    return read_all(opts, s, message);
}

bool parse_page_query(const std::string& query, ProgramSettings& s, std::string& message) {
    std::string q = query;
    if (!q.empty() && q[0] == '?') q.erase(0, 1);
    std::vector<Option> opts;
    bool replay = false;
    std::size_t start = 0;
    while (start <= q.size() && !q.empty()) {
        std::size_t amp = q.find('&', start);
        if (amp == std::string::npos) amp = q.size();
        const std::string pair = q.substr(start, amp - start);
        start = amp + 1;
        // Skips the empty pairs of "a&&b" or a trailing '&'; start has already moved on, so the
        // loop still ends.
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        // Decoding follows the splitting, so an escaped '&' or '=' stays part of its key or value.
        const std::string key = decoded(pair.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : decoded(pair.substr(eq + 1));
        if (key == "replay") replay = true;
        if (key == "lengths" || key == "coupler" || key == "branch" || key == "w1" || key == "N")
            opts.push_back({"--" + key, value});
        if (amp == q.size()) break;
    }
    // The replay's N is its own (typed into its scripted run), not the dialogue's.
    if (replay) {
        s = ProgramSettings{};
        return true;
    }
    return read_all(opts, s, message);
}

// For the text "5" the calls give '5', Enter, then -1. Empty text gives Enter at once.
int typed_dialogue_key() {
    const ProgramSettings& s = program_settings;
    std::size_t& n = typed_count();
    if (!s.typed || n > s.n_text.size()) return -1;
    const std::size_t i = n++;
    if (i == s.n_text.size()) return KEY_ENTER;
    // The cast keeps bytes above 127 positive, so none can be mistaken for the -1 that means no
    // more keys.
    return static_cast<unsigned char>(s.n_text[i]);
}

// Only the counter goes back; the text itself stays in program_settings.
void restore_typed_keys() { typed_count() = 0; }
