// Writing pages as an animated GIF through giflib: the 16-colour palette as the global colour
// table, one image per frame holding only the rectangle that changed since the previous frame,
// a delay per frame in centiseconds, endless looping. The file appears complete or not at all.
// Relies on giflib and the atomic output file.
#pragma once

#include <string>

#include "app/export/atomic_file.h"
#include "app/platform/page.h"

struct GifFileType;

class GifWriter {
public:
    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter();

    // Starts the file: screen, palette, the looping extension. False with error() set.
    bool open(const char* path);
    // Adds a frame shown for delay_cs centiseconds (clamped to 1..65535).
    bool add(const Page& page, int delay_cs);
    // Ends the file and moves it under its final name. False with error() set.
    bool finish();
    // Drops the unfinished file.
    void abort();
    const std::string& error() const { return error_; }
    // Frames added so far.
    long frames() const { return frames_; }

private:
    bool gif_failed(int code);

    AtomicFile file_;
    GifFileType* gif_ = nullptr;
    Page prev_{};  // the picture after the last frame added
    long frames_ = 0;
    std::string error_;
};
