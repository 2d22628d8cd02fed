// The SDL2 window: creation, the picture of the visual page drawn straight into the window's
// surface (or, where the video driver has none, through a streaming texture), redraws and the
// event pump.
#include "platform/window_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/huge_block.h"
#include "platform/key_codes.h"
#include "platform/key_ring.h"
#include "platform/present.h"
#include "platform/window_keys.h"

// Whether the program runs under the leak checker (AddressSanitizer's).
#if defined(__SANITIZE_ADDRESS__)
#define PATRULATER_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PATRULATER_LEAK_CHECKED 1
#endif
#endif
#ifndef PATRULATER_LEAK_CHECKED
#define PATRULATER_LEAK_CHECKED 0
#endif

#if PATRULATER_LEAK_CHECKED
// libdbus, which SDL starts with its video, never frees one block of its own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
// ... and the checker need not list it at every exit.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace {

long long monotonic_ns();

constexpr int KEY_RING = 64;        // key bytes waiting to be read; further ones are dropped
constexpr int EVENTS_PER_PUMP = 256;  // a flood of events cannot hold a pump for long
// Sleep between two looks for an event while a key is awaited (pause, guard): 25 ms, about a
// frame of the default pace; every wake-up costs about as much as a small frame.
constexpr long long POLL_NAP_NS = 25000000;
// Longest sleep of a frame delay before the window's events are looked at: the next frame
// looks at them anyway, so only a delay longer than this is cut into slices.
constexpr long long DELAY_SLICE_NS = 100000000;

SDL_Window* g_window = nullptr;
// Without a renderer the picture is drawn into the window's surface: the video driver's own
// framebuffer (shared memory under X11), where SDL's renderers would draw through OpenGL --
// on the processor where no graphics driver helps -- or scale and blend in software.
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
// What the window keeps of the page it shows, in a block that the kernel may back with one huge
// page: every present compares the new page with the packed one after the frame's sleep.
struct alignas(HUGE_BLOCK) ShownBlock {
    PackedPage packed;
    Page unpacked;
    std::uint32_t pixels[SCREEN_W * SCREEN_H];
};
ShownBlock g_block;
PackedPage& g_shown = g_block.packed;  // the page last shown, packed, kept for the next present and for redraws
Page& g_unpacked = g_block.unpacked;  // the same as a page, made when the window is drawn whole
const Page* g_shown_from = nullptr;  // the page it was taken from, and that page's version then
unsigned long g_shown_version = 0;
// The page last shown as pixels, for the paths that draw through SDL (a texture, a scaled
// blit); the window surface at a whole factor is drawn from g_unpacked directly.
std::uint32_t (&g_pixels)[SCREEN_W * SCREEN_H] = g_block.pixels;
SDL_Surface* g_source = nullptr;  // g_pixels as a surface, for SDL's scaled blit
bool g_have_shown = false;

KeyRing<KEY_RING> g_ring;  // key bytes not read yet

void upload() {
    if (g_texture != nullptr) {
        SDL_UpdateTexture(g_texture, nullptr, g_pixels, SCREEN_W * static_cast<int>(sizeof(std::uint32_t)));
    }
}

bool make_texture() {
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  SCREEN_W, SCREEN_H);
    if (g_texture == nullptr) return false;
    SDL_SetTextureBlendMode(g_texture, SDL_BLENDMODE_NONE);  // the picture is opaque: a copy, no blend
    upload();
    return true;
}

