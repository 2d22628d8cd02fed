// The PNG frames of an export in their directory (a link to a directory is followed). In a
// directory that is there already, which may hold other files, each frame is written under a
// unique temporary name and all of them are renamed to frame-000001.png ... together at commit.
// A directory that is missing (one level) is made under a temporary name beside it, the frames
// written into it under their own names, and the directory renamed into place at commit (or,
// when other outputs go into it, made at once and written as one that was there). On failure
// every frame goes (and the directory, if this export made it).
// Relies on the temporary-file list; the frames come encoded (png_encode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/export/temp_files.h"

// The name of a frame's PNG inside the directory ("frame-000001.png" for frame 1) into buf;
// false if it does not fit.
bool png_frame_name(long frame, char* buf, std::size_t size);

class FrameDir {
public:
    FrameDir() = default;
    FrameDir(const FrameDir&) = delete;
    FrameDir& operator=(const FrameDir&) = delete;
    // Frames not committed are removed.
    ~FrameDir();

    // Opens (or makes) the directory for up to count frames; a missing directory is made at
    // once under its own name when in_place, else under a temporary one until commit. False
    // with error() set.
    bool open(const std::string& dir, std::size_t count, bool in_place = false);
    // Writes one frame already encoded (size bytes of a PNG file) under a temporary name,
    // allocating nothing while it succeeds. False with error() set.
    bool write_encoded(const std::uint8_t* data, std::size_t size, long frame);
    // The same in two steps, so that encoder threads write the files and the frames still go
    // on the list in their order. write_file writes the bytes under a temporary name; any
    // thread may call it while the directory is open, as it changes nothing here. keep then
    // puts the file on the list as the frame, or failed tells why that frame's write failed
    // (false, with error() set); both from the thread that opened the directory.
    struct File {
        bool ok = false;
        std::size_t slot = 0;     // its place in the temporary-file list
        int err = 0;              // when not ok (nothing is left behind then)
        const char* why = "";     // the same, in words
    };
    File write_file(const std::uint8_t* data, std::size_t size, long frame) const;
    void keep(long frame, const File& file);
    bool failed(long frame, const File& file);
    // Renames every written frame to its name. False with error() set (the frames not yet
    // renamed are removed).
    bool commit();
    // Removes every written frame, and the directory if this export made it and it is empty.
    void abort();
    const std::string& error() const { return error_; }
    // Frames written and waiting for commit.
    std::size_t waiting() const { return frames_.size(); }

private:
    struct Written {
        long frame;
        std::size_t slot;
    };
    bool fail(const std::string& what, int err);
    void close_dirs();
    // A new file on the list for the frame: under a temporary name, or its own in a fresh
    // directory.
    temp_files::Made make_file(long frame) const;

    std::string dir_;
    int dirfd_ = -1;
    int parentfd_ = -1;  // kept while the directory made here may have to go again
    int made_ = -1;      // mark of the directory made here, or -1
    bool fresh_ = false;  // the directory is made here, under made_name_, and renamed at commit
    char made_name_[temp_files::NAME_LEN + 1] = {0};
    std::string path_;    // the directory's path, links followed, and its last part
    std::string base_;
    std::vector<Written> frames_;
    std::string error_;
};
