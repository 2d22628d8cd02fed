// The panel transcript: every row the program drew, frame by frame, as CSV lines of frame, row,
// y, colour and the text in double quotes. Rows the program printed but did not draw (the
// panel switched off) are not in it. Relies on the frame record of the runner.
#pragma once

#include <cstddef>
#include <cstdio>

#include "app/export/frames.h"

// The header line, without the line end.
const char* rows_header();

// Formats one row (no line end) into buf; returns the length, or -1 if it does not fit.
int rows_format(long frame, const PanelRow& row, char* buf, std::size_t size);

// Writes the header, or every row of one frame with their line ends; false on a write error.
bool rows_write_header(std::FILE* f);
bool rows_write_frame(std::FILE* f, const FrameRecord& rec);
