// Tests of the frame runner: the dialogue gets N, the virtual clock gives the program's own frame
// rate and dt, keys land at their frames, waits are answered at once, ESC ends the run, and the
// panel rows of each frame are caught without the point labels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/export/frames.h"
#include "app/key_script.h"

namespace {
// What the tests look at of each frame.
struct Seen {
    long frame;
    double N, zoom, delay_ms, dt, t;
    int real_fps;
    bool overspeed;
    long long start_ms, end_ms;
    std::vector<std::string> rows;  // "row y colour text"
    std::vector<std::string> texts;
};

bool collect(void* ctx, const FrameRecord& rec) {
    auto& seen = *static_cast<std::vector<Seen>*>(ctx);
    Seen s{rec.frame, rec.N, rec.zoom, rec.loop->delay_ms, rec.loop->dt, rec.analysis->t, rec.loop->real_fps,
           rec.loop->overspeed, rec.start_ms, rec.end_ms, {}, {}};
    for (int i = 0; i < rec.row_count; ++i) {
        const PanelRow& r = rec.rows[i];
        s.rows.push_back(std::to_string(r.row) + " " + std::to_string(r.y) + " " + std::to_string(r.colour) + " " + r.text);
        s.texts.push_back(r.text);
    }
    seen.push_back(std::move(s));
    return true;
}

RunSettings settings(const char* n, long frames, double fps, const char* keys) {
    RunSettings rs;
    rs.n_text = n;
    rs.frames = frames;
    rs.fps = fps;
    std::string error;
    EXPECT_TRUE(parse_keys(keys, rs.keys, error)) << error;
    return rs;
}

bool has_text(const Seen& s, const std::string& prefix) {
    for (const auto& t : s.texts)
        if (t.rfind(prefix, 0) == 0) return true;
    return false;
}
}  // namespace

TEST(Frames, VirtualClockGivesTheMeasuredFrameRate) {
    struct Case {
        double fps;
        const char* keys;
        int real_fps;
        double dt;
        long long frame_ms;  // virtual time of one frame, late in the run
    };
    const Case cases[] = {
        {50, "", 50, 1.0 / 50, 20},
        {25, "", 25, 1.0 / 25, 40},
        {10, "", 10, 1.0 / 10, 100},
        // The program's own delay of 20 ms caps the rate...
        {100, "", 50, 1.0 / 50, 20},
        // ...until PageUp twice takes it to 0.
        {100, "2:pgup 3:pgup", 100, 1.0 / 100, 10},
        // PageDown lengthens the frames beyond the rate asked for.
        {50, "2:pgdn", 33, 1.0 / 33, 30},
    };
    for (const Case& c : cases) {
        std::vector<Seen> seen;
        const RunResult r = run_frames(settings("2", 400, c.fps, c.keys), collect, &seen);
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(seen.size(), 400u);
        const Seen& last = seen.back();
        EXPECT_EQ(last.real_fps, c.real_fps) << "fps " << c.fps << " keys '" << c.keys << "'";
        EXPECT_DOUBLE_EQ(last.dt, c.dt) << "fps " << c.fps << " keys '" << c.keys << "'";
        EXPECT_EQ(last.end_ms - last.start_ms, c.frame_ms) << "fps " << c.fps << " keys '" << c.keys << "'";
        EXPECT_TRUE(has_text(last, "REAL_FPS: " + std::to_string(c.real_fps)))
            << "fps " << c.fps << ": expected the panel to show REAL_FPS " << c.real_fps;
    }
}

TEST(Frames, DialoguePauseCostsVirtualTimeOnly) {
    std::vector<Seen> seen;
    run_frames(settings("2", 30, 50, ""), collect, &seen);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_EQ(seen[0].start_ms, 1500);
    // Until the clock's second turns (at 2000 ms, in frame 26) dt keeps its start value; then
    // REAL_FPS takes the 15 frames of the start plus the 26 counted since.
    EXPECT_EQ(seen[24].dt, 0.1);
    EXPECT_EQ(seen[24].real_fps, 15);
    EXPECT_EQ(seen[25].real_fps, 41);
    EXPECT_EQ(seen[25].dt, 1.0 / 41);
    // A fractional frame time is kept on average: 30 fps gives 100 frames in 3333 or 3334 ms.
    seen.clear();
    run_frames(settings("2", 100, 30, ""), collect, &seen);
    EXPECT_EQ(seen.back().end_ms - seen.front().start_ms, 3333);
}

