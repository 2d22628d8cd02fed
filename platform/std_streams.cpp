// Standard descriptors filled with /dev/null at start; what is printed on standard output checked.
#include "platform/std_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

void open_missing_std_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is this one, the lower ones being open by now.
        const int opened = open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

namespace {
bool lost(const char* program, int err) {
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(err != 0 ? err : EIO));
    return false;
}
}  // namespace

bool print_stdout(const char* program, const char* text, std::size_t len) {
    // errno is taken at once: a later call would no longer know why the stream failed.
    errno = 0;
    if (std::fwrite(text, 1, len, stdout) != len || std::fflush(stdout) != 0) return lost(program, errno);
    return true;
}
