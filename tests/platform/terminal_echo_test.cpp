// Tests of the visible forms of console bytes and of the rewritten row's store.
#include "platform/terminal_echo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares what visible_form writes for a table of bytes with the expected text, then fills an
// EditRow past its store and checks that tail hands back the newest cells. The two tests share no
// state.
TEST(VisibleForm, OfEveryKindOfByte) {
    struct Case {
        int byte;
        const char* shown;
    };
    const Case cases[] = {
        {' ', " "},   {'~', "~"},     {'a', "a"},     {'\n', "\n"},   {'\r', "\r"},   {0, "^@"},
        {1, "^A"},    {8, "^H"},      {9, "^I"},      {27, "^["},     {31, "^_"},     {127, "^?"},
        {128, "<80>"}, {0x9B, "<9B>"}, {0xC4, "<C4>"}, {0xFF, "<FF>"},
    };
    for (const Case& c : cases) {
        char out[VISIBLE_MAX];
        // Only the returned length bounds the text, so the check does not rely on a terminating
        // zero in out.
        const int n = visible_form(static_cast<unsigned char>(c.byte), out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.shown) << "byte " << c.byte;
    }
}

TEST(VisibleForm, RowKeepsItsLastCellsWhenLongerThanItsStore) {
    EditRow r;
    std::string all;
    // A hundred pieces of 7 letters run on through the alphabet, so a tail taken from the wrong
    // place differs.
    for (int i = 0; i < 700; i += 7) {
        std::string piece;
        for (int j = 0; j < 7; ++j) piece += static_cast<char>('a' + (i + j) % 26);
        r.append(piece.data(), static_cast<int>(piece.size()));
        all += piece;
    }
    std::string big(EditRow::CELLS + 5, 'z');
    big[big.size() - 1] = 'y';
    for (const int count : {0, 19, EditRow::CELLS, EditRow::CELLS + 10}) {
        const char* start = nullptr;
        const int n = r.tail(count, start);
        // Asking for more than the store holds gives CELLS cells.
        const int want = count < EditRow::CELLS ? count : EditRow::CELLS;
        ASSERT_EQ(n, want) << "tail of " << count;
        EXPECT_EQ(std::string(start, static_cast<size_t>(n)), all.substr(all.size() - static_cast<size_t>(n)));
    }
    EXPECT_EQ(r.len, 700);
    r.append(big.data(), static_cast<int>(big.size()));
    const char* start = nullptr;
    ASSERT_EQ(r.tail(2, start), 2);
    // One append longer than the whole store must also keep its end, and the closing 'y' proves
    // it.
    EXPECT_EQ(std::string(start, 2), "zy");
}

}  // namespace