// Pixels of the window surface in the same layout as ours (32-bit, blue in the lowest byte).
bool same_layout(const SDL_Surface* surf) {
    return surf->format->format == SDL_PIXELFORMAT_RGB888 || surf->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// Whether rows can be drawn straight into this surface: a whole factor and our pixel layout.
bool direct(const SDL_Surface* surf, const ViewRect& v) {
    const int k = v.w / SCREEN_W;
    return k >= 1 && v.w == k * SCREEN_W && v.h == k * SCREEN_H && same_layout(surf);
}

// Draws rows first .. last - 1 of the page on view into a surface that direct() accepts,
// converted and widened in one pass.
void draw_rows(SDL_Surface* surf, const ViewRect& v, int first, int last) {
    const int k = v.w / SCREEN_W;
    auto* base = static_cast<std::uint8_t*>(surf->pixels) + static_cast<std::ptrdiff_t>(v.y) * surf->pitch +
                 static_cast<std::ptrdiff_t>(v.x) * 4;
    page_rows_to_argb_scaled(g_unpacked, first, last, k, base, surf->pitch);
}

// The surface and size of the last whole redraw: a surface made anew (after a resize) holds
// nothing of the picture until it is drawn whole.
SDL_Surface* g_drawn_surface = nullptr;
int g_drawn_w = 0;
int g_drawn_h = 0;

// Draws the kept pixels into the window surface, letterboxed at the largest whole factor that
// fits; a smaller or differently laid out surface gets SDL's scaled blit instead.
void redraw_surface() {
    SDL_Surface* surf = SDL_GetWindowSurface(g_window);  // made anew after a resize
    if (surf == nullptr) return;
    unpack_page(g_shown, g_unpacked);
    const ViewRect v = fit_view(surf->w, surf->h);
    const Uint32 black = SDL_MapRGB(surf->format, 0, 0, 0);
    // The borders around the picture.
    const SDL_Rect borders[4] = {{0, 0, surf->w, v.y},
                                 {0, v.y + v.h, surf->w, surf->h - v.y - v.h},
                                 {0, v.y, v.x, v.h},
                                 {v.x + v.w, v.y, surf->w - v.x - v.w, v.h}};
    for (const SDL_Rect& b : borders)
        if (b.w > 0 && b.h > 0) SDL_FillRect(surf, &b, black);
    if (direct(surf, v)) {
        if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0) return;
        draw_rows(surf, v, 0, SCREEN_H);
        if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
    } else if (g_source != nullptr) {
        page_to_argb(g_unpacked, g_pixels);
        SDL_Rect to{v.x, v.y, v.w, v.h};
        SDL_BlitScaled(g_source, nullptr, surf, &to);
    }
    SDL_UpdateWindowSurface(g_window);
    g_drawn_surface = surf;
    g_drawn_w = surf->w;
    g_drawn_h = surf->h;
}

// Draws only the changed spans of the page's rows and sends only the rectangles around them to
// the display; anything else than the surface of the last whole redraw is drawn whole.
void redraw_changes(const Page& page, const RowSpan* spans) {
    SDL_Surface* surf = SDL_GetWindowSurface(g_window);
    if (surf == nullptr) return;
    const ViewRect v = fit_view(surf->w, surf->h);
    if (surf != g_drawn_surface || surf->w != g_drawn_w || surf->h != g_drawn_h || !direct(surf, v)) {
        redraw_surface();
        return;
    }
    const int k = v.w / SCREEN_W;
    if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0) return;
    auto* base = static_cast<std::uint8_t*>(surf->pixels) + static_cast<std::ptrdiff_t>(v.y) * surf->pitch +
                 static_cast<std::ptrdiff_t>(v.x) * 4;
    draw_changed_spans(page, spans, k, base, surf->pitch);
    if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
    ViewRect changed[MAX_CHANGED_RECTS];
    SDL_Rect rects[MAX_CHANGED_RECTS];
    const int n = changed_rects(spans, changed);
    for (int i = 0; i < n; ++i)
        rects[i] = SDL_Rect{v.x + changed[i].x * k, v.y + changed[i].y * k, changed[i].w * k, changed[i].h * k};
    if (n > 0) SDL_UpdateWindowSurfaceRects(g_window, rects, n);
}

void redraw() {
    if (g_window == nullptr) return;
    if (g_renderer == nullptr) {
        redraw_surface();
        return;
    }
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(g_renderer, &w, &h) != 0) return;
    const ViewRect v = fit_view(w, h);
    const SDL_Rect dst{v.x, v.y, v.w, v.h};
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    if (g_texture != nullptr) SDL_RenderCopy(g_renderer, g_texture, nullptr, &dst);
    SDL_RenderPresent(g_renderer);
}

