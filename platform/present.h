// The presenter's pixel work, free of SDL: what of a page changed since it was last shown, a
// page of palette indices turned into 32-bit pixels, and where the picture goes inside a window
// of any size.
// Each of these runs the code of the vector path in force (vector_path.h), the same pixels and
// spans on every path. Relies on the palette of graphics.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/page.h"

// A rectangle in pixels (of the window, or of the page).
struct ViewRect {
    int x, y, w, h;
};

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

// The same for columns x_first .. x_last - 1 of those rows only (clamped to the page): page
// pixel (x, y) lands on output pixels k * x .. k * x + k - 1 of its rows, and every other output
// pixel stays as it was.
void page_rect_to_argb_scaled(const Page& page, int x_first, int x_last, int first, int last, int k,
                              std::uint8_t* out, std::ptrdiff_t pitch);

// The first and last column in which two page rows differ; false, and first and last
// untouched, when the rows are equal.
bool changed_span(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last);

// Width of the parts of a row that a present looks at and draws on their own.
inline constexpr int CHUNK_W = 16;
inline constexpr int ROW_CHUNKS = SCREEN_W / CHUNK_W;
static_assert(SCREEN_W % CHUNK_W == 0 && ROW_CHUNKS <= 64, "a row's chunks fit one word");

// The columns first .. last of one row that changed; last < first when none did. Bit c of
// chunks is set when a change lies in columns CHUNK_W * c .. CHUNK_W * c + CHUNK_W - 1: from
// one frame to the next a row often changes in a few places far apart (a digit of the panel,
// the linkage), and only those parts need drawing.
struct RowSpan {
    int first, last;
    std::uint64_t chunks;
};

// A page's palette indices at four bits each, two to a byte (the left pixel in the low half):
// what the window keeps of the page it shows, half the memory of a page, so that a present
// compares the new page with half as much memory that has gone cold since the last frame.
struct alignas(64) PackedPage {
    std::uint8_t px[SCREEN_H][SCREEN_W / 2];
};

// Brings shown up to page: the changed stretches of every row are packed into shown and the
// row's changes kept in spans[y] (every row whole when all is true). Indices are compared by
// their low four bits, as they are drawn. Returns the number of rows that changed.
int update_shown(PackedPage& shown, const Page& page, bool all, RowSpan* spans);

// The packed page as a page again.
void unpack_page(const PackedPage& packed, Page& page);

// The rectangles that cover the changed spans (page coordinates): one per run of changed rows,
// as wide as the union of their spans. Returns how many.
inline constexpr int MAX_CHANGED_RECTS = SCREEN_H / 2 + 1;  // runs are a row apart at least
int changed_rects(const RowSpan* spans, ViewRect* rects);

// Draws the changed parts of page, as update_shown found them, at k times their size into out
// (as page_rect_to_argb_scaled does it): in each row the runs of changed chunks, whole, so that
// out must already hold the earlier picture there (a span without chunks is drawn from its
// first to its last column).
void draw_changed_spans(const Page& page, const RowSpan* spans, int k, std::uint8_t* out,
                        std::ptrdiff_t pitch);

// The ARGB8888 value of one palette index (taken & 15).
std::uint32_t palette_argb(int index);

// Where the 640x350 picture goes in an output area of w x h pixels: the largest whole scale
// factor that fits, centred, with black borders around it; an area smaller than the picture
// gets the largest picture of the same aspect that fits (never empty while the area is not).
ViewRect fit_view(int w, int h);
