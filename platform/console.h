// Console, keyboard and time operations of the program, and the way it ends.
// Keys come from the console before graphics mode and from the display during it (on the
// SDL backend: the window and the terminal alike).
// Relies on the selected backend.
#pragma once

#include <cstdint>

// Clears the text screen; the cursor goes to column 1, row 1.
void clrscr();
// Non-zero when a key is waiting; never blocks.
int kbhit();
// Waits for the next key byte, without echo. An extended key gives 0, then its code.
int getch();
// Moves the cursor to column x, row y (1-based).
void gotoxy(int x, int y);
// Cursor row, 1-based.
int wherey();
// Deletes the cursor's row; the rows below move up.
void delline();
// Writes text to the console.
void con_write(const char* text);
// Formatted console output, bounded to 512 characters per call.
void con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Waits ms milliseconds.
void delay(std::uint16_t ms);
// Current time in whole seconds.
long long now_seconds();
// Restores the console, closes the display and ends the program with this status.
[[noreturn]] void end_program(int status);

// The exception through which end_program unwinds to the program's entry (see app_main).
struct ProgramEnd {
    int status;
};
