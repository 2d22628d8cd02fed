// The status text panel: rows 9 pixels apart from (10, 0), each printed by Afiseaza, and the
// switch between the full panel and the three rows that are always shown.
// Relies on the graphics operations.
#pragma once

extern int btext;  // non-zero: full panel; 0: only rows 0, 3 and 9

// The credit row, first row of every frame and first line of the console dialogue.
inline constexpr const char* CREDIT = "Mecanism patrulater articulat - analiza cinematica";

// Capacity of a formatted row, terminating zero included.
inline constexpr int ROW_CHARS = 200;

// Prints the next row of the panel in the given colour; restart non-zero makes it row 0.
void Afiseaza(const char* text, int culoare, int restart);

// Number of the last row printed (-1 before the first).
int panel_row();
