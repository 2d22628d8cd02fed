// Writing pages, or palette images of one size (pages drawn larger), as an animated GIF through
// giflib: the 16-colour palette as the global colour table, one image per frame holding only
// the rectangle that changed since the previous frame, a delay per frame in centiseconds,
// endless looping. The file appears complete or not at all.
// The compression of the frames (giflib's LZW, the dearest part) runs on a pool of encoder
// threads, each with an encoder of its own writing into memory; the frames go into the file in
// their order, so the file is the same bytes whatever the number of threads.
// Relies on giflib, the encoder pool and the atomic output file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/export/atomic_file.h"
#include "app/export/encode_pool.h"
#include "platform/page.h"

struct GifFileType;

class GifWriter {
public:
    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter();

    // Starts the file of width x height pixels with jobs encoder threads (1: encoded by the
    // caller): screen, palette, the looping extension. False with error() set.
    bool open(const char* path, int width = SCREEN_W, int height = SCREEN_H, int jobs = 1);
    // Adds a frame shown for delay_cs centiseconds (clamped to 1..65535): a page for a file of
    // the screen's size, or width x height palette indices row after row.
    bool add(const Page& page, int delay_cs);
    bool add(const std::uint8_t* px, int delay_cs);
    // Ends the file and closes it; it waits under its temporary name for commit(). False with
    // error() set (nothing left behind).
    bool close();
    // Puts the closed file under its final name, the file it replaces kept aside until
    // settle() (undo() or abort() put that back). False with error() set.
    bool place();
    void settle() { file_.settle(); }
    std::string undo() { return file_.undo(); }
    // place(), then settle().
    bool commit();
    // close(), then commit().
    bool finish();
    // Drops the unfinished file (or the placed one, the file it replaced coming back).
    void abort();
    const std::string& error() const { return error_; }
    // Frames added so far.
    long frames() const { return frames_; }

    // One frame on its way to the file: the caller finds the rectangle that changed, an encoder
    // makes the frame's bytes (transparency, then giflib writing into memory).
    struct Slot {
        std::vector<std::uint8_t> now;     // the whole picture
        std::vector<std::uint8_t> before;  // the previous picture in the rectangle, row by row
        bool first = false;                // the first frame: nothing before it, nothing transparent
        int left = 0, top = 0, w = 0, h = 0;
        int delay_cs = 1;
        std::vector<std::uint8_t> pixels;  // the rectangle as encoded, row by row
        GifFileType* gif = nullptr;        // this slot's encoder
        std::vector<std::uint8_t> bytes;   // what it wrote for the frame
        int error = 0;                     // giflib's code when it failed, else 0
        int w_all = 0;                     // width of the whole picture
    };

private:
    bool gif_failed(int code);
    bool write_done(bool wait_all);
    void stop();

    AtomicFile file_;
    GifFileType* gif_ = nullptr;
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> prev_;  // the picture after the last frame added
    std::vector<std::unique_ptr<Slot>> slots_;
    EncodePool pool_;
    long frames_ = 0;
    std::string error_;
};