// Full screen at the desktop's own resolution, the picture letterboxed at the largest whole
// factor, or back to the window.
void toggle_full_screen() {
    const Uint32 full = SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(g_window, full == SDL_WINDOW_FULLSCREEN_DESKTOP ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw();
}

void handle_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            end_program(0);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: end_program(0);
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED: redraw(); break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            upload();
            redraw();
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Textures are gone with the device: make the picture's again from the kept pixels.
            if (g_renderer == nullptr) break;
            if (g_texture != nullptr) SDL_DestroyTexture(g_texture);
            make_texture();
            redraw();
            break;
        default: {
            // F11 is the window's own: full screen on or off, never a key of the program.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
                if (e.key.repeat == 0) toggle_full_screen();
                break;
            }
            unsigned char bytes[WINDOW_KEY_MAX_BYTES];
            g_ring.push(bytes, window_key_bytes(e, bytes));
            break;
        }
    }
}

// Under X11 the display's events come in on one connection: those read already wait in Xlib's
// queue (a reply the presenter waited for brings them in), the others on the connection. When
// neither holds any, SDL's pump would find nothing, at the cost of several reads of the
// connection: it is left out. SDL also does things of its own in its pump (the screen saver's
// nudge, input methods that answer on a connection of their own after a key), so it still pumps
// at least every PUMP_AT_LEAST_NS, and at every look for PUMP_AFTER_EVENTS_NS after one that
// found an event. Elsewhere (Wayland, a texture's driver) every look pumps. The queue and the
// connection are read with Xlib's own macros on the display SDL opened.
#if defined(SDL_VIDEO_DRIVER_X11)
Display* g_display = nullptr;
#endif
int g_display_fd = -1;
constexpr long long PUMP_AT_LEAST_NS = 1000000000;
constexpr long long PUMP_AFTER_EVENTS_NS = 1000000000;
long long g_next_pump_ns = 0;  // a look at or after this time pumps whatever the display holds
// Set when a frame delay, waiting on the display's connection too, ran out with nothing come in
// on it: the look that follows at once need not ask the connection again.
bool g_quiet_after_wait = false;

void watch_display() {
#if defined(SDL_VIDEO_DRIVER_X11)
    g_display = nullptr;
    g_display_fd = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(g_window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr) {
        g_display = info.info.x11.display;
        g_display_fd = ConnectionNumber(g_display);
    }
#endif
    g_next_pump_ns = 0;
}

// Whether the display has nothing for SDL's pump: no event in Xlib's queue and nothing to read
// on its connection (a connection that failed or closed has something: the pump finds out).
bool display_quiet() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const bool waited_quiet = g_quiet_after_wait;
    g_quiet_after_wait = false;
    if (g_display == nullptr || QLength(g_display) > 0) return false;
    if (waited_quiet) return true;
    pollfd p{g_display_fd, POLLIN, 0};
    return poll(&p, 1, 0) == 0;
#else
    return false;
#endif
}

// One read of the display's events, when it may have any, then the queue emptied without
// reading again (a poll per event would read the display once more for each).
void pump() {
    const long long now = monotonic_ns();
    if (now >= g_next_pump_ns || !display_quiet()) {
        SDL_PumpEvents();
        g_next_pump_ns = now + (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ? PUMP_AFTER_EVENTS_NS : PUMP_AT_LEAST_NS);
    }
    SDL_Event e;
    for (int i = 0; i < EVENTS_PER_PUMP && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
         ++i)
        handle_event(e);
}

// The whole factor for the window's first size: the largest at which the picture fits the
// usable area of the display (the desktop less its panels and docks), at least 1.
int start_scale() {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1;
        area.w = mode.w;
        area.h = mode.h;
    }
    const int k = std::min(area.w / SCREEN_W, area.h / SCREEN_H);
    return k < 1 ? 1 : k;
}

bool fail(char* err, int errlen) {
    std::snprintf(err, static_cast<size_t>(errlen), "%s", SDL_GetError());
    window_close();
    return false;
}

