// Shared set-up of the rendering tests: the scripted screen opened as the program opens it, the
// globals restored through the program's own calls, pixel and text-row helpers, golden images.
// Relies on the scripted backend, the graphics operations and the render globals.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend_scripted.h"
#include "platform/graphics.h"
#include "model/punct.h"

// A screen position in pixels.
struct Px {
    int x, y;
};

// One printed text: where, in which colour, what.
struct Row {
    int x, y, colour;
    std::string text;
};

// Starts from the program's start state, opens graphics on the scripted backend, sets the text
// style and aspect as the program does, draws on page 0 cleared to black, with the zoom that a
// reset gives for N = 2. Text recording on.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The zoom that the program's reset computes for the current l3 on a 349-pixel-high screen.
double reset_zoom();
// Sets N and everything that a reset sets (lengths, angle record, zoom, trail).
void restart_with(double n);

// Clears the active page to black.
void clear_page();
// Palette index at (x, y) of the active page.
int pixel(int x, int y);
// Screen position of a world point (point form: truncated toward zero).
Px screen(CPunct p);
// Pixels of colour c on the active page within a (Chebyshev) radius r of p.
int count_near(Px p, int r, int c);

// The text calls recorded since the last clear.
std::vector<Row> recorded();
// The rows (x = 10) recorded since the last clear.
std::vector<Row> recorded_rows();
// The labels (texts not at x = 10) recorded since the last clear.
std::vector<Row> recorded_labels();

// The head of a frame as the main loop prints it: the credit and ten more rows, so that the next
// row printed is row 11 (y = 99). Clears the text record afterwards.
void head_rows();

// Compares a page with tests/render/golden/<name>.png by palette index. With
// PATRULATER_RECORD_GOLDEN=1 the golden is written instead. On a mismatch the actual page and a
// diff image (matching pixels grey or black, wrong ones light red) are written beside the build
// and their paths given in the failure.
::testing::AssertionResult matches_golden(const Page& page, const char* name);

// With PATRULATER_WRITE_PNG=1, writes the page as <build>/tests/render/<name>.png and prints the
// path.
void maybe_write_png(const Page& page, const char* name);
