// Tests of write_png: a round trip through libpng's reader keeps every palette index.
#include "platform/png_write.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Result of read_png. ok turns true only once the size and depth match and the rows are copied;
// the header fields are stored before that check, so a failing test can print what it got.
struct Decoded {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0, palette_size = 0;
    png_color palette[256];
    Page page;
};

// Reads a palette PNG with libpng's low-level reader, indices untransformed.
void read_png(const char* path, Decoded& out) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this must be set before the first read; f,
    // png and info are assigned earlier and keep their values for the cleanup. ok stays false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return;
    }
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_get_IHDR(png, info, &out.width, &out.height, &out.bit_depth, &out.colour_type, nullptr, nullptr,
                 nullptr);
    png_colorp plte = nullptr;
    png_get_PLTE(png, info, &plte, &out.palette_size);
    // plte points into memory owned by the libpng structs, so the entries are copied before those
    // are destroyed.
    if (plte != nullptr) std::memcpy(out.palette, plte, sizeof(png_color) * out.palette_size);
    // The loop copies SCREEN_W bytes from each of SCREEN_H rows, which needs these dimensions and
    // at least one byte per pixel.
    if (out.width == SCREEN_W && out.height == SCREEN_H && out.bit_depth == 8) {
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < SCREEN_H; ++y) std::memcpy(out.page.px[y], rows[y], SCREEN_W);
        out.ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
}

std::string temp_dir() {
    const char* t = std::getenv("TMPDIR");
    return t != nullptr && t[0] != '\0' ? t : "/tmp";
}

Page page;
Decoded decoded;

TEST(PngWrite, RoundTripKeepsEveryIndexAndThePalette) {
    // Runs of seven equal pixels, shifted by three per row, use all 16 indices: x = 20, y = 5
    // gives (2 + 15) % 16 = 1.
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) page.px[y][x] = static_cast<std::uint8_t>((x / 7 + y * 3) % 16);
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path = temp_dir() + "/patrulater_png_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(write_png(page, path.c_str())) << path;
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0) << "the temporary file is renamed away";
    read_png(path.c_str(), decoded);
    // Removed before the assertions, so a failed one leaves no file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(decoded.ok) << "expected a 640x350 8-bit image, got " << decoded.width << "x" << decoded.height
                            << " depth " << decoded.bit_depth;
    EXPECT_EQ(decoded.colour_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(decoded.palette_size, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(decoded.palette[i].red, PALETTE[i][0]) << "entry " << i;
        EXPECT_EQ(decoded.palette[i].green, PALETTE[i][1]) << "entry " << i;
        EXPECT_EQ(decoded.palette[i].blue, PALETTE[i][2]) << "entry " << i;
    }
    EXPECT_EQ(std::memcmp(&decoded.page, &page, sizeof page), 0);
}

TEST(PngWrite, FailureLeavesNothingBehind) {
    EXPECT_FALSE(write_png(page, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(write_png(page, ""));
    EXPECT_FALSE(write_png(page, nullptr));
    EXPECT_FALSE(write_png(page, std::string(5000, 'a').c_str()));
    // A directory in the way of the rename: the temporary file is removed again.
    const std::string dir = temp_dir() + "/patrulater_png_dir_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    // A plain file cannot be renamed onto a directory, so the write fails only at its last step.
    ASSERT_EQ(mkdir((dir + "/taken.png").c_str(), 0700), 0);
    EXPECT_FALSE(write_png(page, (dir + "/taken.png").c_str()));
    EXPECT_NE(access((dir + "/taken.png.tmp").c_str(), F_OK), 0);
    // Inner directory first, since rmdir takes only empty ones.
    rmdir((dir + "/taken.png").c_str());
    rmdir(dir.c_str());
}

}  // namespace
