// Tests of whole exports in this process: the CSV against the panel transcript over a long run,
// the PNG frames against the pages, the GIF against the PNGs, and outputs that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/export/export.h"
#include "app/export/frame_dir.h"
#include "app/export/temp_files.h"
#include "platform/backend_scripted.h"
#include "export_test_util.h"

using namespace export_test;

namespace {
ExportOptions options(const char* n, long frames, double fps, const char* keys) {
    ExportOptions o;
    o.n_texts = {n};
    o.frames = frames;
    o.fps = fps;
    std::string error;
    EXPECT_TRUE(parse_keys(keys, o.keys, error)) << error;
    return o;
}

// A panel row that shows one value of the CSV: its literal around the "%.2f" number.
struct ValueRow {
    const char* column;
    const char* prefix;
    const char* suffix;
};
const ValueRow VALUE_ROWS[] = {
    {"delta", "delta ec. in B: ", ""},
    {"tetamin", "teta minim: ", " rad"},
    {"tetamax", "teta maxim: ", " rad"},
    {"tr", "teta(A) redus la 2PI: ", " rad"},
    {"vA", "viteza(A): ", " m/sec"},
    {"teta", "teta1(A): ", " rad"},
    {"w1", "w1(A): ", " rad/sec"},
    {"w2", "w2: ", " rad/sec"},
    {"vB", "viteza(B): ", " m/sec"},
    {"teta3", "teta3(B): ", " rad"},
    {"w3", "w3(B): ", " rad/sec"},
};

// The long run: N = 5 closes the linkage over part of the turn only; the keys then visit N = 6,
// N = 13 and N = 12 (never closing), N = 11 (closing near half a turn), go back down to N = 1,
// switch the panel off and on, zoom, pause and reset.
constexpr const char* LONG_RUN_KEYS =
    "700:] 1000:t 1100:t 1300:] 1300:] 1300:] 1300:] 1300:] 1300:] 1300:] 1600:[ 1800:[ 2100:[ "
    "2100:[ 2100:[ 2100:[ 2100:[ 2100:[ 2100:[ 2100:[ 2100:[ 2100:[ 2100:[ 2300:+ 2350:- 2350:- "
    "2350:- 2400:p 2500:r 2700:pgup";

// 64-bit FNV-1a of a text: a short fingerprint of a long transcript.
std::uint64_t fingerprint(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

std::string two_decimals(const std::string& cell) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", std::strtod(cell.c_str(), nullptr));
    return buf;
}
}  // namespace

