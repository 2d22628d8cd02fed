// Tests of frames drawn larger: pixel replication itself, and PNG and GIF files of an export
// with --scale whose every K x K block is the pixel of the same export without it.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/export/scale.h"
#include "export_test_util.h"

using namespace export_test;

namespace {
// A palette PNG of any size as its indices; false with a reason.
bool read_indices(const std::string& path, std::vector<std::uint8_t>& px, unsigned& w, unsigned& h, std::string& why) {
    png_image image{};
    // libpng's simplified reader requires the version to be set and the rest zeroed before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        why = image.message;
        return false;
    }
    // The format is left as the file has it, so a colour-mapped file is read as palette indices.
    // Leaving here, before the finishing call that would release the reader, needs an explicit
    // free.
    if ((image.format & PNG_FORMAT_FLAG_COLORMAP) == 0) {
        png_image_free(&image);
        why = path + ": not a palette image";
        return false;
    }
    w = image.width;
    h = image.height;
    // In a colour-mapped format this size is one byte per pixel, so px ends up as w * h indices.
    px.assign(PNG_IMAGE_SIZE(image), 0);
    std::vector<png_byte> colours(PNG_IMAGE_COLORMAP_SIZE(image));
    // A row stride of 0 means rows packed without padding. This call releases the reader's state
    // whether or not it succeeds.
    if (png_image_finish_read(&image, nullptr, px.data(), 0, colours.data()) == 0) {
        why = image.message;
        return false;
    }
    return true;
}

// Every frame of a GIF of any size composed in order (no disposal is used by the writer).
bool read_gif_frames(const std::string& path, std::vector<std::vector<std::uint8_t>>& frames, int& w, int& h,
                     std::string& why) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    // A file that opened but failed to decode still has a handle, which must be closed below.
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        why = "giflib cannot read " + path;
        if (gif != nullptr) DGifCloseFile(gif, &err);
        return false;
    }
    w = gif->SWidth;
    h = gif->SHeight;
    // The canvas outlives each image: a frame that covers only part of the screen, or has
    // transparent pixels, keeps what earlier frames drew there.
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& img = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        // A zeroed field would name index 0 as transparent, so a frame without a control block
        // must start from the no-transparency value.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const GifImageDesc& d = img.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int c = img.RasterBits[y * d.Width + x];
                if (c != gcb.TransparentColor)
                    canvas[static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(d.Left + x)] =
                        static_cast<std::uint8_t>(c);
            }
        // Stores a copy, since the next image is drawn over the same canvas.
        frames.push_back(canvas);
    }
    DGifCloseFile(gif, &err);
    return true;
}

// The first block of k x k pixels of big that is not the pixel of small; "" when all are.
std::string blocks_differ(const Page& small, const std::uint8_t* big, int k) {
    const std::size_t w = static_cast<std::size_t>(SCREEN_W) * static_cast<std::size_t>(k);
    // Walks the enlarged image and divides back to the source pixel: with k = 3, the pixel at (5,
    // 7) must equal the one at (1, 2). big must hold SCREEN_W * k by SCREEN_H * k indices without
    // row padding.
    for (int y = 0; y < SCREEN_H * k; ++y)
        for (int x = 0; x < SCREEN_W * k; ++x)
            if (big[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] != small.px[y / k][x / k])
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}
}  // namespace

TEST(Scale, EachPixelBecomesABlock) {
    auto page = std::make_unique<Page>();
    // The x * y term makes the pattern change from row to row, so a shifted or swapped coordinate
    // shows up as a difference.
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) page->px[y][x] = static_cast<std::uint8_t>((x * 7 + y * 13 + x * y) % 16);
    // A factor of 1 must give the page back unchanged.
    for (int k = 1; k <= 4; ++k) {
        // The fill value 99 lies outside the page's 0 to 15, so a pixel that scale_page leaves
        // unwritten is caught.
        std::vector<std::uint8_t> out(static_cast<std::size_t>(SCREEN_W * k) * static_cast<std::size_t>(SCREEN_H * k), 99);
        scale_page(*page, k, out.data());
        EXPECT_EQ(blocks_differ(*page, out.data(), k), "") << "k=" << k;
    }
}

TEST(Scale, PngAndGifFramesAreThePagesDrawnLarger) {
    ScratchDir dir;
    const std::string opts = " --N 5 --frames 30 --every 7 --keys '10:+ 20:t'";
    // Both runs share the same options and keys and differ only in --scale, so their frames can be
    // compared one to one.
    for (const char* run : {"one", "three"}) {
        const std::string d = dir.file(run);
        const std::string cmd = sh_quote(tool()) + opts + (std::string(run) == "three" ? " --scale 3" : "") +
                                " --png " + sh_quote(d + "/png") + " --gif " + sh_quote(d + "/a.gif");
        ASSERT_EQ(std::system(("mkdir " + sh_quote(d)).c_str()), 0);
        std::string err;
        ASSERT_EQ(run_command(cmd, nullptr, &err), 0) << err;
    }
    const auto names = list_dir(dir.file("one/png"));
    ASSERT_EQ(names.size(), 5u);  // frames 1, 8, 15, 22, 29
    EXPECT_EQ(list_dir(dir.file("three/png")), names);
    GifFrames small_gif;
    std::string why;
    ASSERT_TRUE(read_gif(dir.file("one/a.gif"), small_gif, why)) << why;
    // A Page has the fixed screen size, so the enlarged files go through the readers above, which
    // take their dimensions from the file.
    std::vector<std::vector<std::uint8_t>> big_gif;
    int gw = 0, gh = 0;
    ASSERT_TRUE(read_gif_frames(dir.file("three/a.gif"), big_gif, gw, gh, why)) << why;
    // Three times 640 by 350.
    EXPECT_EQ(gw, 1920);
    EXPECT_EQ(gh, 1050);
    // Must hold before the loop, which uses one index for both GIFs.
    ASSERT_EQ(big_gif.size(), small_gif.pages.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto small = std::make_unique<Page>();
        ASSERT_TRUE(read_png(dir.file("one/png/" + names[i]), *small, why)) << why;
        std::vector<std::uint8_t> big;
        unsigned w = 0, h = 0;
        ASSERT_TRUE(read_indices(dir.file("three/png/" + names[i]), big, w, h, why)) << why;
        EXPECT_EQ(w, 1920u);
        EXPECT_EQ(h, 1050u);
        // PNG and GIF are each compared with the unscaled file of their own kind, so a mismatch
        // points to the scaling of that format.
        EXPECT_EQ(blocks_differ(*small, big.data(), 3), "") << names[i];
        EXPECT_EQ(blocks_differ(small_gif.pages[i], big_gif[i].data(), 3), "") << "GIF frame " << i;
    }
}
