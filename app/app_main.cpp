// The program's entry above the platform: start-up, graphics set-up, the loop, the exit status.
#include "app/platform/console.h"
#include "app/platform/graphics.h"
#include "app/program.h"
#include "render/ecran.h"

void program_start() {
    clrscr();
    init();
    int driver = 9;  // VGA
    int mode = 1;    // 640x350, 16 colours, two pages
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

int app_main() {
    try {
        program_start();
        LoopState s;
        loop_begin(s);
        while (loop_frame(s)) {
        }
        closegraph();
        end_program(0);
    } catch (const ProgramEnd& e) {
        return e.status;
    }
}
