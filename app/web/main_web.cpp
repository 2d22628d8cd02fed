// The program in a web page: the whole program on the web backend with the settings of the
// page's address (a linkage of the user's own, or an N typed into the dialogue), started again
// each time the page asks; with the arguments --replay N FRAMES KEYS [DUMP] a replay whose
// hashes the page's tests compare with the native program's.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_web.h"
#include "platform/console.h"
#include "app/linkage_loop.h"
#include "app/program.h"
#include "app/program_options.h"
#include "app/web/replay.h"
#include "model/mecanism.h"
#include "render/ecran.h"
#include "render/panou.h"

namespace {

// The replay's results, for the page (app/web/page.js).
EM_JS(void, web_replay_present, (long index, const char* page_hash, const char* values_hash), {
    Module.replayPresent(index, UTF8ToString(page_hash), UTF8ToString(values_hash));
});
EM_JS(void, web_replay_done, (int status, const char* error), {
    Module.replayDone(status, UTF8ToString(error));
});

struct ReplayView {
    long dump = -1;  // present whose page is kept for the test, or -1
    Page kept{};
};
ReplayView replay_view;

void hex(std::uint64_t v, char (&out)[17]) {
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(v));
}

void on_replay_present(void* /*ctx*/, long index, std::uint64_t page_hash, std::uint64_t values_hash,
                       const Page& page) {
    char ph[17];
    char vh[17];
    hex(page_hash, ph);
    hex(values_hash, vh);
    web_replay_present(index, ph, vh);
    if (index == replay_view.dump) replay_view.kept = page;
    // Every frame is shown, and the page stays alive while the run goes on.
    if (index % 2 == 1) {
        web_show_page(page);
        emscripten_sleep(0);
    }
}

int run_replay(int argc, char** argv) {
    ReplaySettings settings;
    std::string error;
    if (argc < 5 || !replay_settings(argv[2], argv[3], argv[4], settings, error)) {
        web_replay_done(-1, error.empty() ? "usage: --replay N FRAMES KEYS [DUMP]" : error.c_str());
        return 2;
    }
    if (argc >= 6) replay_view.dump = std::strtol(argv[5], nullptr, 10);
    const int status = replay(settings, on_replay_present, nullptr);
    web_replay_done(status, "");
    return status;
}

// The page's address: its query ("?lengths=...", or "" without one), and which program it
// starts (the page's address follows N in the one, the crank speed in the other).
EM_JS(int, web_query_bytes, (), { return lengthBytesUTF8(location.search); });
EM_JS(void, web_query_copy, (char* out, int size), { stringToUTF8(location.search, out, size); });
EM_JS(void, web_program_mode, (int linkage), { Module.programMode(linkage === 1); });

std::string page_query() {
    std::vector<char> text(static_cast<std::size_t>(web_query_bytes()) + 1);
    web_query_copy(text.data(), static_cast<int>(text.size()));
    return text.data();
}

// The crank speed for the address once [ or ] changed it, 0 before. The address takes speeds
// up to the one whose step over the first frames' 0.1 s is pi/8; a faster crank is written as
// that speed, so that the link still opens, at the fastest speed that it can give.
double address_w1 = 0;

double within_address(double w1) {
    double top = MAX_CRANK_STEP / FIRST_FRAME_TIME;
    // The check reads |W| * 0.1 <= pi/8, whose rounding may refuse the quotient itself.
    while (top * FIRST_FRAME_TIME > MAX_CRANK_STEP) top = std::nextafter(top, 0.0);
    return std::fabs(w1) <= top ? w1 : std::copysign(top, w1);
}

void on_speed(void* /*ctx*/, double w1) {
    address_w1 = within_address(w1);
}

// The page's test hook keeps the rows of the panel as the program prints them, drawn or not:
// those of the last frame, which is complete whenever the page can look (the program yields
// only in its waits).
constexpr int KEPT_ROWS = 48;
struct PanelRows {
    int count = 0;
    char text[KEPT_ROWS][ROW_CHARS] = {};
    char joined[KEPT_ROWS * ROW_CHARS] = {};
};
PanelRows panel_rows;

void keep_row(void* /*ctx*/, int row, int /*y*/, int /*colour*/, const char* text, bool /*drawn*/) {
    if (row == 0) panel_rows.count = 0;
    if (panel_rows.count >= KEPT_ROWS) return;
    std::snprintf(panel_rows.text[panel_rows.count++], ROW_CHARS, "%s", text);
}

// One run of the program. At the page's load, the settings of its address; a bad value there
// is refused as the native program refuses it on its command line: the one line of its message
// (on the page's console and on stderr, which the browser's console shows), status 2, no
// picture. A start again opens the address's linkage again (its speed as [ ] left it, which
// the address follows); otherwise, like an address that is refused or gives N, it starts the
// program as from its start, its dialogue left to the visitor.
int run_program(bool at_load) {
    ProgramSettings settings;
    std::string message;
    const bool ok = parse_page_query(page_query(), settings, message);
    address_w1 = 0;
    if (at_load && !ok) {
        std::fprintf(stderr, "patrulater: %s\n", message.c_str());
        con_write("patrulater: ");
        con_write(message.c_str());
        con_write("\n");
        return 2;
    }
    if (!at_load && !(ok && settings.linkage)) settings = ProgramSettings{};
    web_program_mode(settings.linkage ? 1 : 0);
    return app_main(settings);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--replay") == 0) return run_replay(argc, argv);
    use_backend(web_backend());
    set_speed_hook(on_speed, nullptr);
    set_row_hook(keep_row, nullptr);
    int status = run_program(true);
    for (;;) {
        web_wait_for_start_again(status);
        status = run_program(false);
    }
}

// N as the program holds it, for the page's address, which follows the dialogue and [ ].
extern "C" EMSCRIPTEN_KEEPALIVE double web_n() {
    return N;
}

// The page reads linkages from its address (the page shows its menu of examples).
extern "C" EMSCRIPTEN_KEEPALIVE int web_takes_lengths() {
    return 1;
}

// The crank speed for the page's address, which follows [ and ] in the mode of the user's own
// linkage; 0 while it is the speed that the program started with.
extern "C" EMSCRIPTEN_KEEPALIVE double web_w1() {
    return address_w1;
}

// The page's test hook: the program's view and panel state, and the replay's kept page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_test_rows() {
    std::size_t n = 0;
    panel_rows.joined[0] = '\0';
    for (int i = 0; i < panel_rows.count; ++i) {
        const int w = std::snprintf(panel_rows.joined + n, sizeof panel_rows.joined - n, i == 0 ? "%s" : "\n%s",
                                    panel_rows.text[i]);
        if (w < 0 || static_cast<std::size_t>(w) >= sizeof panel_rows.joined - n) break;
        n += static_cast<std::size_t>(w);
    }
    return panel_rows.joined;
}
extern "C" EMSCRIPTEN_KEEPALIVE double web_test_zoom() {
    return zoom;
}
extern "C" EMSCRIPTEN_KEEPALIVE int web_test_btext() {
    return btext;
}
extern "C" EMSCRIPTEN_KEEPALIVE const Page* web_test_replay_page() {
    return &replay_view.kept;
}
