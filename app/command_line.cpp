// The interactive program's --help and --version, and the refusal of any other argument.
#include "app/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/std_streams.h"

#ifndef PATRULATER_VERSION
// Answers --help and --version before the program starts and leaves other command lines to the
// options parser. handle_command_line looks at the first argument, then at the argument count: a
// lone --help or --version is printed through print_stdout, while a further argument turns the
// call into a refusal on stderr. The result serves as both signal and exit status: -1 means go on,
// and 0, 1 or 2 is the status to end with.
#define PATRULATER_VERSION "unknown"
#endif

namespace {
// One spelling for the version line, the refusal and the name handed to print_stdout; HELP writes
// the name out itself, so a change here has to be repeated there.
constexpr const char* PROGRAM = "patrulater";

// The keys as the README's key table names them.
constexpr const char* HELP =
    "Usage: patrulater [--N X]\n"
    "       patrulater --lengths L1,L2,L3,D [--coupler P,Q] [--branch open|crossed]\n"
    "                  [--w1 W]\n"
    "       patrulater --help | --version\n"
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
    "  --N X              type X into the start-up dialogue, as if typed there\n"
    "  --lengths L1,L2,L3,D\n"
    "                     a linkage of your own instead of the N family: crank,\n"
    "                     coupler, rocker and frame in metres, each from 1e-6 to\n"
    "                     1e6; the dialogue is skipped, the crank turns at a\n"
    "                     constant speed, [ and ] divide and multiply it by 1.25,\n"
    "                     + and - multiply and divide the zoom by 1.1\n"
    "  --coupler P,Q      with --lengths: the coupler point C in metres, P along\n"
    "                     A->B and Q to its left; C and its curve are drawn\n"
    "  --branch open|crossed\n"
    "                     with --lengths: B left (open) or right (crossed) of the\n"
    "                     line from A to P2 (default open)\n"
    "  --w1 W             with --lengths: the crank speed in rad/s, its sign the\n"
    "                     sense of rotation (default pi/2, a turn in 4 s; at most\n"
    "                     pi/8 per 0.1 s frame)\n"
    "  --help             show this text and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0    ESC was pressed, or the window was closed\n"
    "  1    no window can be opened\n"
    "  2    N is not a finite number above 0, a bad value of an option, or an\n"
    "       argument other than these options\n"
    "  130  Ctrl-C (128 + the signal's number for another signal that ends it)\n"
    "\n"
    "The manual: man patrulater. Frames, animations and tables as files:\n"
    "patrulater-export --help.\n";
}  // namespace

// The checks build on each other: argv[1] exists after the first, and it is --help or --version
// after the second. Getting past both printing branches therefore means that argc is at least 3.
int handle_command_line(int argc, char** argv) {
    // With argc 1, argv[1] is the null pointer that ends the list, which strcmp must not be given.
    if (argc <= 1) return -1;
    const char* arg = argv[1];
    // The program's own options are read by the options parser.
    if (std::strcmp(arg, "--help") != 0 && std::strcmp(arg, "--version") != 0) return -1;
    if (argc == 2 && std::strcmp(arg, "--help") == 0) {
        return print_stdout(PROGRAM, HELP, std::strlen(HELP)) ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(arg, "--version") == 0) {
        // A std::string comes first because two character pointers cannot be joined with +.
        const std::string line = std::string(PROGRAM) + " " + PATRULATER_VERSION + "\n";
        return print_stdout(PROGRAM, line.data(), line.size()) ? 0 : 1;
    }
    // --help and --version stand alone: the argument after them is named.
    arg = argv[2];
    // With --version x the message reads "unexpected argument 'x' after --version"; a leading dash
    // gives "unknown option" instead, and an empty argument counts as unexpected, its first
    // character being the terminating zero.
    std::fprintf(stderr, "%s: %s '%s' after %s; see %s --help\n", PROGRAM,
                 arg[0] == '-' ? "unknown option" : "unexpected argument", arg, argv[1], PROGRAM);
    return 2;
}
