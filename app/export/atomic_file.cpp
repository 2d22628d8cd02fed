// Output files written under a temporary name and renamed into place when complete.
#include "app/export/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

AtomicFile::~AtomicFile() { abort(); }

void AtomicFile::fail(const char* what, int err) {
    error_ = "cannot write '" + path_ + "': " + what;
    if (err != 0) error_ += std::string(": ") + std::strerror(err);
}

bool AtomicFile::open(const char* path) {
    abort();
    path_ = path != nullptr ? path : "";
    error_.clear();
    if (path_.empty()) {
        fail("empty file name", 0);
        return false;
    }
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        fail("it is a directory", 0);
        return false;
    }
    // The process id keeps two exports writing the same name from sharing a temporary file.
    temp_ = path_ + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    file_ = std::fopen(temp_.c_str(), "wb");
    if (file_ == nullptr) {
        fail("cannot create the file", errno);
        return false;
    }
    return true;
}

bool AtomicFile::commit() {
    if (file_ == nullptr) {
        if (error_.empty()) fail("the file is not open", 0);
        return false;
    }
    const bool written = std::ferror(file_) == 0 && std::fflush(file_) == 0;
    const int write_err = written ? 0 : errno;
    const bool closed = std::fclose(file_) == 0;
    const int close_err = closed ? 0 : errno;
    file_ = nullptr;
    if (!written || !closed) {
        fail("write failed", written ? close_err : write_err);
        std::remove(temp_.c_str());
        return false;
    }
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        fail("cannot rename the finished file into place", errno);
        std::remove(temp_.c_str());
        return false;
    }
    return true;
}

void AtomicFile::abort() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    std::remove(temp_.c_str());
}
