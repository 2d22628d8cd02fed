// Driving the program on the scripted backend: keys at their frames, virtual frame time, waits
// answered at once, and the panel rows of each frame caught through the panel's row hook.
#include "app/export/frames.h"

#include <cmath>
#include <cstring>

#include "platform/backend_scripted.h"
#include "platform/console.h"
#include "app/start_state.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "render/ecran.h"

namespace {
// Answer to a wait when the script has no key left: any byte does, the wait discards it.
constexpr char SPARE_KEY = ' ';

struct Run {
    const RunSettings* settings = nullptr;
    std::size_t next_key = 0;  // first scripted key not yet pushed
    PanelRow rows[MAX_PANEL_ROWS];
    int row_count = 0;
};

void push_key(const KeyPress& k) {
    scripted::push_window_keys(std::string_view(reinterpret_cast<const char*>(k.bytes),
                                                static_cast<std::size_t>(k.len)));
}

// A read found no key: the pause, the overspeed guard or the refusal of N waits. The next
// scripted key answers it at once, whatever frame it was meant for; with none left, a spare byte.
bool answer_wait(void* ctx, bool graphics) {
    Run& run = *static_cast<Run*>(ctx);
    const auto& keys = run.settings->keys;
    if (graphics && run.next_key < keys.size()) {
        push_key(keys[run.next_key++]);
    } else if (graphics) {
        scripted::push_window_keys(std::string_view(&SPARE_KEY, 1));
    } else {
        scripted::push_console_keys(std::string_view(&SPARE_KEY, 1));
    }
    return true;
}

// Every row the panel prints passes here; the rows it draws are kept for the frame.
void catch_row(void* ctx, int row, int y, int colour, const char* text, bool drawn) {
    Run& run = *static_cast<Run*>(ctx);
    if (!drawn || run.row_count >= MAX_PANEL_ROWS) return;
    PanelRow& r = run.rows[run.row_count++];
    r.row = row;
    r.y = y;
    r.colour = colour;
    // Cut to the room there is, as a bounded print would, without its cost on every row.
    const std::size_t n = text != nullptr ? strnlen(text, sizeof r.text - 1) : 0;
    if (n > 0) std::memcpy(r.text, text, n);
    r.text[n] = '\0';
}

// The dialogue's words after the line editor: the echo of N and the refusal.
std::string refusal_text() {
    const std::string out = scripted::console_output();
    const std::size_t at = out.rfind(" detectat N = ");
    return at == std::string::npos ? out : out.substr(at);
}
}  // namespace

RunResult run_frames(const RunSettings& settings, FrameSink sink, void* ctx) {
    RunResult result;
    Run run;
    run.settings = &settings;

    scripted::install();
    scripted::set_max_presents(0);  // the frame count bounds the run
    // The sink reads pages between frames only: no copy of every present.
    scripted::set_copy_presents(false);
    scripted::set_wait_hook(answer_wait, &run);
    restore_start_state();
    set_row_hook(catch_row, &run);

    scripted::push_console_keys(settings.n_text);
    scripted::push_console_keys("\r");
    const double frame_ms = 1000.0 / settings.fps;
    try {
        program_start();
        LoopState s;
        loop_begin(s);
        double due = static_cast<double>(scripted::virtual_ms());
        for (long f = 1; f <= settings.frames; ++f) {
            const auto& keys = settings.keys;
            while (run.next_key < keys.size() && keys[run.next_key].frame <= f)
                push_key(keys[run.next_key++]);
            run.row_count = 0;
            const long long start = scripted::virtual_ms();
            const bool more = loop_frame(s);

            // The program's own delay has advanced the clock; the rest of the frame time is
            // what drawing would take on a machine running at this frame rate. A frame whose
            // delay is longer simply takes longer, without catching up later.
            due += frame_ms;
            const long long target = std::llround(due);
            const long long now = scripted::virtual_ms();
            if (now < target) {
                scripted::advance_ms(target - now);
            } else {
                due = static_cast<double>(now);
            }

            FrameRecord rec;
            rec.frame = f;
            rec.analysis = &last_analysis();
            rec.loop = &s;
            rec.tetamin = tetamin;
            rec.tetamax = tetamax;
            rec.zoom = zoom;
            rec.N = N;
            rec.page = &page_data(visual_page());
            rec.start_ms = start;
            rec.end_ms = scripted::virtual_ms();
            rec.rows = run.rows;
            rec.row_count = run.row_count;
            result.frames_run = f;
            if (!sink(ctx, rec)) {
                result.stopped_by_sink = true;
                break;
            }
            if (!more) {
                result.ended_by_esc = true;
                break;
            }
        }
        closegraph();
    } catch (const ProgramEnd& e) {
        result.status = e.status;
        result.console = refusal_text();
    }
    set_row_hook(nullptr, nullptr);
    scripted::set_wait_hook(nullptr, nullptr);
    return result;
}

int dialogue_n(const std::string& typed, double& n, std::string& console) {
    RunSettings none;
    Run run;
    run.settings = &none;
    scripted::install();
    scripted::set_wait_hook(answer_wait, &run);
    restore_start_state();
    scripted::push_console_keys(typed);
    scripted::push_console_keys("\r");
    int status = 0;
    try {
        clrscr();
        init();
    } catch (const ProgramEnd& e) {
        status = e.status;
        console = refusal_text();
    }
    scripted::set_wait_hook(nullptr, nullptr);
    n = N;
    return status;
}
