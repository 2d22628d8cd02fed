// PNG frames through the encoder pool, handed to the frame directory in frame order.
#include "app/export/png_frames.h"

#include <cstring>
#include <string>

namespace {
// Slots per encoder: one being encoded, one waiting, so that no encoder waits for the program.
constexpr int SLOTS_PER_JOB = 2;
}  // namespace

PngFrames::~PngFrames() { abort(); }

bool PngFrames::start(FrameDir& dir, int jobs) {
    abort();
    dir_ = &dir;
    error_.clear();
    const int n = jobs <= 1 ? 1 : jobs * SLOTS_PER_JOB;
    slots_.clear();
    for (int i = 0; i < n; ++i) slots_.push_back(std::make_unique<Slot>());
    if (!pool_.start(jobs, n, encode, this)) {
        error_ = "cannot start the PNG encoder threads";
        return false;
    }
    return true;
}

void PngFrames::encode(void* ctx, int slot) {
    Slot& s = *static_cast<PngFrames*>(ctx)->slots_[static_cast<std::size_t>(slot)];
    s.ok = s.png.encode(s.pixels.data(), s.w, s.h, s.w);
}

bool PngFrames::write_done(bool wait_all) {
    for (;;) {
        const int i = pool_.oldest_done(wait_all || pool_.full());
        if (i < 0) return true;
        const Slot& s = *slots_[static_cast<std::size_t>(i)];
        if (!s.ok) {
            error_ = "cannot write the PNG of frame " + std::to_string(s.frame) + ": the encoder failed";
            return false;
        }
        if (!dir_->write_encoded(s.png.data(), s.png.size(), s.frame)) {
            error_ = dir_->error();
            return false;
        }
        pool_.release();
    }
}

bool PngFrames::add(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride, long frame) {
    if (slots_.empty()) {
        if (error_.empty()) error_ = "cannot write the PNG frames: not started";
        return false;
    }
    if (w < 1 || h < 1 || pixels == nullptr) {
        error_ = "cannot write the PNG of an empty picture";
        return false;
    }
    if (!write_done(false)) return false;  // makes room when every slot is taken
    Slot& s = *slots_[static_cast<std::size_t>(pool_.next_slot())];
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (s.pixels.size() < bytes) s.pixels.resize(bytes);
    for (int y = 0; y < h; ++y)
        std::memcpy(s.pixels.data() + static_cast<std::size_t>(y) * w, pixels + y * stride, static_cast<std::size_t>(w));
    s.w = w;
    s.h = h;
    s.frame = frame;
    pool_.submit();
    return write_done(false);
}

bool PngFrames::finish() {
    if (slots_.empty()) return error_.empty();
    const bool ok = write_done(true);
    pool_.stop();
    return ok;
}

void PngFrames::abort() {
    pool_.stop();
    slots_.clear();
}
