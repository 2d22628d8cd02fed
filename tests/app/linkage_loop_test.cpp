// Tests of the program with the user's own linkage on the scripted backend: the command line's
// checks, the dialogue skipped or typed by --N, the panel's rows, the keys' new steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/backend_scripted.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "app/program.h"
#include "app/linkage_loop.h"
#include "app/program_options.h"
#include "app/start_state.h"
#include "render/ecran.h"
#include "render/panou.h"

namespace {
// The arguments leave out the program's name, so it is put in front as argv[0]. Passing `why`
// allows a refusal and receives its message, or "" on success; without it a refusal fails the
// calling test. The settings come back in either case.
ProgramSettings parsed(std::vector<const char*> args, std::string* why = nullptr) {
    args.insert(args.begin(), "patrulater");
    ProgramSettings s;
    std::string message;
    const bool ok = parse_program_options(static_cast<int>(args.size()), args.data(), s, message);
    if (why != nullptr) *why = ok ? "" : message;
    EXPECT_TRUE(ok || why != nullptr) << message;
    return s;
}

// Keeps one loop state over the frames of a test. A test calls start() once for each set of
// options, then frame(), and reads what that frame printed through rows() or row_at().
class Mode : public ::testing::Test {
protected:
    LoopState s;

    // The settings must be in place before program_start(), which runs the dialogue they can skip
    // or answer. Text is recorded only from the end of start(), and a test may call it again to
    // begin afresh.
    void start(const ProgramSettings& settings) {
        scripted::install();
        scripted::set_max_presents(1000000);
        restore_start_state();
        program_settings = settings;
        program_start();
        loop_begin(s);
        scripted::record_text(true);
    }
    void TearDown() override {
        scripted::record_text(false);
        restore_start_state();
    }
    // The recorded calls are cleared just before the frame is drawn, so rows() and row_at() see
    // the rows of the latest frame alone.
    void frame(const std::string& keys = "") {
        scripted::push_window_keys(keys);
        scripted::clear_text_calls();
        loop_frame(s);
    }
    static std::vector<std::pair<std::string, int>> rows() {
        std::vector<std::pair<std::string, int>> r;
        for (const auto& c : scripted::text_calls())
            if (c.x == PANEL_X) r.emplace_back(c.text, c.colour);
        return r;
    }
    // `row` counts panel lines from 0 at the top, so row 4 is looked up at y = 4 * ROW_HEIGHT. The
    // result is "" when nothing was printed there.
    static std::string row_at(int row) {
        for (const auto& c : scripted::text_calls())
            if (c.x == PANEL_X && c.y == ROW_HEIGHT * row) return c.text;
        return "";
    }
};
}  // namespace

TEST(ProgramOptions, RefusesWithTheExportsMessages) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    // Each message is a part of the full text. Lengths 1,1,1,5 cannot close because the three
    // links reach at most 3 of the 5 metres; -3.93 is refused for its size, since pi/8 per 0.1 s
    // is about 3.927.
    const Case cases[] = {
        {{"--lengths", "1,2"}, "bad value '1,2' for --lengths: expected four lengths L1,L2,L3,D in metres"},
        {{"--lengths", "1,1,1,5"}, "the linkage closes at no crank angle"},
        {{"--lengths=1,2,2,2", "--coupler", "x,1"}, "bad value 'x,1' for --coupler"},
        {{"--lengths", "1,2,2,2", "--branch", "both"}, "bad value 'both' for --branch: expected open or crossed"},
        {{"--lengths", "1,2,2,2", "--w1", "0"}, "bad value '0' for --w1"},
        {{"--lengths", "1,2,2,2", "--w1", "-3.93"}, "at most 3.92699 (pi/8 per 0.1 s"},
        {{"--coupler", "1,1"}, "--coupler needs --lengths"},
        {{"--w1", "1"}, "--w1 needs --lengths"},
        {{"--lengths", "1,2,2,2", "--N", "3"}, "--lengths cannot be used with --N"},
        {{"--N"}, "option --N needs a value"},
    };
    for (const Case& c : cases) {
        std::string why;
        // A wrongly accepted line leaves `why` empty, so the search for the message fails and
        // reports it.
        parsed(c.args, &why);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.args[0] << ": expected " << c.message << ", got " << why;
    }
    // Covers both ways to give a value, --coupler before the --lengths it needs, and a negative
    // speed taken as a value and not as an option.
    const ProgramSettings s = parsed({"--coupler=0.06,0.03", "--branch", "crossed", "--lengths", "0.04,0.12,0.09,0.1", "--w1", "-3.9"});
    EXPECT_TRUE(s.linkage && s.coupler);
    EXPECT_EQ(s.g.branch, Branch::crossed);
    EXPECT_EQ(s.g.solver, Solver::general);
    EXPECT_EQ(s.g.p, 0.06);
    EXPECT_EQ(s.g.q, 0.03);
    EXPECT_EQ(s.w1, -3.9);
    EXPECT_EQ(parsed({"--lengths", "1,2,2,2"}).w1, WINDOW_W1);
}

