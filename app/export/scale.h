// Frames drawn larger for print: each pixel of a page as a K x K block of the same palette index,
// in front of the PNG and GIF encoders. Relies on the page.
#pragma once

#include <cstdint>

#include "platform/page.h"

// Writes the page with each pixel as a k x k block into out, (SCREEN_W * k) x (SCREEN_H * k)
// palette indices row after row.
void scale_page(const Page& page, int k, std::uint8_t* out);
