// Writing palette images as 8-bit palette PNGs through libpng, into a stream or a file.
#include "platform/png_write.h"

#include <png.h>

#include <cstdio>
#include <cstring>

// Everything that must survive the longjmp of libpng's error path is set before setjmp and not
// changed after it.
bool write_png_stream(const std::uint8_t* px, int width, int height, std::FILE* file) {
    if (file == nullptr || px == nullptr || width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i].red = PALETTE[i][0];
        palette[i].green = PALETTE[i][1];
        palette[i].blue = PALETTE[i][2];
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 16);
    // Pages are mostly black runs: the fastest compression without row filters keeps the files
    // small and costs a fraction of the default, which matters when every frame is written.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, px + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_png(const Page& page, const char* path) { return write_png(&page.px[0][0], SCREEN_W, SCREEN_H, path); }

bool write_png(const std::uint8_t* px, int width, int height, const char* path) {
    if (path == nullptr || path[0] == '\0' || px == nullptr || width <= 0 || height <= 0) return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = write_png_stream(px, width, height, file);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path);
        return false;
    }
    return true;
}
