// What a window asks of the window manager, seen as a window manager sees it: the client
// messages sent to the root window, read in the X protocol over the display's local socket.
// For the full-screen test, where Xvfb runs no window manager to carry the request out.
#pragma once

#include "tests/platform/x_close.h"

namespace xclose {

// Watches the root window for _NET_WM_STATE requests about full screen.
class FullScreenWatch {
public:
    ~FullScreenWatch() {
        if (fd_ >= 0) close(fd_);
    }

    // Connects and starts watching; returns once the server watches for us.
    bool start(const std::string& display, std::string& why) {
        std::vector<unsigned char> rest;
        fd_ = connect_display(display, rest, why);
        if (fd_ < 0) return false;
        // The first screen's root: after the 32 fixed bytes, the vendor name and the formats.
        const size_t vendor = (rest[16] | rest[17] << 8);
        const size_t at = 32 + ((vendor + 3) & ~size_t{3}) + 8u * rest[21];
        if (rest.size() < at + 4) {
            why = "no screen in the set-up reply";
            return false;
        }
        const std::uint32_t root = get32(&rest[at]);
        if (!intern_atom(fd_, "_NET_WM_STATE", state_) || !intern_atom(fd_, "_NET_WM_STATE_FULLSCREEN", full_)) {
            why = "InternAtom failed";
            return false;
        }
        unsigned char req[16] = {};
        req[0] = 2;  // ChangeWindowAttributes: the root's event mask
        put16(req + 2, 4);
        put32(req + 4, root);
        put32(req + 8, 0x800);     // CWEventMask
        put32(req + 12, 0x80000);  // SubstructureNotify: client messages to the root reach us
        const unsigned char sync[4] = {43, 0, 1, 0};  // GetInputFocus: its reply says it took
        if (!write_exact(fd_, req, sizeof req) || !write_exact(fd_, sync, sizeof sync)) {
            why = "ChangeWindowAttributes failed";
            return false;
        }
        unsigned char ev[32];
        for (;;) {
            if (!read_exact(fd_, ev, sizeof ev)) {
                why = "no answer to the watch";
                return false;
            }
            if (ev[0] == 1) return true;
            if (ev[0] == 0) {
                why = "the server refused the watch";
                return false;
            }
        }
    }

    // Waits up to timeout_ms for the next request about full screen from window; its action:
    // 1 on, 0 off, 2 toggle; -1 when none came.
    int next_request(std::uint32_t window, int timeout_ms) {
        const long long end = now_ms() + timeout_ms;
        unsigned char ev[32];
        for (;;) {
            const long long left = end - now_ms();
            if (left <= 0) return -1;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) return -1;
            if (!read_exact(fd_, ev, sizeof ev)) return -1;
            if ((ev[0] & 0x7F) != 33 || get32(ev + 4) != window || get32(ev + 8) != state_) continue;
            if (get32(ev + 16) == full_ || get32(ev + 20) == full_) return static_cast<int>(get32(ev + 12));
        }
    }

private:
    static long long now_ms() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    int fd_ = -1;
    std::uint32_t state_ = 0;
    std::uint32_t full_ = 0;
};

}  // namespace xclose