// Drivers that SDL can start without any screen; it would fall back on one of them when no
// display is there, and the program would run in a window nobody can see or type into.
bool shows_nothing(const char* driver) {
    return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
           SDL_strcmp(driver, "evdev") == 0;
}

// Starts SDL's video on a driver that shows windows on a screen, unless SDL_VIDEODRIVER names
// one. On failure err holds each driver's reason.
bool start_video(char* err, int errlen) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // SDL_VIDEODRIVER from the environment too
    if (asked != nullptr && asked[0] != 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        std::snprintf(err, static_cast<size_t>(errlen), "%s", SDL_GetError());
        return false;
    }
    int used = std::snprintf(err, static_cast<size_t>(errlen), "no display");
    const char* sep = ": ";
    const int count = SDL_GetNumVideoDrivers();
    for (int i = 0; i < count; ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || shows_nothing(driver)) continue;
        // Wayland finds its server through XDG_RUNTIME_DIR (or an absolute WAYLAND_DISPLAY);
        // without either it cannot connect, and its library would say so on standard error.
        if (SDL_strcmp(driver, "wayland") == 0 && SDL_getenv("XDG_RUNTIME_DIR") == nullptr) {
            const char* wd = SDL_getenv("WAYLAND_DISPLAY");
            if (wd == nullptr || wd[0] != '/') continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (started) return true;
        if (used >= 0 && used < errlen) {
            used += std::snprintf(err + used, static_cast<size_t>(errlen - used), "%s%s", sep, SDL_GetError());
            sep = "; ";
        }
    }
    return false;
}

long long monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

