// Set-up, pixel and text helpers and the golden-image comparison of the rendering tests.
#include "render_fixture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/png_write.h"
#include "app/start_state.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "render/ecran.h"
#include "render/panou.h"
#include "render/trail.h"

// The order matters: the screen is open before its aspect is read, and asp is set before
// restart_with(), whose zoom divides by it. Recording starts last, with an empty record, so a test
// sees just its own text.
void RenderTest::SetUp() {
    scripted::install();
    restore_start_state();
    int driver = VGA;
    int mode = VGAHI;
    initgraph(&driver, &mode, "grafica");
    // A failed ASSERT returns from SetUp at once, and GoogleTest then skips the test body but
    // still calls TearDown.
    ASSERT_EQ(graphresult(), 0) << "expected the scripted screen to open";
    settextstyle(2, 0, 4);
    getaspectratio(&aspx, &aspy);
    asp = static_cast<double>(aspx) / static_cast<double>(aspy);
    setactivepage(0);
    setvisualpage(0);
    clear_page();
    restart_with(N_START);
    scripted::record_text(true);
    scripted::clear_text_calls();
}

void RenderTest::TearDown() {
    scripted::record_text(false);
    closegraph();
}

// The result makes a vertical world length of l3 cover 0.4 of half the screen height. With
// getmaxy() at 349 the integer division gives h = 174, so l3 spans 69.6 pixels once screen()
// multiplies by zoom and asp.
double reset_zoom() {
    const int h = getmaxy() / 2;
    return static_cast<double>(h) / l3 / asp * 0.4;
}

// The zoom comes after init_calcule() because reset_zoom() reads l3.
void restart_with(double n) {
    N = n;
    init_calcule();
    clear_range(tetamin, tetamax);
    zoom = reset_zoom();
    TrailI.Reset();
}

void clear_page() {
    setfillstyle(1, 0);
    // bar() includes both corners, so the last column and row are cleared too. The black fill
    // style stays set afterwards.
    bar(0, 0, getmaxx(), getmaxy());
}

int pixel(int x, int y) {
    // Outside the screen the result is -1, which is no palette index, so count_near() can run over
    // an edge without reading past the page.
    if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) return -1;
    return page_data(active_page()).px[y][x];
}

// World y grows upwards and screen y downwards, hence the subtraction; asp scales just the
// vertical. With O at (330, 175), zoom 100 and asp 1, the point (1.2, -1) lands on (450, 275).
Px screen(CPunct p) { return Px{to_pixel(p.x * zoom + O.x), to_pixel(O.y - p.y * zoom * asp)}; }

// The window is a square of 2r + 1 pixels a side: r = 2 looks at 25 pixels, r = 0 at p alone.
int count_near(Px p, int r, int c) {
    int n = 0;
    for (int y = p.y - r; y <= p.y + r; y++) {
        for (int x = p.x - r; x <= p.x + r; x++) {
            if (pixel(x, y) == c) n++;
        }
    }
    return n;
}

std::vector<Row> recorded() {
    std::vector<Row> out;
    for (const scripted::TextCall& c : scripted::text_calls()) {
        out.push_back({c.x, c.y, c.colour, c.text});
    }
    return out;
}

// Together with recorded_labels() this splits the record by x alone, each part keeping the order
// of printing.
std::vector<Row> recorded_rows() {
    std::vector<Row> out;
    for (const Row& r : recorded()) {
        if (r.x == 10) out.push_back(r);
    }
    return out;
}

std::vector<Row> recorded_labels() {
    std::vector<Row> out;
    for (const Row& r : recorded()) {
        if (r.x != 10) out.push_back(r);
    }
    return out;
}

void head_rows() {
    Afiseaza(CREDIT, 15, 1);
    for (int i = 1; i <= 10; i++) Afiseaza("", 14, 0);
    scripted::clear_text_calls();
}

