// The interactive program's --help and --version, and the refusal of any other argument.
#include "app/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/std_streams.h"

#ifndef PATRULATER_VERSION
#define PATRULATER_VERSION "unknown"
#endif

namespace {
constexpr const char* PROGRAM = "patrulater";

// The keys as the README's key table names them.
constexpr const char* HELP =
    "Usage: patrulater [--help | --version]\n"
    "\n"
    "patrulater animates a planar four-bar linkage (crank, coupler, rocker) in real\n"
    "time and shows its kinematic analysis: the moving links, the instant centre of\n"
    "the coupler, the velocity arrows and a panel of values, in Romanian. Started\n"
    "from a terminal, it asks for the size parameter N (Enter keeps 2), then opens\n"
    "a window.\n"
    "\n"
    "Keys, in the window or in the terminal:\n"
    "  ESC                quit (status 0)\n"
    "  P                  pause until the next key\n"
    "  R                  restart the motion, the trail and the zoom\n"
    "  T                  full panel on or off\n"
    "  [ / ]              N down (not below 1) or up by 1, then restart\n"
    "  + / -              zoom in or out by 10 pixels per metre (not below 30)\n"
    "  PageUp / PageDown  shorter or longer pause between frames\n"
    "  F11                full screen on or off\n"
    "\n"
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0    ESC was pressed, or the window was closed\n"
    "  1    no window can be opened\n"
    "  2    N is not positive, or an argument other than these options\n"
    "  130  Ctrl-C (128 + the signal's number for another signal that ends it)\n"
    "\n"
    "The manual: man patrulater. Frames, animations and tables as files:\n"
    "patrulater-export --help.\n";
}  // namespace

int handle_command_line(int argc, char** argv) {
    if (argc <= 1) return -1;
    const char* arg = argv[1];
    if (argc == 2 && std::strcmp(arg, "--help") == 0) {
        return print_stdout(PROGRAM, HELP, std::strlen(HELP)) ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(arg, "--version") == 0) {
        const std::string line = std::string(PROGRAM) + " " + PATRULATER_VERSION + "\n";
        return print_stdout(PROGRAM, line.data(), line.size()) ? 0 : 1;
    }
    // N is typed into the dialogue, never given here; the first argument that is not one of
    // the two options alone is named.
    const bool option = std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0;
    if (option) arg = argv[2];
    std::fprintf(stderr, "%s: %s '%s'; N is typed at the start, see %s --help\n", PROGRAM,
                 arg[0] == '-' ? "unknown option" : "unexpected argument", arg, PROGRAM);
    return 2;
}
