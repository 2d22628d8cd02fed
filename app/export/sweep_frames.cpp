// Drawing the sweep's pictures on the scripted backend, one pose of the linkage per picture.
#include "app/export/sweep_frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/backend_scripted.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "app/export/options.h"
#include "app/program.h"
#include "app/start_state.h"
#include "model/solve.h"
#include "render/ecran.h"
#include "render/linkage_scene.h"
#include "render/panou.h"
#include "render/scene_panel.h"
#include "render/scene_view.h"
#include "render/trail.h"

namespace {
constexpr int MIN_DELAY_CS = 2;
constexpr int MAX_DELAY_CS = 65535;
// The widest row the panel of a picture usually holds; the view starts right of it.
constexpr const char* WIDEST_ROW = "teta(A) redus la 2PI: -0.0000 rad";

// Each picture is drawn on the same page, so the previous pose has to be painted over first. The
// fill style and drawing colour are left changed for whatever is drawn next.
void clear_page() {
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, getmaxx(), getmaxy());
    setcolor(DARKGRAY);
    rectangle(0, 0, getmaxx(), getmaxy());
}
}  // namespace

int sweep_delay_cs(double step_deg, double w1) {
    // With a step of 5 degrees at 1 rad/s this is 8.73, so 9; at 10 rad/s it is 0.87, rounded to 1
    // and then raised to the minimum of 2.
    const double cs = std::round(100 * step_deg * std::numbers::pi / 180 / std::fabs(w1));
    // Written as a negated comparison so that infinity (w1 of 0) and NaN (step and w1 both 0) also
    // end here, before the cast to int, which is undefined for them.
    if (!(cs < MAX_DELAY_CS)) return MAX_DELAY_CS;
    return std::max(MIN_DELAY_CS, static_cast<int>(cs));
}

double sweep_angle_deg(long k, double step_deg, double w1) {
    const double a = static_cast<double>(k) * step_deg;
    // With a step of 5 degrees and w1 negative, picture 1 is at 355. Picture 0 stays at 0, since
    // 360 would fall outside the range.
    return w1 > 0 || a == 0 ? a : 360 - a;
}

bool sweep_pictures(const AnalysisRun& r, double step_deg, double w1, bool coupler, SweepPictureSink sink, void* ctx) {
    const Linkage& g = r.linkage;
    const bool general = g.solver == Solver::general;
    scripted::install();
    scripted::set_max_presents(0);
    restore_start_state();
    bool ok = true;
    try {
        open_graphics();
        // The text width can only be measured once graphics is open.
        fit_view(scene_box(g, coupler, false), PANEL_X + textwidth(WIDEST_ROW) + 4);
        // Drawing has to go to page 0, because that is the page handed to the sink.
        setactivepage(0);
        setvisualpage(0);
        const int delay = sweep_delay_cs(step_deg, w1);
        const long pictures = sweep_rows(step_deg);
        for (long k = 0; k < pictures && ok; ++k) {
            const double teta = sweep_angle_deg(k, step_deg, w1) * (std::numbers::pi / 180);
            clear_page();
            Afiseaza(CREDIT, WHITE, 1);
            TrailI.Deseneaza();
            const SceneFrame& f = draw_scene(g, solve(g, teta), w1, coupler);
            print_pose_rows(f, general);
            if (coupler) print_coupler_speed_row(f, general);
            print_length_rows(g, general);
            // A refusal ends the loop through ok, so closegraph still runs.
            ok = sink(ctx, page_data(0), k + 1, delay);
        }
        closegraph();
    } catch (const ProgramEnd&) {
        ok = false;
    }
    return ok;
}
