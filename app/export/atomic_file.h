// Output files that appear under their final name only when complete: written under a temporary
// name beside the target, then renamed; on any failure the temporary file is removed.
// Relies on the C standard I/O and POSIX rename.
#pragma once

#include <cstdio>
#include <string>

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // An open file that was never committed is removed.
    ~AtomicFile();

    // Opens a temporary file beside path for writing. False (with error() set) when the path is
    // empty, names a directory, or the temporary file cannot be created.
    bool open(const char* path);
    // The stream to write to; nullptr when not open.
    std::FILE* stream() const { return file_; }
    // Flushes, closes and renames the temporary file to the final name. False (with error()
    // set, nothing left behind) when any write failed or the rename fails.
    bool commit();
    // Closes and removes the temporary file; the final name is left untouched.
    void abort();
    // The final path, and the reason of the last failure ("cannot write 'x': reason").
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    void fail(const char* what, int err);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string temp_;
    std::string error_;
};
