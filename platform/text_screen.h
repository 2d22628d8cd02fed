// The 80x25 text console as the program's dialogue sees it: characters, a cursor, line ends,
// wrapping and scrolling, gotoxy, delline, and the row rewritten in place after delline shown
// as the terminal console shows it. The scripted backend and the web page's console keep one
// each; nothing here allocates. Relies on nothing.
#pragma once

#include <cstddef>

struct TextScreen {
    static constexpr int W = 80;  // columns
    static constexpr int H = 25;  // rows

    char cells[H][W];  // the characters on screen, blanks where nothing was written
    int cx = 1;        // cursor column, 1-based; W + 1 after writing the last column
    int cy = 1;        // cursor row, 1-based

    // The row being rewritten after delete_line, up to the next line end, cursor move or clear.
    bool editing = false;
    int edit_len = 0;        // its cells from column 1 (bounded; only the last ones are kept)
    int edit_kept = 0;       // how many of them edit_tail holds
    char edit_tail[W - 1];   // its last W - 1 cells

    TextScreen() { clear(); }

    // Blanks the screen; the cursor goes to column 1, row 1.
    void clear();
    // Writes bytes at the cursor: '\n' goes to column 1 of the next row (scrolling up from the
    // last row), '\r' to column 1, '\b' one column left; any other byte is put as it is, and
    // text wraps after column 80. On the row rewritten after delete_line every byte but a line
    // end takes a cell, and the row never wraps: once it is wider than W - 1 cells it shows its
    // last W - 1, with the cursor in the last column, so that rewriting it leaves no copy of
    // its head above.
    void write(const char* text, int len);
    // Moves the cursor; a position outside the screen is ignored, as on a text-mode console.
    void go_to(int x, int y);
    // Deletes the cursor's row; the rows below move up and the last row is blank. What is
    // written next, up to a line end, is the row rewritten in place (see write).
    void delete_line();
    // The screen as text: rows joined by '\n', trailing blanks of each row and trailing empty
    // rows left out, into out (always terminated when size > 0). Returns the full length.
    std::size_t text(char* out, std::size_t size) const;
    // The text of one row (1-based) without its trailing blanks, terminated; returns its length.
    int row_text(int y, char* out, std::size_t size) const;
};
