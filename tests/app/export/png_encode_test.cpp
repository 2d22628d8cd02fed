// Tests of the PNG encoder and the encoder pool: images of several sizes read back through
// libpng as 4-bit palette images with the program's palette and every index kept; the same
// bytes from a reused encoder; frames of a pool handed back in order from threads that block
// every signal.
#include "app/export/png_encode.h"

#include <gtest/gtest.h>
#include <png.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "app/export/encode_pool.h"
#include "app/platform/page.h"

namespace {

struct Decoded {
    int w = 0, h = 0, depth = 0, colour_type = 0, palette_size = 0;
    bool palette_is_program_palette = false;
    std::vector<std::uint8_t> px;  // one index a byte
};

struct Reader {
    const std::uint8_t* data;
    std::size_t size, at;
};

bool decode(const std::uint8_t* data, std::size_t size, Decoded& d) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader r{data, size, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &r, [](png_structp p, png_bytep out, png_size_t n) {
        auto* rd = static_cast<Reader*>(png_get_io_ptr(p));
        if (rd->at + n > rd->size) png_error(p, "past the end");
        std::memcpy(out, rd->data + rd->at, n);
        rd->at += n;
    });
    png_read_info(png, info);
    d.w = static_cast<int>(png_get_image_width(png, info));
    d.h = static_cast<int>(png_get_image_height(png, info));
    d.depth = png_get_bit_depth(png, info);
    d.colour_type = png_get_color_type(png, info);
    png_colorp pal = nullptr;
    png_get_PLTE(png, info, &pal, &d.palette_size);
    d.palette_is_program_palette = d.palette_size == 16;
    for (int i = 0; i < d.palette_size && i < 16; ++i)
        d.palette_is_program_palette = d.palette_is_program_palette && pal[i].red == PALETTE[i][0] &&
                                       pal[i].green == PALETTE[i][1] && pal[i].blue == PALETTE[i][2];
    if (d.depth < 8) png_set_packing(png);
    png_read_update_info(png, info);
    d.px.assign(static_cast<std::size_t>(d.w) * d.h, 0);
    std::vector<png_bytep> rows(static_cast<std::size_t>(d.h));
    for (int y = 0; y < d.h; ++y) rows[static_cast<std::size_t>(y)] = d.px.data() + static_cast<std::size_t>(y) * d.w;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

TEST(PngEncoder, ImagesOfAnySizeReadBackAsFourBitPaletteImages) {
    struct Size {
        int w, h, stride;
    };
    // Odd widths end in half a byte and in a tail shorter than a round of eight pixels; a wider
    // stride is skipped; a scaled page is larger than the page.
    const Size sizes[] = {{1, 1, 1}, {7, 3, 7}, {9, 2, 16}, {17, 5, 17}, {SCREEN_W, SCREEN_H, SCREEN_W},
                          {2 * SCREEN_W + 3, 11, 2 * SCREEN_W + 3}};
    PngEncoder enc;
    std::uint32_t seed = 99;
    for (const Size& s : sizes) {
        std::vector<std::uint8_t> in(static_cast<std::size_t>(s.stride) * s.h);
        for (auto& b : in) {
            seed = seed * 1103515245u + 12345u;
            // Long runs of black as on a page, and bytes above 15, which keep their low bits.
            b = (seed >> 28) < 10 ? 0 : static_cast<std::uint8_t>(seed >> 20);
        }
        ASSERT_TRUE(enc.encode(in.data(), s.w, s.h, s.stride)) << s.w << "x" << s.h;
        Decoded d;
        ASSERT_TRUE(decode(enc.data(), enc.size(), d)) << s.w << "x" << s.h << ": libpng refused it";
        EXPECT_EQ(d.w, s.w);
        EXPECT_EQ(d.h, s.h);
        EXPECT_EQ(d.depth, 4) << "16 colours take 4 bits";
        EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
        EXPECT_TRUE(d.palette_is_program_palette) << d.palette_size << " palette entries";
        int wrong = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const int want = in[static_cast<std::size_t>(y) * s.stride + x] & 15;
                const int got = d.px[static_cast<std::size_t>(y) * s.w + x];
                if (want != got && ++wrong <= 3)
                    ADD_FAILURE() << s.w << "x" << s.h << " pixel (" << x << ", " << y << "): expected " << want
                                  << ", got " << got;
            }
    }
}

