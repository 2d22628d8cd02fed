// patrulater-export: the command line around one export.
#include <unistd.h>

#include <cstdio>

#include "app/export/export.h"
#include "app/export/options.h"

#ifndef PATRULATER_VERSION
#define PATRULATER_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    ExportOptions o;
    std::string message;
    switch (parse_options(argc, argv, o, message)) {
    case ParseResult::help:
        std::fputs(usage_text(), stdout);
        return 0;
    case ParseResult::version:
        std::printf("patrulater-export %s\n", PATRULATER_VERSION);
        return 0;
    case ParseResult::error:
        std::fprintf(stderr, "patrulater-export: %s\n", message.c_str());
        return 2;
    case ParseResult::run:
        break;
    }
    const ExportResult r = run_export(o, ::isatty(2) != 0);
    std::fputs(r.summary.c_str(), stdout);
    if (r.status == 2) {
        // The dialogue's own words: the echo of N and the refusal.
        std::fprintf(stderr, "%s\n", r.message.c_str());
    } else if (r.status != 0) {
        std::fprintf(stderr, "patrulater-export: %s\n", r.message.c_str());
    }
    return r.status;
}
