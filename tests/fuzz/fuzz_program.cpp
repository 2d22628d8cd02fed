// libFuzzer target of the whole program on the scripted backend: the input's bytes are typed
// into the start-up dialogue and then pressed in the window, for a bounded number of frames,
// with the frame invariants checked after every frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/backend_scripted.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/key_codes.h"
#include "app/program.h"
#include "app/start_state.h"
#include "tests/reliability/invariants.h"

namespace {

// Frames run after the window's bytes are used up, so that time passes with no key (the motion
// runs on into the overspeed guard); and a cap on the frames of one input.
constexpr long IDLE_FRAMES = 16;
constexpr long MAX_FRAMES = 400;

[[noreturn]] void broken(const char* why) {
    std::fprintf(stderr, "fuzz_program: %s\n", why);
    std::abort();
}

// Ends of a run that are a normal end of an input: ESC (0), the graphics error (1), N not
// positive (2), the present limit (97) and the input used up in a wait (98).
bool normal_status(int status) {
    return status == 0 || status == 1 || status == 2 || status == 97 || status == 98;
}

// The program as main runs it, but one frame at a time so that each can be checked.
int run(long max_frames) {
    try {
        program_start();
        LoopState s;
        loop_begin(s);
        for (long f = 0; f < max_frames; ++f) {
            const bool more = loop_frame(s);
            char why[160];
            if (!reliability::frame_invariants_hold(why, sizeof why)) broken(why);
            if (!more) {
                closegraph();
                end_program(0);
            }
        }
        closegraph();
        return 97;  // the frame bound of this input
    } catch (const ProgramEnd& e) {
        return e.status;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The dialogue takes the bytes up to its Enter; the one after it also answers a wait of the
    // console ("Eroare", graphics error), and from it on the bytes are window keys.
    std::size_t enter = bytes.find(static_cast<char>(KEY_ENTER));
    const std::size_t console_len = enter == std::string_view::npos ? size : enter + 2;
    const std::string_view console = bytes.substr(0, console_len < size ? console_len : size);
    const std::string_view window = enter == std::string_view::npos ? std::string_view() : bytes.substr(enter + 1);

    scripted::install();
    scripted::push_console_keys(console);
    scripted::push_window_keys(window);
    long frames = static_cast<long>(window.size()) + IDLE_FRAMES;
    if (frames > MAX_FRAMES) frames = MAX_FRAMES;
    // A frame presents two or three times; the limit only keeps a frame that presented without
    // end from running forever.
    scripted::set_max_presents(4 * frames + 16);

    restore_start_state();
    const int status = run(frames);
    if (!normal_status(status)) {
        char why[64];
        std::snprintf(why, sizeof why, "expected exit status 0, 1, 2, 97 or 98, got %d", status);
        broken(why);
    }
    if (graphics_open()) closegraph();
    return 0;
}
