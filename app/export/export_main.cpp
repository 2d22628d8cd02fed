// patrulater-export: the command line around one export.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/export/export.h"
#include "app/export/options.h"
#include "platform/std_streams.h"

#ifndef PATRULATER_VERSION
#define PATRULATER_VERSION "unknown"
#endif

namespace {
constexpr const char* PROGRAM = "patrulater-export";
}  // namespace

int main(int argc, char** argv) {
    // Before any output file is opened: none of them may become a standard stream.
    open_missing_std_descriptors();
    ExportOptions o;
    std::string message;
    switch (parse_options(argc, argv, o, message)) {
    case ParseResult::help:
        return print_stdout(PROGRAM, usage_text(), std::strlen(usage_text())) ? 0 : 1;
    case ParseResult::version: {
        const std::string line = std::string(PROGRAM) + " " + PATRULATER_VERSION + "\n";
        return print_stdout(PROGRAM, line.data(), line.size()) ? 0 : 1;
    }
    case ParseResult::error:
        std::fprintf(stderr, "%s: %s\n", PROGRAM, message.c_str());
        return 2;
    case ParseResult::run:
        break;
    }
    for (const std::string& n : o.n_texts) {
        const std::string warning = n_text_warning(n);
        if (!warning.empty()) std::fprintf(stderr, "%s: warning: %s\n", PROGRAM, warning.c_str());
    }
    // The bar would mix into an output that goes where standard error goes.
    const bool progress = ::isatty(2) != 0 && !outputs_reach_stderr(output_claims(o));
    const ExportResult r = run_export(o, progress);
    const bool printed = print_stdout(PROGRAM, r.summary.data(), r.summary.size());
    if (r.refused_by_dialogue) {
        // The dialogue's own words: the echo of N and the refusal.
        std::fprintf(stderr, "%s\n", r.message.c_str());
    } else if (r.status != 0) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, r.message.c_str());
    }
    if (!printed && r.status == 0) return 1;
    return r.status;
}
