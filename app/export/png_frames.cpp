// PNG frames through the encoder pool, handed to the frame directory in frame order.
#include "app/export/png_frames.h"

#include <string>

#include "app/export/temp_files.h"

namespace {
// An encoder thread takes the frames in blocks of consecutive ones, so that it takes the runs
// of every frame of a block but the first from the frame before, which it compressed itself just
// before (frames further apart share fewer runs). There are slots for two blocks per encoder,
// so that no encoder waits for the program. A slot takes about 2 bytes per pixel of its picture
// (about 450 KB for the page): with many encoders or large pictures the blocks are shorter, down
// to one frame, so that the slots hold about 64 pages' worth, or 2 slots per encoder where that
// is more.
constexpr int BLOCKS_PER_JOB = 2;
constexpr long long SLOT_PIXELS_WANTED = 64LL * SCREEN_W * SCREEN_H;
constexpr long long LONGEST_BLOCK = 4;

int block_for(int jobs, long long picture_pixels) {
    const long long pixels = picture_pixels < 1 ? 1 : picture_pixels;
    const long long b = SLOT_PIXELS_WANTED / pixels / (BLOCKS_PER_JOB * static_cast<long long>(jobs));
    return static_cast<int>(b < 1 ? 1 : b > LONGEST_BLOCK ? LONGEST_BLOCK : b);
}
}  // namespace

PngFrames::~PngFrames() { abort(); }

bool PngFrames::start(FrameDir& dir, int jobs, long long picture_pixels) {
    abort();
    dir_ = &dir;
    before_ = nullptr;
    error_.clear();
    // Large pictures on many encoders: fewer encoders, each with its two blocks of slots.
    jobs = pool_jobs(jobs, BLOCKS_PER_JOB, picture_pixels);
    const int block = jobs <= 1 ? 1 : block_for(jobs, picture_pixels);
    const int n = jobs <= 1 ? 1 : jobs * BLOCKS_PER_JOB * block;
    slots_.clear();
    for (int i = 0; i < n; ++i) slots_.push_back(std::make_unique<Slot>());
    compressors_.clear();
    for (int i = 0; i < (jobs < 1 ? 1 : jobs); ++i) {
        compressors_.push_back(std::make_unique<PngCompressor>());
        if (!compressors_.back()->ready()) {
            error_ = "cannot start the PNG compressor";
            return false;
        }
    }
    if (!pool_.start(jobs, n, encode, this, block)) {
        error_ = "cannot start the PNG encoder threads";
        return false;
    }
    return true;
}

void PngFrames::encode(void* ctx, int slot, int worker) {
    auto& self = *static_cast<PngFrames*>(ctx);
    Slot& s = *self.slots_[static_cast<std::size_t>(slot)];
    // The slot before in a block holds the frame before, and stays as it is until this returns.
    const int block = self.pool_.block();
    const bool follows = block > 1 && slot % block != 0;
    const PngEncoder* from = follows ? &self.slots_[static_cast<std::size_t>(slot) - 1]->png : nullptr;
    s.encoded = s.png.compress(self.compressors_[static_cast<std::size_t>(worker)].get(), from);
    s.file = s.encoded ? self.dir_->write_file(s.png.data(), s.png.size(), s.frame) : FrameDir::File{};
}

bool PngFrames::write_done(bool wait_all) {
    for (;;) {
        const int i = pool_.oldest_done(wait_all || pool_.full());
        if (i < 0) return true;
        Slot& s = *slots_[static_cast<std::size_t>(i)];
        if (!s.encoded) {
            error_ = "cannot write the PNG of frame " + std::to_string(s.frame) + ": the encoder failed";
            return false;
        }
        if (!s.file.ok) {
            dir_->failed(s.frame, s.file);
            error_ = dir_->error();
            return false;
        }
        dir_->keep(s.frame, s.file);
        s.file.ok = false;  // the directory's now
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
    // The rows of the frame before stay in its slot until this pack returns: that slot is this
    // one with one job, and is packed again only a ring of slots on with more.
    if (!s.png.pack(pixels, w, h, stride, before_)) {
        error_ = "cannot write the PNG of frame " + std::to_string(frame) + ": the encoder failed";
        return false;
    }
    before_ = &s.png;
    s.frame = frame;
    s.file = FrameDir::File{};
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
    // Files written for frames that never reached the directory's list.
    for (int i = pool_.oldest_done(true); i >= 0; i = pool_.oldest_done(true)) {
        Slot& s = *slots_[static_cast<std::size_t>(i)];
        if (s.file.ok) temp_files::remove(s.file.slot);
        s.file.ok = false;
        pool_.release();
    }
    slots_.clear();
    compressors_.clear();
    before_ = nullptr;
}
