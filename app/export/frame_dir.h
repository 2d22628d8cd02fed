// The PNG frames of an export in their directory (a link to a directory is followed). In a
// directory that is there already, which may hold other files, each frame is written under a
// unique temporary name and all of them are put under their names, frame-000001.png ...,
// together at commit, each file they replace kept under a temporary name until the whole
// commit is through. A directory that is missing (one level) is made under a temporary name
// beside it, the frames written into it under their own names, and the directory renamed into
// place at commit (or, when other outputs go into it, made at once and written as one that was
// there). On failure every frame goes (and the directory, if this export made it), and what
// was replaced comes back.
// Relies on the temporary-file list; the frames come encoded (png_encode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

    // Whether the export writes a frame of this name.
    using Writes = std::function<bool(std::string_view name)>;
    // Opens (or makes) the directory for up to count frames; a missing directory is made at
    // once under its own name when in_place, else under a temporary one until commit. In a
    // directory that is there, every name that writes() takes must be free or hold a file the
    // export may replace (cannot_replace). False with error() set.
    bool open(const std::string& dir, std::size_t count, bool in_place = false, const Writes& writes = {});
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
    // Puts every written frame under its name (or the directory made here under its own), the
    // files they replace kept aside until settle(). False with error() set: then nothing of
    // the directory is changed and every frame is removed.
    bool place();
    // Once every output is in place: the replaced files removed.
    void settle();
    // place(), then settle().
    bool commit();
    // Undoes place(): the frames placed go and the files they replaced come back. "" when all
    // is as before, else what is left where.
    std::string undo();
    // Removes every written frame, and the directory if this export made it and it is empty
    // (undo() first for frames placed already).
    void abort();
    const std::string& error() const { return error_; }
    // Frames written and waiting for commit.
    std::size_t waiting() const { return frames_.size(); }

private:
    struct Written {
        long frame;
        std::size_t slot;
        temp_files::Placed how;  // how place() put it
    };
    bool fail(const std::string& what, int err);
    bool check_names(const Writes& writes);
    void close_dirs();
    // Removes the files that the frames placed one by one replaced, on several threads.
    void settle_placed();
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
    std::size_t placed_ = 0;   // frames_[0, placed_) are under their names, one by one
    bool dir_placed_ = false;  // the directory made here is under its own name
    int into_ = -1;            // the directory the frames join at commit, when not dirfd_'s
    std::string error_;
};