TEST(Export, CsvValuesAreTheNumbersOfThePanel) {
    ScratchDir dir;
    ExportOptions o = options("5", 3000, 50, LONG_RUN_KEYS);
    o.csv_path = dir.file("a.csv");
    o.rows_path = dir.file("rows.csv");
    const ExportResult r = run_export(o, false);
    ASSERT_EQ(r.status, 0) << r.message;
    ASSERT_EQ(r.frames_run, 3000);

    const auto csv = lines(read_file(o.csv_path));
    ASSERT_EQ(csv.size(), 3001u);
    const auto header = split_csv(csv[0]);
    std::map<std::string, std::size_t> col;
    for (std::size_t i = 0; i < header.size(); ++i) col[header[i]] = i;

    // The transcript's rows of each frame, by frame number.
    const auto transcript = lines(read_file(o.rows_path));
    ASSERT_GT(transcript.size(), 1u);
    EXPECT_EQ(transcript[0], "frame,row,y,colour,text");
    std::vector<std::vector<std::vector<std::string>>> rows_of(3001);
    for (std::size_t i = 1; i < transcript.size(); ++i) {
        auto f = split_csv(transcript[i]);
        ASSERT_EQ(f.size(), 5u) << transcript[i];
        const long frame = std::strtol(f[0].c_str(), nullptr, 10);
        ASSERT_TRUE(frame >= 1 && frame <= 3000) << transcript[i];
        EXPECT_EQ(std::strtol(f[2].c_str(), nullptr, 10), 9 * std::strtol(f[1].c_str(), nullptr, 10)) << transcript[i];
        rows_of[static_cast<std::size_t>(frame)].push_back(f);
    }

    std::map<std::string, int> present, absent;
    std::map<std::string, int> outcomes;
    long panel_off = 0;
    for (long frame = 1; frame <= 3000; ++frame) {
        const auto cells = split_csv(csv[static_cast<std::size_t>(frame)]);
        ASSERT_EQ(cells.size(), header.size()) << csv[static_cast<std::size_t>(frame)];
        ASSERT_EQ(cells[0], std::to_string(frame));
        ++outcomes[cells[col["outcome"]]];
        const auto& rows = rows_of[static_cast<std::size_t>(frame)];
        auto find_row = [&](const char* prefix) -> const std::vector<std::string>* {
            for (const auto& row : rows)
                if (row[4].rfind(prefix, 0) == 0) return &row;
            return nullptr;
        };
        if (find_row("Apasati ESC") == nullptr) {
            // The panel is off: only the credit, the T help and REAL_FPS are drawn.
            ++panel_off;
            ASSERT_EQ(rows.size(), 3u) << "frame " << frame;
            EXPECT_EQ(rows[0][1] + rows[1][1] + rows[2][1], "039") << "frame " << frame;
            continue;
        }
        for (const ValueRow& v : VALUE_ROWS) {
            const std::string& cell = cells[col[v.column]];
            const auto* row = find_row(v.prefix);
            ASSERT_EQ(cell.empty(), row == nullptr)
                << "frame " << frame << ", " << v.column << ": cell '" << cell << "' but row "
                << (row == nullptr ? "absent" : "'" + (*row)[4] + "'");
            if (row == nullptr) {
                ++absent[v.column];
                continue;
            }
            ++present[v.column];
            const std::string expected = std::string(v.prefix) + two_decimals(cell) + v.suffix;
            EXPECT_EQ((*row)[4], expected) << "frame " << frame << ", " << v.column << " = " << cell;
        }
        // The view and the parameter of the closing and help rows.
        char n_row[64], zoom_row[96];
        std::snprintf(n_row, sizeof n_row, "N: %.1f", std::strtod(cells[col["N"]].c_str(), nullptr));
        std::snprintf(zoom_row, sizeof zoom_row, "Apasati +/- pentru a modifica Zoom=%.1f",
                      std::strtod(cells[col["zoom"]].c_str(), nullptr));
        EXPECT_NE(find_row(n_row), nullptr) << "frame " << frame << ": expected the row " << n_row;
        EXPECT_NE(find_row(zoom_row), nullptr) << "frame " << frame << ": expected the row " << zoom_row;
    }

    // The run went through every case the check is about.
    EXPECT_EQ(panel_off, 100);
    EXPECT_GT(outcomes["assembled"], 100);
    EXPECT_GT(outcomes["not_assembled"], 100);
    for (const ValueRow& v : VALUE_ROWS) {
        EXPECT_GT(present[v.column], 0) << v.column << " was never shown";
        // Only a degenerate pose, which these lengths never reach, leaves out delta and tr.
        if (std::strcmp(v.column, "delta") != 0 && std::strcmp(v.column, "tr") != 0) {
            EXPECT_GT(absent[v.column], 0) << v.column << " was never left out";
        }
    }
}

namespace {
// Copies of what the backend held for the kept frames.
struct Held {
    long every;
    std::vector<long> frames;
    std::vector<std::unique_ptr<Page>> visual;     // the page on view at the end of the frame
    std::vector<std::unique_ptr<Page>> presented;  // the backend's last presented page
    std::vector<bool> overspeed;
    std::vector<long long> start_ms, end_ms;
};

void hold(void* ctx, const FrameRecord& rec) {
    Held& h = *static_cast<Held*>(ctx);
    if ((rec.frame - 1) % h.every != 0) return;
    h.frames.push_back(rec.frame);
    h.visual.push_back(std::make_unique<Page>(*rec.page));
    h.presented.push_back(std::make_unique<Page>(scripted::last_presented()));
    h.overspeed.push_back(rec.loop->overspeed);
    h.start_ms.push_back(rec.start_ms);
    h.end_ms.push_back(rec.end_ms);
}
}  // namespace

