// Tests of the PNG encoder and the encoder pool: images of several sizes read back through
// libpng as 4-bit palette images with the program's palette and every index kept; the zlib
// stream, compressed in bands, inflated by zlib with its check; the same bytes from a reused
// encoder; frames of a pool handed back in order from threads that block every signal; the
// files of frames dropped on the way removed. What packs rows runs on every vector path the
// processor has.
#include "app/export/png_encode.h"

#include <gtest/gtest.h>
#include <png.h>
#include <pthread.h>
#include <signal.h>

#include <dirent.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/export/encode_pool.h"
#include "app/export/frame_dir.h"
#include "app/export/png_frames.h"
#include "app/export/temp_files.h"
#include "platform/page.h"
#include "tests/platform/vector_path_test_util.h"

namespace {

class PngEncoderPath : public testutil::OnEveryPath {};

INSTANTIATE_TEST_SUITE_P(Paths, PngEncoderPath, ::testing::ValuesIn(testutil::machine_paths()), testutil::path_name);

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

TEST_P(PngEncoderPath, ImagesOfAnySizeReadBackAsFourBitPaletteImages) {
    struct Size {
        int w, h, stride;
    };
    // Odd widths end in half a byte and in a tail shorter than a round of eight pixels; rows of
    // one round of 64 pixels and of one round with a tail of 63; a wider stride is skipped; a
    // scaled page is larger than the page.
    const Size sizes[] = {{1, 1, 1},   {7, 3, 7},      {9, 2, 16},
                          {17, 5, 17}, {64, 2, 64},    {127, 3, 130},
                          {SCREEN_W, SCREEN_H, SCREEN_W}, {2 * SCREEN_W + 3, 11, 2 * SCREEN_W + 3}};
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

std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The data of every IDAT chunk of a PNG, one after the other; empty when a chunk runs past the
// end or its CRC is wrong.
std::vector<std::uint8_t> idat_data(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> z;
    for (std::size_t at = 8; at + 12 <= size;) {
        const std::uint32_t len = get32(data + at);
        if (at + 12 + len > size) return {};
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), data + at + 4, static_cast<uInt>(len + 4));
        if (get32(data + at + 8 + len) != static_cast<std::uint32_t>(crc)) return {};
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) z.insert(z.end(), data + at + 8, data + at + 8 + len);
        at += 12 + len;
    }
    return z;
}

TEST_P(PngEncoderPath, TheRowsInflateWithTheirCheckWhateverTheBands) {
    struct Case {
        const char* what;
        int w, h;
        int fill;  // 0: a page's sparse runs, 1: every byte 15 (the sums at their largest), 2: noise
    };
    // The page and its scaled picture take two and several bands; a row of more than a band
    // is a band of its own; narrow images end in bytes the check takes one by one.
    const Case cases[] = {{"one pixel", 1, 1, 2},
                          {"narrow", 13, 9, 2},
                          {"page", SCREEN_W, SCREEN_H, 0},
                          {"dense page", SCREEN_W, SCREEN_H, 1},
                          {"scaled page", 2 * SCREEN_W, 2 * SCREEN_H, 0},
                          {"rows longer than a band", 130001, 3, 0},
                          {"noise", 999, 301, 2}};
    PngEncoder enc;
    std::uint32_t seed = 7;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> in(static_cast<std::size_t>(c.w) * c.h);
        for (std::size_t i = 0; i < in.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            if (c.fill == 1) in[i] = 15;
            else if (c.fill == 2) in[i] = static_cast<std::uint8_t>(seed >> 24);
            else in[i] = (seed >> 24) < 8 ? static_cast<std::uint8_t>(seed >> 16) : 0;
        }
        ASSERT_TRUE(enc.encode(in.data(), c.w, c.h, c.w)) << c.what;
        const std::vector<std::uint8_t> z = idat_data(enc.data(), enc.size());
        ASSERT_FALSE(z.empty()) << c.what << ": no IDAT, or a chunk's CRC is wrong";
        const std::size_t row_bytes = 1 + (static_cast<std::size_t>(c.w) + 1) / 2;
        std::vector<std::uint8_t> want(row_bytes * c.h, 0);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                want[y * row_bytes + 1 + x / 2] |= static_cast<std::uint8_t>(
                    (in[static_cast<std::size_t>(y) * c.w + x] & 15) << (x % 2 == 0 ? 4 : 0));
        // One byte more than the rows: a stream that inflates to more is wrong as well.
        std::vector<std::uint8_t> got(want.size() + 1);
        uLongf got_size = got.size();
        ASSERT_EQ(uncompress(got.data(), &got_size, z.data(), z.size()), Z_OK)
            << c.what << ": zlib refused the stream or its Adler-32";
        ASSERT_EQ(got_size, want.size()) << c.what;
        got.resize(got_size);
        EXPECT_TRUE(got == want) << c.what << ": the rows inflate to other bytes";
    }
}

