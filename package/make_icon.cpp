// Draws the program's icon from its own frame: the linkage at N = 2 run on the scripted backend,
// the panel off and the zoom lowered so that the mechanism fits a square, that square cut out
// and written as PNG at the sizes a desktop asks for (256 and 128 pixel for pixel, 64 and 32
// reduced by averaging). Build tool: make_icon OUTPUT_DIR writes OUTPUT_DIR/SIZE/patrulater.png.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "app/export/frames.h"
#include "app/key_script.h"
#include "platform/page.h"

namespace {

constexpr int CROP = 128;      // the square of the frame the icon shows, in pixels
constexpr int CROP_X = 291;    // its left column: the crank circle's left to the rocker's right
constexpr int CROP_Y = 111;    // its top row, centred on the pivots' row
constexpr long ICON_FRAME = 800;  // a frame with the linkage well away from its start

struct Rgb {
    unsigned char r, g, b;
};

Page g_frame;

bool keep_frame(void*, const FrameRecord& rec) {
    if (rec.frame < ICON_FRAME) return true;
    std::memcpy(&g_frame, rec.page, sizeof g_frame);
    return false;
}

bool write_rgb_png(const std::string& path, const Rgb* px, int size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(px + static_cast<std::size_t>(y) * size));
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

// The cut-out square at `size`: each frame pixel repeated when larger, averaged when smaller.
void scaled(Rgb* out, int size) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The frame pixels this icon pixel covers: one (enlarged) or a block (reduced).
            const int n = size >= CROP ? 1 : CROP / size;
            const int fx = size >= CROP ? x * CROP / size : x * n;
            const int fy = size >= CROP ? y * CROP / size : y * n;
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const std::uint8_t c = g_frame.px[CROP_Y + fy + j][CROP_X + fx + i];
                    for (int k = 0; k < 3; ++k) sum[k] += PALETTE[c & 15][k];
                }
            }
            const unsigned cells = static_cast<unsigned>(n * n);
            out[static_cast<std::size_t>(y) * size + x] = {static_cast<unsigned char>(sum[0] / cells),
                                                          static_cast<unsigned char>(sum[1] / cells),
                                                          static_cast<unsigned char>(sum[2] / cells)};
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT_DIR\n");
        return 2;
    }
    RunSettings run;
    run.frames = ICON_FRAME;
    std::string error;
    // The panel off, then the zoom down three steps, from 87 to 57 pixels per metre.
    if (!parse_keys("1:t 1:- 2:- 3:-", run.keys, error)) {
        std::fprintf(stderr, "make_icon: %s\n", error.c_str());
        return 1;
    }
    if (run_frames(run, keep_frame, nullptr).frames_run < ICON_FRAME) {
        std::fprintf(stderr, "make_icon: the program did not run %ld frames\n", ICON_FRAME);
        return 1;
    }
    static Rgb px[2 * CROP * 2 * CROP];
    for (const int size : {256, 128, 64, 32}) {
        const std::string dir = std::string(argv[1]) + "/" + std::to_string(size);
        ::mkdir(argv[1], 0777);
        ::mkdir(dir.c_str(), 0777);
        scaled(px, size);
        if (!write_rgb_png(dir + "/patrulater.png", px, size)) {
            std::fprintf(stderr, "make_icon: cannot write %s/patrulater.png\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
