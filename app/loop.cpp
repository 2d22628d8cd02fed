// The main loop: one frame of key command, drawing on the hidden page, pacing, clock and guard.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/platform/console.h"
#include "app/platform/graphics.h"
#include "app/program.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "render/calcule.h"
#include "render/ecran.h"
#include "render/panou.h"
#include "render/trail.h"

namespace {
constexpr signed char KEY_ESC = 27;
constexpr signed char KEY_PAGE_UP = 0x49;    // extended code
constexpr signed char KEY_PAGE_DOWN = 0x51;  // extended code
constexpr double OVERSPEED = 0.7853981625;   // PI/4 with PI = 3.14159265
constexpr double MAX_DELAY_MS = 65535.0;     // delay takes an unsigned 16-bit count

void apply_key(LoopState& s) {
    int c = getch();
    bool extended = false;
    if (c == 0) {
        extended = true;
        c = getch();
    }
    signed char key = static_cast<signed char>(c);
    // Only ordinary bytes are folded to lower case; extended codes stay as they are, so an
    // extended code equal to a command byte acts as that command.
    if (!extended && key >= 'A' && key <= 'Z') key = static_cast<signed char>(key + 32);
    s.key = key;

    switch (key) {
    case '+':
        zoom = zoom + 10;
        break;
    case '-':
        zoom = max(30, zoom - 10);
        break;
    case KEY_PAGE_UP:
        s.delay_ms = max(0, s.delay_ms - 10);
        break;
    case KEY_PAGE_DOWN:
        s.delay_ms = s.delay_ms + 10;
        break;
    case '[':
        N = max(1, N - 1);
        reset(s.t, s.teta, tetamin, tetamax);
        break;
    case ']':
        N = N + 1;
        reset(s.t, s.teta, tetamin, tetamax);
        break;
    case 'r':
        reset(s.t, s.teta, tetamin, tetamax);
        break;
    case 'p':
        getch();
        s.frames = 20;
        break;
    case 't':
        btext = btext == 0 ? 1 : 0;
        break;
    default:
        break;
    }
}

// Whole milliseconds of the frame delay, within the range that delay accepts.
std::uint16_t delay_count(double ms) {
    if (!(ms > 0)) return 0;
    if (ms > MAX_DELAY_MS) return static_cast<std::uint16_t>(MAX_DELAY_MS);
    return static_cast<std::uint16_t>(std::trunc(ms));
}
}  // namespace

void loop_begin(LoopState& s) {
    s.page = 1;
    s.last_time = now_seconds();
    s.teta = 0;
    s.t = 0;
    s.dt = 0.1;
    s.delay_ms = 20.0;
    s.frames = 15;
    s.real_fps = 15;
    s.key = 'm';
    s.overspeed = false;
    reset(s.t, s.teta, tetamin, tetamax);
}

bool loop_frame(LoopState& s) {
    char rand_text[ROW_CHARS] = {0};
    s.overspeed = false;

    if (kbhit()) apply_key(s);

    // Drawing goes to the hidden page while the previous frame stays on view.
    setactivepage(s.page);
    setvisualpage(1 - s.page);
    s.frames = s.frames + 1;

    setfillstyle(1, 0);
    bar(0, 0, getmaxx(), getmaxy());
    setcolor(8);
    rectangle(0, 0, getmaxx(), getmaxy());

    Afiseaza(CREDIT, 15, 1);
    Afiseaza("Apasati ESC pentru a iesi si P pentru pauza", 12, 0);
    Afiseaza("Apasati R pentru a reseta calculele", 12, 0);
    Afiseaza("Apasati T pentru a comuta textul on/off", 12, 0);
    std::snprintf(rand_text, sizeof rand_text, "Apasati [/] pentru a modifica N-ul (N=%.1f) ", N);
    Afiseaza(rand_text, 12, 0);
    std::snprintf(rand_text, sizeof rand_text, "Apasati +/- pentru a modifica Zoom=%.1f", zoom);
    Afiseaza(rand_text, 12, 0);
    Afiseaza("Apasati PageUp/PgDn pentru a modifica MAX_FPS-ul (frames/sec)", 7, 0);
    if (s.delay_ms != 0) {
        std::snprintf(rand_text, sizeof rand_text, "MAX_FPS: %.1f/sec", 1000 / s.delay_ms);
    } else {
        std::snprintf(rand_text, sizeof rand_text, "%s", "MAX_FPS: 100% CPU Power");
    }
    Afiseaza(rand_text, 7, 0);
    Afiseaza("Pentru o miscare lina e necesar ca REAL_FPS>15", 10, 0);

    // The frame rate is measured once per clock second; it sets the frame time, so simulated
    // time keeps pace with the clock whatever the frame rate.
    const long long now = now_seconds();
    if (now != s.last_time) {
        s.last_time = now;
        s.real_fps = s.frames;
        if (s.frames > 0) s.dt = 1.0 / s.frames;
        s.frames = 0;
    }
    std::snprintf(rand_text, sizeof rand_text, "REAL_FPS: %d", s.real_fps);
    Afiseaza(rand_text, 10, 0);
    Afiseaza("", 14, 0);

    TrailI.Deseneaza();
    Calcule(s.teta, s.t, s.dt);

    std::snprintf(rand_text, sizeof rand_text, "N: %.1f", N);
    Afiseaza(rand_text, 14, 0);
    Afiseaza("", 0, 0);
    std::snprintf(rand_text, sizeof rand_text, "dist(P1,P2)=%.1f", d);
    Afiseaza(rand_text, 6, 0);
    std::snprintf(rand_text, sizeof rand_text, "dist(P1,A)=%.1f", l1);
    Afiseaza(rand_text, 15, 0);
    std::snprintf(rand_text, sizeof rand_text, "dist(P2,B)=%.1f", l3);
    Afiseaza(rand_text, 9, 0);
    std::snprintf(rand_text, sizeof rand_text, "dist(A,B)=%.1f", l2);
    Afiseaza(rand_text, 10, 0);

    setvisualpage(s.page);
    delay(delay_count(s.delay_ms));
    s.page = 1 - s.page;
    s.t = s.t + s.dt;
    const double previous = s.teta;
    s.teta = motion_teta(s.t);

    if (std::fabs(s.teta - previous) > OVERSPEED) {
        // The page on view is still the active one, so the message shows at once.
        Afiseaza("", 0, 0);
        Afiseaza(" !!!!!!!!! Mobilul se misca prea repede !!!!!!!!!. RESETEZ CALCULELE. Apasati o tasta...", 12, 0);
        getch();
        s.t = 0;
        s.teta = 0;
        s.overspeed = true;
    }
    return s.key != KEY_ESC;
}