// The panel transcript of the long run, as the program has always printed it (3,010,779 bytes):
// a change in how the rows are caught, or in what the panel prints, shows here.
TEST(Export, RowsOfTheLongRunAreUnchanged) {
    ScratchDir dir;
    ExportOptions o = options("5", 3000, 50, LONG_RUN_KEYS);
    o.rows_path = dir.file("rows.csv");
    const ExportResult r = run_export(o, false);
    ASSERT_EQ(r.status, 0) << r.message;
    const std::string rows = read_file(o.rows_path);
    EXPECT_EQ(rows.size(), 3010779u);
    EXPECT_EQ(fingerprint(rows), 0x1990e6b0b983f75bull) << "expected the transcript of the long run unchanged";
}

// Runs in one process start alike: the second run's first frames draw no velocity arrows left
// from the first run, and every file is the same byte for byte.
TEST(Export, TwoRunsInOneProcessGiveTheSameFiles) {
    ScratchDir dir;
    std::string files[2][4];
    for (int run = 0; run < 2; ++run) {
        const std::string tag = std::to_string(run);
        ExportOptions o = options("3", 240, 25, "40:+ 90:t 150:t 200:]");
        o.every = 30;
        o.png_dir = dir.file("png" + tag);
        o.gif_path = dir.file("a" + tag + ".gif");
        o.csv_path = dir.file("a" + tag + ".csv");
        o.rows_path = dir.file("rows" + tag + ".csv");
        const ExportResult r = run_export(o, false);
        ASSERT_EQ(r.status, 0) << r.message;
        files[run][0] = read_file(o.png_dir + "/frame-000001.png");
        files[run][1] = read_file(o.gif_path);
        files[run][2] = read_file(o.csv_path);
        files[run][3] = read_file(o.rows_path);
    }
    const char* names[] = {"first PNG", "GIF", "CSV", "rows"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(files[0][i].empty()) << names[i];
        EXPECT_TRUE(files[0][i] == files[1][i]) << "expected the same " << names[i] << " from both runs";
    }
    EXPECT_EQ(list_dir(dir.file("png0")), list_dir(dir.file("png1")));
}

TEST(Export, PngFramesAreThePagesAndGifFramesAreThePngs) {
    // At 4 frames a second with N = 10 the overspeed guard fires in frame 193, a kept frame,
    // which ends with its message on the page on view.
    ScratchDir dir;
    ExportOptions o = options("10", 300, 4, "60:t 80:t 120:+");
    o.every = 8;
    o.png_dir = dir.file("png");  // made by the export
    o.gif_path = dir.file("a.gif");
    Held held;
    held.every = o.every;
    const ExportObserver observer{hold, &held};
    const ExportResult r = run_export(o, false, &observer);
    ASSERT_EQ(r.status, 0) << r.message;

    std::vector<std::string> expected_names;
    for (long f : held.frames) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06ld.png", f);
        expected_names.push_back(name);
    }
    ASSERT_EQ(held.frames.size(), 38u);  // frames 1, 9, ..., 297
    EXPECT_EQ(list_dir(o.png_dir), expected_names);

    GifFrames gif;
    std::string why;
    ASSERT_TRUE(read_gif(o.gif_path, gif, why)) << why;
    ASSERT_EQ(gif.pages.size(), held.frames.size());
    EXPECT_TRUE(gif.loops);
    EXPECT_TRUE(gif.palette_is_program_palette);

    int overspeed_frames = 0;
    for (std::size_t i = 0; i < held.frames.size(); ++i) {
        const std::string name = o.png_dir + "/" + expected_names[i];
        auto png = std::make_unique<Page>();
        ASSERT_TRUE(read_png(name, *png, why)) << why;
        EXPECT_EQ(page_diff(*held.visual[i], *png), "") << name << " against the page on view";
        // The overspeed message, drawn on the page on view, was shown before the key wait.
        if (held.overspeed[i]) ++overspeed_frames;
        EXPECT_EQ(page_diff(*held.presented[i], *png), "") << name << " against the presented page";
        EXPECT_EQ(page_diff(*png, gif.pages[i]), "") << "GIF frame " << i << " against " << name;
        // Each kept frame stands for the 8 frames of 250 ms up to the next one; the last for the
        // 4 frames left.
        const int expected_delay = i + 1 < held.frames.size() ? 200 : 100;
        EXPECT_EQ(gif.delays[i], expected_delay) << "GIF frame " << i;
    }
    EXPECT_EQ(overspeed_frames, 1);
}

