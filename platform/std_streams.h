// The process's standard streams at both ends of a program: descriptors 0, 1 and 2 made valid
// before anything else opens a file or a connection, and what a program prints on standard
// output checked, so that output lost on a full disk or a closed pipe is an error rather than a
// success.
// Relies on POSIX descriptors and the C standard I/O.
#pragma once

#include <cstddef>

// Opens /dev/null on each of the descriptors 0, 1, 2 that is closed (input read-only, the
// others write-only). Otherwise the next file or display connection the program opens would
// take the free number, and what the program writes to that stream would land in it.
// Called first in main.
void open_missing_std_descriptors();

// Writes text to standard output and flushes it. False when any of it was lost; then the
// reason has been written to standard error as "PROGRAM: write error: REASON".
bool print_stdout(const char* program, const char* text, std::size_t len);