TEST_P(PngEncoderPath, AReusedEncoderWritesTheSameBytesAsANewOne) {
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

// A sequence as an export writes it: a still panel, a moving part, a frame like the one before,
// a change in the still part, and a picture of another size between. Each image is read back
// as its pixels with its check, and one encoder that follows itself writes the same bytes as
// three taking the images in turn, each told which one packed the image before, taking runs
// from it or from its own last image and compressing with one of two compressors shared
// between them.
TEST_P(PngEncoderPath, ASequenceWritesItsImagesTheSameWhicheverEncodersTakeThem) {
    struct Frame {
        int w, h;
        std::vector<std::uint8_t> px;
    };
    std::vector<Frame> frames;
    std::uint32_t seed = 5;
    for (int f = 0; f < 40; ++f) {
        if (f % 9 == 4) {
            frames.push_back(frames.back());
            continue;
        }
        const bool other_size = f == 17 || f == 18;
        Frame fr{other_size ? 2 * SCREEN_W : SCREEN_W, other_size ? 2 * SCREEN_H : SCREEN_H, {}};
        fr.px.assign(static_cast<std::size_t>(fr.w) * fr.h, 0);
        // Panel text in the first rows, changed once; a line that moves down the rest; now and
        // then a frame the same as the one before.
        const int panel = f < 25 ? 1 : 2;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 300; ++x)
                if ((x * 7 + y * 3 + panel) % 11 < 4) fr.px[static_cast<std::size_t>(y) * fr.w + x] = static_cast<std::uint8_t>(1 + (x + y) % 15);
        for (int x = 0; x < fr.w; ++x) {
            const int y = 90 + (f * 5 + x / 3) % (fr.h - 90);
            fr.px[static_cast<std::size_t>(y) * fr.w + x] = 12;
        }
        for (int i = 0; i < 50; ++i) {
            seed = seed * 1103515245u + 12345u;
            fr.px[static_cast<std::size_t>(200 + (seed >> 20) % 100) * fr.w + (seed >> 8) % fr.w] = 9;
        }
        frames.push_back(std::move(fr));
    }
    PngEncoder one;
    PngEncoder turn[3];
    // The three take their compressors from two others, in another turn (as encoder threads
    // do), so that no compressor follows one encoder.
    PngCompressor compressors[2];
    const PngEncoder* before = nullptr;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Frame& fr = frames[f];
        ASSERT_TRUE(one.encode(fr.px.data(), fr.w, fr.h, fr.w, &one)) << "frame " << f;
        PngEncoder& t = turn[f % 3];
        ASSERT_TRUE(t.pack(fr.px.data(), fr.w, fr.h, fr.w, before)) << "frame " << f;
        // Three frames in four take their runs from the frame before, in another encoder (as
        // an encoder thread does within a block), the others from their own encoder's last.
        const PngEncoder* from = f % 4 != 0 ? before : nullptr;
        before = &t;
        ASSERT_TRUE(t.compress(&compressors[f % 2], from)) << "frame " << f;
        ASSERT_EQ(t.size(), one.size()) << "frame " << f;
        EXPECT_EQ(std::memcmp(t.data(), one.data(), one.size()), 0) << "frame " << f << ": other bytes";
        Decoded d;
        ASSERT_TRUE(decode(one.data(), one.size(), d)) << "frame " << f << ": libpng refused it";
        ASSERT_EQ(d.w, fr.w);
        ASSERT_EQ(d.h, fr.h);
        std::vector<std::uint8_t> want(fr.px.size());
        for (std::size_t i = 0; i < want.size(); ++i) want[i] = fr.px[i] & 15;
        EXPECT_TRUE(d.px == want) << "frame " << f << ": other pixels";
        const std::vector<std::uint8_t> z = idat_data(one.data(), one.size());
        const std::size_t row_bytes = 1 + (static_cast<std::size_t>(fr.w) + 1) / 2;
        std::vector<std::uint8_t> rows(row_bytes * fr.h + 1);
        uLongf rows_size = rows.size();
        EXPECT_EQ(uncompress(rows.data(), &rows_size, z.data(), z.size()), Z_OK)
            << "frame " << f << ": zlib refused the stream or its Adler-32";
        EXPECT_EQ(rows_size, row_bytes * fr.h) << "frame " << f;
    }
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
// and SIGTERM; frames must come back in the order they went in. With blocks, an encode also
// checks that the slot before it in its block still holds the frame before, from its start to
// its end, and that the same thread encoded it.
constexpr int PROBE_BLOCK = 4;

