// Stress of the main loop on the scripted backend: extreme N at the lowest and at a huge zoom,
// random keys, every frame completes, the frame invariants hold, and each combination meets
// every outcome of the linkage that it can reach.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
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
#include "tests/reliability/invariants.h"

namespace {

// What a frame can show of the linkage. The pose can also be degenerate (Ax = d exactly), but
// Ax = l1 cos(tr) never exceeds l1 = 0.5 while d = 0.6, so no N of the program reaches it.
enum Seen : unsigned {
    ASSEMBLED = 1u << 0,      // the circles about A and P2 meet: B found
    NOT_ASSEMBLED = 1u << 1,  // delta < 0
    I_DRAWN = 1u << 2,        // I computed and closer to P1 than the drawing threshold
    I_BEYOND = 1u << 3,       // I computed but beyond the threshold (not drawn, not in the trail)
    I_NONE = 1u << 4,         // assembled, but the crank and rocker lines are parallel
    DEGENERATE = 1u << 5,
};

std::string seen_names(unsigned s) {
    static const char* const names[] = {"assembled", "not assembled", "I drawn", "I beyond", "I none",
                                        "degenerate"};
    std::string out;
    for (int b = 0; b < 6; ++b)
        if ((s & (1u << b)) != 0) out += std::string(out.empty() ? "" : ", ") + names[b];
    return out.empty() ? "nothing" : out;
}

enum class ZoomAt { floor, huge };

struct Combination {
    double n;
    ZoomAt zoom;
    unsigned reachable;  // every outcome this combination can show
    unsigned never;      // outcomes the geometry rules out
};

// The lengths are l1 = 0.5, d = 0.6, l2 = N/5 + 0.5, l3 = N/10 + 0.6; A sweeps distances 0.1
// to 1.1 from P2, so B exists when |l2 - l3| <= |A - P2| <= l2 + l3. For N <= 2 that always
// holds; for N = 11.99 only for tr near PI; N = 12 touches only at tr = PI exactly (an angle
// the motion never lands on) and larger N never closes. The threshold is 450 pixels: at zoom 30
// that is 15 m from P1, passed only near parallel crank and rocker, and at zoom 1e7 it is
// 45 um, which the turning linkages come within at a few angles in a million at most. With N = 1e-300 the crank does
// not turn (teta = N t t / 300 stays below 1e-290): I is A itself, 0.5 m from P1, drawn at
// zoom 30 and beyond at 1e7.
constexpr unsigned GEOM_NEVER = DEGENERATE;
// At t = 0 the crank lies on the x axis (Ay = 0), where I is not computed: every combination
// that closes there shows that too.
constexpr unsigned CLOSED = ASSEMBLED | I_DRAWN | I_BEYOND | I_NONE;
const Combination COMBINATIONS[] = {
    {1e-300, ZoomAt::floor, ASSEMBLED | I_DRAWN | I_NONE, GEOM_NEVER | NOT_ASSEMBLED | I_BEYOND},
    {1e-300, ZoomAt::huge, ASSEMBLED | I_BEYOND | I_NONE, GEOM_NEVER | NOT_ASSEMBLED | I_DRAWN},
    {0.001, ZoomAt::floor, CLOSED, GEOM_NEVER | NOT_ASSEMBLED},
    {0.001, ZoomAt::huge, ASSEMBLED | I_BEYOND | I_NONE, GEOM_NEVER | NOT_ASSEMBLED},
    {1, ZoomAt::floor, CLOSED, GEOM_NEVER | NOT_ASSEMBLED},
    {1, ZoomAt::huge, ASSEMBLED | I_BEYOND | I_NONE, GEOM_NEVER | NOT_ASSEMBLED},
    {2, ZoomAt::floor, CLOSED, GEOM_NEVER | NOT_ASSEMBLED},
    {2, ZoomAt::huge, ASSEMBLED | I_BEYOND | I_NONE, GEOM_NEVER | NOT_ASSEMBLED},
    {11.99, ZoomAt::floor, ASSEMBLED | I_DRAWN | I_BEYOND | NOT_ASSEMBLED, GEOM_NEVER},
    {11.99, ZoomAt::huge, ASSEMBLED | I_BEYOND | NOT_ASSEMBLED, GEOM_NEVER},
    {12, ZoomAt::floor, NOT_ASSEMBLED, GEOM_NEVER},
    {12, ZoomAt::huge, NOT_ASSEMBLED, GEOM_NEVER},
    {12.01, ZoomAt::floor, NOT_ASSEMBLED, GEOM_NEVER | ASSEMBLED},
    {12.01, ZoomAt::huge, NOT_ASSEMBLED, GEOM_NEVER | ASSEMBLED},
    {1e6, ZoomAt::floor, NOT_ASSEMBLED, GEOM_NEVER | ASSEMBLED},
    {1e6, ZoomAt::huge, NOT_ASSEMBLED, GEOM_NEVER | ASSEMBLED},
    {1e300, ZoomAt::floor, NOT_ASSEMBLED, GEOM_NEVER | ASSEMBLED},
    {1e300, ZoomAt::huge, NOT_ASSEMBLED, GEOM_NEVER | ASSEMBLED},
};

// Frames per combination: at least MIN_FRAMES, so that every combination also meets pauses,
// the panel switch and the frame-time swings; at most MAX_FRAMES (met far sooner).
constexpr long MIN_FRAMES = 600;
constexpr long MAX_FRAMES = 60000;
constexpr double HUGE_ZOOM = 1e7;

// Key bytes that change nothing the combination stands for: not N, not a reset, not ESC.
bool is_fixed_command(int b) {
    return b == '+' || b == '-' || b == '[' || b == ']' || b == 'r' || b == 'p' || b == 't' ||
           b == 27 || b == 0;
}

// The random keys of the stress, at most one per frame and only when none waits, so that a
// pause never eats the first byte of an extended key: the zoom key of the combination, the
// panel switch, pause, PageUp and PageDown, and bytes and extended codes that are no command.
// PageDown and PageUp take turns at being twice as likely, 400 frames each, so that the frame
// time swings from small steps (narrow angle windows are met) to large ones (a slow N still
// sweeps its angles, a fast one meets the overspeed guard).
void push_random_key(std::mt19937& rng, ZoomAt zoom_at, long frame) {
    if (scripted::keys_pending(true) != 0) return;
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> byte(1, 255);
    int b = 0;
    switch (pick(rng)) {
    case 0: scripted::push_window_keys(zoom_at == ZoomAt::floor ? "-" : "+"); break;
    case 1: scripted::push_window_keys("T"); break;
    case 2: scripted::push_window_keys("p"); break;  // the wait hook answers the pause
    case 3:
    case 4:
    case 5: {
        const bool slower = (frame / 400) % 2 == 0 ? pick(rng) < 7 : pick(rng) < 3;
        scripted::push_window_keys(std::string("\0", 1) + (slower ? '\x51' : '\x49'));
        break;
    }
    case 6:
        do b = byte(rng); while (is_fixed_command(b) || (b >= 'A' && b <= 'Z' && is_fixed_command(b + 32)));
        scripted::push_window_keys(std::string(1, static_cast<char>(b)));
        break;
    case 7:
        do b = byte(rng); while (is_fixed_command(b) || b == 0x49 || b == 0x51);
        scripted::push_window_keys(std::string("\0", 1) + static_cast<char>(b));
        break;
    default:  // no key in this frame
        break;
    }
}

// Answers the pause and the overspeed guard with a byte that is no command.
bool answer_wait(void* ctx, bool /*graphics*/) {
    auto& rng = *static_cast<std::mt19937*>(ctx);
    std::uniform_int_distribution<int> byte(1, 255);
    int b = 0;
    do b = byte(rng); while (is_fixed_command(b));
    scripted::push_window_keys(std::string(1, static_cast<char>(b)));
    return true;
}

unsigned outcome_of_last_frame() {
    const FrameAnalysis& f = last_analysis();
    switch (f.pose.outcome) {
    case Outcome::degenerate: return DEGENERATE;
    case Outcome::coincident:  // the program's solver never gives it
    case Outcome::not_assembled: return NOT_ASSEMBLED;
    case Outcome::assembled: break;
    }
    if (!f.hasI) return ASSEMBLED | I_NONE;
    return ASSEMBLED | (f.drawnI ? I_DRAWN : I_BEYOND);
}

struct Tally {
    long frames = 0;
    long overspeeds = 0;
    unsigned seen = 0;
    long last_new = 0;  // frame at which the last outcome not seen before appeared
};

class Stress : public ::testing::Test {
protected:
    LoopState s;
    std::mt19937 rng{20261222};

