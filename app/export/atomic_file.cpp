// Output files: standard streams, devices and FIFOs written in place; regular files under a
// temporary name in their directory, renamed into place when complete.
#include "app/export/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "app/export/output_paths.h"
#include "app/export/temp_files.h"
#include "platform/ending_signals.h"

// Carries one output from open() through close() and place() to settle(), with abort() as the way
// back before settle(). open() takes one of three routes by the resolved target: a copied
// descriptor, a device or FIFO opened directly, or a temporary file in the final directory. Only
// the last sets have_temp_, so placing and undoing change nothing for the others. placed_ holds
// Placed::failed whenever no file is placed and still unsettled. open(), close() and place()
// return false on failure and leave the reason in error_.
AtomicFile::~AtomicFile() { abort(); }

bool AtomicFile::fail(const char* what, int err) {
    error_ = "cannot write '" + path_ + "': " + what;
    if (err != 0) error_ += std::string(": ") + std::strerror(err);
    return false;
}

void AtomicFile::close_dir() {
    if (dirfd_ >= 0) ::close(dirfd_);
    dirfd_ = -1;
}

bool AtomicFile::open(const char* path) {
    abort();
    path_ = path != nullptr ? path : "";
    error_.clear();
    closed_ = false;
    if (path_.empty()) return fail("empty file name", 0);
    const ResolvedOutput r = resolve_output(path_);
    if (r.error != 0) {
        const char* what = r.target == OutputTarget::descriptor ? "cannot use the descriptor"
                           : r.error == ELOOP                   ? "cannot follow the path"
                                                                : "cannot create the file";
        return fail(what, r.error);
    }
    if (r.target == OutputTarget::directory) return fail("it is a directory", 0);
    if (r.target == OutputTarget::file && !path_.empty() && path_.back() == '/')
        return fail("cannot create the file", EISDIR);

    int fd = -1;
    if (r.target == OutputTarget::descriptor) {
        // A copy of the descriptor: closing the stream leaves the program's own open.
        fd = ::fcntl(r.fd, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) return fail("cannot use the descriptor", errno);
    } else if (r.target == OutputTarget::direct) {
        // Neither O_CREAT nor O_TRUNC is given: if a regular file has taken the path's place since
        // it was resolved, it is still unchanged when the fstat below refuses it.
        fd = ::open(r.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return fail("cannot open it", errno);
        struct stat st;
        if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
            ::close(fd);
            return fail("it changed while being opened", 0);
        }
    } else {
        const std::size_t slash = r.path.rfind('/');
        // "/x.csv" gives directory "/" and name "x.csv"; the root needs its own case because the
        // part before the slash is empty.
        const std::string dir = slash == 0 ? "/" : r.path.substr(0, slash);
        final_name_ = r.path.substr(slash + 1);
        // Making the temporary file would not show this, as it has another name.
        if (final_name_.size() > NAME_MAX) return fail("cannot create the file", ENAMETOOLONG);
        dirfd_ = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirfd_ < 0) return fail("cannot create the file", errno);
        // Refused before anything is written, rather than at the commit with other files in place.
        const int refused = cannot_replace(dirfd_, final_name_.c_str());
        if (refused != 0) {
            close_dir();
            return refused == EISDIR ? fail("it is a directory", 0) : fail("it cannot be replaced", refused);
        }
        const temp_files::Made made = temp_files::make(dirfd_);
        if (made.fd < 0) {
            const int err = errno;
            close_dir();
            return fail("cannot create the file", err);
        }
        fd = made.fd;
        slot_ = made.slot;
        have_temp_ = true;
        // A file that is replaced keeps its permissions, as it would when written in place.
        if (r.exists) ::fchmod(fd, r.mode & 07777);
    }
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int err = errno;
        ::close(fd);
        abort();
        return fail("cannot open a stream on it", err);
    }
    return true;
}

bool AtomicFile::close() {
    // A second call, such as the one from place() after the caller's own close(), repeats the
    // first outcome.
    if (closed_) return error_.empty();
    if (file_ == nullptr) {
        if (error_.empty()) fail("the file is not open", 0);
        return false;
    }
    // Cleared so that an old errno is not taken for this failure. An error flag left by an earlier
    // write, followed by a flush that succeeds, can leave errno at 0 and is then reported as EIO.
    errno = 0;
    const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const int write_err = written ? 0 : (errno != 0 ? errno : EIO);
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    const int close_err = closed ? 0 : errno;
    file_ = nullptr;
    closed_ = true;
    if (!written || !closed) {
        fail("write failed", written ? close_err : write_err);
        const std::string why = error_;
        abort();
        error_ = why;
        return false;
    }
    return true;
}

bool AtomicFile::place() {
    if (!close()) return false;
    // An output without a temporary file is finished by close(), and one already placed is not
    // renamed twice.
    if (!have_temp_ || placed_ != temp_files::Placed::failed) return true;
    placed_ = temp_files::place(slot_, final_name_.c_str());
    if (placed_ == temp_files::Placed::failed) {
        fail("cannot rename the finished file into place", errno);
        const std::string why = error_;
        abort();
        error_ = why;
        return false;
    }
    return true;
}

// Does nothing unless a file is placed. Clearing placed_ and have_temp_ makes the new file final:
// a later abort(), the destructor's included, finds nothing to take back.
void AtomicFile::settle() {
    if (placed_ == temp_files::Placed::failed) return;
    temp_files::settle(slot_);
    placed_ = temp_files::Placed::failed;
    have_temp_ = false;
    close_dir();
}

bool AtomicFile::commit() {
    // An ending signal waits until the file and the one it replaces are settled.
    const EndingSignalsBlocked blocked;
    if (!place()) return false;
    settle();
    return true;
}

// Both flags are cleared before unplace is tried, so that abort() neither tries again after a
// failure nor removes the slot, whose name may then still hold the replaced file.
std::string AtomicFile::undo() {
    if (placed_ == temp_files::Placed::failed) return "";
    const std::string kept = temp_files::name_of(slot_);
    const temp_files::Placed how = placed_;
    placed_ = temp_files::Placed::failed;
    have_temp_ = false;
    if (temp_files::unplace(slot_, how, final_name_.c_str())) return "";
    std::string note = "'" + path_ + "': ";
    note += how == temp_files::Placed::replaced ? "the file it replaced is left as '" + kept + "' in its directory"
                                                : "the new file could not be removed";
    return note + ": " + std::strerror(errno);
}

// Each step checks its own state, so the call also suits an object never opened or already
// settled. The directory is closed last, because the slot was made from its descriptor.
void AtomicFile::abort() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    undo();
    if (have_temp_) temp_files::remove(slot_);
    have_temp_ = false;
    close_dir();
}