// The encoder threads change nothing in the files: the PNG frames and the GIF of several threads
// are the bytes of one thread, frame for frame (a run with keys, the guard and an every of 3).
TEST(Export, EncoderThreadsWriteTheSameBytes) {
    ScratchDir dir;
    std::vector<std::string> pngs;
    std::string gif_one;
    for (int jobs : {1, 3, 8}) {
        ExportOptions o = options("10", 240, 4, "30:t 40:t 60:+ 90:pgup");
        o.every = 3;
        o.jobs = jobs;
        const std::string tag = std::to_string(jobs);
        o.png_dir = dir.file("png" + tag);
        o.gif_path = dir.file("a" + tag + ".gif");
        const ExportResult r = run_export(o, false);
        ASSERT_EQ(r.status, 0) << jobs << " jobs: " << r.message;
        const std::vector<std::string> names = list_dir(o.png_dir);
        ASSERT_EQ(names.size(), 80u) << jobs << " jobs";
        if (jobs == 1) {
            for (const std::string& n : names) pngs.push_back(read_file(o.png_dir + "/" + n));
            gif_one = read_file(o.gif_path);
            continue;
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_TRUE(read_file(o.png_dir + "/" + names[i]) == pngs[i]) << jobs << " jobs: " << names[i];
        EXPECT_TRUE(read_file(o.gif_path) == gif_one) << jobs << " jobs: the GIF differs";
    }
}

TEST(Export, UnwritableOutputsEndWithStatusOneAndLeaveNothing) {
    struct Case {
        const char* name;
        const char* csv;
        const char* rows;
        const char* gif;
        const char* png;
        const char* named;  // in the message
    };
    const Case cases[] = {
        {"csv in a missing directory", "no/a.csv", "r.csv", "", "", "no/a.csv"},
        {"rows onto a directory", "a.csv", "d", "", "", "'"},
        {"gif in a missing directory", "a.csv", "", "no/a.gif", "", "no/a.gif"},
        {"png onto a file", "a.csv", "", "", "f", "f'"},
        {"png under a missing directory", "a.csv", "", "", "no/png", "no/png"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ASSERT_EQ(std::system(("mkdir " + sh_quote(dir.file("d")) + " && touch " + sh_quote(dir.file("f"))).c_str()), 0);
        ExportOptions o = options("2", 50, 50, "");
        auto at = [&](const char* p) { return p[0] != '\0' ? dir.file(p) : std::string(); };
        o.csv_path = at(c.csv);
        o.rows_path = at(c.rows);
        o.gif_path = at(c.gif);
        o.png_dir = at(c.png);
        const ExportResult r = run_export(o, false);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.message.find("cannot write"), std::string::npos) << c.name << ": " << r.message;
        EXPECT_NE(r.message.find(c.named), std::string::npos) << c.name << ": " << r.message;
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << c.name << ": " << r.message;
        EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"d", "f"})) << c.name;
    }
}

namespace {
// After frame 5 no file may grow past 4 KB (as if the disk were full), so the next frame's PNG
// cannot be written.
void limit_after_frame_5(void* ctx, const FrameRecord& rec) {
    if (rec.frame == 5) static_cast<FileSizeLimit*>(ctx)->limit(4096);
}
}  // namespace

TEST(Export, FailureHalfWayLeavesNothing) {
    // The five frames written before the failure, the GIF, the CSV and the transcript all go,
    // and so does the PNG directory that the export made.
    ScratchDir dir;
    ExportOptions o = options("2", 50, 50, "");
    o.png_dir = dir.file("png");
    o.csv_path = dir.file("a.csv");
    o.rows_path = dir.file("rows.csv");
    o.gif_path = dir.file("a.gif");
    ExportResult r;
    {
        FileSizeLimit limit;
        const ExportObserver observer{limit_after_frame_5, &limit};
        r = run_export(o, false, &observer);
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("frame-000006.png': write failed: File too large"), std::string::npos) << r.message;
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(temp_files::live(), 0u);
}