    void TearDown() override {
        if (graphics_open()) closegraph();
        scripted::install();
        restore_start_state();
    }

    // Starts the loop as the program does after its dialogue returned with this N.
    void start(double n) {
        scripted::install();
        scripted::set_max_presents(0);
        scripted::set_wait_hook(answer_wait, &rng);
        restore_start_state();
        N = n;
        init_calcule();
        open_graphics();
        ASSERT_TRUE(graphics_open());
        loop_begin(s);
    }

    // One frame that must complete, keep the invariants and not end the loop.
    void frame(const Combination& c, Tally& tally) {
        const long long presents = scripted::presents();
        bool more = false;
        try {
            more = loop_frame(s);
        } catch (const ProgramEnd& e) {
            FAIL() << "N=" << c.n << ": frame " << tally.frames << " ended the program with status "
                   << e.status;
        }
        ASSERT_TRUE(more) << "N=" << c.n << ": frame " << tally.frames << " ended the loop";
        // Two pages per frame, and one more when the guard's message (shown with the full panel)
        // goes on view before its wait.
        const long expected = s.overspeed && btext != 0 ? 3 : 2;
        ASSERT_EQ(scripted::presents() - presents, expected)
            << "N=" << c.n << ": frame " << tally.frames << " (overspeed " << s.overspeed << ")";
        char why[160];
        ASSERT_TRUE(reliability::frame_invariants_hold(why, sizeof why))
            << "N=" << c.n << " zoom=" << zoom << " frame " << tally.frames << ": " << why;
        ++tally.frames;
        if (s.overspeed) ++tally.overspeeds;
        const unsigned now = tally.seen | outcome_of_last_frame();
        if (now != tally.seen) tally.last_new = tally.frames;
        tally.seen = now;
    }
};

}  // namespace

