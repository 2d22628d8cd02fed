// A window manager's close button without a window manager: the WM_DELETE_WINDOW message
// spoken in the X protocol over the display's local socket, for the window tests and the probe
// that the fault tests run; the connection and atom helpers that x_wm_watch.h shares.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace xclose {

inline bool write_exact(int fd, const unsigned char* b, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, b, n);
        if (w <= 0) return false;
        b += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

inline bool read_exact(int fd, unsigned char* b, size_t n) {
    while (n > 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return false;
        const ssize_t r = read(fd, b, n);
        if (r <= 0) return false;
        b += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

inline void put16(unsigned char* b, std::uint32_t v) {
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}

inline void put32(unsigned char* b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b + 2, v >> 16);
}

inline std::uint32_t get32(const unsigned char* b) {
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

// A connection to the display's local socket in the X protocol (little-endian, no
// authorisation, as Xvfb takes local clients), set up; rest holds the set-up reply's data.
// Returns the descriptor, or -1 with the reason in why.
inline int connect_display(const std::string& display, std::vector<unsigned char>& rest, std::string& why) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "/tmp/.X11-unix/X%d", std::atoi(display.c_str() + 1));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        why = std::string("cannot connect to ") + addr.sun_path;
        if (fd >= 0) close(fd);
        return -1;
    }
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    unsigned char head[8];
    if (!write_exact(fd, setup, sizeof setup) || !read_exact(fd, head, sizeof head) || head[0] != 1) {
        why = "connection set-up refused";
        close(fd);
        return -1;
    }
    rest.assign((head[6] | head[7] << 8) * 4u, 0);
    if (!read_exact(fd, rest.data(), rest.size())) {
        why = "connection set-up cut short";
        close(fd);
        return -1;
    }
    return fd;
}

// The atom of a name, made if need be; false when the server did not answer.
inline bool intern_atom(int fd, const char* name, std::uint32_t& atom) {
    const size_t len = std::strlen(name);
    const size_t padded = (len + 3) & ~size_t{3};
    std::vector<unsigned char> req(8 + padded, 0);
    req[0] = 16;  // InternAtom, creating it if need be
    put16(&req[2], static_cast<std::uint32_t>(req.size() / 4));
    put16(&req[4], static_cast<std::uint32_t>(len));
    std::memcpy(&req[8], name, len);
    unsigned char reply[32];
    if (!write_exact(fd, req.data(), req.size()) || !read_exact(fd, reply, sizeof reply) || reply[0] != 1) {
        return false;
    }
    atom = get32(reply + 8);
    return true;
}

// Sends WM_DELETE_WINDOW to the window, the message with which a window manager asks a window
// to close. Returns false with the reason in why.
inline bool send_wm_delete(const std::string& display, std::uint32_t window, std::string& why) {
    std::vector<unsigned char> rest;
    const int fd = connect_display(display, rest, why);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    std::uint32_t protocols = 0;
    std::uint32_t del = 0;
    if (!intern_atom(fd, "WM_PROTOCOLS", protocols) || !intern_atom(fd, "WM_DELETE_WINDOW", del)) {
        why = "InternAtom failed";
        return false;
    }
    unsigned char send[44] = {};
    send[0] = 25;  // SendEvent, to the window's creator (empty event mask), not propagated
    put16(send + 2, 11);
    put32(send + 4, window);
    unsigned char* ev = send + 12;
    ev[0] = 33;  // ClientMessage
    ev[1] = 32;  // format: 32-bit data
    put32(ev + 4, window);
    put32(ev + 8, protocols);
    put32(ev + 12, del);
    put32(ev + 16, 0);  // CurrentTime
    // GetInputFocus after it: its reply (or an error before it) says the event went out.
    const unsigned char sync[4] = {43, 0, 1, 0};
    unsigned char reply[32];
    if (!write_exact(fd, send, sizeof send) || !write_exact(fd, sync, sizeof sync) ||
        !read_exact(fd, reply, sizeof reply) || reply[0] != 1) {
        why = "SendEvent failed";
        return false;
    }
    return true;
}

}  // namespace xclose
