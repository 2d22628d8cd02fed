// Writing a Page, or a palette image of any size, as a PNG image: 8-bit palette indices with the
// 16-colour palette. The tests write their pictures with it and the benchmarks hold the export's
// own encoder against it; the export itself does not use it.
// Relies on libpng.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/page.h"

// Encodes an image of width x height palette indices, row after row, into an open stream.
// False when libpng reports an error; the stream is left open.
bool write_png_stream(const std::uint8_t* px, int width, int height, std::FILE* file);

// Writes the page to path directly (pictures of tests and their diagnostics). False on any
// failure, with nothing left under path.
bool write_png(const Page& page, const char* path);

// The same for an image of width x height palette indices.
bool write_png(const std::uint8_t* px, int width, int height, const char* path);
