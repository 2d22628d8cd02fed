// The progress bar on stderr: a carriage-return redrawn line while the export runs.
#include "app/export/progress.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int BAR_CELLS = 30;
// An export shorter than this shows no bar at all.
constexpr auto FIRST_DRAW = std::chrono::milliseconds(300);
constexpr auto REDRAW = std::chrono::milliseconds(100);
}  // namespace

int progress_format(long done, long total, char* buf, std::size_t size) {
    if (buf == nullptr || size == 0) return 0;
    if (total < 1) total = 1;
    if (done < 0) done = 0;
    if (done > total) done = total;
    // done <= total <= a million, so the products stay far inside long.
    const int cells = static_cast<int>(done * BAR_CELLS / total);
    const int percent = static_cast<int>(done * 100 / total);
    char bar[BAR_CELLS + 1];
    for (int i = 0; i < BAR_CELLS; ++i) bar[i] = i < cells ? '#' : '.';
    bar[BAR_CELLS] = '\0';
    const int n = std::snprintf(buf, size, "patrulater-export [%s] %3d%% %ld/%ld frames", bar, percent,
                                done, total);
    if (n < 0) return 0;
    return static_cast<std::size_t>(n) < size ? n : static_cast<int>(size) - 1;
}

Progress::Progress(long total, bool enabled)
    : total_(total), enabled_(enabled), first_draw_(FIRST_DRAW), start_(Clock::now()), last_(start_) {
    // PATRULATER_PROGRESS_AFTER_MS moves the moment after which the bar shows (tests set 0, so
    // that whether the bar shows does not depend on how fast the machine is).
    const char* after = std::getenv("PATRULATER_PROGRESS_AFTER_MS");
    if (after != nullptr && after[0] != '\0') {
        char* end = nullptr;
        const long ms = std::strtol(after, &end, 10);
        if (end != after && *end == '\0' && ms >= 0 && ms <= 3600000) first_draw_ = std::chrono::milliseconds(ms);
    }
}

void Progress::tick(long done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < first_draw_) return;
    if (drawn_ && now - last_ < REDRAW) return;
    last_ = now;
    char line[128];
    progress_format(done, total_, line, sizeof line);
    std::fprintf(stderr, "\r%s", line);
    std::fflush(stderr);
    drawn_ = true;
}

void Progress::finish(long done) {
    if (!enabled_ || !drawn_) return;
    char line[128];
    progress_format(done, total_, line, sizeof line);
    std::fprintf(stderr, "\r%s\n", line);
    std::fflush(stderr);
}
