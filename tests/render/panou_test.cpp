// Tests of the status text panel: row placement, the btext switch, colours of undrawn rows.
#include <cstdio>
#include <cstdlib>

#include "render/panou.h"
#include "render_fixture.h"

namespace {

class Panou : public RenderTest {};

// Prints a frame of 30 rows, as many as a frame can have, the first with restart.
void thirty_rows() {
    char text[16];
    for (int r = 0; r < 30; r++) {
        std::snprintf(text, sizeof text, "row %d", r);
        Afiseaza(text, r % 16, r == 0 ? 1 : 0);
    }
}

TEST_F(Panou, RowsAreNinePixelsApartFromTheTop) {
    thirty_rows();
    const std::vector<Row> rows = recorded();
    ASSERT_EQ(rows.size(), 30u);
    for (int r = 0; r < 30; r++) {
        char text[16];
        std::snprintf(text, sizeof text, "row %d", r);
        EXPECT_EQ(rows[r].x, 10) << "row " << r;
        EXPECT_EQ(rows[r].y, 9 * r)
            << "row " << r << ": expected y " << 9 * r << ", got " << rows[r].y;
        EXPECT_EQ(rows[r].colour, r % 16) << "row " << r;
        EXPECT_EQ(rows[r].text, text);
    }
    EXPECT_EQ(rows.back().y, 261) << "the last row of the fullest frame";
    EXPECT_EQ(panel_row(), 29);
    // The next frame starts again at row 0.
    scripted::clear_text_calls();
    Afiseaza("again", 15, 1);
    EXPECT_EQ(panel_row(), 0);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].y, 0);
}

TEST_F(Panou, PanelOffShowsOnlyRowsZeroThreeAndNine) {
    btext = 0;
    thirty_rows();
    const std::vector<Row> rows = recorded();
    ASSERT_EQ(rows.size(), 3u) << "expected the credit, the T help and REAL_FPS only";
    EXPECT_EQ(rows[0].y, 0);
    EXPECT_EQ(rows[0].text, "row 0");
    EXPECT_EQ(rows[1].y, 27);
    EXPECT_EQ(rows[1].text, "row 3");
    EXPECT_EQ(rows[2].y, 81);
    EXPECT_EQ(rows[2].text, "row 9");
    EXPECT_EQ(panel_row(), 29) << "undrawn rows still take their row";
}

TEST_F(Panou, UndrawnRowStillSetsItsColour) {
    btext = 0;
    Afiseaza("credit", 15, 1);
    Afiseaza("hidden", 13, 0);
    EXPECT_EQ(getcolor(), 13) << "expected the colour of the undrawn row";
    EXPECT_EQ(recorded().size(), 1u);
    btext = 1;
    Afiseaza("shown", 6, 0);
    EXPECT_EQ(getcolor(), 6);
}

TEST_F(Panou, EmptyRowTakesARowAndDrawsNothing) {
    Afiseaza("first", 15, 1);
    Afiseaza("", 14, 0);
    Afiseaza("third", 12, 0);
    const std::vector<Row> rows = recorded();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().text, "third");
    EXPECT_EQ(rows.back().y, 18) << "expected the row after an empty one 9 pixels lower";
    // Nothing of the empty row reaches the page: rows 9..17 hold no pixel.
    for (int y = 9; y < 18; y++) {
        for (int x = 0; x < SCREEN_W; x++) {
            if (pixel(x, y) != 0) {
                ADD_FAILURE() << "expected the empty row blank, got colour " << pixel(x, y)
                              << " at (" << x << ", " << y << ")";
                return;
            }
        }
    }
}

TEST_F(Panou, RowsAreDrawnInTheirColour) {
    Afiseaza(CREDIT, 15, 1);
    EXPECT_EQ(recorded()[0].text, "Mecanism patrulater articulat - analiza cinematica");
    int white = 0;
    for (int y = 0; y < 9; y++) {
        for (int x = 10; x < SCREEN_W; x++) white += pixel(x, y) == 15;
    }
    EXPECT_GT(white, 100) << "expected the credit row drawn in white within its 9 pixel rows";
}

// Runs in a fresh process (threadsafe death-test style re-executes this test alone), where the
// panel has printed nothing yet: a first call without restart still prints row 0.
TEST_F(Panou, FirstRowOfTheRunIsRowZeroWithoutRestart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int before = panel_row();
            Afiseaza("first", 15, 0);
            const std::vector<Row> rows = recorded();
            const bool ok = before == -1 && panel_row() == 0 && rows.size() == 1 && rows[0].y == 0;
            if (!ok) {
                std::fprintf(stderr,
                             "expected row -1 then row 0 at y 0, got %d then %d (%zu calls)\n",
                             before, panel_row(), rows.size());
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
