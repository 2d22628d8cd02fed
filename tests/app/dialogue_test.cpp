// Whole-program tests of the start-up dialogue and the graphics set-up on the scripted backend.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend_scripted.h"
#include "platform/graphics.h"
#include "app/program.h"
#include "model/mecanism.h"
#include "render/ecran.h"
#include "render/panou.h"

namespace {
struct ProgramRun {
    int status;
    std::string screen;
    std::string output;
};

// Starts the program as a user would (app_main begins from the start state): console bytes
// typed in the dialogue, window keys sent at the given frames.
ProgramRun run_program(const std::string& console, const std::string& window = "\x1b") {
    scripted::install();
    scripted::push_console_keys(console);
    scripted::push_window_keys(window);
    scripted::set_max_presents(10000);
    int status = app_main();
    return {status, scripted::console_screen(), scripted::console_output()};
}

bool contains(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
}

// Whether the text screen has a row that reads exactly this.
bool has_row(const std::string& screen, const std::string& row) {
    return ("\n" + screen + "\n").find("\n" + row + "\n") != std::string::npos;
}
}  // namespace

TEST(Dialogue, EnterKeepsTheDefault) {
    ProgramRun r = run_program("\r");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(N, 2.0);
    const char* rows[] = {
        "Mecanism patrulater articulat - analiza cinematica",
        "N=2",
        "Observatie: pentru N>11 problema nu are solutie (delta<0) !!!",
        "Dati un nou N, sau ENTER pentru al pastra pe cel prestabilit",
        " detectat N = 2",
    };
    for (const char* l : rows) EXPECT_TRUE(has_row(r.screen, l)) << "missing " << l << " in\n" << r.screen;
    // The prompt's lone colon was replaced by the rewritten input row.
    EXPECT_TRUE(contains(r.screen, "prestabilit\n:\n detectat N = 2")) << r.screen;
    // The 1.5 s pause is spent before graphics opens.
    EXPECT_GE(scripted::virtual_ms(), 1500);
}

TEST(Dialogue, TypedValues) {
    using namespace std::string_literals;
    struct Case { std::string typed; double n; const char* echo; };
    const Case cases[] = {
        {"3\b\b2.5\r", 2.5, " detectat N = 2.5"},
        {"\b\b7\r", 7.0, " detectat N = 7"},
        {"3x\r", 3.0, " detectat N = 3"},
        {"  4.25\r", 4.25, " detectat N = 4.25"},
        {"12.5\r", 12.5, " detectat N = 12.5"},
        {"0.001\r", 0.001, " detectat N = 0.001"},
        // An extended key stores its 0 byte and then its code: the number stops at the 0.
        {"3\0H5\r"s, 3.0, " detectat N = 3"},
        // Each backspace removes one stored byte, so an extended key takes two.
        {"\0H\b\b6\r"s, 6.0, " detectat N = 6"},
        // A line that begins with the 0 of an extended key reads as empty: N is kept.
        {"\0H9\r"s, 2.0, " detectat N = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed " << testing::PrintToString(c.typed));
        ProgramRun r = run_program(c.typed);
        EXPECT_EQ(r.status, 0);
        EXPECT_DOUBLE_EQ(N, c.n);
        EXPECT_TRUE(has_row(r.screen, c.echo)) << r.screen;
        EXPECT_DOUBLE_EQ(l2, N / 5 + 0.5);
    }
}

TEST(Dialogue, TheLineShowsWhatIsTypedSoFar) {
    // The rows after Enter are those of the finished dialogue; the transcript keeps each rewrite.
    ProgramRun r = run_program("2.\b5\r");
    EXPECT_TRUE(contains(r.output, ": 2.")) << r.output;
    EXPECT_TRUE(contains(r.screen, "\n: 25\n")) << r.screen;
    EXPECT_EQ(N, 25.0);
}

TEST(Dialogue, RefusedValuesEndWithStatus2) {
    const char* typed[] = {"abc\r", "0\r", "-3\r", "-0\r", "inf\r", "1e999\r", "nan\r", "-inf\r"};
    for (const char* t : typed) {
        SCOPED_TRACE(t);
        // The key after Enter answers the wait of the error message.
        ProgramRun r = run_program(std::string(t) + "q");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.screen, " detectat N = ")) << r.screen;
        EXPECT_TRUE(contains(r.screen, "Eroare: N<=0 !!!\nO tasta ...")) << r.screen;
        // The echo stays on view for the 1.5 s pause before the error.
        EXPECT_GE(scripted::virtual_ms(), 1500);
        EXPECT_EQ(scripted::presents(), 0);
    }
}

TEST(Dialogue, TheLineHoldsAtMost99Bytes) {
    // N is then so large that the first step of the crank trips the overspeed guard, whose wait
    // takes the second window key.
    ProgramRun r = run_program(std::string(150, '1') + "\r", "\x1bx");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.output, ": " + std::string(99, '1'))) << r.output;
    EXPECT_FALSE(contains(r.output, std::string(100, '1')));
    EXPECT_DOUBLE_EQ(N, std::atof(std::string(99, '1').c_str()));
}

TEST(Dialogue, GraphicsErrorEndsWithStatus1) {
    scripted::install();
    scripted::set_open_failure("no display here");
    scripted::push_console_keys("\rq");
    int status = app_main();
    EXPECT_EQ(status, 1);
    std::string screen = scripted::console_screen();
    EXPECT_TRUE(contains(screen, "Graphics error: ")) << screen;
    EXPECT_TRUE(contains(screen, "no display here")) << screen;
    EXPECT_TRUE(contains(screen, "Press any key to halt:")) << screen;
    EXPECT_EQ(scripted::presents(), 0);
}

TEST(Dialogue, GraphicsSetUp) {
    ProgramRun r = run_program("\r");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(aspx, aspy);
    EXPECT_EQ(asp, 1.0);
    EXPECT_FALSE(graphics_open());  // closed after ESC
}
