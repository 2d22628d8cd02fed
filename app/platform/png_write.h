// Writing a Page, or a palette image of any size, as a PNG image: 8-bit palette indices with the
// 16-colour palette.
// Relies on libpng.
#pragma once

#include <cstdint>

#include "app/platform/page.h"

// Writes the page to path, first under a temporary name beside it, then renamed, so that a
// reader never sees a half-written file.  False on any failure (nothing is left behind).
bool write_png(const Page& page, const char* path);

// The same for an image of width x height palette indices, row after row.
bool write_png(const std::uint8_t* px, int width, int height, const char* path);
