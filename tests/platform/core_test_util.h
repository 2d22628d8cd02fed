// Helpers shared by the core's tests: a scripted graphics mode, and pictures written on request.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/backend_scripted.h"
#include "platform/graphics.h"
#include "platform/png_write.h"

namespace testutil {

// Installs the scripted backend and opens the graphics mode as the program does.
inline void open_graphics() {
    scripted::install();
    int driver = 9;
    int mode = 1;
    initgraph(&driver, &mode, "grafica");
    (void)graphresult();
}

// Writes the page as <dir>/<name> when PATRULATER_WRITE_PNG names a directory; the path
// written, or an empty string.
inline std::string maybe_write_png(const Page& page, const char* name) {
    const char* dir = std::getenv("PATRULATER_WRITE_PNG");
    if (dir == nullptr || dir[0] == '\0') return {};
    const std::string path = std::string(dir) + "/" + name;
    return write_png(page, path.c_str()) ? path : std::string();
}

// Number of pixels of colour c in the page.
inline int count_colour(const Page& page, int c) {
    int n = 0;
    for (const auto& row : page.px)
        for (auto p : row) n += p == c;
    return n;
}

}  // namespace testutil