TEST(Export, FramesFollowTheirDirectoryWhenItIsMoved) {
    // The frames go to the directory that was opened, wherever it is moved to meanwhile.
    ScratchDir dir;
    ExportOptions o = options("2", 20, 50, "");
    o.png_dir = dir.file("png");
    ASSERT_EQ(::mkdir(o.png_dir.c_str(), 0777), 0);
    struct Move {
        std::string from, to;
    } move{o.png_dir, dir.file("moved")};
    const ExportObserver observer{[](void* ctx, const FrameRecord& rec) {
                                      auto& m = *static_cast<Move*>(ctx);
                                      if (rec.frame == 5) {
                                          ASSERT_EQ(std::rename(m.from.c_str(), m.to.c_str()), 0);
                                      }
                                  },
                                  &move};
    const ExportResult r = run_export(o, false, &observer);
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"moved"});
    EXPECT_EQ(list_dir(move.to).size(), 20u);
}

// A frame directory that is not there yet appears only when the export ends well, whole: till
// then its frames are in a directory of a temporary name beside it. If another export makes the
// directory meanwhile, the frames join it.
TEST(Export, AMissingFrameDirectoryAppearsWholeAtTheEnd) {
    struct Case {
        const char* what;
        bool made_meanwhile;  // another export makes the directory, with a file, at frame 5
    };
    for (const Case c : {Case{"missing", false}, Case{"made meanwhile", true}}) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        ExportOptions o = options("2", 20, 50, "");
        o.png_dir = dir.file("png");
        struct Seen {
            std::string root;
            bool made;
            std::vector<std::string> at_5;
        } seen{dir.path(), c.made_meanwhile, {}};
        const ExportObserver observer{[](void* ctx, const FrameRecord& rec) {
                                          auto& s = *static_cast<Seen*>(ctx);
                                          if (rec.frame != 5) return;
                                          s.at_5 = list_dir(s.root);
                                          if (s.made) {
                                              ASSERT_EQ(::mkdir((s.root + "/png").c_str(), 0777), 0);
                                              ASSERT_EQ(std::system(("echo x >'" + s.root + "/png/other'").c_str()), 0);
                                          }
                                      },
                                      &seen};
        const ExportResult r = run_export(o, false, &observer);
        EXPECT_EQ(r.status, 0) << r.message;
        ASSERT_EQ(seen.at_5.size(), 1u);
        EXPECT_EQ(seen.at_5[0].rfind(".pl", 0), 0u) << "expected only the temporary directory, got " << seen.at_5[0];
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"png"});
        std::vector<std::string> want;
        for (int f = 1; f <= 20; ++f) {
            char name[40];
            png_frame_name(f, name, sizeof name);
            want.push_back(name);
        }
        if (c.made_meanwhile) want.push_back("other");
        std::sort(want.begin(), want.end());
        EXPECT_EQ(list_dir(o.png_dir), want);
        EXPECT_EQ(temp_files::live(), 0u);
        Page page;
        std::string why;
        EXPECT_TRUE(read_png(o.png_dir + "/frame-000020.png", page, why)) << why;
    }
}

namespace {
// A fault the check before the run cannot see, made at the last frame of the run.
enum class CommitFault { none, directory_at_a_frame, frame_directory_removed };

struct FaultAt {
    CommitFault fault;
    long frame;
    std::string png_dir;
};

void make_fault(void* ctx, const FrameRecord& rec) {
    const auto& f = *static_cast<const FaultAt*>(ctx);
    if (rec.frame != f.frame) return;
    if (f.fault == CommitFault::directory_at_a_frame) {
        ASSERT_EQ(::mkdir((f.png_dir + "/frame-000003.png").c_str(), 0777), 0);
    } else if (f.fault == CommitFault::frame_directory_removed) {
        ASSERT_EQ(std::system(("rm -rf " + sh_quote(f.png_dir)).c_str()), 0);
    }
}

// Every file below dir with its contents.
std::map<std::string, std::string> contents(const std::string& dir) {
    std::map<std::string, std::string> m;
    for (const std::string& e : tree(dir)) m[e] = e.back() == '/' ? "" : read_file(dir + "/" + e);
    return m;
}

// place() takes this way first while it lives, then the exchange again.
struct FirstWay {
    explicit FirstWay(temp_files::KeepBy way) { temp_files::set_first_way(way); }
    ~FirstWay() { temp_files::set_first_way(temp_files::KeepBy::exchange); }
};
}  // namespace

