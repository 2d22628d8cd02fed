// Tests of the SDL window on a real X server (Xvfb): the picture on screen at twice its size,
// page flips, redraws after a resize, keys typed into the window, the window's close button
// ending the program with status 0, and the failure to open without a display.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/real_test_util.h"
#include "tests/platform/x_close.h"
#include "tests/platform/x_wm_watch.h"

namespace {

using real_test::describe;
using real_test::read_until;
using real_test::run_command;
using real_test::wait_exit;

// The screen as 0xRRGGBB values, read from an X window dump (XWD).
struct Screenshot {
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h ? rgb[static_cast<size_t>(y) * w + x] : 0xDEADBEEF;
    }
};

std::uint32_t be32(const std::string& s, size_t off) {
    return (std::uint32_t{static_cast<unsigned char>(s[off])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(s[off + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(s[off + 2])} << 8) |
           std::uint32_t{static_cast<unsigned char>(s[off + 3])};
}

// The value of a colour channel under its mask, scaled to 0..255.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / max;
}

// Parses a true-colour ZPixmap dump as xwd writes it: a big-endian header, the colour table,
// then the rows in the byte order that the header names. Depth-24 pixels take 3 or 4 bytes as
// the header's bits per pixel says; rows may be longer than their pixels.
bool parse_xwd(const std::string& d, Screenshot& s) {
    if (d.size() < 100) return false;
    const std::uint32_t header_size = be32(d, 0);
    const std::uint32_t format = be32(d, 8);
    const std::uint32_t width = be32(d, 16);
    const std::uint32_t height = be32(d, 20);
    const std::uint32_t byte_order = be32(d, 28);
    const std::uint32_t bits_per_pixel = be32(d, 44);
    const std::uint32_t bytes_per_line = be32(d, 48);
    const std::uint32_t masks[3] = {be32(d, 56), be32(d, 60), be32(d, 64)};
    const std::uint32_t ncolors = be32(d, 76);
    if (format != 2 || width == 0 || width > 8192 || height > 8192) return false;
    if (bits_per_pixel != 24 && bits_per_pixel != 32) return false;
    const std::uint32_t bytes_per_pixel = bits_per_pixel / 8;
    const size_t data = header_size + static_cast<size_t>(ncolors) * 12;
    if (d.size() < data + static_cast<size_t>(bytes_per_line) * height) return false;
    s.w = static_cast<int>(width);
    s.h = static_cast<int>(height);
    s.rgb.assign(static_cast<size_t>(width) * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const size_t o = data + static_cast<size_t>(y) * bytes_per_line + x * bytes_per_pixel;
            std::uint32_t p = 0;
            for (std::uint32_t i = 0; i < bytes_per_pixel; ++i) {
                const std::uint32_t b = static_cast<unsigned char>(d[o + i]);
                p |= byte_order == 0 ? b << (8 * i) : b << (8 * (bytes_per_pixel - 1 - i));
            }
            s.rgb[static_cast<size_t>(y) * width + x] =
                (channel(p, masks[0]) << 16) | (channel(p, masks[1]) << 8) | channel(p, masks[2]);
        }
    }
    return true;
}

std::string hex(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%06X", v);
    return b;
}

// A spot of the picture (page coordinates) and the colour it must show.
struct Spot {
    const char* name;
    int x, y;
    std::uint32_t rgb;
};

// Page 0 of the probe's pattern, at 2x: each page pixel is a 2x2 block, so both the block's
// corners are looked at, and the lone pixel's neighbours on either side.
const Spot PAGE0_SPOTS[] = {
    {"yellow corner block", 5, 5, 0xFFFF55},
    {"blue ground", 15, 5, 0x0000AA},
    {"red far corner block", 635, 345, 0xAA0000},
    {"white middle bar", 320, 175, 0xFFFFFF},
    {"the lone light green pixel", 100, 100, 0x55FF55},
    {"blue left of the lone pixel", 99, 100, 0x0000AA},
    {"blue right of the lone pixel", 101, 100, 0x0000AA},
    {"blue below the lone pixel", 100, 101, 0x0000AA},
};

const Spot PAGE1_SPOTS[] = {
    {"light magenta corner block", 5, 5, 0xFF55FF},
    {"green ground", 15, 5, 0x00AA00},
    {"green far corner", 635, 345, 0x00AA00},
};

