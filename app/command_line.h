// The interactive program's --help and --version: they answer and end the program; any other
// command line is left to the program's options (program_options.h).
// Relies on the C standard I/O and platform/std_streams.
#pragma once

// Returns -1 unless the first argument is --help or --version (the program reads its options
// and starts); otherwise the exit status after the help or the version on standard output (0,
// or 1 when the text could not be written), or a one-line refusal on standard error (2) when
// another argument follows them.
int handle_command_line(int argc, char** argv);
