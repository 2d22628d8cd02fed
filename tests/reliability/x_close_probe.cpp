// Asks an X window to close as a window manager does when its close button is clicked: a
// WM_PROTOCOLS client message with WM_DELETE_WINDOW, spoken in the X11 protocol over the
// display's local socket. Usage: x_close_probe :DISPLAY WINDOW_ID (decimal or 0x hex).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "x_close_probe: %s\n", what);
    return 1;
}

bool write_all(int fd, const void* data, std::size_t len) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (len > 0) {
        const ssize_t n = write(fd, p, len);
        if (n <= 0) return false;
        p += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

bool read_all(int fd, void* data, std::size_t len) {
    auto* p = static_cast<unsigned char*>(data);
    while (len > 0) {
        const ssize_t n = read(fd, p, len);
        if (n <= 0) return false;
        p += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

void put16(unsigned char* p, std::uint16_t v) { std::memcpy(p, &v, 2); }  // little-endian host
void put32(unsigned char* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
std::uint32_t get32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Replies are 32 bytes plus 4 times the length field; events and errors 32 bytes. Skips events
// until the reply (1) or an error (0) comes.
bool read_reply(int fd, unsigned char (&reply)[32]) {
    for (int i = 0; i < 1000; ++i) {
        if (!read_all(fd, reply, 32)) return false;
        if (reply[0] == 0) return false;
        if (reply[0] == 1) {
            std::uint32_t extra = get32(reply + 4) * 4;
            unsigned char skip[256];
            while (extra > 0) {
                const std::uint32_t n = extra < sizeof skip ? extra : sizeof skip;
                if (!read_all(fd, skip, n)) return false;
                extra -= n;
            }
            return true;
        }
    }
    return false;
}

bool intern_atom(int fd, const char* name, std::uint32_t& atom) {
    const std::size_t n = std::strlen(name);
    const std::size_t padded = (n + 3) / 4 * 4;
    unsigned char req[8 + 64] = {0};
    if (padded > 64) return false;
    req[0] = 16;  // InternAtom
    req[1] = 0;   // create it if it does not exist
    put16(req + 2, static_cast<std::uint16_t>(2 + padded / 4));
    put16(req + 4, static_cast<std::uint16_t>(n));
    std::memcpy(req + 8, name, n);
    if (!write_all(fd, req, 8 + padded)) return false;
    unsigned char reply[32];
    if (!read_reply(fd, reply)) return false;
    atom = get32(reply + 8);
    return atom != 0;
}

}  // namespace

int main(int argc, char** argv) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the requests are built little-endian");
    if (argc != 3 || argv[1][0] != ':') return fail("usage: x_close_probe :DISPLAY WINDOW_ID");
    const long display = std::strtol(argv[1] + 1, nullptr, 10);
    const std::uint32_t window = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0));

    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return fail("no socket");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "/tmp/.X11-unix/X%ld", display);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return fail("cannot connect");

    // Connection set-up: little-endian, protocol 11.0, no authorisation.
    unsigned char setup[12] = {'l', 0};
    put16(setup + 2, 11);
    put16(setup + 4, 0);
    if (!write_all(fd, setup, sizeof setup)) return fail("set-up not sent");
    unsigned char head[8];
    if (!read_all(fd, head, sizeof head) || head[0] != 1) return fail("connection refused");
    std::uint16_t words;
    std::memcpy(&words, head + 6, 2);
    for (std::uint32_t left = words * 4u; left > 0;) {
        unsigned char skip[256];
        const std::uint32_t n = left < sizeof skip ? left : sizeof skip;
        if (!read_all(fd, skip, n)) return fail("set-up reply cut short");
        left -= n;
    }

    std::uint32_t protocols = 0;
    std::uint32_t delete_window = 0;
    if (!intern_atom(fd, "WM_PROTOCOLS", protocols) || !intern_atom(fd, "WM_DELETE_WINDOW", delete_window))
        return fail("atoms not found");

    // SendEvent with an empty event mask: the event goes to the client that made the window.
    unsigned char req[44] = {0};
    req[0] = 25;  // SendEvent
    req[1] = 0;   // no propagation
    put16(req + 2, 11);
    put32(req + 4, window);
    put32(req + 8, 0);
    unsigned char* ev = req + 12;
    ev[0] = 33;  // ClientMessage
    ev[1] = 32;  // format: 32-bit data
    put32(ev + 4, window);
    put32(ev + 8, protocols);
    put32(ev + 12, delete_window);
    put32(ev + 16, 0);  // CurrentTime
    if (!write_all(fd, req, sizeof req)) return fail("event not sent");

    // GetInputFocus as a round trip: its reply comes after the event was handled (or an error
    // for a window that does not exist).
    unsigned char sync[4] = {43, 0};
    put16(sync + 2, 1);
    unsigned char reply[32];
    if (!write_all(fd, sync, sizeof sync) || !read_reply(fd, reply)) return fail("no such window");
    close(fd);
    return 0;
}
