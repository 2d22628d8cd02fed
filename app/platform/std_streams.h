// The process's standard streams at both ends of a program: descriptors 0, 1 and 2 made valid
// before anything else opens a file or a connection, and standard output checked at the end,
// so that output lost on a full disk or a closed pipe is an error rather than a success.
// Relies on POSIX descriptors and the C standard I/O.
#pragma once

// Opens /dev/null on each of the descriptors 0, 1, 2 that is closed (input read-only, the
// others write-only). Otherwise the next file or display connection the program opens would
// take the free number, and what the program writes to that stream would land in it.
// Called first in main.
void open_missing_std_descriptors();

// Flushes standard output. False when something written to it was lost; then the reason has
// been written to standard error as "PROGRAM: write error: REASON".
bool finish_stdout(const char* program);
