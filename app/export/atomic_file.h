// One output file of an export, written so that it appears under its final name complete or
// not at all: a regular file (or a path that does not exist yet, or a link to either) is
// written under a unique temporary name in its final directory and renamed over it on commit;
// a standard stream, a device or a FIFO is written in place as the run goes, never replaced
// (a FIFO waits for its reader at open, as a shell redirection does). On any failure the
// temporary file is removed; an ending signal removes it too (temp_files).
// Relies on the path resolution of output_paths and the temporary-file list.
#pragma once

#include <cstdio>
#include <string>

#include "app/export/temp_files.h"

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // An open file that was never committed is removed.
    ~AtomicFile();

    // Opens path for writing as described above. False (with error() set) when the path is
    // empty, names a directory (a link to one included), a closed descriptor or a file that
    // cannot be replaced (cannot_replace), or the file cannot be made or opened.
    bool open(const char* path);
    // The stream to write to; nullptr when not open.
    std::FILE* stream() const { return file_; }
    // Flushes and closes the stream, checking that everything written arrived; a temporary
    // file then waits for commit(). False (with error() set, the temporary file removed) when
    // any write failed. After close() only commit() or abort() remain.
    bool close();
    // Closes if not done yet, then puts the temporary file under the final name (nothing to do
    // for an output written in place), keeping the file it replaces under a temporary name
    // until settle(); abort() puts that one back. False (with error() set, nothing left
    // behind, the final name untouched) when a write or the rename failed.
    bool place();
    // Once every output is in place: the replaced file removed.
    void settle();
    // place(), then settle().
    bool commit();
    // Undoes place(): the new file goes and the one it replaced comes back. "" when the final
    // name is as it was, else what is left where ("'x.csv': the file it replaced is left as
    // '.plAb12Cd34' in its directory: reason").
    std::string undo();
    // Closes and removes the temporary file; the final name is left as it was before the export
    // (undo() first for a file placed already).
    void abort();
    // The path as given, and the reason of the last failure ("cannot write 'x': reason").
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    bool fail(const char* what, int err);
    void close_dir();

    std::FILE* file_ = nullptr;
    bool closed_ = false;  // the stream is closed; a temporary file waits for commit
    int dirfd_ = -1;         // the final directory of a file written under a temporary name
    std::size_t slot_ = 0;   // its temporary file
    bool have_temp_ = false;
    temp_files::Placed placed_ = temp_files::Placed::failed;  // how place() put it, until settled
    std::string final_name_;  // its name in that directory
    std::string path_;
    std::string error_;
};
