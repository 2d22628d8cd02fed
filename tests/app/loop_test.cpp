// Tests of the main loop's frames and of the simulation reset on the scripted backend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/backend_scripted.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "app/program.h"
#include "app/start_state.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "render/calcule.h"
#include "render/ecran.h"
#include "render/panou.h"
#include "render/trail.h"

namespace {
class Loop : public ::testing::Test {
protected:
    LoopState s;

    void SetUp() override {
        scripted::install();
        scripted::set_max_presents(1000000);
        restore_start_state();
        open_graphics();
        ASSERT_TRUE(graphics_open());
        loop_begin(s);
        scripted::record_text(true);
    }
    void TearDown() override {
        scripted::record_text(false);
        restore_start_state();
    }

    // Runs one frame with the given window bytes waiting; returns whether the loop goes on.
    bool frame(const std::string& keys = "") {
        scripted::push_window_keys(keys);
        scripted::clear_text_calls();
        return loop_frame(s);
    }
    // Text of the panel row printed at this y in the last frame ("" when none).
    static std::string row_at(int y) {
        for (const auto& c : scripted::text_calls())
            if (c.x == 10 && c.y == y) return c.text;
        return "";
    }
    static int colour_at(int y) {
        for (const auto& c : scripted::text_calls())
            if (c.x == 10 && c.y == y) return c.colour;
        return -1;
    }
    static bool shows(const std::string& text) {
        for (const auto& c : scripted::text_calls())
            if (c.text == text) return true;
        return false;
    }
};
}  // namespace

TEST_F(Loop, HeadRowsOfTheFirstFrame) {
    ASSERT_TRUE(frame());
    struct Row { int y; const char* text; int colour; };
    const Row rows[] = {
        {0, "Mecanism patrulater articulat - analiza cinematica", 15},
        {9, "Apasati ESC pentru a iesi si P pentru pauza", 12},
        {18, "Apasati R pentru a reseta calculele", 12},
        {27, "Apasati T pentru a comuta textul on/off", 12},
        {36, "Apasati [/] pentru a modifica N-ul (N=2.0) ", 12},
        {45, "Apasati +/- pentru a modifica Zoom=87.0", 12},
        {54, "Apasati PageUp/PgDn pentru a modifica MAX_FPS-ul (frames/sec)", 7},
        {63, "MAX_FPS: 50.0/sec", 7},
        {72, "Pentru o miscare lina e necesar ca REAL_FPS>15", 10},
        {81, "REAL_FPS: 15", 10},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(row_at(r.y), r.text) << "y=" << r.y;
        EXPECT_EQ(colour_at(r.y), r.colour) << "y=" << r.y;
    }
    // The closing rows follow the analysis rows: N, an empty row, then the four lengths.
    EXPECT_TRUE(shows("N: 2.0"));
    EXPECT_TRUE(shows("dist(P1,P2)=0.6"));
    EXPECT_TRUE(shows("dist(P1,A)=0.5"));
    EXPECT_TRUE(shows("dist(P2,B)=0.8"));
    EXPECT_TRUE(shows("dist(A,B)=0.9"));
    EXPECT_EQ(panel_row(), 10 + 2 + (tetamax >= 0 ? 2 : 0) + 6);
}

TEST_F(Loop, FrameTimeDelayAndPages) {
    long long before = scripted::virtual_ms();
    ASSERT_TRUE(frame());
    // The previous page stays on view while the hidden one is drawn, then the new one is shown.
    EXPECT_EQ(visual_page(), 1);
    EXPECT_EQ(s.page, 0);
    EXPECT_EQ(scripted::virtual_ms() - before, 20);
    EXPECT_DOUBLE_EQ(s.t, 0.1);
    EXPECT_DOUBLE_EQ(s.teta, motion_teta(0.1));
    ASSERT_TRUE(frame());
    EXPECT_EQ(visual_page(), 0);
    EXPECT_EQ(s.page, 1);
}

TEST_F(Loop, FrameDelayKeys) {
    struct Step { std::string keys; const char* row; long long ms; };
    const Step steps[] = {
        {"", "MAX_FPS: 50.0/sec", 20},
        {std::string("\0\x49", 2), "MAX_FPS: 100.0/sec", 10},
        {std::string("\0\x49", 2), "MAX_FPS: 100% CPU Power", 0},
        {std::string("\0\x49", 2), "MAX_FPS: 100% CPU Power", 0},
        {std::string("\0\x51", 2), "MAX_FPS: 100.0/sec", 10},
        {std::string("\0\x51", 2), "MAX_FPS: 50.0/sec", 20},
        // An ordinary 'I' or 'Q' is folded to lower case and changes nothing.
        {"I", "MAX_FPS: 50.0/sec", 20},
        {"Q", "MAX_FPS: 50.0/sec", 20},
    };
    for (const Step& st : steps) {
        long long before = scripted::virtual_ms();
        ASSERT_TRUE(frame(st.keys));
        EXPECT_EQ(row_at(63), st.row) << testing::PrintToString(st.keys);
        EXPECT_EQ(scripted::virtual_ms() - before, st.ms) << testing::PrintToString(st.keys);
    }
}

