// Tests of the program's start state: after a run has changed everything it can, one call puts
// every global and static back, so that the next run in the process starts as the first did.
#include <gtest/gtest.h>

#include "platform/backend_scripted.h"
#include "platform/graphics.h"
#include "app/program.h"
#include "app/start_state.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "render/calcule.h"
#include "render/ecran.h"
#include "render/panou.h"
#include "render/trail.h"

TEST(StartState, EverythingARunChangesGoesBack) {
    scripted::install();
    scripted::set_max_presents(0);
    scripted::push_console_keys("7\r");
    program_start();
    LoopState s;
    loop_begin(s);
    for (int i = 0; i < 60; ++i) loop_frame(s);
    TrailI.Adauga(CPunct(0.5, 0.5));
    zoom = 123;
    O = CPunct(1, 2);
    btext = 0;
    setcolor(YELLOW);
    setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
    ASSERT_TRUE(graphics_open());
    ASSERT_GT(TrailI.nr, 0);
    ASSERT_NE(last_analysis().t, 0);
    ASSERT_FALSE(scripted::console_screen().empty());

    restore_start_state();
    EXPECT_EQ(N, 2.0);
    EXPECT_EQ(l2, 2.0 / 5 + 0.5);
    EXPECT_EQ(l3, 2.0 / 10 + 0.6);
    EXPECT_EQ(tetamin, TETAMIN_NONE);
    EXPECT_EQ(tetamax, TETAMAX_NONE);
    EXPECT_EQ(zoom, 87.0);
    EXPECT_EQ(O.x, 330);
    EXPECT_EQ(O.y, 175);
    EXPECT_EQ(asp, 1.0);
    EXPECT_EQ(TrailI.nr, 0);
    EXPECT_EQ(btext, 1);
    EXPECT_EQ(panel_row(), -1);
    EXPECT_EQ(last_analysis().t, 0);
    EXPECT_FALSE(graphics_open()) << "expected the display closed";
    EXPECT_FALSE(scripted::is_open());
    EXPECT_EQ(getcolor(), WHITE);
    EXPECT_EQ(active_page(), 0);
    EXPECT_EQ(visual_page(), 0);
    for (int p = 0; p < 2; ++p)
        for (int y = 0; y < SCREEN_H; y += 7)
            for (int x = 0; x < SCREEN_W; x += 7) ASSERT_EQ(page_data(p).px[y][x], BLACK) << "page " << p;
    EXPECT_EQ(scripted::console_screen(), "") << "expected the console blank";

}
