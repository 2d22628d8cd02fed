// The scripted backend: key scripts, virtual clock, emulated text console and presented pages.
#include "platform/backend_scripted.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/console.h"
#include "platform/text_screen.h"

namespace scripted {
namespace {

// Stops a wait hook that keeps returning true without pushing a key: op_read_key looks once and
// then at most 1000 times more.
constexpr int MAX_WAIT_RETRIES = 1000;

// Everything the operations and the test-side functions share. Keys are consumed by moving a
// position forward, so the buffers keep the bytes already read until install() clears them.
struct State {
    std::string console_keys;
    std::size_t console_pos = 0;
    std::string window_keys;
    std::size_t window_pos = 0;
    // Timed window keys (present index, byte), sorted by index, read from timed_pos on.
    std::vector<std::pair<long, int>> timed;
    std::size_t timed_pos = 0;

    char open_failure[128] = "";
    bool failing = false;
    bool open = false;
    int shutdowns = 0;

    long presents = 0;
    long max_presents = DEFAULT_MAX_PRESENTS;
    Page last{};
    bool copy_presents = true;
    const Page* last_shown = nullptr;  // the page of the last present, copied into last on demand

    std::string transcript;
    TextScreen screen;

    long long ms = 0;

    WaitHook wait_hook = nullptr;
    void* wait_ctx = nullptr;
    PresentHook present_hook = nullptr;
    void* present_ctx = nullptr;

