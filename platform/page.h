// One page of the 640x350 screen as palette indices, the screen's size and the 16-colour palette.
// The rasterizer, the font, the presenters and the image writers need this and nothing else of
// the graphics operations. Relies on nothing.
#pragma once

#include <cstdint>

inline constexpr int SCREEN_W = 640;
inline constexpr int SCREEN_H = 350;

// The standard 16-colour palette as RGB bytes, indexed by palette index (see colours.h).
extern const std::uint8_t PALETTE[16][3];

// One page of palette indices 0..15, row-major.
struct Page {
    std::uint8_t px[SCREEN_H][SCREEN_W];
};
