// The graphics state (two pages, active and visual page, colours, line style, result code) and
// the graphics operations on it; pixels are set by raster and font, pages shown by the backend.
#include "platform/graphics.h"

#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/font.h"
#include "platform/huge_block.h"
#include "platform/raster.h"

namespace {

// Result codes of initgraph.
constexpr int GR_OK = 0;
constexpr int GR_NOT_OPENED = -2;
constexpr int GR_INVALID_MODE = -10;

constexpr int SQUARE_ASPECT = 10000;

// Both pages in a block of their own that the kernel may back with one huge page: a frame
// clears, draws and compares a whole page after its sleep.
struct alignas(HUGE_BLOCK) PageBlock {
    Page page[2];
};
PageBlock block;
Page (&pages)[2] = block.page;
int active = 0;
int visual = 0;
bool is_open = false;
std::uint8_t colour = WHITE;
std::uint8_t fill_colour = WHITE;
raster::Stroke stroke = raster::Stroke::solid;
bool thick = false;
int result = GR_OK;
int aspect_x = SQUARE_ASPECT;
int aspect_y = SQUARE_ASPECT;
// The backend's reason for the last failed open, and the message built from it.
char open_error[160] = "";
char message[224] = "";
TextHook text_hook = nullptr;
void* text_hook_ctx = nullptr;

// Whether the page on view was drawn on since it was last presented.
bool visual_drawn = false;
// Counts of the drawing operations on each page (and of their clearings), for page_version.
unsigned long versions[2] = {0, 0};

// The page that drawing goes to. Drawing on the page that is on view shows the next time the
// program waits for a key, as it would on a screen that is read directly.
Page& drawing_page() {
    if (active == visual) visual_drawn = true;
    ++versions[active];
    return pages[active];
}

// Asks for the pages' huge page before they are first written.
void advise_huge_pages() {
    static bool asked = false;
    if (asked) return;
    asked = true;
    advise_huge_block(&block, sizeof block);
}

// What a successful initgraph gives: both pages black, page 0 active and visual, colours white,
// the line solid and thin, square pixels, no error.
void fresh_state() {
    advise_huge_pages();
    std::memset(pages, 0, sizeof pages);
    ++versions[0];
    ++versions[1];
    active = 0;
    visual = 0;
    colour = WHITE;
    fill_colour = WHITE;
    stroke = raster::Stroke::solid;
    thick = false;
    aspect_x = SQUARE_ASPECT;
    aspect_y = SQUARE_ASPECT;
    result = GR_OK;
}

std::uint8_t to_colour(int c) {
    return static_cast<std::uint8_t>(c & 15);
}

}  // namespace

void initgraph(int* driver, int* mode, const char* /*path: drivers and font are built in*/) {
    if (driver == nullptr || mode == nullptr || *driver != VGA || *mode != VGAHI) {
        result = GR_INVALID_MODE;
        return;
    }
    if (!is_open) {
        open_error[0] = '\0';
        if (!backend().open(open_error, static_cast<int>(sizeof open_error))) {
            open_error[sizeof open_error - 1] = '\0';
            result = GR_NOT_OPENED;
            return;
        }
    }
    is_open = true;
    fresh_state();
}

void restore_graphics_state() {
    closegraph();
    fresh_state();
    open_error[0] = '\0';
    message[0] = '\0';
    visual_drawn = false;
}

int graphresult() {
    const int code = result;
    result = GR_OK;
    return code;
}

const char* grapherrormsg(int code) {
    switch (code) {
    case GR_OK:
        return "no error";
    case GR_NOT_OPENED:
        std::snprintf(message, sizeof message, "cannot open the graphics window: %s",
                      open_error[0] != '\0' ? open_error : "unknown reason");
        return message;
    case GR_INVALID_MODE:
        return "invalid graphics mode: only driver 9 (VGA), mode 1 (640x350) exists";
    default:
        std::snprintf(message, sizeof message, "unknown graphics error %d", code);
        return message;
    }
}

void closegraph() {
    if (!is_open) return;
    is_open = false;
    backend().close();
}

void settextstyle(int /*font*/, int /*direction*/, int /*charsize*/) {
    // One built-in horizontal font serves every style.
}

void getaspectratio(int* xasp, int* yasp) {
    if (xasp != nullptr) *xasp = aspect_x;
    if (yasp != nullptr) *yasp = aspect_y;
}

void set_aspect_ratio(int xasp, int yasp) {
    if (xasp <= 0 || yasp <= 0) return;
    aspect_x = xasp;
    aspect_y = yasp;
}

int getmaxx() {
    return SCREEN_W - 1;
}

int getmaxy() {
    return SCREEN_H - 1;
}

void setactivepage(int page) {
    active = page & 1;
}

void setvisualpage(int page) {
    visual = page & 1;
    visual_drawn = false;
    if (is_open) backend().present(pages[visual]);
}

void show_visual_changes() {
    if (is_open && visual_drawn) {
        visual_drawn = false;
        backend().present(pages[visual]);
    }
}

void setfillstyle(int pattern, int c) {
    // Pattern 0 is the empty fill, in the background colour; every other pattern fills solid.
    fill_colour = pattern == EMPTY_FILL ? BLACK : to_colour(c);
}

void bar(int left, int top, int right, int bottom) {
    raster::bar(drawing_page(), left, top, right, bottom, fill_colour);
}

void setcolor(int c) {
    colour = to_colour(c);
}

int getcolor() {
    return colour;
}

void setlinestyle(int style, unsigned /*pattern*/, int thickness) {
    stroke = style == DOTTED_LINE ? raster::Stroke::dotted : raster::Stroke::solid;
    thick = thickness == THICK_WIDTH;
}

void line(int x1, int y1, int x2, int y2) {
    raster::line(drawing_page(), x1, y1, x2, y2, colour, stroke, thick);
}

void lines(const int (*ends)[4], int n) {
    raster::lines(drawing_page(), ends, n, colour, stroke, thick);
}

void rectangle(int left, int top, int right, int bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

void circle(int x, int y, int r) {
    // r * aspx fits 64 bits for any int r and aspect factor.
    const long long rx = r < 0 ? 0 : r;
    const long long ry = rx * aspect_x / aspect_y;
    raster::ellipse(drawing_page(), x, y, rx, ry, colour);
}

void putpixel(int x, int y, int c) {
    raster::put(drawing_page(), x, y, to_colour(c));
}

void outtextxy(int x, int y, const char* text) {
    if (text == nullptr) return;
    if (text_hook != nullptr) text_hook(text_hook_ctx, x, y, colour, text);
    font::draw_text(drawing_page(), x, y, text, colour);
}

bool graphics_open() {
    return is_open;
}

unsigned long page_version(const Page& page) {
    return &page == &pages[1] ? versions[1] : &page == &pages[0] ? versions[0] : 0;
}

const Page& page_data(int page) {
    return pages[page & 1];
}

int active_page() {
    return active;
}

int visual_page() {
    return visual;
}

void set_text_hook(TextHook hook, void* ctx) {
    text_hook = hook;
    text_hook_ctx = ctx;
}

int textwidth(const char* text) {
    return font::text_width(text);
}
