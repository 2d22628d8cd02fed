// PNG frames under temporary names in their directory, put under their names together at the
// end, or every one of them undone.
#include "app/export/frame_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "app/export/output_paths.h"
#include "app/export/temp_files.h"
#include "platform/ending_signals.h"

namespace {
// Removing a file whose blocks are on disk waits on the file system (some 100 us each on ext4,
// more where every freed block is discarded at once), and removals wait together: the files the
// frames replaced are removed on this many threads, the caller's among them, once there are more
// of them than SETTLE_ALONE. The threads wait on the disk, not on the processors, so there are
// as many on two cores as on sixteen.
constexpr unsigned SETTLE_THREADS = 32;
constexpr std::size_t SETTLE_ALONE = 256;
}  // namespace

bool png_frame_name(long frame, char* buf, std::size_t size) {
    const int n = std::snprintf(buf, size, "frame-%06ld.png", frame);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

FrameDir::~FrameDir() { abort(); }

bool FrameDir::fail(const std::string& what, int err) {
    error_ = what;
    if (err != 0) error_ += std::string(": ") + std::strerror(err);
    return false;
}

void FrameDir::close_dirs() {
    if (dirfd_ >= 0) ::close(dirfd_);
    if (parentfd_ >= 0) ::close(parentfd_);
    if (into_ >= 0) ::close(into_);
    dirfd_ = -1;
    parentfd_ = -1;
    into_ = -1;
}

bool FrameDir::check_names(const Writes& writes) {
    const int fd = ::openat(dirfd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (d == nullptr) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        return fail("cannot write into '" + dir_ + "': cannot read the directory", err);
    }
    // Outside a sticky directory only a directory under a frame's name is refused, and the
    // listing tells most of them.
    struct stat st;
    const bool sticky = ::fstat(dirfd_, &st) != 0 || (st.st_mode & S_ISVTX) != 0;
    int refused = 0;
    std::string name;
    while (const dirent* e = ::readdir(d)) {
        if (!sticky && e->d_type != DT_DIR && e->d_type != DT_UNKNOWN) continue;
        if (!writes(e->d_name)) continue;
        refused = cannot_replace(dirfd_, e->d_name);
        if (refused != 0) {
            name = e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (refused == 0) return true;
    const std::string where = "cannot write '" + dir_ + "/" + name + "': ";
    return refused == EISDIR ? fail(where + "it is a directory", 0) : fail(where + "it cannot be replaced", refused);
}

bool FrameDir::open(const std::string& dir, std::size_t count, bool in_place, const Writes& writes) {
    abort();
    dir_ = dir;
    error_.clear();
    const std::string where = "cannot write into '" + dir + "': ";
    const ResolvedOutput r = resolve_output(dir);
    if (r.error != 0) return fail(where + "cannot follow the path", r.error);
    if (r.exists && r.target != OutputTarget::directory) return fail(where + "not a directory", 0);
    const std::size_t slash = r.path.rfind('/');
    const std::string parent = slash == 0 ? "/" : r.path.substr(0, slash);
    const std::string base = r.path.substr(slash + 1);
    path_ = r.path;
    base_ = base;
    fresh_ = !r.exists && !in_place;
    if (!r.exists && in_place) {
        parentfd_ = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (parentfd_ < 0) return fail(where + "cannot create the directory", errno);
        if (::mkdirat(parentfd_, base.c_str(), 0777) == 0) {
            made_ = temp_files::note_made_dir(parentfd_, base.c_str());
        } else if (errno != EEXIST) {
            // EEXIST: another export made it meanwhile, and opening it below tells the rest.
            const int err = errno;
            close_dirs();
            return fail(where + "cannot create the directory", err);
        }
    }
    if (fresh_) {
        // A directory that is not there yet is made under a temporary name beside it and the
        // frames go in under their own names: at commit the whole directory is renamed into
        // place at once, instead of every frame on its own.
        parentfd_ = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (parentfd_ < 0) return fail(where + "cannot create the directory", errno);
        made_ = temp_files::make_dir(parentfd_, made_name_);
        if (made_ < 0) {
            const int err = errno;
            close_dirs();
            return fail(where + "cannot create the directory", err);
        }
    }
    dirfd_ = fresh_ ? ::openat(parentfd_, made_name_, O_PATH | O_DIRECTORY | O_CLOEXEC)
                    : ::open(r.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int writable = fresh_ ? ::faccessat(parentfd_, made_name_, W_OK, 0) : ::access(r.path.c_str(), W_OK);
    if (dirfd_ < 0 || writable != 0) {
        const int err = errno;
        abort();
        return fail(where + "cannot write there", err);
    }
    // A frame that could not go under its name is refused now, before anything is written,
    // rather than at the commit with the other outputs in place.
    if (r.exists && writes && !check_names(writes)) {
        const std::string why = error_;
        abort();
        error_ = why;
        return false;
    }
    frames_.clear();
    frames_.reserve(count);
    if (!temp_files::reserve(count)) {
        abort();
        return fail(where + "no memory for the list of frames", ENOMEM);
    }
    return true;
}

temp_files::Made FrameDir::make_file(long frame) const {
    if (!fresh_) return temp_files::make(dirfd_);
    char name[40];
    if (!png_frame_name(frame, name, sizeof name)) {
        errno = ENAMETOOLONG;
        return temp_files::Made{};
    }
    return temp_files::make_named(dirfd_, name);
}

FrameDir::File FrameDir::write_file(const std::uint8_t* data, std::size_t size, long frame) const {
    File f;
    if (dirfd_ < 0) {
        f.why = ": the directory is not open";
        return f;
    }
    const temp_files::Made made = make_file(frame);
    if (made.fd < 0) {
        f.err = errno;
        f.why = ": cannot create the file";
        return f;
    }
    f.why = ": write failed";
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(made.fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            f.err = n < 0 ? errno : EIO;
            ::close(made.fd);
            temp_files::remove(made.slot);
            return f;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(made.fd) != 0) {
        f.err = errno;
        temp_files::remove(made.slot);
        return f;
    }
    f.ok = true;
    f.slot = made.slot;
    f.why = "";
    return f;
}

void FrameDir::keep(long frame, const File& file) { frames_.push_back({frame, file.slot, temp_files::Placed::failed}); }

bool FrameDir::failed(long frame, const File& file) {
    // The message is made only on failure: a frame that is written allocates nothing.
    char name[40];
    png_frame_name(frame, name, sizeof name);
    return fail("cannot write '" + dir_ + "/" + name + "'" + file.why, file.err);
}

bool FrameDir::write_encoded(const std::uint8_t* data, std::size_t size, long frame) {
    const File f = write_file(data, size, frame);
    if (!f.ok) return failed(frame, f);
    keep(frame, f);
    return true;
}

bool FrameDir::place() {
    if (fresh_ && made_ >= 0 && !dir_placed_ && into_ < 0) {
        if (temp_files::rename_made_dir(made_, base_.c_str())) {
            made_ = -1;
            dir_placed_ = true;
            return true;
        }
        int err = errno;
        // Another export made the directory meanwhile: the frames join it one by one, as they
        // join a directory that was there before, and the temporary one goes.
        if (err == EEXIST || err == ENOTEMPTY) {
            into_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (into_ < 0) err = errno;
        }
        if (into_ < 0) {
            fail("cannot write into '" + dir_ + "': cannot rename the finished directory into place", err);
            const std::string why = error_;
            abort();
            error_ = why;
            return false;
        }
    }
    char name[40];
    for (; placed_ < frames_.size(); ++placed_) {
        Written& w = frames_[placed_];
        png_frame_name(w.frame, name, sizeof name);
        w.how = temp_files::place(w.slot, name, into_);
        if (w.how == temp_files::Placed::failed) {
            fail("cannot write '" + dir_ + "/" + name + "': cannot rename the finished file into place", errno);
            std::string why = error_;
            const std::string left = undo();
            if (!left.empty()) why += "; " + left;
            abort();
            error_ = why;
            return false;
        }
    }
    return true;
}

void FrameDir::settle() {
    if (dir_placed_) {
        // The directory is the user's now, and so are the frames in it.
        for (const Written& w : frames_) temp_files::keep(w.slot);
    } else {
        settle_placed();
    }
    frames_.clear();
    placed_ = 0;
    dir_placed_ = false;
    // A temporary directory whose frames joined another one goes; one made under its own name stays.
    temp_files::settle_made_dir(made_, into_ >= 0);
    made_ = -1;
    close_dirs();
}

void FrameDir::settle_placed() {
    const std::size_t n = placed_;
    unsigned threads = 1;
    if (n > SETTLE_ALONE) threads = SETTLE_THREADS;
    // Thread t settles frames t, t + threads, ...; a thread that cannot start leaves its share
    // to the caller.
    auto share = [this, n, threads](unsigned t) {
        for (std::size_t i = t; i < n; i += threads) temp_files::settle(frames_[i].slot);
    };
    std::vector<std::thread> helpers;
    std::vector<unsigned> left;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            if (helpers.capacity() == 0) helpers.reserve(threads - 1);
            helpers.emplace_back([share, t] {
                block_ending_signals_here();
                share(t);
            });
        } catch (const std::exception&) {
            left.push_back(t);
        }
    }
    share(0);
    for (unsigned t : left) share(t);
    for (std::thread& h : helpers) h.join();
}

bool FrameDir::commit() {
    // An ending signal waits until the frames and the files they replace are settled.
    const EndingSignalsBlocked blocked;
    if (!place()) return false;
    settle();
    return true;
}

std::string FrameDir::undo() {
    std::string left;
    if (dir_placed_) {
        // Back under its temporary name; if that fails, it is removed under its own once its
        // frames are (abort), as it holds nothing else of the user's.
        dir_placed_ = false;
        const bool back = ::renameat(parentfd_, base_.c_str(), parentfd_, made_name_) == 0;
        made_ = temp_files::note_made_dir(parentfd_, back ? made_name_ : base_.c_str());
        return left;
    }
    if (placed_ == 0) return left;
    // Where a replaced file waits: in the directory, or in the temporary one beside it whose
    // frames joined it.
    const std::string aside = into_ < 0 ? dir_ + "/" : path_.substr(0, path_.rfind('/') + 1) + made_name_ + "/";
    char name[40];
    for (std::size_t i = placed_; i-- > 0;) {
        const Written& w = frames_[i];
        png_frame_name(w.frame, name, sizeof name);
        const std::string kept = temp_files::name_of(w.slot);
        if (temp_files::unplace(w.slot, w.how, name, into_)) continue;
        if (!left.empty()) left += "; ";
        left += "'" + dir_ + "/" + name + "': ";
        left += w.how == temp_files::Placed::replaced ? "the file it replaced is left as '" + aside + kept + "'"
                                                       : "the new file could not be removed";
        left += std::string(": ") + std::strerror(errno);
    }
    // Each undone frame took its temporary file with it.
    frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(placed_));
    placed_ = 0;
    return left;
}

void FrameDir::abort() {
    undo();
    for (const Written& w : frames_) temp_files::remove(w.slot);
    frames_.clear();
    temp_files::settle_made_dir(made_, true);
    made_ = -1;
    close_dirs();
}