bool window_open(char* err, int errlen) {
    if (g_window != nullptr) return true;
    char spare[2];
    if (err == nullptr || errlen <= 0) {  // the reason goes nowhere, but the code stays simple
        err = spare;
        errlen = static_cast<int>(sizeof spare);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the terminal code owns the signals
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: crisp pixels
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the program's own delay sets the pace
    // The window surface is the video driver's own framebuffer where it has one, not a texture
    // of a renderer put behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!start_video(err, errlen)) {
        window_close();
        return false;
    }
    const int scale = start_scale();
    g_window = SDL_CreateWindow("patrulater", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                SCREEN_W * scale, SCREEN_H * scale,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (g_window == nullptr) return fail(err, errlen);
    advise_huge_block(&g_block, sizeof g_block);
    std::memset(&g_shown, 0, sizeof g_shown);
    for (auto& p : g_pixels) p = palette_argb(0);
    if (SDL_GetWindowSurface(g_window) != nullptr) {
        g_source = SDL_CreateRGBSurfaceWithFormatFrom(g_pixels, SCREEN_W, SCREEN_H, 32,
                                                      SCREEN_W * static_cast<int>(sizeof(std::uint32_t)),
                                                      SDL_PIXELFORMAT_ARGB8888);
        if (g_source == nullptr) return fail(err, errlen);
        SDL_SetSurfaceBlendMode(g_source, SDL_BLENDMODE_NONE);
    } else {
        g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
        if (g_renderer == nullptr) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
        if (g_renderer == nullptr) return fail(err, errlen);
        if (!make_texture()) return fail(err, errlen);
    }
    // Only keys, text and the window's own events matter here.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
    SDL_StartTextInput();
    g_ring.clear();
    watch_display();
    redraw();
    return true;
}

void window_close() {
    if (g_source != nullptr) SDL_FreeSurface(g_source);
    g_source = nullptr;
    if (g_texture != nullptr) SDL_DestroyTexture(g_texture);
    if (g_renderer != nullptr) SDL_DestroyRenderer(g_renderer);
    if (g_window != nullptr) SDL_DestroyWindow(g_window);
    const bool was_started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    g_texture = nullptr;
    g_renderer = nullptr;
    g_window = nullptr;
    g_drawn_surface = nullptr;
    g_have_shown = false;
    g_shown_from = nullptr;
    g_ring.clear();
#if defined(SDL_VIDEO_DRIVER_X11)
    g_display = nullptr;
#endif
    g_display_fd = -1;
    // Under the leak checker SDL stays loaded to the end of the process: the libraries that it
    // would unload as it quits (GL and others) keep blocks that, once their code is gone, the
    // checker could only report as leaks of unknown origin. Nothing of ours is kept either way.
    if (was_started && !PATRULATER_LEAK_CHECKED) SDL_Quit();
}

bool window_is_open() { return g_window != nullptr; }

void window_present(const Page& page) {
    if (g_window == nullptr) return;
    // Every frame shows the page already on view once more before it draws the next one: not
    // drawn on since, it is skipped without a look at its pixels. From one frame to the next most
    // rows stay as they were, and a row that changed mostly did so in a narrow span (the moving
    // linkage, a few digits of the panel): only those spans are copied and, in the window
    // surface, drawn and sent to the display; a texture takes the changed rows whole.
    const unsigned long version = page_version(page);
    if (g_have_shown && &page == g_shown_from && version == g_shown_version && version != 0) return;
    g_shown_from = &page;
    g_shown_version = version;
    RowSpan spans[SCREEN_H];
    const bool whole = !g_have_shown;
    if (update_shown(g_shown, page, whole, spans) == 0) return;
    g_have_shown = true;
    if (g_renderer != nullptr) {
        // A texture is sent whole: its pixels are kept row by row.
        for (int y = 0; y < SCREEN_H; ++y)
            if (spans[y].first <= spans[y].last) page_rows_to_argb(page, y, 1, g_pixels);
    }
    if (g_renderer != nullptr || whole) {
        upload();
        redraw();
    } else {
        redraw_changes(page, spans);
    }
}

int window_event_fd() { return g_window != nullptr ? g_display_fd : -1; }

bool window_key_waiting() {
    if (g_window == nullptr) return false;
    pump();
    return g_ring.count > 0;
}

void nap_ns(long long ns) {
    timespec ts{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// The waits sleep and look at the window's events between sleeps. SDL's own timed wait is not
// used: it arms a wake-up message to the window on a second display connection, and a window
// closed during such a wait could make that message fail with BadWindow, which Xlib's default
// handler turns into an exit with status 1 instead of the clean end of a close.
int window_read_key() {
    for (;;) {
        if (g_window != nullptr) pump();
        if (g_ring.count > 0) return g_ring.pop();
        if (g_window == nullptr) return 13;  // nothing left to wait on
        nap_ns(POLL_NAP_NS);
    }
}

namespace {

// Sleeps ns, or less when something comes in on the display's connection first: returns
// whether it did (a failed wait counts as such: the pump finds out what it was).
bool nap_watching(long long ns) {
    pollfd p{g_display_fd, POLLIN, 0};
    const timespec ts{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    const int r = ppoll(&p, 1, &ts, nullptr);
    return r > 0 || (r < 0 && errno != EINTR);
}

}  // namespace

void window_wait_ms(unsigned ms) {
    // Every wake-up costs about as much as a small frame (the scheduler, cold caches), so a frame
    // delay is one sleep: the events that come meanwhile wait for the next frame's look, which
    // follows at once. Only longer delays look in between, to keep the window answering. The
    // sleep waits on the display's connection too: when it runs out with nothing come in, the
    // next look knows that without asking the connection once more (every system call costs
    // several microseconds here); when something comes, the rest of the delay is slept through.
    const long long end = monotonic_ns() + static_cast<long long>(ms) * 1000000LL;
    bool watch = g_window != nullptr && g_display_fd >= 0;
    g_quiet_after_wait = false;
    for (;;) {
        const long long left = end - monotonic_ns();
        if (left <= 0) return;
        const long long slice = left < DELAY_SLICE_NS ? left : DELAY_SLICE_NS;
        if (!watch) {
            nap_ns(slice);
        } else if (nap_watching(slice)) {
            watch = false;
        } else if (end - monotonic_ns() <= 0) {
            g_quiet_after_wait = true;
            return;
        }
        if (g_window != nullptr && end - monotonic_ns() > 0) pump();
    }
}