TEST(Frames, KeysLandAtTheirFramesAndWaitsTakeTheNextKey) {
    struct Case {
        const char* keys;
        double N;           // at the end of the run
        double delay_ms;
        double zoom;  // 0.4 of the half screen height over the rocker length, plus 10 per '+'
        const char* why;
    };
    const Case cases[] = {
        {"", 2, 20, 87, "no keys"},
        {"10:]", 3, 20, 174 / 0.9 * 0.4, "] raises N and resets"},
        {"10:p 11:]", 2, 20, 87, "the pause takes the next key, which is discarded"},
        {"10:P 11:] 12:]", 3, 20, 174 / 0.9 * 0.4, "P pauses like p; the key after the answer acts"},
        {"10:p", 2, 20, 87, "a pause with no key left is answered at once"},
        {"10:p 11:pgup", 2, 20, 87, "the pause takes the 0 of PageUp; its code then reads as 'i'"},
        {"10:+ 10:+ 10:+", 2, 20, 117, "keys of one frame are applied one per frame"},
        {"10:pgup 20:pgdn 30:pgdn", 2, 30, 87, "PageUp, PageDown"},
    };
    for (const Case& c : cases) {
        std::vector<Seen> seen;
        const RunResult r = run_frames(settings("2", 60, 50, c.keys), collect, &seen);
        ASSERT_EQ(r.status, 0) << c.why;
        ASSERT_EQ(r.frames_run, 60) << c.why << ": expected the run to go on to its end";
        EXPECT_DOUBLE_EQ(seen.back().N, c.N) << c.why;
        EXPECT_DOUBLE_EQ(seen.back().delay_ms, c.delay_ms) << c.why;
        EXPECT_NEAR(seen.back().zoom, c.zoom, 1e-9) << c.why;
    }
    // The key is read in the frame it is given for.
    std::vector<Seen> seen;
    run_frames(settings("2", 20, 50, "10:]"), collect, &seen);
    EXPECT_EQ(seen[8].N, 2);
    EXPECT_EQ(seen[9].N, 3);
    EXPECT_EQ(seen[9].t, 0) << "expected the reset in frame 10 to restart the time";
}

TEST(Frames, EscEndsTheRunAfterItsFrame) {
    std::vector<Seen> seen;
    const RunResult r = run_frames(settings("2", 600, 50, "30:esc 40:]"), collect, &seen);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.ended_by_esc);
    EXPECT_EQ(r.frames_run, 30);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_EQ(seen.back().frame, 30);
}

TEST(Frames, OverspeedGuardIsAnsweredAndTheRunGoesOn) {
    // At 4 frames a second with N = 10 the angle step passes PI/4 after about 47 s; the guard's
    // wait takes the next scripted key (the ']' meant for frame 390), so N stays 10.
    std::vector<Seen> seen;
    const RunResult r = run_frames(settings("10", 400, 4, "390:]"), collect, &seen);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(seen.size(), 400u);
    int guards = 0;
    for (const Seen& s : seen) {
        if (!s.overspeed) continue;
        ++guards;
        EXPECT_TRUE(has_text(s, " !!!!!!!!! Mobilul se misca prea repede"))
            << "frame " << s.frame << ": expected the overspeed message among its rows";
    }
    EXPECT_GE(guards, 2) << "expected the guard to fire more than once in 400 frames";
    EXPECT_EQ(seen.back().N, 10);
}

