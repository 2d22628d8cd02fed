// Tests of the console, keyboard and time operations and of end_program, on the scripted backend.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "core_test_util.h"

namespace {

// open_graphics() reinstalls the backend on each pass, so the shutdown count is 1 every time
// rather than adding up. The initial -1000 is none of the statuses tried, so an end_program() that
// returned without throwing would be noticed.
TEST(Console, EndProgramShutsDownOnceAndItsStatusReachesTheCatch) {
    for (int status : {0, 1, 2, 97, -3}) {
        testutil::open_graphics();
        int caught = -1000;
        try {
            end_program(status);
        } catch (const ProgramEnd& e) {
            caught = e.status;
        }
        EXPECT_EQ(caught, status);
        EXPECT_EQ(scripted::shutdowns(), 1) << "status " << status;
        EXPECT_FALSE(graphics_open()) << "the graphics mode ends with the program";
    }
}

// The two key queues are separate, and the graphics mode selects which one is read: b waits in the
// console queue while X and Y are read, and comes out after closegraph().
TEST(Console, KeysComeFromTheConsoleOutsideGraphicsAndFromTheWindowInIt) {
    scripted::install();
    scripted::push_console_keys("ab");
    scripted::push_window_keys("XY");
    EXPECT_EQ(kbhit(), 1);
    EXPECT_EQ(getch(), 'a');
    int driver = 9, mode = 1;
    initgraph(&driver, &mode, "grafica");
    ASSERT_EQ(graphresult(), 0);
    EXPECT_EQ(getch(), 'X');
    EXPECT_EQ(getch(), 'Y');
    EXPECT_EQ(kbhit(), 0);
    closegraph();
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(kbhit(), 0);
    // Bytes above 127 come back as 0..255.
    scripted::push_console_keys("\xe0");
    // Where char is signed this byte is -32, so it has to be converted to unsigned to come back as
    // 224.
    EXPECT_EQ(getch(), 0xe0);
}

TEST(Console, OutputIsWrittenAndFormattedOutputBounded) {
    scripted::install();
    con_write("N=");
    con_printf("%g\n", 2.0);
    con_write("");
    con_write(nullptr);
    EXPECT_EQ(scripted::console_output(), "N=2\n");
    scripted::install();
    const std::string big(2000, 'z');
    con_printf("%s", big.c_str());
    // Formatted output is cut to 511 characters per call.
    EXPECT_EQ(scripted::console_output(), std::string(511, 'z'));
}

TEST(Console, CursorOperationsAndTimeGoToTheBackend) {
    scripted::install();
    con_write("one\ntwo\nthree");
    EXPECT_EQ(wherey(), 3);
    gotoxy(1, 2);
    delline();
    EXPECT_EQ(scripted::console_screen(), "one\nthree");
    clrscr();
    EXPECT_EQ(wherey(), 1);
    EXPECT_EQ(scripted::console_screen(), "");
    EXPECT_EQ(now_seconds(), 0);
    delay(1500);
    EXPECT_EQ(scripted::virtual_ms(), 1500);
    EXPECT_EQ(now_seconds(), 1);
    delay(65535);
    // The clock adds up both delays: 1500 + 65535 = 67035 ms, or 67 whole seconds. 65535 is the
    // largest 16-bit unsigned value and must count in full.
    EXPECT_EQ(now_seconds(), 67);
}

}  // namespace
