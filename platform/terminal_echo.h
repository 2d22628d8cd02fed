// What the terminal shows of the console's bytes: each byte that a terminal would obey (Esc,
// other control bytes, DEL, bytes of 128 and above) in a visible, harmless form, and the row
// being rewritten in place, kept so that a row wider than the terminal can show its last part.
// Pure: no I/O.
#pragma once

// Most bytes the visible form of one byte takes.
inline constexpr int VISIBLE_MAX = 4;

// Writes the visible form of b into out and returns its length: printable ASCII and the line
// ends '\n' and '\r' as they are; the other bytes below 32 and DEL in caret notation (^[ for
// Esc, ^L, ^@ for 0, ^?); bytes of 128 and above as <XX>, two hexadecimal digits.
int visible_form(unsigned char b, char out[VISIBLE_MAX]);

// The cells of a row rewritten in place, in visible form, from its first column.
struct EditRow {
    static constexpr int CELLS = 512;  // more than the dialogue's row can take
    char cells[CELLS];                 // the last CELLS cells when the row is longer
    int len = 0;                       // cells written on the row
    // Adds n visible cells.
    void append(const char* visible, int n);
    // The last count cells (fewer when the row or the store is shorter); their number.
    int tail(int count, const char*& start) const;
};
