// A small program on the real backend that the terminal and window tests run and watch:
// each mode exercises one side (console keys, console output, the window) and prints what it
// gets, one item per line.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/platform/backend_sdl.h"
#include "app/platform/console.h"
#include "app/platform/graphics.h"
#include "app/program.h"
#include "model/mecanism.h"

namespace {

// Reads count keys from the console and prints their bytes; ends normally.
void console_keys(int count) {
    con_write("ready\n");
    for (int i = 0; i < count; ++i) con_printf("key %d\n", getch());
    con_write("done\n");
}

// Reads keys without end, so that only a signal or the end of the input stops it.
void console_wait() {
    con_write("waiting\n");
    for (;;) con_printf("key %d\n", getch());
}

// kbhit, then keys: what a closed input gives.
void console_eof() {
    con_printf("kbhit %d\n", kbhit());
    for (int i = 0; i < 3; ++i) con_printf("key %d\n", getch());
    con_printf("kbhit %d\n", kbhit());
}

// The line editor's way of rewriting its row, and the row tracking.
void console_screen() {
    clrscr();
    con_write("abc");
    const int first = wherey();
    con_write("\nline2\n");
    gotoxy(1, wherey());
    delline();
    con_write(": 1");
    gotoxy(1, wherey());
    delline();
    con_write(": 12");
    con_write("\n");
    for (int i = 0; i < 10; ++i) con_write("x\n");
    const int last = wherey();
    con_printf("rows %d %d\n", first, last);
}

// The program's own start-up dialogue on the terminal, then the N it took.
void console_dialogue() {
    clrscr();
    init();
    con_printf("value %.17g\n", N);
}

bool open_window() {
    int driver = 9;
    int mode = 1;
    initgraph(&driver, &mode, "grafica");
    const int code = graphresult();
    if (code != 0) {
        con_printf("graphresult %d\nmessage %s\n", code, grapherrormsg(code));
        return false;
    }
    return true;
}

// Page 0: blue ground, a yellow 10x10 corner block, a red block at the far corner, a white bar
// in the middle, one light green pixel at (100, 100). Page 1: green ground, a light magenta
// corner block.
void draw_pattern() {
    setactivepage(1);
    setfillstyle(1, 2);
    bar(0, 0, 639, 349);
    setfillstyle(1, 13);
    bar(0, 0, 9, 9);
    setactivepage(0);
    setfillstyle(1, 1);
    bar(0, 0, 639, 349);
    setfillstyle(1, 14);
    bar(0, 0, 9, 9);
    setfillstyle(1, 4);
    bar(630, 340, 639, 349);
    setfillstyle(1, 15);
    bar(300, 170, 339, 179);
    putpixel(100, 100, 10);
    setvisualpage(0);
}

// The window with the pattern, then its keys printed; 'v' shows page 1. Ends by a close of the
// window (status 0) or an Esc.
void window_keys() {
    if (!open_window()) end_program(1);
    draw_pattern();
    con_write("ready\n");
    for (;;) {
        const int k = getch();
        con_printf("key %d\n", k);
        if (k == 'v') {
            setvisualpage(1);
            con_write("page 1\n");
        }
    }
}

// The window running frames as the program does (a key check, a present, a delay), so that a
// close arrives while it is busy rather than in a key wait.
void window_busy() {
    if (!open_window()) end_program(1);
    draw_pattern();
    con_write("ready\n");
    for (;;) {
        while (kbhit()) con_printf("key %d\n", getch());
        setvisualpage(0);
        delay(20);
    }
}

// Whether the console left the fault signals as it found them (the sanitizers' own handlers,
// or the defaults), after it has started and read a key.
void fault_signals() {
    const int faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    struct sigaction before[5];
    for (int i = 0; i < 5; ++i) sigaction(faults[i], nullptr, &before[i]);
    con_write("ready\n");
    con_printf("key %d\n", getch());
    int changed = 0;
    for (int i = 0; i < 5; ++i) {
        struct sigaction now {};
        sigaction(faults[i], nullptr, &now);
        if (now.sa_handler != before[i].sa_handler || now.sa_flags != before[i].sa_flags) {
            con_printf("changed %d\n", faults[i]);
            ++changed;
        }
    }
    con_printf("fault signals changed: %d\n", changed);
}

// Opening the window where there is no display.
void window_fail() {
    if (!open_window()) end_program(1);
    con_write("opened\n");
    closegraph();
}

int run(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "keys") == 0) {
        console_keys(argc > 2 ? std::atoi(argv[2]) : 1);
    } else if (std::strcmp(mode, "wait") == 0) {
        console_wait();
    } else if (std::strcmp(mode, "eof") == 0) {
        console_eof();
    } else if (std::strcmp(mode, "screen") == 0) {
        console_screen();
    } else if (std::strcmp(mode, "dialogue") == 0) {
        console_dialogue();
    } else if (std::strcmp(mode, "window") == 0) {
        window_keys();
    } else if (std::strcmp(mode, "busy") == 0) {
        window_busy();
    } else if (std::strcmp(mode, "faults") == 0) {
        fault_signals();
    } else if (std::strcmp(mode, "nowindow") == 0) {
        window_fail();
    } else {
        std::fprintf(stderr, "usage: platform_probe keys N | wait | eof | screen | dialogue | faults | window | busy | nowindow\n");
        return 64;
    }
    end_program(0);
}

}  // namespace

int main(int argc, char** argv) {
    use_backend(sdl_backend());
    try {
        return run(argc, argv);
    } catch (const ProgramEnd& e) {
        return e.status;
    }
}
