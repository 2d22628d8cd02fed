// The interactive program's command line: --help and --version answer and end the program,
// any other argument is refused, and without arguments the program starts as it always has.
// Relies on the C standard I/O and platform/std_streams.
#pragma once

// Returns -1 when there are no arguments (the program starts); otherwise the exit status after
// the help or the version on standard output (0, or 1 when the text could not be written), or
// a one-line refusal on standard error (2).
int handle_command_line(int argc, char** argv);
