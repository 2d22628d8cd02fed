// The interactive program: the whole program on the SDL2 window and the terminal.
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/backend_sdl.h"
#include "platform/std_streams.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/program_options.h"

int main(int argc, char** argv) {
    // Before the display connection can take a closed descriptor 2 (and get the frame report).
    open_missing_std_descriptors();
    const int status = handle_command_line(argc, argv);
    if (status >= 0) return status;
    ProgramSettings settings;
    std::string message;
    if (!parse_program_options(argc, argv, settings, message)) {
        std::fprintf(stderr, "patrulater: %s\n", message.c_str());
        return 2;
    }
    use_backend(sdl_backend());
    return app_main(settings);
}
