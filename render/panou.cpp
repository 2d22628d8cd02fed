// The status text panel: one row per call of Afiseaza, 9 pixels apart, and the btext switch.
#include "render/panou.h"

#include <climits>

#include "platform/graphics.h"

namespace {
constexpr int BTEXT_START = 1;  // the full panel
}  // namespace

int btext = BTEXT_START;

namespace {
// Afiseaza's row counter, a function static kept here so that panel_row can read it too.
int& row_counter() {
    static int row = -1;
    return row;
}

RowHook row_hook = nullptr;
void* row_hook_ctx = nullptr;
}  // namespace

void Afiseaza(const char* text, int culoare, int restart) {
    int& row = row_counter();
    if (restart != 0) row = -1;
    // Every frame restarts the count, so this bound is never reached in running; it only keeps
    // the counter and its y defined however often the panel is printed without a restart.
    if (row < INT_MAX / ROW_HEIGHT) row = row + 1;
    // The colour is set for every row, drawn or not.
    setcolor(culoare);
    const bool drawn = btext != 0 || row_always_shown(row);
    if (row_hook != nullptr) row_hook(row_hook_ctx, row, ROW_HEIGHT * row, culoare, text, drawn);
    if (drawn) outtextxy(PANEL_X, ROW_HEIGHT * row, text);
}

int panel_row() { return row_counter(); }

void restore_panel() {
    btext = BTEXT_START;
    row_counter() = -1;
}

void set_row_hook(RowHook hook, void* ctx) {
    row_hook = hook;
    row_hook_ctx = ctx;
}
