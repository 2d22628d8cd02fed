// A small program on the real backend that the terminal and window tests run and watch:
// each mode exercises one side (console keys, console output, the window) and prints what it
// gets, one item per line.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/backend_sdl.h"
#include "platform/console.h"
#include "platform/graphics.h"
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

// The program's own start-up dialogue on the terminal, then the N it took, then count keys
// read as the program reads its next ones.
void console_dialogue(int count) {
    clrscr();
    init();
    con_printf("value %.17g\n", N);
    for (int i = 0; i < count; ++i) con_printf("key %d\n", getch());
    if (count > 0) con_write("done\n");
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

// Writes the page on view, as its palette indices row by row, to the file at path.
void write_visual_page(const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr || std::fwrite(&page_data(visual_page()), sizeof(Page), 1, f) != 1) {
        con_printf("cannot write %s\n", path);
        end_program(1);
    }
    std::fclose(f);
}

// A narrow change to page 0: columns x0 .. x1 of rows y0 .. y1 in a colour.
struct Patch {
    int x0, y0, x1, y1, colour;
};

// The steps of window_spans: each changes a few spans of a few rows, at the left and right
// edges, in the first and last rows, across the page's rounds of sixteen and eight bytes,
// back to what was there before, and single pixels.
const Patch STEP1[] = {{0, 0, 2, 1, 14}, {637, 348, 639, 349, 12}, {318, 100, 321, 100, 15},
                       {639, 0, 639, 0, 10}, {0, 349, 0, 349, 13}};
const Patch STEP2[] = {{0, 0, 2, 1, 1}, {14, 200, 17, 203, 4}, {5, 300, 600, 300, 11}, {100, 100, 100, 100, 1},
                       {101, 100, 101, 100, 10}};
const Patch STEP3[] = {{601, 300, 603, 300, 11}, {7, 1, 8, 1, 15}, {630, 340, 639, 349, 1}, {320, 175, 320, 175, 0},
                       {0, 174, 639, 174, 6}};
struct Step {
    const Patch* patches;
    int count;
};
const Step STEPS[] = {{STEP1, static_cast<int>(std::size(STEP1))},
                      {STEP2, static_cast<int>(std::size(STEP2))},
                      {STEP3, static_cast<int>(std::size(STEP3))}};
constexpr int STEP_COUNT = static_cast<int>(std::size(STEPS));

// The window with page 0 of the pattern; every 's' applies the next step of narrow changes to
// it (the last one over again once all are done) and presents it. The page on view is written
// to the file at path at the start and after each step, and "step N" printed. Ends by a close
// of the window (status 0) or an Esc.
void window_spans(const char* path) {
    if (!open_window()) end_program(1);
    draw_pattern();
    write_visual_page(path);
    con_write("ready\n");
    for (int step = 1;;) {
        const int k = getch();
        if (k == 27) end_program(0);
        if (k != 's') continue;
        const Step& st = STEPS[step <= STEP_COUNT ? step - 1 : STEP_COUNT - 1];
        for (int i = 0; i < st.count; ++i) {
            const Patch& p = st.patches[i];
            setfillstyle(1, p.colour);
            bar(p.x0, p.y0, p.x1, p.y1);
        }
        setvisualpage(0);
        write_visual_page(path);
        con_printf("step %d\n", step);
        ++step;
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

// Frames as the program runs them, each showing a page that changed (so that every present
// waits for the display's answer), each printed "frame"; keys printed as they come.
void window_frames() {
    if (!open_window()) end_program(1);
    draw_pattern();
    con_write("ready\n");
    for (int n = 0;; ++n) {
        while (kbhit()) con_printf("key %d\n", getch());
        putpixel(n % 64, 200, n % 2 == 0 ? 15 : 0);
        setvisualpage(0);
        con_write("frame\n");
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
        console_dialogue(argc > 2 ? std::atoi(argv[2]) : 0);
    } else if (std::strcmp(mode, "window") == 0) {
        window_keys();
    } else if (std::strcmp(mode, "spans") == 0 && argc > 2) {
        window_spans(argv[2]);
    } else if (std::strcmp(mode, "busy") == 0) {
        window_busy();
    } else if (std::strcmp(mode, "frames") == 0) {
        window_frames();
    } else if (std::strcmp(mode, "faults") == 0) {
        fault_signals();
    } else if (std::strcmp(mode, "nowindow") == 0) {
        window_fail();
    } else {
        std::fprintf(stderr, "usage: platform_probe keys N | wait | eof | screen | dialogue [N] | faults | window | spans FILE | busy | frames | nowindow\n");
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