struct PoolProbe {
    std::atomic<long> frame_in_slot[8] = {};
    long encoded_frame[8] = {0};
    int worker_of[8] = {0};
    bool blocks = false;
    std::atomic<int> unblocked{0};
    std::atomic<int> lost_before{0};
};

void probe_encode(void* ctx, int slot, int worker) {
    auto& p = *static_cast<PoolProbe*>(ctx);
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    if (sigismember(&now, SIGINT) != 1 || sigismember(&now, SIGTERM) != 1) ++p.unblocked;
    const long frame = p.frame_in_slot[slot];
    const bool follows = p.blocks && slot % PROBE_BLOCK != 0;
    const auto before_kept = [&] {
        return p.frame_in_slot[slot - 1] == frame - 1 && p.worker_of[slot - 1] == worker;
    };
    if (follows && !before_kept()) ++p.lost_before;
    // Later frames take less time, so that they would finish first if nothing kept the order.
    volatile long spin = 0;
    for (long i = 0; i < 200000 / (1 + frame % 5); ++i) spin = spin + i;
    if (follows && !before_kept()) ++p.lost_before;
    p.encoded_frame[slot] = frame;
    p.worker_of[slot] = worker;
}

TEST(EncodePool, FramesComeBackInOrderFromThreadsThatBlockSignals) {
    struct Case {
        int jobs, block;
    };
    for (const Case c : {Case{1, 1}, Case{3, 1}, Case{3, PROBE_BLOCK}}) {
        const int jobs = c.jobs;
        PoolProbe probe;
        probe.blocks = c.block > 1;
        EncodePool pool;
        ASSERT_TRUE(pool.start(jobs, jobs == 1 ? 1 : 8, probe_encode, &probe, c.block));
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
        EXPECT_EQ(probe.lost_before.load(), 0)
            << jobs << " jobs, blocks of " << c.block << ": the slot before was filled again or taken by another";
    }
}

// The files in a directory, by name, and whether any is left.
std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Frames dropped while the encoder threads still hold them: the files those threads wrote, not
// yet on the directory's list, go with the encoders; those on the list go with the directory.
// The encoders a pool runs: as many as asked up to those that still gain, and beyond them only
// as many as keep the pictures in the slots within the bound, whatever --jobs asks.
TEST(EncodePool, EncodersForManyJobsKeepThePicturesBounded) {
    const long long page = static_cast<long long>(SCREEN_W) * SCREEN_H;
    for (int scale = 1; scale <= 4; ++scale) {
        const long long pixels = page * scale * scale;
        for (int per_job : {2, 8}) {
            for (int jobs = 1; jobs <= 64; ++jobs) {
                const int n = pool_jobs(jobs, per_job, pixels);
                SCOPED_TRACE("scale " + std::to_string(scale) + ", " + std::to_string(per_job) + " slots a job, --jobs " +
                             std::to_string(jobs) + ": " + std::to_string(n) + " encoders");
                EXPECT_LE(n, jobs);
                EXPECT_GE(n, std::min(jobs, POOL_GAINFUL_JOBS));
                if (n > POOL_GAINFUL_JOBS) {
                    EXPECT_LE(n * per_job * pixels, POOL_PICTURE_PIXELS);
                }
                // Small pictures are not held back while they fit.
                if (jobs * per_job * pixels <= POOL_PICTURE_PIXELS) {
                    EXPECT_EQ(n, jobs);
                }
            }
        }
    }
}

TEST(PngFrames, AbortRemovesTheFilesOfFramesStillWithTheEncoders) {
    auto page = std::make_unique<Page>();
    for (int y = 0; y < SCREEN_H; ++y) page->px[y][(y * 3) % SCREEN_W] = static_cast<std::uint8_t>(1 + y % 15);
    for (int jobs : {1, 4}) {
        char tmpl[] = "/tmp/patrulater-png-frames-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        const std::string dir = tmpl;
        const std::size_t before = temp_files::live();
        {
            FrameDir frames;
            ASSERT_TRUE(frames.open(dir, 40)) << frames.error();
            PngFrames png;
            ASSERT_TRUE(png.start(frames, jobs)) << png.error();
            for (long f = 1; f <= 30; ++f) ASSERT_TRUE(png.add(&page->px[0][0], SCREEN_W, SCREEN_H, SCREEN_W, f)) << png.error();
            png.abort();
            EXPECT_EQ(temp_files::live(), before + frames.waiting()) << jobs << " jobs: a file not on the list is left";
            EXPECT_EQ(files_in(dir).size(), frames.waiting()) << jobs << " jobs";
            frames.abort();
        }
        EXPECT_EQ(temp_files::live(), before) << jobs << " jobs";
        EXPECT_TRUE(files_in(dir).empty()) << jobs << " jobs: files left behind";
        rmdir(dir.c_str());
    }
}

}  // namespace
