// Tests of the scripted backend: emulated console screen, key scripts, virtual clock, present
// counting and limits, hooks, text recording, and no allocation per frame.
#include "platform/backend_scripted.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/console.h"
#include "core_test_util.h"

// Counts heap allocations of the whole test program, for the per-frame check below.
namespace {
// The count only grows, so a test takes a reading before the code it checks and compares the
// difference. A direct call of malloc is not counted.
std::atomic<long> allocations{0};
}
// Array new is counted too, because the standard operator new[] calls this one. malloc may return
// null for a size of zero, so one byte is requested instead and a null result then means failure.
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so both forms of delete, plain and
// sized, must give it back with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Returns the status of the ProgramEnd that body throws, or -1 when body returns normally, so a
// check for 97 or 98 also fails if the program does not end. The plain function pointer accepts
// only lambdas without captures.
int status_of(void (*body)()) {
    try {
        body();
    } catch (const ProgramEnd& e) {
        return e.status;
    }
    return -1;
}

TEST(ScriptedConsole, LineEditorRewritesItsRowInPlace) {
    scripted::install();
    // The start-up dialogue: the prompt ends with a lone colon that the editor's first rewrite
    // replaces; every key rewrites the same row.
    con_write("N=2\nObservatie: pentru N>11 problema nu are solutie (delta<0) !!!\n");
    // The prompt is on row 3 and its colon lands on row 4. The rewrites below contain no newline,
    // so wherey() stays 4 and each pass deletes and refills that same row.
    con_write("Dati un nou N, sau ENTER pentru al pastra pe cel prestabilit\n:");
    const char* typed[] = {"", "3", "3.", "3.5"};
    for (const char* text : typed) {
        gotoxy(1, wherey());
        delline();
        con_write(": ");
        con_write(text);
    }
    EXPECT_EQ(scripted::console_screen(),
              "N=2\nObservatie: pentru N>11 problema nu are solutie (delta<0) !!!\n"
              "Dati un nou N, sau ENTER pentru al pastra pe cel prestabilit\n: 3.5");
    EXPECT_EQ(wherey(), 4);
    // The row holds ": 3.5", five characters, which leaves the cursor in column 6.
    EXPECT_EQ(scripted::cursor_x(), 6);
    // The transcript keeps every write.
    EXPECT_NE(scripted::console_output().find(":: : 3: 3.: 3.5"), std::string::npos) << scripted::console_output();
}

TEST(ScriptedConsole, DeleteLineScrollingWrappingAndControlBytes) {
    scripted::install();
    con_write("a\nb\nc\nd");
    gotoxy(1, 2);
    delline();
    EXPECT_EQ(scripted::console_screen(), "a\nc\nd");
    EXPECT_EQ(wherey(), 2) << "the cursor stays on its row";
    // Positions off the 80x25 screen are ignored.
    gotoxy(0, 1);
    gotoxy(81, 1);
    gotoxy(1, 26);
    EXPECT_EQ(wherey(), 2);
    // 30 lines scroll the first five away; the cursor stays on the last row.
    scripted::install();
    for (int i = 1; i <= 30; ++i) con_printf("line %d\n", i);
    const std::string screen = scripted::console_screen();
    EXPECT_EQ(screen.substr(0, 7), "line 7\n") << screen;
    EXPECT_EQ(screen.substr(screen.size() - 7), "line 30") << screen;
    EXPECT_EQ(wherey(), 25);
    // Text wraps after column 80; '\r' and '\b' move the cursor.
    scripted::install();
    con_write(std::string(85, 'x').c_str());
    EXPECT_EQ(scripted::console_screen(), std::string(80, 'x') + "\n" + std::string(5, 'x'));
    scripted::install();
    // '\r' returns to column 1, where X replaces a; '\b' steps back from column 2 without erasing,
    // and Y then replaces X, while b and c stay.
    con_write("abc\rX\bY");
    EXPECT_EQ(scripted::console_screen(), "Ybc");
}