// A rename of the commit that fails after others went through: the files it replaced (the CSV,
// the GIF, a frame) come back, the new ones (the transcript, the chart, a frame) go, whichever
// way the replaced files were kept aside. Without a fault every file is replaced and nothing
// else is left.
TEST(Export, ACommitThatFailsHalfWayPutsBackWhatItReplaced) {
    struct Case {
        const char* name;
        temp_files::KeepBy way;
        CommitFault fault;
        const char* in_message;
    };
    const Case cases[] = {
        {"no fault, names exchanged", temp_files::KeepBy::exchange, CommitFault::none, ""},
        {"no fault, hard links", temp_files::KeepBy::link, CommitFault::none, ""},
        {"no fault, renamed aside", temp_files::KeepBy::rename_aside, CommitFault::none, ""},
        {"a directory at a frame's name, names exchanged", temp_files::KeepBy::exchange,
         CommitFault::directory_at_a_frame, "/d/frame-000003.png': cannot rename the finished file into place: Is a directory"},
        {"a directory at a frame's name, hard links", temp_files::KeepBy::link, CommitFault::directory_at_a_frame,
         "/d/frame-000003.png': cannot rename the finished file into place: Is a directory"},
        {"a directory at a frame's name, renamed aside", temp_files::KeepBy::rename_aside,
         CommitFault::directory_at_a_frame, "/d/frame-000003.png': cannot rename the finished file into place: Is a directory"},
        {"the frame directory removed, names exchanged", temp_files::KeepBy::exchange,
         CommitFault::frame_directory_removed,
         "/d/frame-000001.png': cannot rename the finished file into place: No such file or directory"},
        {"the frame directory removed, renamed aside", temp_files::KeepBy::rename_aside,
         CommitFault::frame_directory_removed,
         "/d/frame-000001.png': cannot rename the finished file into place: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string setup = "cd " + sh_quote(dir.path()) +
                                  " && echo OLD >x.csv && echo OLD >x.gif && mkdir d && echo OLD1 >d/frame-000001.png"
                                  " && echo mine >d/notes.txt";
        ASSERT_EQ(std::system(setup.c_str()), 0);
        const auto before = contents(dir.path());
        ExportOptions o = options("2", 3, 50, "");
        o.csv_path = dir.file("x.csv");
        o.rows_path = dir.file("rows.csv");
        o.plot_path = dir.file("x.svg");
        o.plot_x = "t";
        o.gif_path = dir.file("x.gif");
        o.png_dir = dir.file("d");
        FaultAt fault{c.fault, o.frames, o.png_dir};
        const ExportObserver observer{make_fault, &fault};
        ExportResult r;
        {
            const FirstWay way(c.way);
            r = run_export(o, false, &observer);
        }
        const auto after = contents(dir.path());
        EXPECT_EQ(temp_files::live(), 0u);
        if (c.fault == CommitFault::none) {
            EXPECT_EQ(r.status, 0) << r.message;
            EXPECT_EQ(tree(dir.path()), (std::vector<std::string>{"d/", "d/frame-000001.png", "d/frame-000002.png",
                                                                  "d/frame-000003.png", "d/notes.txt", "rows.csv",
                                                                  "x.csv", "x.gif", "x.svg"}));
            EXPECT_EQ(after.at("x.csv").rfind("frame,t,dt,", 0), 0u);
            EXPECT_EQ(after.at("x.gif").rfind("GIF89a", 0), 0u);
            Page page;
            std::string why;
            EXPECT_TRUE(read_png(dir.file("d/frame-000001.png"), page, why)) << why;
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.message.find(c.in_message), std::string::npos) << "got: " << r.message;
        EXPECT_EQ(r.message.find("left as"), std::string::npos) << r.message;
        auto want = before;
        if (c.fault == CommitFault::directory_at_a_frame) {
            want["d/frame-000003.png/"] = "";
        } else {
            for (const char* gone : {"d/", "d/frame-000001.png", "d/notes.txt"}) want.erase(gone);
        }
        EXPECT_EQ(after, want) << "expected " << ::testing::PrintToString(want) << ", got "
                               << ::testing::PrintToString(after);
    }
}

// The frame directory on its own: frames placed and then undone leave the directory as it was,
// one that was there (a frame replaced, one new) and one the export made (gone again).
TEST(Export, FramesPlacedAndUndoneLeaveTheDirectoryAsItWas) {
    for (const bool was_there : {true, false}) {
        SCOPED_TRACE(was_there ? "directory there" : "directory made");
        ScratchDir dir;
        const std::string d = dir.file("d");
        if (was_there) {
            ASSERT_EQ(std::system(("mkdir " + sh_quote(d) + " && echo OLD >" + sh_quote(d + "/frame-000001.png")).c_str()), 0);
        }
        const auto before = contents(dir.path());
        FrameDir frames;
        ASSERT_TRUE(frames.open(d, 2)) << frames.error();
        const std::uint8_t bytes[] = {'n', 'e', 'w'};
        ASSERT_TRUE(frames.write_encoded(bytes, sizeof bytes, 1)) << frames.error();
        ASSERT_TRUE(frames.write_encoded(bytes, sizeof bytes, 2)) << frames.error();
        ASSERT_TRUE(frames.place()) << frames.error();
        EXPECT_EQ(read_file(d + "/frame-000001.png"), "new");
        EXPECT_EQ(read_file(d + "/frame-000002.png"), "new");
        EXPECT_EQ(frames.undo(), "");
        frames.abort();
        EXPECT_EQ(contents(dir.path()), before);
        EXPECT_EQ(temp_files::live(), 0u);
    }
}

// Enough frames replacing a directory's old ones that the replaced files are removed on several
// threads: the directory then holds the new frames and its other files, nothing hidden.
TEST(Export, ManyFramesReplacingOldOnesLeaveOnlyTheNewOnes) {
    ScratchDir dir;
    const std::string d = dir.file("d");
    constexpr long FRAMES = 1000;
    ASSERT_EQ(std::system(("mkdir " + sh_quote(d) + " && echo KEEP >" + sh_quote(d + "/notes.txt")).c_str()), 0);
    for (long f = 1; f <= FRAMES; ++f) {
        char name[40];
        ASSERT_TRUE(png_frame_name(f, name, sizeof name));
        std::FILE* out = std::fopen((d + "/" + name).c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("OLD\n", out);
        std::fclose(out);
    }
    FrameDir frames;
    ASSERT_TRUE(frames.open(d, FRAMES)) << frames.error();
    const std::uint8_t bytes[] = {'n', 'e', 'w'};
    for (long f = 1; f <= FRAMES; ++f) ASSERT_TRUE(frames.write_encoded(bytes, sizeof bytes, f)) << frames.error();
    ASSERT_TRUE(frames.commit()) << frames.error();
    std::map<std::string, std::string> want = {{"d/", ""}, {"d/notes.txt", "KEEP\n"}};
    for (long f = 1; f <= FRAMES; ++f) {
        char name[40];
        png_frame_name(f, name, sizeof name);
        want[std::string("d/") + name] = "new";
    }
    EXPECT_TRUE(contents(dir.path()) == want) << "the directory differs from the new frames and notes.txt";
    EXPECT_EQ(temp_files::live(), 0u);
}

TEST(Export, RefusedNAndEscape) {
    ScratchDir dir;
    ExportOptions o = options("-1", 50, 50, "");
    o.csv_path = dir.file("a.csv");
    o.gif_path = dir.file("a.gif");
    ExportResult r = run_export(o, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.message.find(" detectat N = -1\nEroare: N<=0 !!!\nO tasta ..."), std::string::npos) << r.message;
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});

    // ESC ends the export after its frame: the files hold the frames run.
    o = options("2", 600, 50, "40:esc");
    o.csv_path = dir.file("a.csv");
    o.gif_path = dir.file("a.gif");
    r = run_export(o, false);
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_TRUE(r.ended_by_esc);
    EXPECT_EQ(lines(read_file(o.csv_path)).size(), 41u);
    GifFrames gif;
    std::string why;
    ASSERT_TRUE(read_gif(o.gif_path, gif, why)) << why;
    EXPECT_EQ(gif.pages.size(), 40u);
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"a.csv", "a.gif"}));
}
