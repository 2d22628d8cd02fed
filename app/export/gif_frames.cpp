// The GIF's frame delays: each kept frame waits for the frames it stands for.
#include "app/export/gif_frames.h"

#include <cstring>

namespace {
// Centiseconds of a virtual time, rounded; a GIF delay is the difference of two of these, so
// the rounding never accumulates over the animation.
long long centis(long long ms) { return (ms + 5) / 10; }
}  // namespace

bool GifFrames::open(const char* path, int width, int height, long every, int jobs) {
    every_ = every;
    pending_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return gif_.open(path, width, height, jobs);
}

bool GifFrames::flush(long long end_ms) {
    if (pending_frame_ == 0) return true;
    const long long cs = centis(end_ms) - centis(pending_start_);
    pending_frame_ = 0;
    return gif_.add(pending_.data(), static_cast<int>(cs < 65535 ? cs : 65535));
}

bool GifFrames::take(const std::uint8_t* pixels, bool kept, long frame, long long start_ms, long long end_ms) {
    if (kept) {
        std::memcpy(pending_.data(), pixels, pending_.size());
        pending_frame_ = frame;
        pending_start_ = start_ms;
    }
    last_end_ = end_ms;
    return pending_frame_ == 0 || frame != pending_frame_ + every_ - 1 || flush(end_ms);
}

bool GifFrames::close() { return flush(last_end_) && gif_.close(); }