TEST(ScriptedKeys, TimedWindowKeysWaitForTheirPresent) {
    testutil::open_graphics();
    // The first argument is the number of presents after which the key can be read. The keys are
    // pushed for 2, 1, 2 and are read as a, b, c.
    scripted::push_window_key_at(2, 'b');
    scripted::push_window_key_at(1, 'a');
    scripted::push_window_key_at(2, 'c');
    EXPECT_EQ(kbhit(), 0);
    setvisualpage(0);
    ASSERT_EQ(kbhit(), 1);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(kbhit(), 0);
    scripted::push_window_keys("z");
    EXPECT_EQ(getch(), 'z') << "immediate keys come first";
    setvisualpage(0);
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(getch(), 'c') << "equal indexes keep their order";
    EXPECT_EQ(scripted::keys_pending(true), 0);
    // Two presents have already been made, so a key due at 0 can be read at once. Only the low
    // byte remains: 0x149 & 0xff is 0x49.
    scripted::push_window_key_at(0, 0x149);
    EXPECT_EQ(getch(), 0x49) << "bytes are kept to 0..255";
}

TEST(ScriptedKeys, ExhaustedScriptEndsTheProgramUnlessTheWaitHookFeedsIt) {
    scripted::install();
    // With no key left and no hook to supply one, a blocking read cannot finish, so it ends the
    // program with status 98, in the console and in graphics mode alike.
    EXPECT_EQ(status_of([] { getch(); }), 98);
    testutil::open_graphics();
    EXPECT_EQ(status_of([] { getch(); }), 98);
    testutil::open_graphics();
    struct Feed {
        int calls = 0;
        bool seen_graphics = false;
    } feed;
    scripted::set_wait_hook(
        [](void* ctx, bool graphics) {
            auto* f = static_cast<Feed*>(ctx);
            f->seen_graphics = graphics;
            // The first two calls each supply one k for one getch(); the third returns false,
            // which ends the program with 98.
            if (++f->calls > 2) return false;
            scripted::push_window_keys("k");
            return true;
        },
        &feed);
    EXPECT_EQ(getch(), 'k');
    EXPECT_EQ(getch(), 'k');
    EXPECT_TRUE(feed.seen_graphics);
    EXPECT_EQ(status_of([] { getch(); }), 98);
    // A hook that keeps answering true without a key is given up on.
    scripted::set_wait_hook([](void*, bool) { return true; }, nullptr);
    // The retries are bounded, so this read ends with the same status 98 instead of looping
    // forever.
    EXPECT_EQ(status_of([] { getch(); }), 98);
}

TEST(ScriptedPresents, LimitHookAndLastPage) {
    testutil::open_graphics();
    struct Count {
        long calls = 0;
        int first_pixel = -1;
    } count;
    // The lambda captures nothing, so its state travels through the context pointer; count must
    // outlive the hook, which stays set until the next install().
    scripted::set_present_hook(
        [](void* ctx, const Page& page) {
            auto* c = static_cast<Count*>(ctx);
            ++c->calls;
            c->first_pixel = page.px[0][0];
        },
        &count);
    scripted::set_max_presents(3);
    putpixel(0, 0, 5);
    setvisualpage(0);
    setvisualpage(0);
    setvisualpage(0);
    EXPECT_EQ(count.calls, 3);
    EXPECT_EQ(count.first_pixel, 5);
    EXPECT_EQ(scripted::last_presented().px[0][0], 5);
    // The fourth present exceeds the limit of 3: it ends the program with 97 before it is counted
    // or reaches the hook, so both totals below remain 3.
    EXPECT_EQ(status_of([] { setvisualpage(0); }), 97);
    EXPECT_EQ(scripted::presents(), 3);
    EXPECT_EQ(count.calls, 3);
    // install() restores the default limit and removes the hook.
    testutil::open_graphics();
    for (int i = 0; i < 10; ++i) setvisualpage(i);
    EXPECT_EQ(scripted::presents(), 10);
    EXPECT_EQ(count.calls, 3);
}

