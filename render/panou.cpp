// The status text panel: one row per call of Afiseaza, 9 pixels apart, and the btext switch.
#include "render/panou.h"

#include <climits>

#include "app/platform/graphics.h"

int btext = 1;

namespace {
// Afiseaza's row counter, a function static kept here so that panel_row can read it too.
int& row_counter() {
    static int row = -1;
    return row;
}
}  // namespace

void Afiseaza(const char* text, int culoare, int restart) {
    int& row = row_counter();
    if (restart != 0) row = -1;
    // Every frame restarts the count, so this bound is never reached in running; it only keeps
    // the counter and 9 * row defined however often the panel is printed without a restart.
    if (row < INT_MAX / 9) row = row + 1;
    // The colour is set for every row, drawn or not.
    setcolor(culoare);
    // With the panel off only the credit, the T help and REAL_FPS stay.
    if (btext != 0 || row == 0 || row == 3 || row == 9) outtextxy(10, 9 * row, text);
}

int panel_row() { return row_counter(); }