TEST_F(Loop, HugeDelayIsCappedAtTheLargestCount) {
    s.delay_ms = 1e9;
    long long before = scripted::virtual_ms();
    ASSERT_TRUE(frame());
    EXPECT_EQ(scripted::virtual_ms() - before, 65535);
    EXPECT_EQ(row_at(63), "MAX_FPS: 0.0/sec");
}

TEST_F(Loop, ZoomKeys) {
    EXPECT_DOUBLE_EQ(zoom, 87.0);
    struct Step { std::string keys; double zoom; };
    const Step steps[] = {
        {"+", 97}, {"-", 87}, {"-", 77}, {"-", 67}, {"-", 57}, {"-", 47}, {"-", 37}, {"-", 30}, {"-", 30},
        {"+", 40}, {std::string("\0-", 2), 30},  // an extended code equal to '-' acts as '-'
    };
    for (const Step& st : steps) {
        ASSERT_TRUE(frame(st.keys));
        EXPECT_DOUBLE_EQ(zoom, st.zoom) << testing::PrintToString(st.keys);
    }
    zoom = 5;  // a zoom below the floor is raised by '-'
    ASSERT_TRUE(frame("-"));
    EXPECT_DOUBLE_EQ(zoom, 30);
}

TEST_F(Loop, KeysFasterThanFramesApplyOnePerFrame) {
    scripted::push_window_keys("++-");
    scripted::clear_text_calls();
    ASSERT_TRUE(loop_frame(s));
    EXPECT_DOUBLE_EQ(zoom, 97);
    ASSERT_TRUE(loop_frame(s));
    EXPECT_DOUBLE_EQ(zoom, 107);
    ASSERT_TRUE(loop_frame(s));
    EXPECT_DOUBLE_EQ(zoom, 97);
    ASSERT_TRUE(loop_frame(s));
    EXPECT_DOUBLE_EQ(zoom, 97);
}

TEST_F(Loop, NKeysAndResetUndoTheZoom) {
    struct Step { std::string keys; double n; double zoom; };
    const Step steps[] = {
        {"+", 2, 97},
        {"r", 2, 87},
        {"+", 2, 97},
        {"]", 3, 174 / 0.9 * 0.4},
        {"R", 3, 174 / 0.9 * 0.4},
        {"[", 2, 87},
        {"[", 1, 174 / 0.7 * 0.4},
        {"[", 1, 174 / 0.7 * 0.4},
    };
    for (const Step& st : steps) {
        ASSERT_TRUE(frame(st.keys));
        EXPECT_DOUBLE_EQ(N, st.n) << st.keys;
        EXPECT_NEAR(zoom, st.zoom, 1e-12) << st.keys;
        EXPECT_DOUBLE_EQ(l3, N / 10 + 0.6) << st.keys;
    }
    EXPECT_NEAR(174 / 0.9 * 0.4, 77.333, 1e-3);
    N = 0.5;  // typed at start-up below the floor
    ASSERT_TRUE(frame("["));
    EXPECT_DOUBLE_EQ(N, 1.0);
}

TEST_F(Loop, ResetRestoresTheStart) {
    s.t = 10;
    s.teta = motion_teta(10);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(frame());
    ASSERT_GT(TrailI.nr, 0);
    ASSERT_GE(tetamax, 0);
    ASSERT_TRUE(frame("r"));
    // The frame that read 'r' drew t = 0 and then advanced by one frame time.
    EXPECT_DOUBLE_EQ(s.t, s.dt);
    EXPECT_EQ(row_at(9 * 11), std::string("delta ec. in B: ") + (last_analysis().pose.delta < 0 ? "-0.00" : "0.00"));
    EXPECT_EQ(last_analysis().t, 0.0);
    EXPECT_EQ(last_analysis().teta, 0.0);
    EXPECT_EQ(TrailI.nr, 0);  // no I at crank angle 0
}