TEST(PngEncoder, AReusedEncoderWritesTheSameBytesAsANewOne) {
    auto page = std::make_unique<Page>();
    for (int y = 0; y < SCREEN_H; ++y) page->px[y][(y * 7) % SCREEN_W] = static_cast<std::uint8_t>(y % 16);
    PngEncoder used;
    std::vector<std::uint8_t> other(64 * 64, 5);
    ASSERT_TRUE(used.encode(other.data(), 64, 64, 64));
    ASSERT_TRUE(used.encode(&page->px[0][0], SCREEN_W, SCREEN_H, SCREEN_W));
    PngEncoder fresh;
    ASSERT_TRUE(fresh.encode(&page->px[0][0], SCREEN_W, SCREEN_H, SCREEN_W));
    ASSERT_EQ(used.size(), fresh.size());
    EXPECT_EQ(std::memcmp(used.data(), fresh.data(), used.size()), 0);
}

TEST(PngEncoder, NoImageNoBytes) {
    PngEncoder enc;
    const std::uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_FALSE(enc.encode(px, 0, 1, 1));
    EXPECT_FALSE(enc.encode(px, 1, 0, 1));
    EXPECT_FALSE(enc.encode(nullptr, 1, 1, 1));
    EXPECT_EQ(enc.size(), 0u);
}

// A pool whose encode notes, per slot, the frame it found and whether the thread blocks SIGINT
// and SIGTERM; frames must come back in the order they went in.
struct PoolProbe {
    long frame_in_slot[8] = {0};
    long encoded_frame[8] = {0};
    std::atomic<int> unblocked{0};
};

void probe_encode(void* ctx, int slot) {
    auto& p = *static_cast<PoolProbe*>(ctx);
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    if (sigismember(&now, SIGINT) != 1 || sigismember(&now, SIGTERM) != 1) ++p.unblocked;
    // Later frames take less time, so that they would finish first if nothing kept the order.
    volatile long spin = 0;
    for (long i = 0; i < 200000 / (1 + p.frame_in_slot[slot] % 5); ++i) spin = spin + i;
    p.encoded_frame[slot] = p.frame_in_slot[slot];
}

TEST(EncodePool, FramesComeBackInOrderFromThreadsThatBlockSignals) {
    for (int jobs : {1, 3}) {
        PoolProbe probe;
        EncodePool pool;
        ASSERT_TRUE(pool.start(jobs, jobs == 1 ? 1 : 8, probe_encode, &probe));
        std::vector<long> out;
        for (long frame = 1; frame <= 200; ++frame) {
            for (int s = pool.oldest_done(pool.full()); s >= 0; s = pool.oldest_done(pool.full())) {
                out.push_back(probe.encoded_frame[s]);
                pool.release();
            }
            probe.frame_in_slot[pool.next_slot()] = frame;
            pool.submit();
        }
        for (int s = pool.oldest_done(true); s >= 0; s = pool.oldest_done(true)) {
            out.push_back(probe.encoded_frame[s]);
            pool.release();
        }
        pool.stop();
        ASSERT_EQ(out.size(), 200u) << jobs << " jobs";
        for (long i = 0; i < 200; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], i + 1) << jobs << " jobs, position " << i;
        // With one job the caller encodes, with its own signal mask.
        if (jobs > 1) {
            EXPECT_EQ(probe.unblocked.load(), 0) << jobs << " jobs: an encoder ran with signals unblocked";
        }
    }
}

}  // namespace