    std::vector<TextCall> texts;
};

// Built on first use, so it is ready even when called during the start of another file's statics.
State& state() {
    static State s;
    return s;
}

// --- The backend's operations. ---

bool op_open(char* err, int errlen) {
    State& s = state();
    if (s.failing) {
        if (err != nullptr && errlen > 0) std::snprintf(err, static_cast<std::size_t>(errlen), "%s", s.open_failure);
        return false;
    }
    s.open = true;
    return true;
}

void op_close() {
    state().open = false;
}

// The limit is tested before counting: with a limit of 3 the fourth call ends the program and
// presents() stays at 3. With copying off only the address is kept, so the page must stay alive
// until it is read.
void op_present(const Page& page) {
    State& s = state();
    if (s.max_presents > 0 && s.presents >= s.max_presents) end_program(97);
    if (s.copy_presents)
        std::memcpy(&s.last, &page, sizeof s.last);
    else
        s.last_shown = &page;
    // Counted before the hook runs, so inside the hook presents() already includes this page, and
    // a key timed for that count is available.
    ++s.presents;
    if (s.present_hook != nullptr) s.present_hook(s.present_ctx, page);
}

bool key_available(const State& s, bool graphics) {
    if (!graphics) return s.console_pos < s.console_keys.size();
    if (s.window_pos < s.window_keys.size()) return true;
    // Looking at the front entry is enough because the list is sorted by index. A key with index 0
    // is available before the first present.
    return s.timed_pos < s.timed.size() && s.timed[s.timed_pos].first <= s.presents;
}

bool op_key_waiting(bool graphics) {
    return key_available(state(), graphics);
}

// Call only after key_available has returned true for the same source, since the positions are not
// checked here. The unsigned cast keeps bytes from 128 to 255 from turning negative.
int take_key(State& s, bool graphics) {
    if (!graphics) return static_cast<unsigned char>(s.console_keys[s.console_pos++]);
    if (s.window_pos < s.window_keys.size())
        return static_cast<unsigned char>(s.window_keys[s.window_pos++]);
    return s.timed[s.timed_pos++].second & 0xff;
}

// The hook is asked only when no key is available, and the key is looked for again after it
// returns true. end_program does not return, so no value is needed after it.
int op_read_key(bool graphics) {
    State& s = state();
    for (int retry = 0; retry <= MAX_WAIT_RETRIES; ++retry) {
        if (key_available(s, graphics)) return take_key(s, graphics);
        if (s.wait_hook == nullptr || !s.wait_hook(s.wait_ctx, graphics)) break;
    }
    end_program(98);
}

void op_con_write(const char* text, int len) {
    State& s = state();
    if (text == nullptr || len <= 0) return;
    // The transcript keeps the raw bytes, while the screen interprets them; clearing the screen
    // leaves the transcript whole.
    s.transcript.append(text, static_cast<std::size_t>(len));
    s.screen.write(text, len);
}

void op_con_clear() {
    state().screen.clear();
}

void op_con_goto(int x, int y) {
    state().screen.go_to(x, y);
}

int op_con_row() {
    return state().screen.cy;
}

void op_con_delete_line() {
    state().screen.delete_line();
}

void op_sleep_ms(unsigned ms) {
    // No real waiting happens, so the clock moves only here and in advance_ms.
    state().ms += ms;
}

long long op_now_seconds() {
    // Whole seconds, rounded down: 1999 ms gives 1.
    return state().ms / 1000;
}

void op_shutdown() {
    State& s = state();
    ++s.shutdowns;
    s.open = false;
}

// The initialisers must keep the order of the fields in Backend. A restart uses the plain console
// clear, so keys, clock and transcript survive it.
const Backend TABLE = {
    .name = "scripted",
    .open = op_open,
    .close = op_close,
    .present = op_present,
    .key_waiting = op_key_waiting,
    .read_key = op_read_key,
    .con_write = op_con_write,
    .con_clear = op_con_clear,
    .con_goto = op_con_goto,
    .con_row = op_con_row,
    .con_delete_line = op_con_delete_line,
    .sleep_ms = op_sleep_ms,
    .now_seconds = op_now_seconds,
    .shutdown = op_shutdown,
    .restart = op_con_clear,
};

// The text is copied into the record, so the caller may reuse its buffer afterwards.
void record(void* /*ctx*/, int x, int y, int colour, const char* text) {
    state().texts.push_back(TextCall{x, y, colour, text});
}

}  // namespace

const Backend* backend_table() {
    return &TABLE;
}

// The order matters: an open display is closed while the earlier backend is still selected, the
// state is reset next so that this closing leaves no trace in it, and the table is selected last.
void install() {
    // A graphics mode left open by an earlier run is closed on its own backend first.
    if (graphics_open()) closegraph();
    State& s = state();
    s.console_keys.clear();
    s.console_pos = 0;
    s.window_keys.clear();
    s.window_pos = 0;
    s.timed.clear();
    s.timed_pos = 0;
    s.open_failure[0] = '\0';
    s.failing = false;
    s.open = false;
    s.shutdowns = 0;
    s.presents = 0;
    s.max_presents = DEFAULT_MAX_PRESENTS;
    std::memset(&s.last, 0, sizeof s.last);
    s.copy_presents = true;
    s.last_shown = nullptr;
    s.transcript.clear();
    s.screen.clear();
    s.ms = 0;
    s.wait_hook = nullptr;
    s.wait_ctx = nullptr;
    s.present_hook = nullptr;
    s.present_ctx = nullptr;
    s.texts.clear();
    // Without this, a recording started before would go on filling the list just cleared.
    set_text_hook(nullptr, nullptr);
    use_backend(&TABLE);
}

void push_console_keys(std::string_view bytes) {
    State& s = state();
    s.console_keys.append(bytes);
}

void push_window_keys(std::string_view bytes) {
    state().window_keys.append(bytes);
}

void push_window_key_at(long present_index, int byte) {
    State& s = state();
    // The search starts at the first unread key, so a new key never lands among those already
    // read, even when its index has passed; it is then available at once. Equal indexes keep the
    // order of pushing: with 5 and 9 waiting, another 5 goes between them.
    const auto from = s.timed.begin() + static_cast<std::ptrdiff_t>(s.timed_pos);
    const auto at = std::upper_bound(from, s.timed.end(), present_index,
                                     [](long index, const std::pair<long, int>& e) { return index < e.first; });
    s.timed.insert(at, {present_index, byte});
}

// Timed keys count even before they are due, so this can be positive while op_key_waiting says
// false.
long keys_pending(bool graphics) {
    const State& s = state();
    if (!graphics) return static_cast<long>(s.console_keys.size() - s.console_pos);
    return static_cast<long>(s.window_keys.size() - s.window_pos + s.timed.size() - s.timed_pos);
}

void set_open_failure(const char* reason) {
    State& s = state();
    s.failing = reason != nullptr;
    std::snprintf(s.open_failure, sizeof s.open_failure, "%s", reason != nullptr ? reason : "");
}

bool is_open() {
    return state().open;
}

int shutdowns() {
    return state().shutdowns;
}

long presents() {
    return state().presents;
}

// The reference is to shared storage that a later present or install() overwrites; copy the page
// to compare two of them.
const Page& last_presented() {
    State& s = state();
    if (s.last_shown != nullptr) std::memcpy(&s.last, s.last_shown, sizeof s.last);
    return s.last;
}

void set_copy_presents(bool on) {
    State& s = state();
    // Switching copying on saves the noted page first, because the pointer is dropped below and
    // the picture would be lost.
    if (on && s.last_shown != nullptr) std::memcpy(&s.last, s.last_shown, sizeof s.last);
    s.copy_presents = on;
    s.last_shown = nullptr;
}

std::string console_output() {
    return state().transcript;
}

std::string console_screen() {
    const TextScreen& screen = state().screen;
    // The first call only measures the text; the second fills the string, with one more byte
    // allowed for the terminator.
    std::string out(screen.text(nullptr, 0), '\0');
    screen.text(out.data(), out.size() + 1);
    return out;
}

int cursor_x() {
    return state().screen.cx;
}

long long virtual_ms() {
    return state().ms;
}

void advance_ms(long long ms) {
    state().ms += ms;
}

void set_max_presents(long n) {
    state().max_presents = n;
}

void set_wait_hook(WaitHook hook, void* ctx) {
    State& s = state();
    s.wait_hook = hook;
    s.wait_ctx = ctx;
}

void set_present_hook(PresentHook hook, void* ctx) {
    State& s = state();
    s.present_hook = hook;
    s.present_ctx = ctx;
}

void record_text(bool on) {
    set_text_hook(on ? record : nullptr, nullptr);
}

const std::vector<TextCall>& text_calls() {
    return state().texts;
}

void clear_text_calls() {
    state().texts.clear();
}

}  // namespace scripted
