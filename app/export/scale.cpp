// Pixel replication of a page.
#include "app/export/scale.h"

#include <cstddef>
#include <cstring>

void scale_page(const Page& page, int k, std::uint8_t* out) {
    if (k < 1 || out == nullptr) return;
    const auto width = static_cast<std::size_t>(SCREEN_W) * static_cast<std::size_t>(k);
    for (int y = 0; y < SCREEN_H; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(k) * width;
        std::uint8_t* p = row;
        for (int x = 0; x < SCREEN_W; ++x)
            for (int i = 0; i < k; ++i) *p++ = page.px[y][x];
        // The other k - 1 rows of the block repeat the first.
        for (int i = 1; i < k; ++i) std::memcpy(row + static_cast<std::size_t>(i) * width, row, width);
    }
}
