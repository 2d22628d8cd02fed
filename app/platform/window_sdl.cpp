// The SDL2 window: creation, the streaming texture of the visual page, redraws and the event pump.
#include "app/platform/window_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/platform/console.h"
#include "app/platform/present.h"
#include "app/platform/window_keys.h"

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

constexpr int KEY_RING = 64;        // key bytes waiting to be read; further ones are dropped
constexpr int EVENTS_PER_PUMP = 256;  // a flood of events cannot hold a pump for long
constexpr int WAIT_SLICE_MS = 100;  // longest single wait for an event while reading a key

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
std::uint32_t g_pixels[SCREEN_W * SCREEN_H];  // the visual page as shown, kept for redraws
Page g_shown;                                 // the page last shown, as palette indices
bool g_have_shown = false;

unsigned char g_ring[KEY_RING];
int g_ring_head = 0;
int g_ring_count = 0;

void ring_push(const unsigned char* bytes, int n) {
    for (int i = 0; i < n && g_ring_count < KEY_RING; ++i) {
        g_ring[(g_ring_head + g_ring_count) % KEY_RING] = bytes[i];
        ++g_ring_count;
    }
}

int ring_pop() {
    const int b = g_ring[g_ring_head];
    g_ring_head = (g_ring_head + 1) % KEY_RING;
    --g_ring_count;
    return b;
}

void upload() {
    if (g_texture != nullptr) {
        SDL_UpdateTexture(g_texture, nullptr, g_pixels, SCREEN_W * static_cast<int>(sizeof(std::uint32_t)));
    }
}

bool make_texture() {
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  SCREEN_W, SCREEN_H);
    if (g_texture == nullptr) return false;
    upload();
    return true;
}

void redraw() {
    if (g_renderer == nullptr) return;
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
            if (g_texture != nullptr) SDL_DestroyTexture(g_texture);
            make_texture();
            redraw();
            break;
        default: {
            unsigned char bytes[WINDOW_KEY_MAX_BYTES];
            ring_push(bytes, window_key_bytes(e, bytes));
            break;
        }
    }
}

void pump() {
    SDL_Event e;
    for (int i = 0; i < EVENTS_PER_PUMP && SDL_PollEvent(&e) == 1; ++i) handle_event(e);
}

// The whole factor for the window's first size: 2, or 1 when the desktop cannot hold 2.
int start_scale() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 2;
    return (mode.w >= 2 * SCREEN_W && mode.h >= 2 * SCREEN_H) ? 2 : 1;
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
    if (!start_video(err, errlen)) {
        window_close();
        return false;
    }
    const int scale = start_scale();
    g_window = SDL_CreateWindow("patrulater", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                SCREEN_W * scale, SCREEN_H * scale,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (g_window == nullptr) return fail(err, errlen);
    g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
    if (g_renderer == nullptr) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
    if (g_renderer == nullptr) return fail(err, errlen);
    for (auto& p : g_pixels) p = palette_argb(0);
    if (!make_texture()) return fail(err, errlen);
    // Only keys, text and the window's own events matter here.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
    SDL_StartTextInput();
    g_ring_head = 0;
    g_ring_count = 0;
    redraw();
    return true;
}

void window_close() {
    if (g_texture != nullptr) SDL_DestroyTexture(g_texture);
    if (g_renderer != nullptr) SDL_DestroyRenderer(g_renderer);
    if (g_window != nullptr) SDL_DestroyWindow(g_window);
    const bool was_started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    g_texture = nullptr;
    g_renderer = nullptr;
    g_window = nullptr;
    g_have_shown = false;
    g_ring_count = 0;
    // Under the leak checker SDL stays loaded to the end of the process: the libraries that it
    // would unload as it quits (GL and others) keep blocks that, once their code is gone, the
    // checker could only report as leaks of unknown origin. Nothing of ours is kept either way.
    if (was_started && !PATRULATER_LEAK_CHECKED) SDL_Quit();
}

bool window_is_open() { return g_window != nullptr; }

void window_present(const Page& page) {
    if (g_window == nullptr) return;
    // Every frame shows the page already on view once more before it draws the next one; an
    // unchanged page costs a comparison instead of a conversion, an upload and a present.
    if (g_have_shown && std::memcmp(&g_shown, &page, sizeof(Page)) == 0) return;
    std::memcpy(&g_shown, &page, sizeof(Page));
    g_have_shown = true;
    page_to_argb(page, g_pixels);
    upload();
    redraw();
}

bool window_key_waiting() {
    if (g_window == nullptr) return false;
    pump();
    return g_ring_count > 0;
}

int window_read_key() {
    for (;;) {
        if (g_ring_count > 0) return ring_pop();
        if (g_window == nullptr) return 13;  // nothing left to wait on
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, WAIT_SLICE_MS) == 1) {
            handle_event(e);
            pump();
        }
    }
}

void window_wait_ms(unsigned ms) {
    const long long end = monotonic_ns() + static_cast<long long>(ms) * 1000000LL;
    for (;;) {
        const long long left = end - monotonic_ns();
        if (left <= 0) return;
        if (g_window != nullptr && left >= 1000000LL) {
            SDL_Event e;
            const long long slice = left / 1000000LL;
            if (SDL_WaitEventTimeout(&e, static_cast<int>(slice < WAIT_SLICE_MS ? slice : WAIT_SLICE_MS)) == 1) {
                handle_event(e);
                pump();
            }
        } else {
            timespec ts{static_cast<time_t>(left / 1000000000LL), static_cast<long>(left % 1000000000LL)};
            nanosleep(&ts, nullptr);
        }
    }
}
