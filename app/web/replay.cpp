// The replay: the program's entry on the scripted backend, keys pushed as their frames come,
// each present hashed.
#include "app/web/replay.h"

#include <cerrno>
#include <cstdlib>

#include "platform/backend_scripted.h"
#include "platform/key_codes.h"
#include "app/program.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "render/calcule.h"
#include "render/ecran.h"

namespace {

// Answer to a wait when the script has no key left: any byte does, the wait discards it.
constexpr char SPARE_KEY = ' ';

// Every frame presents twice (the page already on view, then the new one) and reads its key
// before both, so the key of frame f is due once 2 (f - 1) pages were presented.
long due_present(long frame) {
    return 2 * (frame - 1);
}

struct Run {
    const ReplaySettings* settings = nullptr;
    ReplaySink sink = nullptr;
    void* ctx = nullptr;
    std::vector<KeyPress> keys;  // the script with the closing ESC
    std::size_t next_key = 0;    // first key not yet pushed
    long presents = 0;
};

void push(Run& run) {
    const KeyPress& k = run.keys[run.next_key++];
    scripted::push_window_keys(
        std::string_view(reinterpret_cast<const char*>(k.bytes), static_cast<std::size_t>(k.len)));
}

// Keys become available as their frames come.
void push_due(Run& run) {
    while (run.next_key < run.keys.size() && due_present(run.keys[run.next_key].frame) <= run.presents)
        push(run);
}

std::uint64_t mix(std::uint64_t h, double v) {
    return fnv1a(&v, sizeof v, h);
}

std::uint64_t values_hash() {
    const FrameAnalysis& a = last_analysis();
    std::uint64_t h = fnv1a(nullptr, 0);
    for (const double v : {a.t, a.teta, a.dt, a.pose.tr, a.pose.delta, a.pose.A.x, a.pose.A.y,
                           a.pose.B.x, a.pose.B.y, a.I.x, a.I.y, a.X.x, a.X.y, a.v.w1, a.v.vA,
                           a.v.w2, a.v.vB, a.v.w3, a.v.teta3, tetamin, tetamax, zoom, N})
        h = mix(h, v);
    return h;
}

void on_present(void* ctx, const Page& page) {
    Run& run = *static_cast<Run*>(ctx);
    run.sink(run.ctx, run.presents, fnv1a(&page, sizeof page), values_hash(), page);
    ++run.presents;
    push_due(run);
}

// A read found no key: the pause, the overspeed guard or the refusal of N waits. The next
// scripted key answers it at once, whatever frame it was meant for; with none left but the
// closing ESC, which has to end the run, a spare byte.
bool answer_wait(void* ctx, bool graphics) {
    Run& run = *static_cast<Run*>(ctx);
    if (graphics && run.next_key + 1 < run.keys.size()) {
        push(run);
    } else if (graphics) {
        scripted::push_window_keys(std::string_view(&SPARE_KEY, 1));
    } else {
        scripted::push_console_keys(std::string_view(&SPARE_KEY, 1));
    }
    return true;
}

}  // namespace

std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

int replay(const ReplaySettings& settings, ReplaySink sink, void* ctx) {
    Run run;
    run.settings = &settings;
    run.sink = sink;
    run.ctx = ctx;
    run.keys = settings.keys;
    std::erase_if(run.keys, [&](const KeyPress& k) { return k.frame > settings.frames; });
    KeyPress esc;
    esc.frame = settings.frames;
    esc.bytes[0] = KEY_ESC;
    esc.len = 1;
    run.keys.push_back(esc);

    scripted::install();
    scripted::set_max_presents(0);  // the closing ESC bounds the run
    scripted::set_present_hook(on_present, &run);
    scripted::set_wait_hook(answer_wait, &run);
    scripted::push_console_keys(settings.n_text);
    scripted::push_console_keys("\r");
    push_due(run);
    const int status = app_main();
    scripted::set_present_hook(nullptr, nullptr);
    scripted::set_wait_hook(nullptr, nullptr);
    return status;
}

bool replay_settings(const char* n_text, const char* frames, const char* keys, ReplaySettings& out,
                     std::string& error) {
    out = ReplaySettings{};
    out.n_text = n_text != nullptr ? n_text : "";
    errno = 0;
    char* end = nullptr;
    const long f = std::strtol(frames != nullptr ? frames : "", &end, 10);
    if (errno != 0 || end == frames || *end != '\0' || f < 1 || f > MAX_KEY_FRAME) {
        error = "the frame count must be a whole number from 1 to " + std::to_string(MAX_KEY_FRAME);
        return false;
    }
    out.frames = f;
    return parse_keys(keys != nullptr ? keys : "", out.keys, error);
}