TEST_F(Stress, ExtremeNAndZoomMeetEveryReachableOutcome) {
    long total = 0;
    long overspeeds = 0;
    for (const Combination& c : COMBINATIONS) {
        SCOPED_TRACE(testing::Message() << "N=" << c.n << " zoom " << (c.zoom == ZoomAt::floor ? "floor" : "1e7"));
        start(c.n);
        Tally tally;
        if (c.zoom == ZoomAt::floor) {
            // '-' lowers the zoom by 10 down to 30; a zoom below 30 (huge N) goes to 30 at once.
            do {
                scripted::push_window_keys("-");
                frame(c, tally);
                if (HasFatalFailure()) return;
            } while (zoom > 30 && tally.frames < MAX_FRAMES);
            ASSERT_EQ(zoom, 30) << "expected the zoom floor 30, got " << zoom;
        } else {
            zoom = HUGE_ZOOM - 50;
            for (int i = 0; i < 5; ++i) {
                scripted::push_window_keys("+");
                frame(c, tally);
                if (HasFatalFailure()) return;
            }
            ASSERT_DOUBLE_EQ(zoom, HUGE_ZOOM);
        }
        while (((tally.seen & c.reachable) != c.reachable || tally.frames < MIN_FRAMES) &&
               tally.frames < MAX_FRAMES) {
            push_random_key(rng, c.zoom, tally.frames);
            frame(c, tally);
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(tally.seen & c.reachable, c.reachable)
            << "expected " << seen_names(c.reachable) << " within " << MAX_FRAMES << " frames, got "
            << seen_names(tally.seen);
        EXPECT_EQ(tally.seen & c.never, 0u) << "expected never " << seen_names(c.never) << ", got "
                                            << seen_names(tally.seen & c.never);
        closegraph();
        total += tally.frames;
        overspeeds += tally.overspeeds;
        std::printf("N=%-7g zoom %-5s frames %6ld (all met at %6ld) overspeed waits %5ld seen: %s\n",
                    c.n, c.zoom == ZoomAt::floor ? "floor" : "1e7", tally.frames, tally.last_new,
                    tally.overspeeds, seen_names(tally.seen).c_str());
    }
    std::printf("stress frames: %ld (overspeed waits %ld)\n", total, overspeeds);
    RecordProperty("stress_frames", static_cast<int>(total));
}
