// The mode's frame: keys, head rows, the scene of the linkage, the closing rows, the motion.
#include "app/linkage_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/colours.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/key_codes.h"
#include "app/loop_parts.h"
#include "app/program_options.h"
#include "model/pozitie.h"
#include "render/coupler_curve.h"
#include "render/ecran.h"
#include "render/format.h"
#include "render/linkage_scene.h"
#include "render/panou.h"
#include "render/scene_panel.h"
#include "render/scene_view.h"
#include "render/trail.h"

namespace {
constexpr double ZOOM_STEP = 1.1;   // + and - multiply and divide the zoom by this
constexpr double MIN_ZOOM_PART = 0.01;  // - never takes the zoom below this part of the fitted one
constexpr double SPEED_STEP = 1.25; // [ and ] divide and multiply the crank speed by this
constexpr const char* SPEED_ROW = "Apasati [/] pentru a modifica viteza (w1=%.2f rad/sec) ";
constexpr const char* PAGE_ROW = "Apasati PageUp/PgDn pentru a modifica MAX_FPS-ul (frames/sec)";

SpeedHook speed_hook = nullptr;
void* speed_hook_ctx = nullptr;

void speed_changed(double w1) {
    if (speed_hook != nullptr) speed_hook(speed_hook_ctx, w1);
}

// The view fitted to the linkage: both reach circles and C's curve on both branches, since the
// swing and the change points take the motion from one to the other.
double fit(const ProgramSettings& p) { return fit_view(scene_box(p.g, p.coupler, true), window_view_left()); }

// R and the start: the motion from its first pose, the trail, the curve, the range record and
// the fitted zoom.
void restart(LoopState& s) {
    const ProgramSettings& p = program_settings;
    s.t = 0;
    clear_range(tetamin, tetamax);
    TrailI.Reset();
    curve_reset();
    s.fitted_zoom = fit(p);
    motion_start(s.motion, p.g, s.w1);
    s.teta = s.motion.teta;
}

void apply_key(LoopState& s) {
    const signed char key = read_key(s);
    switch (key) {
    case '+':
        zoom = zoom * ZOOM_STEP;
        break;
    case '-':
        zoom = std::max(s.fitted_zoom * MIN_ZOOM_PART, zoom / ZOOM_STEP);
        break;
    case '[':
        s.w1 = std::copysign(std::max(MIN_WINDOW_W1, std::fabs(s.w1) / SPEED_STEP), s.w1);
        speed_changed(s.w1);
        break;
    case ']':
        s.w1 = std::copysign(std::min(MAX_WINDOW_W1, std::fabs(s.w1) * SPEED_STEP), s.w1);
        speed_changed(s.w1);
        break;
    case 'r':
        restart(s);
        break;
    default:
        apply_frame_key(s, key);
        break;
    }
}

void formatted(char* buf, const char* fmt, double value, int colour) {
    char format[ROW_CHARS];
    scene_format(fmt, true, format, sizeof format);
    format_row(buf, ROW_CHARS, format, value);
    Afiseaza(buf, colour, 0);
}

// Rows 0 to 10: the program's, with the crank speed in place of N and %.4g for every number.
void print_head_rows(LoopState& s, char* rand_text) {
    Afiseaza(CREDIT, WHITE, 1);
    Afiseaza("Apasati ESC pentru a iesi si P pentru pauza", LIGHTRED, 0);
    Afiseaza("Apasati R pentru a reseta calculele", LIGHTRED, 0);
    Afiseaza("Apasati T pentru a comuta textul on/off", LIGHTRED, 0);
    formatted(rand_text, SPEED_ROW, s.w1, LIGHTRED);
    formatted(rand_text, "Apasati +/- pentru a modifica Zoom=%.1f", zoom, LIGHTRED);
    Afiseaza(PAGE_ROW, LIGHTGRAY, 0);
    if (s.delay_ms != 0) {
        formatted(rand_text, "MAX_FPS: %.1f/sec", 1000 / s.delay_ms, LIGHTGRAY);
    } else {
        std::snprintf(rand_text, ROW_CHARS, "%s", "MAX_FPS: 100% CPU Power");
        Afiseaza(rand_text, LIGHTGRAY, 0);
    }
    Afiseaza("Pentru o miscare lina e necesar ca REAL_FPS>15", LIGHTGREEN, 0);
    measure_rate(s);
    format_row(rand_text, ROW_CHARS, "REAL_FPS: %d", s.real_fps);
    Afiseaza(rand_text, LIGHTGREEN, 0);
    Afiseaza("", YELLOW, 0);
}
}  // namespace

double crank_step(double w1, double dt) {
    const double step = std::fabs(w1) * dt;
    return step < MAX_CRANK_STEP ? step : MAX_CRANK_STEP;
}

int window_view_left() { return PANEL_X + textwidth(PAGE_ROW) + 4; }

void set_speed_hook(SpeedHook hook, void* ctx) {
    speed_hook = hook;
    speed_hook_ctx = ctx;
}

void linkage_loop_begin(LoopState& s) {
    s.w1 = program_settings.w1;
    restart(s);
}

bool linkage_loop_frame(LoopState& s) {
    char rand_text[ROW_CHARS] = {0};
    const ProgramSettings& p = program_settings;
    s.overspeed = false;
    if (kbhit()) apply_key(s);
    begin_frame_page(s);

    print_head_rows(s, rand_text);
    TrailI.Deseneaza();
    const LinkageMotion& m = s.motion;
    const SceneFrame& f = draw_scene(m.g, m.pose, m.sense * std::fabs(s.w1), p.coupler);
    print_window_rows(f, m.teta, true);
    if (p.coupler) print_coupler_speed_row(f, true);
    print_length_rows(p.g, true);

    setvisualpage(s.page);
    delay(delay_count(s.delay_ms));
    s.page = 1 - s.page;
    s.t = s.t + s.dt;
    // The step is kept within pi/8 by shortening it, never by changing the speed, so that the
    // crank's motion can always be followed.
    motion_step(s.motion, crank_step(s.w1, s.dt));
    s.teta = s.motion.teta;
    return s.key != KEY_ESC;
}
