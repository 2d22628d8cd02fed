// The per-frame analysis table of the time run: one CSV row per frame with the values the frame
// computed, at full precision, and an empty cell wherever the frame's panel leaves the value's
// row out, then the closed-form kinematics and the run number. Relies on the table rows.
#pragma once

#include <cstddef>
#include <cstdio>

#include "app/export/frames.h"

// The header line, without the line end.
const char* csv_header();

// Formats the frame's row of run number run (no line end) into buf; returns the length, or -1
// if it does not fit.
int csv_format_row(const FrameRecord& rec, char* buf, std::size_t size, int run = 1);

// Writes the header or one frame's row with its line end; false on a write error.
bool csv_write_header(std::FILE* f);
bool csv_write_row(std::FILE* f, const FrameRecord& rec, int run = 1);