TEST_F(Loop, TextKeyShowsOnlyThreeRows) {
    ASSERT_TRUE(frame("T"));
    EXPECT_EQ(btext, 0);
    int panel_rows = 0;
    for (const auto& c : scripted::text_calls()) panel_rows += c.x == 10 ? 1 : 0;
    EXPECT_EQ(panel_rows, 3);
    EXPECT_EQ(row_at(0), "Mecanism patrulater articulat - analiza cinematica");
    EXPECT_EQ(row_at(27), "Apasati T pentru a comuta textul on/off");
    EXPECT_EQ(row_at(81), "REAL_FPS: 15");
    ASSERT_TRUE(frame("t"));
    EXPECT_EQ(btext, 1);
    panel_rows = 0;
    for (const auto& c : scripted::text_calls()) panel_rows += c.x == 10 ? 1 : 0;
    EXPECT_GT(panel_rows, 15);
}

TEST_F(Loop, PauseDiscardsItsKeyAndCountsTwentyFrames) {
    // The pause lasts past a clock second, so the frame that paused hands over the count of 20
    // plus itself: REAL_FPS 21 and dt 1/21. ESC ends the pause but not the program.
    scripted::advance_ms(1000 - scripted::virtual_ms() % 1000);
    ASSERT_TRUE(frame("p\x1b"));
    EXPECT_EQ(row_at(81), "REAL_FPS: 21");
    EXPECT_DOUBLE_EQ(s.dt, 1.0 / 21);
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(kbhit(), 0);
}

TEST_F(Loop, PauseEndedByAnExtendedKeyLeavesItsCode) {
    ASSERT_TRUE(frame(std::string("p\0\x49", 3)));
    // Only the 0 ended the pause; the code byte comes next as an ordinary 'I', which does nothing.
    ASSERT_TRUE(frame());
    EXPECT_EQ(s.key, 'i');
    EXPECT_EQ(row_at(63), "MAX_FPS: 50.0/sec");
}

TEST_F(Loop, FrameRateIsMeasuredOncePerClockSecond) {
    scripted::advance_ms(1000 - scripted::virtual_ms() % 1000 - 1);  // one ms before the next second
    ASSERT_TRUE(frame());
    EXPECT_EQ(row_at(81), "REAL_FPS: 15");
    EXPECT_DOUBLE_EQ(s.dt, 0.1);
    ASSERT_TRUE(frame());  // the clock second changed during the first frame's delay
    EXPECT_EQ(row_at(81), "REAL_FPS: 17");
    EXPECT_DOUBLE_EQ(s.dt, 1.0 / 17);
    EXPECT_EQ(s.frames, 0);
    // At 20 ms a frame every whole clock second holds 50 frames.
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(frame());
    EXPECT_EQ(s.real_fps, 50);
    EXPECT_DOUBLE_EQ(s.dt, 1.0 / 50);
}

TEST_F(Loop, EscCompletesItsFrame) {
    long long before = scripted::virtual_ms();
    EXPECT_FALSE(frame("\x1b"));
    EXPECT_EQ(visual_page(), 1);
    EXPECT_EQ(scripted::virtual_ms() - before, 20);
    EXPECT_DOUBLE_EQ(s.t, 0.1);
    // An extended code 27 ends the program like ESC.
    EXPECT_FALSE(frame(std::string("\0\x1b", 2)));
}

TEST_F(Loop, OverspeedGuardRestartsTheMotion) {
    s.t = 10;
    s.teta = motion_teta(10);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(frame());
    const double zoom_before = zoom + 10;
    ASSERT_TRUE(frame("+"));
    const int trail = TrailI.nr;
    const double tmin = tetamin, tmax = tetamax;
    ASSERT_GT(trail, 0);
    // Far enough in time that one frame turns the crank by more than PI/4.
    s.t = 600;
    s.teta = motion_teta(600);
    // The key arrives after the frame is shown, so that the guard's wait reads it.
    scripted::push_window_key_at(scripted::presents() + 2, 'x');
    scripted::clear_text_calls();
    ASSERT_TRUE(loop_frame(s));
    EXPECT_TRUE(s.overspeed);
    EXPECT_EQ(s.t, 0.0);
    EXPECT_EQ(s.teta, 0.0);
    EXPECT_DOUBLE_EQ(zoom, zoom_before);
    EXPECT_EQ(TrailI.nr, trail + (last_analysis().drawnI ? 1 : 0));
    EXPECT_LE(tetamin, tmin);
    EXPECT_GE(tetamax, tmax);
    // Its two rows follow the closing rows, on the page that is on view.
    const auto& calls = scripted::text_calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.back().text, " !!!!!!!!! Mobilul se misca prea repede !!!!!!!!!. RESETEZ CALCULELE. Apasati o tasta...");
    EXPECT_EQ(calls.back().colour, 12);
    EXPECT_EQ(calls.back().y, 9 * panel_row());
    int last_length_row = -1;
    for (const auto& c : calls)
        if (c.text == "dist(A,B)=0.9") last_length_row = c.y;
    EXPECT_EQ(calls.back().y, last_length_row + 18);
    EXPECT_EQ(active_page(), visual_page());
    // The message was on view while the program waited: the presented page holds it.
    EXPECT_EQ(std::memcmp(&scripted::last_presented(), &page_data(visual_page()), sizeof(Page)), 0);
    // The key that answered the guard was used up.
    EXPECT_EQ(kbhit(), 0);
}

