// Parsing the export tool's options and values, each checked against its range.
#include "app/export/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
bool parse_count(const std::string& text, long lo, long hi, long& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<long>(v);
    return true;
}

bool parse_real(const std::string& text, double lo, double hi, double& out) {
    if (text.empty() || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

std::string bad_value(const std::string& opt, const std::string& value, const char* expected) {
    return "bad value '" + value + "' for " + opt + ": expected " + expected;
}
}  // namespace

const char* usage_text() {
    return "Usage: patrulater-export [OPTION]...\n"
           "Runs the four-bar linkage program headless, on a virtual clock, and writes its frames\n"
           "and its analysis as files.\n"
           "\n"
           "  --N VALUE      N typed into the start-up dialogue (default 2.0)\n"
           "  --frames K     frames to run, 1 to 1000000 (default 600)\n"
           "  --fps F        virtual frames per second, 0.1 to 1000 (default 50)\n"
           "  --keys SCRIPT  keys to press: FRAME:KEY items separated by blanks, KEY a character\n"
           "                 or a name (esc space enter tab backspace pgup pgdn up down left\n"
           "                 right home end ins del), e.g. \"120:+ 300:] 450:t\"\n"
           "  --png DIR      write kept frames as DIR/frame-000001.png ...\n"
           "  --every M      keep frames 1, 1+M, 1+2M ... for --png and --gif (default 1)\n"
           "  --gif FILE     write the kept frames as an animated GIF\n"
           "  --csv FILE     write the analysis of every frame as CSV\n"
           "  --rows FILE    write the text panel rows of every frame as CSV\n"
           "  --help         show this help and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "Exit status: 0 done, 1 an output could not be written, 2 bad option or value, or N\n"
           "refused by the dialogue.\n";
}

ParseResult parse_options(int argc, const char* const* argv, ExportOptions& o, std::string& message) {
    o = ExportOptions{};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] != nullptr ? argv[i] : "";
        if (arg == "--help") return ParseResult::help;
        if (arg == "--version") return ParseResult::version;

        // --opt=value and --opt value are both accepted.
        std::string opt = arg;
        std::string value;
        bool has_value = false;
        const std::size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            opt = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        static const char* const VALUED[] = {"--N", "--frames", "--fps", "--keys",
                                              "--png", "--every", "--gif", "--csv", "--rows"};
        bool known = false;
        for (const char* v : VALUED) known = known || opt == v;
        if (!known) {
            message = (arg.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") +
                      opt + "' (see --help)";
            return ParseResult::error;
        }
        if (!has_value) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                message = "option " + opt + " needs a value";
                return ParseResult::error;
            }
            value = argv[++i];
        }

        if (opt == "--N") {
            if (static_cast<int>(value.size()) > MAX_N_CHARS) {
                message = "bad value for --N: longer than the 99 characters the dialogue's line holds";
                return ParseResult::error;
            }
            o.n_text = value;
        } else if (opt == "--frames") {
            if (!parse_count(value, 1, MAX_FRAMES, o.frames)) {
                message = bad_value(opt, value, "a whole number from 1 to 1000000");
                return ParseResult::error;
            }
        } else if (opt == "--fps") {
            if (!parse_real(value, MIN_FPS, MAX_FPS, o.fps)) {
                message = bad_value(opt, value, "a number from 0.1 to 1000");
                return ParseResult::error;
            }
        } else if (opt == "--every") {
            if (!parse_count(value, 1, MAX_FRAMES, o.every)) {
                message = bad_value(opt, value, "a whole number from 1 to 1000000");
                return ParseResult::error;
            }
        } else if (opt == "--keys") {
            if (!parse_keys(value.c_str(), o.keys, message)) return ParseResult::error;
        } else {
            if (value.empty()) {
                message = "bad value '' for " + opt + ": expected a path";
                return ParseResult::error;
            }
            if (opt == "--png") o.png_dir = value;
            if (opt == "--gif") o.gif_path = value;
            if (opt == "--csv") o.csv_path = value;
            if (opt == "--rows") o.rows_path = value;
        }
    }
    return ParseResult::run;
}
