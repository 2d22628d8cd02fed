// The PNG of every kept frame: each picture packed by the thread that runs the program into a
// slot of the encoder pool (the packed rows are half the picture, so this stands in for a copy)
// and compared there with the rows of the frame before, then compressed (with the thread's own
// compressor, in blocks of consecutive frames) and written under a temporary name by an
// encoder thread, and the files put on the frame directory's list in frame order by the thread
// that runs the program, so that the export commits them in that order. Pictures of any size
// are taken, so that a scaled picture is written as well as the page. Relies on the pool, the
// encoder and the frame directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/export/encode_pool.h"
#include "app/export/frame_dir.h"
#include "app/export/png_encode.h"
#include "platform/page.h"

class PngFrames {
public:
    PngFrames() = default;
    PngFrames(const PngFrames&) = delete;
    PngFrames& operator=(const PngFrames&) = delete;
    ~PngFrames();

    // Starts writing into dir, opened already, with jobs encoder threads (1: encoded by the
    // caller), for pictures of about picture_pixels pixels (what the encoders keep at once is
    // sized by it; others are taken too). False with error() set when the threads cannot start.
    bool start(FrameDir& dir, int jobs, long long picture_pixels = static_cast<long long>(SCREEN_W) * SCREEN_H);
    // Hands in the picture of a frame: w x h palette indices, rows stride bytes apart. Frames
    // already encoded are written on the way. False with error() set when a frame could not be
    // encoded or written.
    bool add(const std::uint8_t* pixels, int w, int h, std::ptrdiff_t stride, long frame);
    // Hands every frame still in the pool to the directory; false as add.
    bool finish();
    // Stops the encoders; frames not handed to the directory yet are dropped.
    void abort();
    const std::string& error() const { return error_; }

private:
    struct Slot {
        long frame = 0;
        PngEncoder png;
        bool encoded = false;
        FrameDir::File file;  // written by the encoder thread
    };
    static void encode(void* ctx, int slot, int worker);
    bool write_done(bool wait_all);

    FrameDir* dir_ = nullptr;
    std::vector<std::unique_ptr<Slot>> slots_;
    // One compressor per encoder thread, whatever slot it takes: the compressor's state then stays
    // in that thread's cache.
    std::vector<std::unique_ptr<PngCompressor>> compressors_;
    // The encoder that packed the frame before, whose rows the next frame is compared with.
    const PngEncoder* before_ = nullptr;
    EncodePool pool_;
    std::string error_;
};
