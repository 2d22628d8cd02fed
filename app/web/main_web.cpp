// The program in a web page: the whole program on the web backend, started again each time the
// page asks; with the arguments --replay N FRAMES KEYS [DUMP] a replay whose hashes the page's
// tests compare with the native program's.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/backend_web.h"
#include "app/program.h"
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

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--replay") == 0) return run_replay(argc, argv);
    use_backend(web_backend());
    for (;;) web_wait_for_start_again(app_main());
}

// N as the program holds it, for the page's address, which follows the dialogue and [ ].
extern "C" EMSCRIPTEN_KEEPALIVE double web_n() {
    return N;
}

// The page's test hook: the program's view and panel state, and the replay's kept page.
extern "C" EMSCRIPTEN_KEEPALIVE double web_test_zoom() {
    return zoom;
}
extern "C" EMSCRIPTEN_KEEPALIVE int web_test_btext() {
    return btext;
}
extern "C" EMSCRIPTEN_KEEPALIVE const Page* web_test_replay_page() {
    return &replay_view.kept;
}
