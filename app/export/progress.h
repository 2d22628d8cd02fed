// The progress bar of a long export: drawn on stderr only when stderr is a terminal, and only
// once the export has taken more than a moment. Relies on the real clock (never the outputs).
#pragma once

#include <chrono>
#include <cstddef>

// Formats the bar for done of total frames into buf (no line end); returns its length.
int progress_format(long done, long total, char* buf, std::size_t size);

class Progress {
public:
    // enabled: whether to draw at all (stderr is a terminal).
    Progress(long total, bool enabled);
    // Called after every frame; redraws at most ten times a second.
    void tick(long done);
    // Ends the bar's line if one was drawn.
    void finish(long done);

private:
    using Clock = std::chrono::steady_clock;
    long total_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::milliseconds first_draw_;  // how long an export runs before the bar shows
    Clock::time_point start_;
    Clock::time_point last_;
};
