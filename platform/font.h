// The built-in text font: proportional glyphs for ASCII 32..126 drawn as one-pixel strokes,
// each fitting a cell 9 pixels high (row 0 left free, capitals and ascenders on rows 1..6 with
// the base line under row 6, small letters on rows 3..6, descenders on rows 7..8).
// Bytes outside 32..126 draw as a hollow box the size of a capital.
#pragma once

#include <cstdint>

#include "platform/page.h"

namespace font {

// Height of a glyph cell; rows of text 9 pixels apart never overlap.
inline constexpr int CELL_H = 9;
// Pixels left free after every glyph.
inline constexpr int SPACING = 1;
// Widest glyph.
inline constexpr int MAX_W = 8;

// One glyph as a bitmap: bit i of rows[r] is the pixel at column i of row r.
struct Glyph {
    std::uint8_t width;
    std::uint8_t rows[CELL_H];
};

// The glyph that draws byte c.
const Glyph& glyph(unsigned char c);

// Horizontal advance of byte c: its width plus the spacing.
int advance(unsigned char c);

// Width in pixels of a text: the sum of its advances (clamped to the int range).
int text_width(const char* text);

// Draws text with its top-left corner at (x, y) in colour c, clipped per pixel, through the
// code of the vector path in force (vector_path.h); every path sets the same pixels.
void draw_text(Page& page, long long x, long long y, const char* text, std::uint8_t c);

}  // namespace font
