// Asks an X window to close as a window manager does when its close button is clicked.
// Usage: x_close_probe :DISPLAY WINDOW_ID (decimal or 0x hex); status 0 once the request went out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/platform/x_close.h"

int main(int argc, char** argv) {
    if (argc != 3 || argv[1][0] != ':') {
        std::fprintf(stderr, "x_close_probe: usage: x_close_probe :DISPLAY WINDOW_ID\n");
        return 1;
    }
    const std::uint32_t window = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0));
    std::string why;
    if (!xclose::send_wm_delete(argv[1], window, why)) {
        std::fprintf(stderr, "x_close_probe: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