TEST(Frames, EscTakenByTheOverspeedGuardEndsTheRun) {
    // At N = 1234 the guard fires within the first second; it takes the next scripted key,
    // whatever frame that key was meant for. An esc there ends the run with that frame, as ESC
    // at the guard ends the program; a pause before it still discards its key.
    std::vector<Seen> seen;
    RunResult r = run_frames(settings("1234", 600, 50, "2:p 3:esc 500:esc"), collect, &seen);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.ended_by_esc);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().overspeed) << "expected the run to end in the guard's frame " << seen.back().frame;
    EXPECT_LT(r.frames_run, 20) << "expected the guard to take the esc meant for frame 500";
    for (std::size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_FALSE(seen[i].overspeed) << "frame " << seen[i].frame << ": an earlier guard";

    // Any other key answers it and the run goes on to its last frame.
    seen.clear();
    r = run_frames(settings("1234", 600, 50, "500:x"), collect, &seen);
    EXPECT_FALSE(r.ended_by_esc);
    EXPECT_EQ(r.frames_run, 600);
}

TEST(Frames, PanelRowsWithoutPointLabels) {
    std::vector<Seen> seen;
    run_frames(settings("2", 500, 50, "450:t"), collect, &seen);
    // Frame 401: I and X drawn with their labels, the full panel of 28 rows.
    const Seen& on = seen[400];
    ASSERT_EQ(on.rows.size(), 28u);
    EXPECT_EQ(on.rows[0], "0 0 15 Mecanism patrulater articulat - analiza cinematica");
    EXPECT_EQ(on.rows[11].substr(0, 30), "11 99 15 delta ec. in B: 8.11");
    EXPECT_EQ(on.rows[27], "27 243 10 dist(A,B)=0.9");
    for (const auto& t : on.texts)
        for (const char* label : {"P1", "P2", "A", "B", "I", "X"}) EXPECT_NE(t, label);
    // With the panel switched off only the three rows that stay are drawn.
    const Seen& off = seen[460];
    ASSERT_EQ(off.rows.size(), 3u);
    EXPECT_EQ(off.rows[1], "3 27 12 Apasati T pentru a comuta textul on/off");
    EXPECT_EQ(off.rows[2], "9 81 10 REAL_FPS: 50");
}

TEST(Frames, DialogueRulesApplyToN) {
    struct Case {
        const char* typed;
        int status;
        double N;  // when accepted
    };
    const Case cases[] = {
        {"", 0, 2},        // Enter keeps the default
        {"3x", 0, 3},      // the leading number
        {" 7.5", 0, 7.5},
        {"5\b6", 0, 6},    // a backspace edits the line
        {"-1", 2, 0},
        {"0", 2, 0},
        {"abc", 2, 0},
        {"1e999", 2, 0},  // not finite
    };
    for (const Case& c : cases) {
        std::vector<Seen> seen;
        const RunResult r = run_frames(settings(c.typed, 3, 50, ""), collect, &seen);
        EXPECT_EQ(r.status, c.status) << "typed '" << c.typed << "'";
        if (c.status == 0) {
            ASSERT_EQ(seen.size(), 3u) << "typed '" << c.typed << "'";
            EXPECT_EQ(seen[0].N, c.N) << "typed '" << c.typed << "'";
        } else {
            EXPECT_TRUE(seen.empty()) << "typed '" << c.typed << "'";
            EXPECT_NE(r.console.find(" detectat N = "), std::string::npos) << r.console;
            EXPECT_NE(r.console.find("Eroare: N<=0 !!!\nO tasta ..."), std::string::npos) << r.console;
        }
    }
}

TEST(Frames, SinkThatRefusesStopsTheRun) {
    long calls = 0;
    auto refuse_third = [](void* ctx, const FrameRecord& rec) {
        ++*static_cast<long*>(ctx);
        return rec.frame < 3;
    };
    const RunResult r = run_frames(settings("2", 100, 50, ""), refuse_third, &calls);
    EXPECT_TRUE(r.stopped_by_sink);
    EXPECT_EQ(r.frames_run, 3);
    EXPECT_EQ(calls, 3);
}
