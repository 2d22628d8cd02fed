// The any-linkage scene's panel rows, through Afiseaza like every row of the program.
#include "render/scene_panel.h"

#include <cmath>
#include <cstring>

#include "platform/colours.h"
#include "model/pozitie.h"
#include "render/format.h"
#include "render/panou.h"

namespace {
// Formats one row from the program's literal and prints it as the next row of the panel.
void row(const char* fmt, double value, int colour, bool general) {
    char format[ROW_CHARS];
    char text[ROW_CHARS];
    // The conversion is settled before formatting: "%.2f" and "%.1f" stay on format_row's integer
    // path, while the "%.4g" that general puts in goes through snprintf.
    scene_format(fmt, general, format, sizeof format);
    format_row(text, sizeof text, format, value);
    // Restart is 0, so the row lands below whatever was printed last; the caller must have
    // restarted the count for the frame.
    Afiseaza(text, colour, 0);
}

void delta_row(const SceneFrame& f, bool general) {
    // Only a strictly positive discriminant is white; delta = 0 still closes the linkage.
    const double delta = f.pose.delta;
    row("delta ec. in B: %.2f", delta, delta > 0 ? WHITE : LIGHTRED, general);
}

// The rows of coupler and rocker, where the loop equations give them.
void coupler_rows(const SceneFrame& f, bool general) {
    const Kinematics& k = f.k;
    // All four rows appear or none, and when they are left out whatever is printed next moves up.
    if (!(k.regular && k.has_w2 && k.has_w3 && k.has_vB)) return;
    // Coupler and rocker rates are shown as magnitudes, whereas w1 keeps its sign.
    row("w2: %.2f rad/sec", std::fabs(k.w2), LIGHTGREEN, general);
    row("viteza(B): %.2f m/sec", std::hypot(k.vB.x, k.vB.y), LIGHTBLUE, general);
    row("teta3(B): %.2f rad", k.teta3, LIGHTBLUE, general);
    row("w3(B): %.2f rad/sec", std::fabs(k.w3), LIGHTBLUE, general);
}
}  // namespace

// With general, 0.01234 prints as 0.01234 through "%.4g" instead of 0.01 through "%.2f". The rest
// of the literal is copied unchanged, and fmt must not be null.
void scene_format(const char* fmt, bool general, char* out, std::size_t size) {
    if (size == 0) return;
    std::size_t n = 0;
    for (const char* c = fmt; *c != '\0' && n + 1 < size;) {
        if (general && (std::strncmp(c, "%.2f", 4) == 0 || std::strncmp(c, "%.1f", 4) == 0)) {
            // Four characters and the terminator must fit: at n = 4 a size of 8 stops here, 9 does
            // not. Stopping whole avoids leaving half a conversion for the formatter.
            if (n + 4 >= size) break;
            std::memcpy(out + n, "%.4g", 4);
            n += 4;
            c += 4;
        } else {
            out[n++] = *c++;
        }
    }
    out[n] = '\0';
}

void print_pose_rows(const SceneFrame& f, bool general) {
    delta_row(f, general);
    row("teta(A) redus la 2PI: %.2f rad", f.pose.tr, LIGHTRED, general);
    row("viteza(A): %.2f m/sec", std::hypot(f.vA.x, f.vA.y), WHITE, general);
    row("w1(A): %.2f rad/sec", f.w1, WHITE, general);
    coupler_rows(f, general);
}

void print_window_rows(const SceneFrame& f, double teta, bool general) {
    delta_row(f, general);
    // Each limit takes a row only once it is known, so the rows below shift down as limits are
    // found.
    if (has_tetamin(tetamin)) row("teta minim: %.2f rad", tetamin, LIGHTRED, general);
    if (has_tetamax(tetamax)) row("teta maxim: %.2f rad", tetamax, LIGHTRED, general);
    row("teta(A) redus la 2PI: %.2f rad", f.pose.tr, LIGHTRED, general);
    row("viteza(A): %.2f m/sec", std::hypot(f.vA.x, f.vA.y), WHITE, general);
    row("teta1(A): %.2f rad", teta, WHITE, general);
    row("w1(A): %.2f rad/sec", f.w1, WHITE, general);
    coupler_rows(f, general);
}

void print_coupler_speed_row(const SceneFrame& f, bool general) {
    if (!(f.k.regular && f.k.has_vC)) return;
    row("viteza(C): %.2f m/sec", std::hypot(f.k.vC.x, f.k.vC.y), LIGHTMAGENTA, general);
}

void print_length_rows(const Linkage& g, bool general) {
    // The empty text still uses up a row number, which leaves a 9-pixel gap above the lengths.
    Afiseaza("", BLACK, 0);
    row("dist(P1,P2)=%.1f", g.d, BROWN, general);
    row("dist(P1,A)=%.1f", g.l1, WHITE, general);
    row("dist(P2,B)=%.1f", g.l3, LIGHTBLUE, general);
    row("dist(A,B)=%.1f", g.l2, LIGHTGREEN, general);
}
