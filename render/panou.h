// The status text panel: rows 9 pixels apart from (10, 0), each printed by Afiseaza, and the
// switch between the full panel and the three rows that are always shown. A tool that wants the
// rows listens through the row hook. Relies on the graphics operations.
#pragma once

extern int btext;  // non-zero: full panel; 0: only the rows that are always shown. 1 at start

// The credit row, first row of every frame and first line of the console dialogue.
inline constexpr const char* CREDIT = "Mecanism patrulater articulat - analiza cinematica";

// Capacity of a formatted row, terminating zero included.
inline constexpr int ROW_CHARS = 200;

// Where the rows go: row r is drawn at (PANEL_X, ROW_HEIGHT * r).
inline constexpr int PANEL_X = 10;
inline constexpr int ROW_HEIGHT = 9;

// The rows that stay with the panel off: the credit, the T help and REAL_FPS.
inline constexpr bool row_always_shown(int row) { return row == 0 || row == 3 || row == 9; }

// Prints the next row of the panel in the given colour; restart non-zero makes it row 0.
void Afiseaza(const char* text, int culoare, int restart);

// Number of the last row printed (-1 before the first).
int panel_row();

// btext and the row count back to their values at the program's start.
void restore_panel();

// Receives every row Afiseaza prints: its number, its y, colour and text, and whether it was
// drawn (false when the panel is off and the row is not one that stays); nullptr stops it.
using RowHook = void (*)(void* ctx, int row, int y, int colour, const char* text, bool drawn);
void set_row_hook(RowHook hook, void* ctx);
