// The web backend's C++ half: the text screen, the key ring, the presented page and its
// conversion to the canvas's RGBA pixels, and the waits that yield to the browser.
#include "platform/backend_web.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/key_ring.h"
#include "platform/present.h"
#include "platform/text_screen.h"
#include "platform/web_keys.h"

// The JavaScript half (backend_web.js).
extern "C" {
int web_screen_open();
void web_screen_close();
void web_screen_draw(const void* rgba, int x, int y, int w, int h);
void web_console_show(const char* text, int cursor_x, int cursor_y);
void web_wait_key();       // yields until a key arrives
void web_wake_key();       // ends a web_wait_key
void web_wait_start(int status);  // yields until the page asks to start again
}

namespace {

constexpr int KEY_RING = 64;  // key bytes waiting to be read; further ones are dropped
// The console as UTF-8: 25 rows of at most 80 characters of at most 3 bytes, and line ends.
constexpr int CONSOLE_TEXT = TextScreen::H * (TextScreen::W * 3 + 1) + 1;

struct Web {
    TextScreen screen;
    bool console_changed = true;  // the page's console is behind the text screen
    KeyRing<KEY_RING> keys;
    bool ended = false;  // between the end of a run and the next start: keys are the browser's
    bool open = false;   // the canvas shows the picture
    Page shown;          // the page last presented
    bool converted = false;  // rgba holds shown (else the next present converts it whole)
    std::uint32_t rgba[SCREEN_H][SCREEN_W];  // shown as the canvas's pixels, red first in memory
    // The part of rgba that the canvas does not show yet (none when x1 < x0).
    int x0 = SCREEN_W, x1 = -1, y0 = SCREEN_H, y1 = -1;
    // For the page's test hook: presents so far, the last pause of a frame, a key being awaited.
    long presents = 0;
    unsigned frame_delay = 0;
    bool waiting_in_graphics = false;
    char console_text[CONSOLE_TEXT];
};

Web web;

// A palette index as the canvas's pixel: red, green, blue, alpha in memory order.
std::uint32_t rgba_of(int index) {
    const std::uint8_t* c = PALETTE[index & 15];
    const std::uint8_t bytes[4] = {c[0], c[1], c[2], 0xFF};
    std::uint32_t v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

// Columns first .. last of row y of rgba are new to the canvas.
void mark_dirty(int y, int first, int last) {
    if (first < web.x0) web.x0 = first;
    if (last > web.x1) web.x1 = last;
    if (y < web.y0) web.y0 = y;
    if (y > web.y1) web.y1 = y;
}

// Brings shown and rgba up to a presented page: from one frame to the next most of the picture
// stays, so only the changed part of each row (found by the presenter's vector compare) is
// converted and kept for the canvas.
void take_page(const Page& page) {
    std::uint32_t table[16];
    for (int i = 0; i < 16; ++i) table[i] = rgba_of(i);
    for (int y = 0; y < SCREEN_H; ++y) {
        int first = 0;
        int last = SCREEN_W - 1;
        if (web.converted && !changed_span(web.shown.px[y], page.px[y], first, last)) continue;
        const std::uint8_t* in = page.px[y];
        std::uint32_t* out = web.rgba[y];
        for (int x = first; x <= last; ++x) out[x] = table[in[x] & 15];
        std::memcpy(&web.shown.px[y][first], &in[first], static_cast<std::size_t>(last - first + 1));
        mark_dirty(y, first, last);
    }
    web.converted = true;
}

// Hands the rectangle around the parts of rgba that changed since the canvas was last drawn to
// the canvas, which converts only what it is given. (A rectangle per run of changed rows saves
// the canvas less than a tenth of a percent of a core, and the compositor draws the rectangle
// around them all the same.)
void draw_canvas() {
    if (!web.open || web.x1 < web.x0) return;
    web_screen_draw(web.rgba, web.x0, web.y0, web.x1 - web.x0 + 1, web.y1 - web.y0 + 1);
    web.x0 = SCREEN_W;
    web.x1 = -1;
    web.y0 = SCREEN_H;
    web.y1 = -1;
}

// Appends one console byte as UTF-8: bytes 128..255 are the characters U+0080..U+00FF that the
// keyboard typed; control bytes show as their control pictures (U+2400..U+241F, U+2421).
int put_utf8(unsigned char b, char* out) {
    unsigned cp = b;
    if (b < 32) cp = 0x2400 + b;
    if (b == 127) cp = 0x2421;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

// Hands the text screen to the page when it changed: every row without its trailing blanks.
void show_console() {
    if (!web.console_changed) return;
    web.console_changed = false;
    int n = 0;
    for (int r = 0; r < TextScreen::H; ++r) {
        int w = TextScreen::W;
        while (w > 0 && web.screen.cells[r][w - 1] == ' ') --w;
        for (int c = 0; c < w; ++c)
            n += put_utf8(static_cast<unsigned char>(web.screen.cells[r][c]), web.console_text + n);
        if (r + 1 < TextScreen::H) web.console_text[n++] = '\n';
    }
    web.console_text[n] = '\0';
    web_console_show(web.console_text, web.screen.cx, web.screen.cy);
}

// Before the program yields to the browser, the page catches up with it.
void catch_up() {
    show_console();
    draw_canvas();
}

bool op_open(char* err, int errlen) {
    if (!web_screen_open()) {
        std::snprintf(err, static_cast<std::size_t>(errlen), "the page has no canvas");
        return false;
    }
    web.open = true;
    // The canvas may show anything: it is drawn whole, from the page presented while it was
    // closed, else from the next present.
    if (web.x0 <= web.x1) {
        mark_dirty(0, 0, SCREEN_W - 1);
        mark_dirty(SCREEN_H - 1, 0, SCREEN_W - 1);
    } else {
        web.converted = false;
    }
    // Keys typed after the dialogue's Enter, while its echo is on view, stay for the picture,
    // as the terminal keeps them for the native program.
    return true;
}

void op_close() {
    if (!web.open) return;
    web.open = false;
    web.keys.clear();
    web_screen_close();
}

void op_present(const Page& page) {
    take_page(page);
    ++web.presents;
}

bool op_key_waiting(bool /*graphics: the page has one keyboard*/) {
    return web.keys.count > 0;
}

int op_read_key(bool graphics) {
    catch_up();
    web.waiting_in_graphics = graphics;
    while (web.keys.count == 0) web_wait_key();
    web.waiting_in_graphics = false;
    return web.keys.pop();
}

void op_con_write(const char* text, int len) {
    web.screen.write(text, len);
    web.console_changed = true;
}

void op_con_clear() {
    web.screen.clear();
    web.console_changed = true;
}

void op_con_goto(int x, int y) {
    web.screen.go_to(x, y);
    web.console_changed = true;
}

int op_con_row() {
    return web.screen.cy;
}

void op_con_delete_line() {
    web.screen.delete_line();
    web.console_changed = true;
}

void op_sleep_ms(unsigned ms) {
    catch_up();
    if (web.open) web.frame_delay = ms;
    emscripten_sleep(ms);
}

long long op_now_seconds() {
    return static_cast<long long>(std::time(nullptr));
}

void op_shutdown() {
    op_close();
    catch_up();
    // What was typed and not read is not carried into the next start.
    web.keys.clear();
    web.ended = true;
}

void op_restart() {
    web.screen.clear();
    web.console_changed = true;
    web.keys.clear();
    web.ended = false;
    web.presents = 0;
    web.frame_delay = 0;
}

const Backend WEB_BACKEND = {
    .name = "web",
    .open = op_open,
    .close = op_close,
    .present = op_present,
    .key_waiting = op_key_waiting,
    .read_key = op_read_key,
    .con_write = op_con_write,
    .con_clear = op_con_clear,
    .con_goto = op_con_goto,
    .con_row = op_con_row,
    .con_delete_line = op_con_delete_line,
    .sleep_ms = op_sleep_ms,
    .now_seconds = op_now_seconds,
    .shutdown = op_shutdown,
    .restart = op_restart,
};

}  // namespace

const Backend* web_backend() {
    return &WEB_BACKEND;
}

void web_wait_for_start_again(int status) {
    catch_up();
    web_wait_start(status);
}

void web_show_page(const Page& page) {
    if (!web.open && !op_open(nullptr, 0)) return;
    op_present(page);
    draw_canvas();
}

// Where the page writes a keydown's key (UTF-8, terminated) before it calls web_key_down. The
// page calls straight into the program while it sleeps; a call through ccall would find the
// program's suspended state and come back as a promise.
extern "C" EMSCRIPTEN_KEEPALIVE char* web_key_buffer() {
    static char key[64];
    return key;
}

// Called by the page for every keydown whose key is in web_key_buffer: whether the key was the
// program's (the page then prevents the browser's default for it).
extern "C" EMSCRIPTEN_KEEPALIVE int web_key_down(int modifiers) {
    const char* key = web_key_buffer();
    if (web.ended) return 0;
    unsigned char bytes[WEB_KEY_MAX_BYTES];
    const int n = web_key_bytes(key, modifiers, bytes);
    if (n == 0) return 0;
    web.keys.push(bytes, n);
    web_wake_key();
    return 1;
}

// The page's test hook.
extern "C" EMSCRIPTEN_KEEPALIVE long web_test_presents() {
    return web.presents;
}
extern "C" EMSCRIPTEN_KEEPALIVE unsigned web_test_frame_delay() {
    return web.frame_delay;
}
extern "C" EMSCRIPTEN_KEEPALIVE int web_test_waiting_in_graphics() {
    return web.waiting_in_graphics ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE const Page* web_test_shown_page() {
    return &web.shown;
}
