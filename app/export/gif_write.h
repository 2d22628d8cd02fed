// Writing pages, or palette images of one size (pages drawn larger), as an animated GIF through
// giflib: the 16-colour palette as the global colour table, one image per frame holding only
// the rectangle that changed since the previous frame, a delay per frame in centiseconds,
// endless looping. The file appears complete or not at all.
// Relies on giflib and the atomic output file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/export/atomic_file.h"
#include "app/platform/page.h"

struct GifFileType;

class GifWriter {
public:
    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter();

    // Starts the file of width x height pixels: screen, palette, the looping extension. False
    // with error() set.
    bool open(const char* path, int width = SCREEN_W, int height = SCREEN_H);
    // Adds a frame shown for delay_cs centiseconds (clamped to 1..65535): a page for a file of
    // the screen's size, or width x height palette indices row after row.
    bool add(const Page& page, int delay_cs);
    bool add(const std::uint8_t* px, int delay_cs);
    // Ends the file and closes it; it waits under its temporary name for commit(). False with
    // error() set (nothing left behind).
    bool close();
    // Moves the closed file under its final name. False with error() set.
    bool commit();
    // close(), then commit().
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
    int width_ = SCREEN_W, height_ = SCREEN_H;
    std::vector<std::uint8_t> prev_;        // the picture after the last frame added
    std::vector<std::uint8_t> line_;        // one row of the frame being encoded
    long frames_ = 0;
    std::string error_;
};