TEST_F(Loop, EscAtTheOverspeedGuardEndsTheProgram) {
    // The key that answers the guard: ESC ends the program as it does in a frame; any other
    // byte is discarded (a 'p' does not pause, the 0 of an extended key leaves its code to the
    // next frame, where an extended ESC code ends the program like ESC).
    struct Case {
        const char* name;
        std::string keys;
        bool goes_on;       // loop_frame's answer for the guarded frame
        bool next_goes_on;  // and for the frame after it
    };
    const Case cases[] = {
        {"ESC", "\x1b", false, false},
        {"a letter", "x", true, true},
        {"P", "p", true, true},
        {"an extended key with the code 27", std::string("\0\x1b", 2), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loop_begin(s);
        s.t = 600;
        s.teta = motion_teta(600);
        // The bytes arrive after the frame is shown, so that the guard's wait reads the first.
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            scripted::push_window_key_at(scripted::presents() + 2, static_cast<unsigned char>(c.keys[i]));
        scripted::clear_text_calls();
        EXPECT_EQ(loop_frame(s), c.goes_on);
        EXPECT_TRUE(s.overspeed);
        EXPECT_EQ(s.t, 0.0);
        EXPECT_EQ(s.teta, 0.0);
        if (!c.goes_on) {
            EXPECT_EQ(s.key, 27);
            EXPECT_EQ(scripted::keys_pending(true), 0);
            continue;
        }
        const long long before = scripted::virtual_ms();
        EXPECT_EQ(frame(), c.next_goes_on);
        // No pause: the frame took its delay and no key was waited for.
        EXPECT_EQ(scripted::virtual_ms() - before, 20);
        EXPECT_FALSE(s.overspeed);
        EXPECT_EQ(scripted::keys_pending(true), 0);
    }
}

TEST_F(Loop, NoOverspeedAtOrdinaryPace) {
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(frame());
        ASSERT_FALSE(s.overspeed) << "frame " << i;
    }
}

// At a zoom far beyond the keys' reach the construction circles are mostly off the screen:
// what shows is the part of each true circle that lies on it, and nothing else. The rocker
// circle (the only blue) about P2 = (0.6, 0) has its leftmost point at the pixel column
// trunc(0.6 zoom + 330) - trunc(l3 zoom) on the row of the pivots, and over the screen's
// rows it bends by far less than a pixel: it shows as that whole column, when on the screen.
TEST_F(Loop, CirclesAtAHugeZoomShowTheirTruePartOnly) {
    struct Case {
        const char* name;
        double n, zoom;
        int column;  // the rocker circle's column on the screen, -1 when it shows nowhere
    };
    const Case cases[] = {
        // Centre 1.26e9 + 330, radius 1.68e9: the screen lies inside both circles.
        {"the screen inside both circles", 2, 2.1e9, -1},
        // Centre 1.2e9 + 330, radius 1.2e9 + 20.
        {"the rocker circle through x = 310", 1e-7, 2e9, 310},
        // Centre 2.4e9 + 330 and radius 2.4e9 + 29.6, neither of which fits an int.
        {"beyond the int range", 7.4e-8, 4e9, 301},
        // Centre 2.1e9 + 330 within the int range, radius 2.8e9 beyond it.
        {"the screen inside a circle too large for an int", 2, 3.5e9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        N = c.n;
        loop_begin(s);
        zoom = c.zoom;
        if (c.column >= 0) {
            ASSERT_EQ(std::trunc(0.6 * zoom + 330) - std::trunc(l3 * zoom), c.column) << "the case's geometry";
        }
        ASSERT_TRUE(frame());
        const Page& page = scripted::last_presented();
        int blue_in_column = 0;
        std::string stray;
        for (int y = 0; y < SCREEN_H; ++y) {
            for (int x = 0; x < SCREEN_W; ++x) {
                if (page.px[y][x] != BLUE) continue;
                if (x == c.column) {
                    ++blue_in_column;
                } else if (stray.empty()) {
                    stray = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
        EXPECT_EQ(stray, "") << "expected no blue pixel off the rocker circle, got the first at " << stray;
        // Text printed after the circles may cover a few of its pixels.
        if (c.column >= 0) {
            EXPECT_GE(blue_in_column, SCREEN_H - 20) << "blue pixels in column " << c.column;
        }
    }
}