// The 16 colours as 0xRRGGBB, written out independently of the program's palette.
const std::uint32_t RGB_OF_INDEX[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Each test gets its own X server, so tests may run side by side.
class WindowXvfb : public ::testing::Test {
protected:
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t probe_ = -1;
    int probe_out_ = -1;
    std::string out_;
    std::string window_;
    int wx_ = 0, wy_ = 0, ww_ = 0, wh_ = 0;

    void SetUp() override { start_server("1280x1024x24"); }

    // An X server with one screen of this size (WxHxDEPTH). It keeps the root's properties when
    // its clients leave, so that a test can set the desktop's usable area before a window comes.
    void start_server(const std::string& screen) {
        for (const char* p : {"Xvfb", "xdotool", "xwd", "xprop"}) {
            if (!real_test::have_program(p)) GTEST_SKIP() << p << " is not installed (scripts/install-deps)";
        }
        // Xvfb picks a free display itself and writes its number once it accepts connections.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = real_test::spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-noreset", "-nolisten",
                                  "tcp"},
                                 {}, -1, -1, true, fds[1]);
        close(fds[1]);
        ASSERT_GT(xvfb_, 0);
        std::string number;
        const bool got = read_until(fds[0], number, "\n", 10000);
        close(fds[0]);
        ASSERT_TRUE(got && !number.empty()) << "Xvfb did not start";
        display_ = ":" + number.substr(0, number.find('\n'));
    }

    void TearDown() override {
        if (probe_ > 0) {
            int status = 0;
            kill(probe_, SIGKILL);
            waitpid(probe_, &status, 0);
        }
        if (probe_out_ >= 0) close(probe_out_);
        if (xvfb_ > 0) {
            int status = 0;
            kill(xvfb_, SIGTERM);
            if (!wait_exit(xvfb_, 3000, status)) kill(xvfb_, SIGKILL);
        }
    }

    real_test::EnvChanges x_env() const { return {"DISPLAY=" + display_, "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}; }

    // Starts the probe in a window mode (with an argument for it, if any) and waits for its window.
    void start_probe(const char* mode, const std::string& arg = "") {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int null_in = open("/dev/null", O_RDONLY);
        std::vector<std::string> argv{PROBE_PATH, mode};
        if (!arg.empty()) argv.push_back(arg);
        probe_ = real_test::spawn(argv, x_env(), null_in, fds[1]);
        close(null_in);
        close(fds[1]);
        probe_out_ = fds[0];
        ASSERT_TRUE(read_until(probe_out_, out_, "ready\n", 10000)) << "probe output: " << out_;
        std::string ids;
        for (int i = 0; i < 50 && window_.empty(); ++i) {
            run_command("xdotool search --name '^patrulater$'", x_env(), ids, 5000);
            window_ = ids.substr(0, ids.find('\n'));
            if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_FALSE(window_.empty()) << "no window named patrulater appeared";
        ASSERT_TRUE(read_geometry());
    }

    bool read_geometry() {
        std::string g;
        if (run_command("xdotool getwindowgeometry --shell " + window_, x_env(), g, 5000) != 0) return false;
        return std::sscanf(g.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &wx_, &wy_, &ww_, &wh_) == 4;
    }

    bool screenshot(Screenshot& s) {
        std::string d;
        return run_command("xwd -root -silent", x_env(), d, 10000) == 0 && parse_xwd(d, s);
    }

    // Looks at the spots (page coordinates, shown at scale from the picture's origin ox, oy in
    // the window) until they all show their colours, for a few seconds while the window comes.
    std::string wrong_spots(const Spot* spots, size_t n, int ox, int oy, int scale) {
        std::string wrong;
        for (int attempt = 0; attempt < 30; ++attempt) {
            Screenshot s;
            wrong.clear();
            if (!screenshot(s)) {
                wrong = "no screenshot";
            } else {
                for (size_t i = 0; i < n; ++i) {
                    for (int dy = 0; dy < scale; ++dy) {
                        for (int dx = 0; dx < scale; ++dx) {
                            const int sx = wx_ + ox + spots[i].x * scale + dx;
                            const int sy = wy_ + oy + spots[i].y * scale + dy;
                            const std::uint32_t got = s.at(sx, sy);
                            if (got != spots[i].rgb && wrong.size() < 2000) {
                                wrong += std::string(spots[i].name) + " at screen (" + std::to_string(sx) + ", " +
                                         std::to_string(sy) + "): expected " + hex(spots[i].rgb) + ", got " +
                                         hex(got) + "\n";
                            }
                        }
                    }
                }
            }
            if (wrong.empty()) return wrong;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return wrong;
    }

    // Every pixel of the window at 2x against the page the probe wrote (640x350 palette indices),
    // looked at until they agree, for a few seconds while the window catches up. Returns the first
    // few pixels that differ, "" when none does.
    std::string wrong_pixels(const std::string& page_file) {
        std::string wrong;
        for (int attempt = 0; attempt < 30; ++attempt) {
            wrong.clear();
            std::string page;
            FILE* f = std::fopen(page_file.c_str(), "rb");
            if (f != nullptr) {
                char buf[4096];
                size_t got = 0;
                while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) page.append(buf, got);
                std::fclose(f);
            }
            Screenshot s;
            if (page.size() != 640u * 350u) {
                wrong = "no page of 640x350 in " + page_file;
            } else if (!screenshot(s)) {
                wrong = "no screenshot";
            } else {
                int count = 0;
                for (int y = 0; y < 700; ++y) {
                    for (int x = 0; x < 1280; ++x) {
                        const int index = static_cast<unsigned char>(page[static_cast<size_t>(y / 2) * 640 + x / 2]) & 15;
                        const std::uint32_t want = RGB_OF_INDEX[index];
                        const std::uint32_t got = s.at(wx_ + x, wy_ + y);
                        if (got != want && count++ < 10) {
                            wrong += "page pixel (" + std::to_string(x / 2) + ", " + std::to_string(y / 2) +
                                     ") at window (" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
                                     hex(want) + ", got " + hex(got) + "\n";
                        }
                    }
                }
                if (count > 10) wrong += std::to_string(count - 10) + " more\n";
            }
            if (wrong.empty()) return wrong;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return wrong;
    }

    int xdotool(const std::string& args) {
        std::string o;
        return run_command("xdotool " + args, x_env(), o, 10000);
    }

    void focus() {
        if (xdotool("windowfocus --sync " + window_) != 0) xdotool("windowfocus " + window_);
    }

    // Closes the window as its close button does and returns the probe's wait status.
    int close_window() {
        std::string why;
        EXPECT_TRUE(xclose::send_wm_delete(display_, static_cast<std::uint32_t>(std::stoul(window_)), why)) << why;
        int status = -1;
        EXPECT_TRUE(wait_exit(probe_, 10000, status)) << "probe still running after its window closed";
        probe_ = -1;
        return status;
    }
};

TEST_F(WindowXvfb, ShowsThePageTwiceItsSizeFlipsAndRedrawsAfterResize) {
    ASSERT_NO_FATAL_FAILURE(start_probe("window"));
    EXPECT_EQ(ww_, 1280) << "window width at 2x";
    EXPECT_EQ(wh_, 700) << "window height at 2x";
    EXPECT_EQ(wrong_spots(PAGE0_SPOTS, std::size(PAGE0_SPOTS), 0, 0, 2), "") << "page 0 at 2x";

    focus();
    xdotool("key v");
    ASSERT_TRUE(read_until(probe_out_, out_, "page 1\n", 5000)) << "probe output: " << out_;
    EXPECT_EQ(wrong_spots(PAGE1_SPOTS, std::size(PAGE1_SPOTS), 0, 0, 2), "") << "page 1 at 2x";

    // 1000x700 holds the picture only once across: 1x, centred, black borders, redrawn while the
    // probe waits for a key.
    xdotool("windowsize --sync " + window_ + " 1000 700");
    ASSERT_TRUE(read_geometry());
    ASSERT_EQ(ww_, 1000);
    const Spot border[] = {{"black border", 0, 0, 0x000000}, {"black border", 179, 174, 0x000000}};
    EXPECT_EQ(wrong_spots(PAGE1_SPOTS, std::size(PAGE1_SPOTS), 180, 175, 1), "") << "page 1 at 1x";
    EXPECT_EQ(wrong_spots(border, std::size(border), 0, 0, 1), "") << "borders";

    const int status = close_window();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "expected exit status 0, got "
                                                                << describe(status);
}

// Presents that change only narrow spans of a few rows (at the left and right edges, in the
// first and last rows, single pixels, spans put back as they were) leave the window showing
// exactly the page, pixel for pixel, after each of them.
TEST_F(WindowXvfb, NarrowChangesShowExactlyThePage) {
    char dir[] = "/tmp/patrulater-spans-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string page_file = std::string(dir) + "/page";
    ASSERT_NO_FATAL_FAILURE(start_probe("spans", page_file));
    ASSERT_EQ(ww_, 1280);
    ASSERT_EQ(wh_, 700);
    EXPECT_EQ(wrong_pixels(page_file), "") << "the first picture";
    focus();
    for (int step = 1; step <= 4; ++step) {
        ASSERT_EQ(xdotool("key s"), 0);
        const std::string done = "step " + std::to_string(step) + "\n";
        ASSERT_TRUE(read_until(probe_out_, out_, done, 5000)) << "probe output: " << out_;
        EXPECT_EQ(wrong_pixels(page_file), "") << "after step " << step;
    }
    const int status = close_window();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
    std::remove(page_file.c_str());
    rmdir(dir);
}

TEST_F(WindowXvfb, KeysArriveAsGetchBytes) {
    ASSERT_NO_FATAL_FAILURE(start_probe("window"));
    focus();
    struct KeyCase {
        const char* keysym;
        const char* bytes;
    };
    const KeyCase keys[] = {
        {"Prior", "0 73"},      {"Next", "0 81"},      {"plus", "43"},       {"minus", "45"},
        {"bracketleft", "91"},  {"bracketright", "93"}, {"r", "114"},        {"P", "80"},
        {"Escape", "27"},       {"Return", "13"},      {"KP_Enter", "13"},   {"BackSpace", "8"},
        {"Tab", "9"},           {"Home", "0 71"},      {"End", "0 79"},      {"Up", "0 72"},
        {"Down", "0 80"},       {"Left", "0 75"},      {"Right", "0 77"},    {"Insert", "0 82"},
        {"Delete", "0 83"},     {"F1", "0 59"},        {"F10", "0 68"},      {"KP_Add", "43"},
        {"KP_Subtract", "45"},  {"space", "32"},
    };
    std::string args = "key --delay 20";
    std::string want;
    for (const KeyCase& k : keys) {
        args += std::string(" ") + k.keysym;
        std::string b = k.bytes;
        size_t pos = 0;
        while (pos <= b.size()) {
            const size_t sp = b.find(' ', pos);
            want += "key " + b.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos) + "\n";
            if (sp == std::string::npos) break;
            pos = sp + 1;
        }
    }
    ASSERT_EQ(xdotool(args), 0);
    read_until(probe_out_, out_, want, 10000);
    EXPECT_NE(out_.find(want), std::string::npos) << "for the keys " << args << "\nexpected\n"
                                                  << want << "got\n" << out_;
    const int status = close_window();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
}

// The frames' looks at the display read it only when it has something, yet a key typed while
// they run is read by the next frame: each key comes within a frame or two of being sent,
// after pauses of different lengths, past the second for which the looks keep reading after a
// key, so that the keys fall at different times between the reads the looks make on their own.
TEST_F(WindowXvfb, KeysTypedWhileFramesRunArriveWithinAFrameOrTwo) {
    ASSERT_NO_FATAL_FAILURE(start_probe("frames"));
    focus();
    const auto frames_in = [](const std::string& s) {
        std::size_t n = 0;
        for (std::size_t at = s.find("frame\n"); at != std::string::npos; at = s.find("frame\n", at + 1)) ++n;
        return n;
    };
    struct Case {
        char key;
        std::size_t pause;  // frames
    };
    for (const Case c : {Case{'a', 55}, Case{'b', 65}, Case{'c', 70}, Case{'d', 77}}) {
        std::string pause;
        const long long end = real_test::now_ms() + 10000;
        while (frames_in(pause) < c.pause) ASSERT_EQ(real_test::read_more(probe_out_, pause, end), 1) << "the frames stopped";
        ASSERT_EQ(xdotool(std::string("key ") + c.key), 0);
        // The frames shown while the key was being sent do not count.
        std::string sent;
        while (real_test::read_more(probe_out_, sent, real_test::now_ms() + 1) == 1) {
        }
        const std::string want = "key " + std::to_string(static_cast<int>(c.key)) + "\n";
        std::string after;
        if (sent.find(want) == std::string::npos) {
            ASSERT_TRUE(read_until(probe_out_, after, want, 5000)) << "no " << want << after;
        }
        const std::size_t late = frames_in(after.substr(0, after.find(want)));
        EXPECT_LE(late, 3u) << "key " << c.key << " came " << late << " frames after it was sent";
    }
    const int status = close_window();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
}

TEST_F(WindowXvfb, CloseWhileRunningFramesEndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(start_probe("busy"));
    EXPECT_EQ(wrong_spots(PAGE0_SPOTS, std::size(PAGE0_SPOTS), 0, 0, 2), "") << "page 0 at 2x";
    const int status = close_window();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "expected exit status 0, got "
                                                                << describe(status);
}

// F11 asks the window manager for full screen, and for the window again; the program never
// reads it as a key. (Xvfb has no window manager to carry the request out: the test reads the
// request as a window manager receives it.)
TEST_F(WindowXvfb, F11TogglesFullScreenAndIsNoKey) {
    xclose::FullScreenWatch watch;
    std::string why;
    ASSERT_TRUE(watch.start(display_, why)) << why;
    ASSERT_NO_FATAL_FAILURE(start_probe("window"));
    focus();
    const auto window = static_cast<std::uint32_t>(std::stoul(window_));
    ASSERT_EQ(xdotool("key F11"), 0);
    EXPECT_EQ(watch.next_request(window, 5000), 1) << "expected a request for full screen on";
    ASSERT_EQ(xdotool("key a F11 b"), 0);
    EXPECT_EQ(watch.next_request(window, 5000), 0) << "expected a request for full screen off";
    ASSERT_TRUE(read_until(probe_out_, out_, "key 98\n", 5000)) << out_;
    EXPECT_EQ(out_, "ready\nkey 97\nkey 98\n") << "F11 must not reach the program";
    const int status = close_window();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
}

// The window's first size: the largest whole factor that fits the usable area of the display
// (its size less the desktop's panels, _NET_WORKAREA), at least 1; the picture crisp at it.
struct ScaleCase {
    const char* name;
    const char* screen;
    const char* usable;  // the desktop's usable area, "" for the whole screen
    int scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

const ScaleCase SCALE_CASES[] = {
    {"Laptop", "1366x768x24", "", 2},
    {"LaptopWithAPanel", "1366x768x24", "0, 27, 1366, 741", 2},
    {"LaptopWithATallPanel", "1366x768x24", "0, 78, 1366, 690", 1},
    {"SmallScreen", "800x600x24", "", 1},
    {"LargeScreen", "1920x1200x24", "", 3},
    {"HighDensityScreen", "3840x2160x24", "0, 0, 3840, 2124", 6},
};

class WindowScale : public WindowXvfb, public ::testing::WithParamInterface<ScaleCase> {
protected:
    void SetUp() override { start_server(GetParam().screen); }
};

TEST_P(WindowScale, LargestWholeFactorThatFitsTheUsableArea) {
    const ScaleCase& c = GetParam();
    if (c.usable[0] != 0) {
        std::string o;
        ASSERT_EQ(run_command(std::string("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '") + c.usable + "'",
                              x_env(), o, 5000),
                  0);
    }
    ASSERT_NO_FATAL_FAILURE(start_probe("window"));
    EXPECT_EQ(ww_, 640 * c.scale) << c.name << ": expected the width at " << c.scale << "x";
    EXPECT_EQ(wh_, 350 * c.scale) << c.name << ": expected the height at " << c.scale << "x";
    EXPECT_EQ(wrong_spots(PAGE0_SPOTS, std::size(PAGE0_SPOTS), 0, 0, c.scale), "") << c.name;
    const int status = close_window();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowScale, ::testing::ValuesIn(SCALE_CASES),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

TEST(WindowNoDisplay, OpenFailsWithSdlsReason) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int null_in = open("/dev/null", O_RDONLY);
    const pid_t pid = real_test::spawn({PROBE_PATH, "nowindow"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                       null_in, fds[1], true);
    close(null_in);
    close(fds[1]);
    std::string out;
    real_test::read_to_end(fds[0], out, 10000);
    close(fds[0]);
    int status = 0;
    ASSERT_TRUE(wait_exit(pid, 10000, status)) << "probe hung; output: " << out;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe(status) << "; output: " << out;
    int code = 0;
    EXPECT_EQ(std::sscanf(out.c_str(), "graphresult %d", &code), 1) << out;
    EXPECT_NE(code, 0) << out;
    const std::string prefix = "message cannot open the graphics window: ";
    const size_t at = out.find(prefix);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string reason = out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size());
    // SDL's own words for a driver that found no screen to open on.
    EXPECT_NE(reason.find("not available"), std::string::npos) << "SDL's reason is missing from: " << out;
}

}  // namespace
