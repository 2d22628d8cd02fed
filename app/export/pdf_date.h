// The creation date of the PDF files the export writes, so that the same command gives the same
// bytes: SOURCE_DATE_EPOCH's time when it is set, otherwise none (Cairo would write the current
// time by itself). Relies on Cairo's PDF surface.
#pragma once

#include <cairo.h>

#include <string>

// "YYYY-MM-DDThh:mm:ssZ" of SOURCE_DATE_EPOCH (whole seconds since 1970, UTC), or "" when it
// is unset or not a whole number of seconds from 0 to 253402300799 (the year 9999).
std::string source_date();

// Sets the surface's creation date to source_date().
void set_pdf_date(cairo_surface_t* pdf);
