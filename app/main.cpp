// The interactive program: the whole program on the SDL2 window and the terminal.
#include "app/platform/backend.h"
#include "app/platform/backend_sdl.h"
#include "app/program.h"

int main() {
    use_backend(sdl_backend());
    return app_main();
}
