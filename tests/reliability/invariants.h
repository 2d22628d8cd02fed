// What must hold after every frame of the main loop, whatever keys and N led to it: the trail
// within its slots, the panel's last row on the screen, every pixel of both pages a palette
// index, and a finite zoom. Shared by the stress test and the fuzz target.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "render/ecran.h"
#include "render/panou.h"
#include "render/trail.h"

namespace reliability {

// Whether every byte of the page is at most 15, eight bytes at a time.
inline bool page_in_palette(const Page& page) {
    static_assert(sizeof page.px % sizeof(std::uint64_t) == 0, "page is whole words");
    const auto* bytes = reinterpret_cast<const unsigned char*>(page.px);
    std::uint64_t high = 0;
    for (std::size_t i = 0; i < sizeof page.px; i += sizeof(std::uint64_t)) {
        std::uint64_t w;
        std::memcpy(&w, bytes + i, sizeof w);
        high |= w;
    }
    return (high & 0xF0F0F0F0F0F0F0F0ULL) == 0;
}

// Checks the invariants; on the first broken one writes "expected X, got Y" into why and
// returns false.
inline bool frame_invariants_hold(char* why, int why_len) {
    if (TrailI.nr < 0 || TrailI.nr > 149) {
        std::snprintf(why, static_cast<std::size_t>(why_len), "expected TrailI.nr in 0..149, got %d",
                      static_cast<int>(TrailI.nr));
        return false;
    }
    const int row = panel_row();
    if (row < 0 || 9 * row > getmaxy()) {
        std::snprintf(why, static_cast<std::size_t>(why_len),
                      "expected the last panel row at y 0..%d, got row %d (y %d)", getmaxy(), row,
                      9 * row);
        return false;
    }
    for (int p = 0; p < 2; ++p) {
        if (!page_in_palette(page_data(p))) {
            std::snprintf(why, static_cast<std::size_t>(why_len),
                          "expected every pixel of page %d in 0..15, got a larger one", p);
            return false;
        }
    }
    if (!std::isfinite(zoom)) {
        std::snprintf(why, static_cast<std::size_t>(why_len), "expected a finite zoom, got %g", zoom);
        return false;
    }
    return true;
}

}  // namespace reliability
