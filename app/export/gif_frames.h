// The GIF of an export's run: each kept frame held until the frames it stands for have passed,
// then added with their virtual time as its delay. Relies on the GIF writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/export/gif_write.h"

class GifFrames {
public:
    // Opens the file for frames of width x height pixels, each kept frame standing for `every`
    // frames (the kept one and those after it). False with error() set.
    bool open(const char* path, int width, int height, long every, int jobs);
    // Takes a frame that ran from start_ms to end_ms of the virtual clock: a kept one (pixels,
    // width x height palette indices) is held; the held one is added once the frames it stands
    // for are through. False with error() set.
    bool take(const std::uint8_t* pixels, bool kept, long frame, long long start_ms, long long end_ms);
    // Adds the frame still held, shown until the end of the last frame taken, and closes the
    // file. False with error() set.
    bool close();
    // The file under its final name, the one it replaces kept aside until settle() (undo() or
    // abort() put it back). False with error() set.
    bool place() { return gif_.place(); }
    void settle() { gif_.settle(); }
    std::string undo() { return gif_.undo(); }
    // Removes the file.
    void abort() { gif_.abort(); }
    const std::string& error() const { return gif_.error(); }

private:
    bool flush(long long end_ms);

    GifWriter gif_;
    long every_ = 1;
    std::vector<std::uint8_t> pending_;  // the held frame, at its final size
    long pending_frame_ = 0;             // its number, or 0 when none is held
    long long pending_start_ = 0;
    long long last_end_ = 0;
};
