// The main loop: one frame of key command, drawing on the hidden page, pacing, clock and guard.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/colours.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/key_codes.h"
#include "app/linkage_loop.h"
#include "app/loop_parts.h"
#include "app/program.h"
#include "app/program_options.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "render/calcule.h"
#include "render/ecran.h"
#include "render/format.h"
#include "render/panou.h"
#include "render/trail.h"

namespace {
// A jump of the crank angle beyond this between two frames is too fast to follow.
constexpr double OVERSPEED = PI / 4;  // 0.7853981625
constexpr double MAX_DELAY_MS = 65535.0;  // delay takes an unsigned 16-bit count

}  // namespace

signed char read_key(LoopState& s) {
    int c = getch();
    bool extended = false;
    if (c == KEY_EXTENDED) {
        extended = true;
        c = getch();
    }
    signed char key = static_cast<signed char>(c);
    // Only ordinary bytes are folded to lower case; extended codes stay as they are, so an
    // extended code equal to a command byte acts as that command.
    if (!extended && key >= 'A' && key <= 'Z') key = static_cast<signed char>(key + 32);
    s.key = key;
    return key;
}

bool apply_frame_key(LoopState& s, signed char key) {
    switch (key) {
    case static_cast<signed char>(EXT_PAGE_UP):
        s.delay_ms = max(0, s.delay_ms - 10);
        return true;
    case static_cast<signed char>(EXT_PAGE_DOWN):
        s.delay_ms = s.delay_ms + 10;
        return true;
    case 'p':
        getch();
        s.frames = 20;
        return true;
    case 't':
        btext = btext == 0 ? 1 : 0;
        return true;
    default:
        return false;
    }
}

namespace {
void apply_key(LoopState& s) {
    const signed char key = read_key(s);
    switch (key) {
    case '+':
        zoom = zoom + 10;
        break;
    case '-':
        zoom = max(30, zoom - 10);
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
    default:
        apply_frame_key(s, key);
        break;
    }
}

}  // namespace

std::uint16_t delay_count(double ms) {
    if (!(ms > 0)) return 0;
    if (ms > MAX_DELAY_MS) return static_cast<std::uint16_t>(MAX_DELAY_MS);
    return static_cast<std::uint16_t>(std::trunc(ms));
}

namespace {

// Rows 0 to 8 of the panel: the credit and the help of every key, with N, zoom and MAX_FPS.
void print_help_rows(const LoopState& s, char* rand_text) {
    Afiseaza(CREDIT, WHITE, 1);
    Afiseaza("Apasati ESC pentru a iesi si P pentru pauza", LIGHTRED, 0);
    Afiseaza("Apasati R pentru a reseta calculele", LIGHTRED, 0);
    Afiseaza("Apasati T pentru a comuta textul on/off", LIGHTRED, 0);
    format_row(rand_text, ROW_CHARS, "Apasati [/] pentru a modifica N-ul (N=%.1f) ", N);
    Afiseaza(rand_text, LIGHTRED, 0);
    format_row(rand_text, ROW_CHARS, "Apasati +/- pentru a modifica Zoom=%.1f", zoom);
    Afiseaza(rand_text, LIGHTRED, 0);
    Afiseaza("Apasati PageUp/PgDn pentru a modifica MAX_FPS-ul (frames/sec)", LIGHTGRAY, 0);
    if (s.delay_ms != 0) {
        format_row(rand_text, ROW_CHARS, "MAX_FPS: %.1f/sec", 1000 / s.delay_ms);
    } else {
        std::snprintf(rand_text, ROW_CHARS, "%s", "MAX_FPS: 100% CPU Power");
    }
    Afiseaza(rand_text, LIGHTGRAY, 0);
    Afiseaza("Pentru o miscare lina e necesar ca REAL_FPS>15", LIGHTGREEN, 0);
}

}  // namespace

void begin_frame_page(LoopState& s) {
    // Drawing goes to the hidden page while the previous frame stays on view.
    setactivepage(s.page);
    setvisualpage(1 - s.page);
    s.frames = s.frames + 1;

    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, getmaxx(), getmaxy());
    setcolor(DARKGRAY);
    rectangle(0, 0, getmaxx(), getmaxy());
}

void measure_rate(LoopState& s) {
    const long long now = now_seconds();
    if (now != s.last_time) {
        s.last_time = now;
        s.real_fps = s.frames;
        if (s.frames > 0) s.dt = 1.0 / s.frames;
        s.frames = 0;
    }
}

namespace {

// The closing rows: N and the four link lengths.
void print_length_rows(char* rand_text) {
    format_row(rand_text, ROW_CHARS, "N: %.1f", N);
    Afiseaza(rand_text, YELLOW, 0);
    Afiseaza("", BLACK, 0);
    format_row(rand_text, ROW_CHARS, "dist(P1,P2)=%.1f", d);
    Afiseaza(rand_text, BROWN, 0);
    format_row(rand_text, ROW_CHARS, "dist(P1,A)=%.1f", l1);
    Afiseaza(rand_text, WHITE, 0);
    format_row(rand_text, ROW_CHARS, "dist(P2,B)=%.1f", l3);
    Afiseaza(rand_text, LIGHTBLUE, 0);
    format_row(rand_text, ROW_CHARS, "dist(A,B)=%.1f", l2);
    Afiseaza(rand_text, LIGHTGREEN, 0);
}

// A crank angle that jumped too far is shown on the page on view (still the active one, so the
// message shows at once); a key restarts the motion from t = 0. ESC ends the program as it does
// in a frame: at a large N every frame trips the guard again, and its wait is then the only
// place a key is read. Any other byte, the leading 0 of an extended key included, is discarded.
void overspeed_guard(LoopState& s, double previous) {
    if (!(std::fabs(s.teta - previous) > OVERSPEED)) return;
    Afiseaza("", BLACK, 0);
    Afiseaza(" !!!!!!!!! Mobilul se misca prea repede !!!!!!!!!. RESETEZ CALCULELE. Apasati o tasta...", LIGHTRED, 0);
    if (getch() == KEY_ESC) s.key = KEY_ESC;
    s.t = 0;
    s.teta = 0;
    s.overspeed = true;
}
}  // namespace

void loop_begin(LoopState& s) {
    s = LoopState{};
    s.last_time = now_seconds();
    reset(s.t, s.teta, tetamin, tetamax);
    if (program_settings.linkage) linkage_loop_begin(s);
}

bool loop_frame(LoopState& s) {
    if (program_settings.linkage) return linkage_loop_frame(s);
    char rand_text[ROW_CHARS] = {0};
    s.overspeed = false;

    if (kbhit()) apply_key(s);
    begin_frame_page(s);

    print_help_rows(s, rand_text);
    measure_rate(s);
    format_row(rand_text, ROW_CHARS, "REAL_FPS: %d", s.real_fps);
    Afiseaza(rand_text, LIGHTGREEN, 0);
    Afiseaza("", YELLOW, 0);

    TrailI.Deseneaza();
    Calcule(s.teta, s.t, s.dt);
    print_length_rows(rand_text);

    setvisualpage(s.page);
    delay(delay_count(s.delay_ms));
    s.page = 1 - s.page;
    s.t = s.t + s.dt;
    const double previous = s.teta;
    s.teta = motion_teta(s.t);
    overspeed_guard(s, previous);
    return s.key != KEY_ESC;
}