namespace {

bool env_on(const char* name) {
    const char* v = std::getenv(name);
    // Just the exact value "1" switches an option on; unset, empty, "0" or "true" leave it off.
    return v != nullptr && std::strcmp(v, "1") == 0;
}

std::string out_path(const char* name, const char* suffix) {
    return std::string(RENDER_OUT_DIR) + "/" + name + suffix + ".png";
}

// Reads an 8-bit palette PNG of the screen's size into page; false with a reason otherwise.
bool read_png(const std::string& path, Page& page, std::string& why) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        why = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png != nullptr && info != nullptr) {
        // With no error handler given, libpng reports an error by jumping back here with a
        // non-zero value, which leads to the else branch and the shared clean-up below.
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            // The identity transform leaves the stored palette indices as they are, so the
            // comparison works on indices and not on colours.
            png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
            // The shape is checked before copying because the memcpy takes SCREEN_W bytes from
            // each of SCREEN_H rows, which needs one byte per pixel.
            const bool shape = png_get_image_width(png, info) == SCREEN_W &&
                               png_get_image_height(png, info) == SCREEN_H &&
                               png_get_bit_depth(png, info) == 8 &&
                               png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
            if (shape) {
                png_bytepp rows = png_get_rows(png, info);
                // The rows belong to the libpng structures, so they are copied out before those
                // are destroyed.
                for (int y = 0; y < SCREEN_H; y++) std::memcpy(page.px[y], rows[y], SCREEN_W);
                ok = true;
            } else {
                why = path + " is not a 640x350 8-bit palette image";
            }
        } else {
            why = "libpng failed on " + path;
        }
    } else {
        why = "libpng could not start";
    }
    png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr,
                            nullptr);
    std::fclose(file);
    return ok;
}

}  // namespace

::testing::AssertionResult matches_golden(const Page& page, const char* name) {
    const std::string golden = std::string(RENDER_GOLDEN_DIR) + "/" + name + ".png";
    // Recording returns before any comparison, so such a run passes whenever the file can be
    // written.
    if (env_on("PATRULATER_RECORD_GOLDEN")) {
        if (!write_png(page, golden.c_str())) {
            return ::testing::AssertionFailure() << "could not record " << golden;
        }
        std::printf("recorded %s\n", golden.c_str());
        return ::testing::AssertionSuccess();
    }
    auto expected = std::make_unique<Page>();
    std::string why;
    if (!read_png(golden, *expected, why)) {
        return ::testing::AssertionFailure()
               << why << " (record it with PATRULATER_RECORD_GOLDEN=1)";
    }
    auto diff = std::make_unique<Page>();
    long wrong = 0;
    Px first{-1, -1};
    int first_expected = 0;
    int first_actual = 0;
    for (int y = 0; y < SCREEN_H; y++) {
        for (int x = 0; x < SCREEN_W; x++) {
            const int e = expected->px[y][x];
            const int a = page.px[y][x];
            if (e == a) {
                // Matching pixels keep a faint outline of the picture: index 0 stays 0, and any
                // other, such as 14, becomes 8.
                diff->px[y][x] = a == 0 ? 0 : 8;
                continue;
            }
            diff->px[y][x] = 12;
            // Tested before the increment, so it holds once, for the topmost differing row and its
            // leftmost differing pixel.
            if (wrong == 0) {
                first = {x, y};
                first_expected = e;
                first_actual = a;
            }
            wrong++;
        }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    const std::string actual_path = out_path(name, "_actual");
    const std::string diff_path = out_path(name, "_diff");
    write_png(page, actual_path.c_str());
    write_png(*diff, diff_path.c_str());
    return ::testing::AssertionFailure()
           << name << ": " << wrong << " pixels differ from " << golden << "; first at ("
           << first.x << ", " << first.y << "): expected " << first_expected << ", got "
           << first_actual << "; actual page " << actual_path << ", diff " << diff_path;
}

void maybe_write_png(const Page& page, const char* name) {
    if (!env_on("PATRULATER_WRITE_PNG")) return;
    const std::string path = out_path(name, "");
    if (write_png(page, path.c_str())) {
        std::printf("wrote %s\n", path.c_str());
    } else {
        // ADD_FAILURE marks the test as failed but lets it carry on.
        ADD_FAILURE() << "could not write " << path;
    }
}
