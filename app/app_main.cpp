// The program's entry above the platform: start-up, graphics set-up, the loop, the exit status.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/graphics.h"
#include "app/program.h"
#include "app/start_state.h"
#include "render/ecran.h"
#include "render/panou.h"

void open_graphics() {
    int driver = VGA;
    int mode = VGAHI;  // 640x350, 16 colours, two pages
    initgraph(&driver, &mode, "grafica");
    const int code = graphresult();
    if (code != 0) {
        con_printf("Graphics error: %s\n", grapherrormsg(code));
        con_write("Press any key to halt:");
        getch();
        end_program(1);
    }
    settextstyle(2, 0, 4);
    getaspectratio(&aspx, &aspy);
    asp = static_cast<double>(aspx) / static_cast<double>(aspy);
}

void program_start() {
    clrscr();
    // A linkage of the user's own has no N to ask for: the credit line alone.
    if (program_settings.linkage) {
        con_printf("%s\n", CREDIT);
    } else {
        init();
    }
    open_graphics();
}

namespace {
// With PATRULATER_REPORT_FRAMES=1 the program tells on stderr how many frames it ran, so that
// its pace can be measured from outside.
void report_frames(long frames, long long seconds) {
    const char* e = std::getenv("PATRULATER_REPORT_FRAMES");
    if (e == nullptr || std::strcmp(e, "1") != 0) return;
    std::fprintf(stderr, "patrulater: frames=%ld seconds=%lld\n", frames, seconds);
}
}  // namespace

int app_main(const ProgramSettings& settings) {
    try {
        restore_start_state();
        program_settings = settings;
        program_start();
        LoopState s;
        loop_begin(s);
        const long long started = now_seconds();
        long frames = 1;
        while (loop_frame(s)) ++frames;
        report_frames(frames, now_seconds() - started);
        closegraph();
        end_program(0);
    } catch (const ProgramEnd& e) {
        return e.status;
    }
}