TEST(ScriptedClock, SleepAdvancesTheVirtualClockAtOnce) {
    scripted::install();
    EXPECT_EQ(scripted::virtual_ms(), 0);
    delay(999);
    // Seconds are whole and rounded down: 999 ms gives 0, 1000 ms gives 1, and 3500 ms below gives
    // 3.
    EXPECT_EQ(now_seconds(), 0);
    delay(1);
    EXPECT_EQ(now_seconds(), 1);
    scripted::advance_ms(2500);
    EXPECT_EQ(scripted::virtual_ms(), 3500);
    EXPECT_EQ(now_seconds(), 3);
    scripted::install();
    EXPECT_EQ(now_seconds(), 0) << "install resets the clock";
}

TEST(ScriptedText, RecordingKeepsEveryOuttextxyCall) {
    testutil::open_graphics();
    // The colour is set before recording starts, yet the first recorded call must report 12: each
    // record takes the drawing colour current at its call.
    setcolor(12);
    outtextxy(1, 2, "not recorded");
    scripted::record_text(true);
    outtextxy(10, 0, "Apasati ESC");
    setcolor(3);
    outtextxy(335, 175, "P1");
    ASSERT_EQ(scripted::text_calls().size(), 2u);
    const auto& a = scripted::text_calls()[0];
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.colour, 12);
    EXPECT_EQ(a.text, "Apasati ESC");
    EXPECT_EQ(scripted::text_calls()[1].colour, 3);
    // Switching recording off keeps the calls already recorded; only clear_text_calls() empties
    // the list.
    scripted::record_text(false);
    outtextxy(0, 0, "off");
    EXPECT_EQ(scripted::text_calls().size(), 2u);
    scripted::clear_text_calls();
    EXPECT_TRUE(scripted::text_calls().empty());
}

TEST(ScriptedFrames, NoAllocationPerFrameWithRecordingOff) {
    testutil::open_graphics();
    // Queued before the first reading, so any allocation made by the queue is left out. Frame f
    // checks the keyboard after 2f + 1 presents, so this key is read in frame 250, at 501
    // presents.
    scripted::push_window_key_at(500, 'x');
    const long before = allocations.load();
    for (int frame = 0; frame < 1000; ++frame) {
        setactivepage(frame & 1);
        setvisualpage(1 - (frame & 1));
        setfillstyle(1, 0);
        bar(0, 0, getmaxx(), getmaxy());
        setcolor(10);
        outtextxy(10, 81, "REAL_FPS: 15");
        circle(330, 175, 100);
        line(0, 0, 639, 349);
        if (kbhit()) (void)getch();
        setvisualpage(frame & 1);
        delay(20);
        (void)now_seconds();
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(scripted::presents(), 2000);
}

TEST(ScriptedOpen, FailureReasonAndTemplateBackend) {
    scripted::install();
    scripted::set_open_failure("no window here");
    // Room for seven characters and the terminator, hence "no wind" below.
    char err[8];
    EXPECT_FALSE(scripted::backend_table()->open(err, sizeof err));
    EXPECT_STREQ(err, "no wind") << "the reason is cut to the buffer";
    scripted::set_open_failure(nullptr);
    EXPECT_TRUE(scripted::backend_table()->open(err, sizeof err));
    EXPECT_TRUE(scripted::is_open());
    // The template backend fills every operation and does nothing harmful.
    const Backend& t = template_backend();
    use_backend(&t);
    EXPECT_STREQ(backend().name, "template");
    EXPECT_TRUE(t.open(err, sizeof err));
    EXPECT_FALSE(t.key_waiting(true));
    // 27 is the ASCII code of Escape; the read returns it at once although key_waiting() reports
    // no key.
    EXPECT_EQ(t.read_key(false), 27);
    t.con_write("x", 1);
    t.con_clear();
    t.con_goto(1, 1);
    EXPECT_EQ(t.con_row(), 1);
    t.con_delete_line();
    t.sleep_ms(5);
    EXPECT_EQ(t.now_seconds(), 0);
    static Page blank;
    t.present(blank);
    t.close();
    t.shutdown();
    use_backend(nullptr);
    EXPECT_STREQ(backend().name, "template") << "the template stands in until a backend is chosen";
    // The chosen backend is global state, so the scripted one is put back before the test ends.
    scripted::install();
    EXPECT_STREQ(backend().name, "scripted");
}

}  // namespace