TEST(ProgramOptions, ThePagesQueryTakesTheSameValues) {
    ProgramSettings s;
    std::string why;
    ASSERT_TRUE(parse_page_query("?lengths=0.04%2C0.12,0.09,0.1&coupler=0.06,0.03&branch=crossed&w1=2", s, why)) << why;
    EXPECT_TRUE(s.linkage && s.coupler);
    EXPECT_EQ(s.g.l2, 0.12);
    EXPECT_EQ(s.w1, 2);
    ASSERT_TRUE(parse_page_query("?N=5", s, why)) << why;
    EXPECT_TRUE(s.typed);
    EXPECT_EQ(s.n_text, "5");
    // `s` still holds typed = true from the query before, so this also checks that parsing clears
    // it.
    ASSERT_TRUE(parse_page_query("?replay&N=7", s, why)) << why;
    EXPECT_FALSE(s.typed) << "the replay's N is its own";
    EXPECT_FALSE(parse_page_query("?lengths=1,1,1,5", s, why));
    EXPECT_NE(why.find("the linkage closes at no crank angle"), std::string::npos) << why;
}

TEST_F(Mode, NTypedIntoTheDialogue) {
    ProgramSettings p;
    p.typed = true;
    p.n_text = "5";
    start(p);
    EXPECT_NE(scripted::console_output().find(" detectat N = 5\n"), std::string::npos) << scripted::console_output();
    frame();
    EXPECT_EQ(row_at(4), "Apasati [/] pentru a modifica N-ul (N=5.0) ");
}

TEST_F(Mode, TheDialogueIsSkippedAndThePanelShowsTheLinkage) {
    start(parsed({"--lengths", "0.04,0.12,0.09,0.1", "--coupler", "0.06,0.03"}));
    EXPECT_EQ(scripted::console_output(), std::string(CREDIT) + "\n") << "no N asked";
    frame();
    const auto r = rows();
    ASSERT_GE(r.size(), 27u);
    EXPECT_EQ(r[4].first, "Apasati [/] pentru a modifica viteza (w1=1.571 rad/sec) ");
    EXPECT_EQ(r[4].second, LIGHTRED);
    EXPECT_EQ(r[7].first, "MAX_FPS: 50/sec");
    // The closing rows are counted from the end, so they do not depend on how many analysis rows
    // come before. The size check above keeps these indices in range.
    const std::vector<std::pair<std::string, int>> tail(r.end() - 6, r.end());
    EXPECT_EQ(tail[0].second, LIGHTMAGENTA);
    EXPECT_EQ(tail[0].first.rfind("viteza(C): ", 0), 0u) << tail[0].first;
    EXPECT_EQ(tail[2].first, "dist(P1,P2)=0.1");
    EXPECT_EQ(tail[3].first, "dist(P1,A)=0.04");
    EXPECT_EQ(tail[4].first, "dist(P2,B)=0.09");
    EXPECT_EQ(tail[5].first, "dist(A,B)=0.12");
    for (const auto& [text, colour] : r) EXPECT_EQ(text.rfind("N: ", 0), std::string::npos) << text;
    EXPECT_EQ(r[11].first.rfind("delta ec. in B: ", 0), 0u) << r[11].first;
    // Without a coupler point there is no row of C.
    start(parsed({"--lengths", "0.04,0.12,0.09,0.1"}));
    frame();
    for (const auto& [text, colour] : rows()) EXPECT_NE(colour, LIGHTMAGENTA) << text;
}

TEST_F(Mode, BracketsChangeTheSpeedAndPlusMinusTheZoomByTheirFactors) {
    start(parsed({"--lengths", "0.5,1.5,1.1,0.6", "--w1", "2"}));
    frame();
    const double fitted = zoom;
    frame("]");
    EXPECT_DOUBLE_EQ(s.w1, 2.5);
    frame("[");
    frame("[");
    // From 2.5 two steps down by a factor of 1.25 give 2 and then 1.6.
    EXPECT_DOUBLE_EQ(s.w1, 1.6);
    EXPECT_EQ(row_at(4), "Apasati [/] pentru a modifica viteza (w1=1.6 rad/sec) ");
    frame("+");
    EXPECT_DOUBLE_EQ(zoom, fitted * 1.1);
    // At a factor of 1.1 the 60 steps, less the one up, would shrink the fitted zoom about 277
    // times, so the floor of a hundredth is surely reached.
    for (int i = 0; i < 60; ++i) frame("-");
    EXPECT_DOUBLE_EQ(zoom, fitted / 100) << "never below a hundredth of the fitted zoom";
    frame("r");
    EXPECT_DOUBLE_EQ(zoom, fitted) << "R fits the zoom again";
    EXPECT_DOUBLE_EQ(s.w1, 1.6) << "and keeps the speed";
    // Many ] never take a frame's step beyond pi/8: no overspeed guard in this mode.
    std::vector<double> told;
    const double slow = s.w1;
    // The hook gets `told` through its context pointer because a lambda that captures cannot
    // become a plain function pointer. It is removed after the presses, before the local vector
    // goes away.
    set_speed_hook([](void* ctx, double w1) { static_cast<std::vector<double>*>(ctx)->push_back(w1); }, &told);
    for (int i = 0; i < 40; ++i) frame("]");
    set_speed_hook(nullptr, nullptr);
    ASSERT_EQ(told.size(), 40u) << "the speed hook hears every ]";
    EXPECT_EQ(told.front(), slow * 1.25);
    EXPECT_EQ(told.back(), s.w1);
    const double before = s.teta;
    frame();
    // This linkage swings between limits, so teta may fall as well as rise and the size of the
    // change is compared. The bound is pi/8 with a little room for rounding.
    EXPECT_LE(std::fabs(s.teta - before), 0.39269908169872414 + 1e-12);
    EXPECT_FALSE(s.overspeed);
}
