// The presenter's pixel work, free of SDL: a page of palette indices turned into 32-bit pixels,
// and where the picture goes inside a window of any size.
// Relies on the palette of graphics.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/platform/page.h"

// Writes the page as SCREEN_W * SCREEN_H pixels in ARGB8888 (alpha 0xFF, then red, green, blue
// from the high byte down), row-major, into out. Indices are taken & 15.
void page_to_argb(const Page& page, std::uint32_t* out);

// The same for the rows first .. first + count - 1 only (clamped to the page), written where
// page_to_argb would write them.
void page_rows_to_argb(const Page& page, int first, int count, std::uint32_t* out);

// Rows first .. last - 1 of the page (clamped to the page) at k times their size (k >= 1), as
// the window shows them: every page pixel becomes k x k ARGB8888 pixels. out is the picture's
// top-left pixel and pitch the distance in bytes between two rows of the output, so row y of
// the page lands on output rows k * y .. k * y + k - 1.
void page_rows_to_argb_scaled(const Page& page, int first, int last, int k, std::uint8_t* out,
                              std::ptrdiff_t pitch);

// The ARGB8888 value of one palette index (taken & 15).
std::uint32_t palette_argb(int index);

// A rectangle in window pixels.
struct ViewRect {
    int x, y, w, h;
};

// Where the 640x350 picture goes in an output area of w x h pixels: the largest whole scale
// factor that fits, centred, with black borders around it; an area smaller than the picture
// gets the largest picture of the same aspect that fits (never empty while the area is not).
ViewRect fit_view(int w, int h);
