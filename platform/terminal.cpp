// The console on standard input and output: ANSI output, cursor row tracking, raw key reading,
// and the terminal's modes restored on every way out (normal end, atexit, ending signals).
#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/ending_signals.h"
#include "platform/key_codes.h"
#include "platform/key_ring.h"
#include "platform/terminal_echo.h"
#include "platform/terminal_keys.h"

namespace {

constexpr int ROW_CAP = 1000000000;  // rows counted on output that is not a terminal stop here
constexpr int QUEUE_SIZE = 256;      // decoded key bytes not read yet
constexpr int READ_CHUNK = 64;       // bytes taken from the terminal per read
constexpr int REPORT_WAIT_MS = 500;  // longest wait for the terminal's cursor position report
constexpr int RAW_RETRY_MS = 50;     // a read without its modes looks again this often

bool g_started = false;
bool g_in_tty = false;
bool g_out_tty = false;
bool g_have_modes = false;    // g_saved holds the terminal's modes
bool g_end_of_input = false;  // input ended or failed: every read gives Enter from now on
termios g_saved{};            // the modes found at start, put back on every way out
termios g_raw_modes{};        // the modes while reading keys
volatile sig_atomic_t g_raw = 0;  // whether g_raw_modes are in force
bool g_hold = false;          // the reading modes stay between reads (graphics mode)

CursorTrack g_cursor;
// The cursor may have moved without us: the program was stopped and resumed (the shell wrote
// its lines meanwhile) or the terminal was resized (its rows reflowed).
volatile sig_atomic_t g_cursor_stale = 0;
volatile sig_atomic_t g_continues = 0;  // continue signals received, counted
bool g_no_reports = false;  // the terminal left a position request unanswered: not asked again
// The row deleted for a rewrite in place, from its first column up to the next line end.
EditRow g_edit;
bool g_editing = false;
TerminalKeys g_keys{};
bool g_plain_after_cr = false;  // input that is not a terminal: the last byte was CR

// Decoded key bytes not read yet.
KeyRing<QUEUE_SIZE> g_queue;

// Whether this process's group is the terminal's foreground job: only then may it change the
// terminal's modes or queue without being stopped, and only then are the keys typed its own.
bool foreground() {
    const pid_t fg = tcgetpgrp(STDIN_FILENO);
    return fg != -1 && fg == getpgrp();
}

// What was typed and not read: thrown away at the end, or the shell would run it. Safe in a
// signal handler.
void discard_typed() {
    if (g_have_modes && foreground()) tcflush(STDIN_FILENO, TCIFLUSH);
}

// An ending signal: the modes go back and what was typed is dropped before the signal takes
// its course.
void restore_on_signal() {
    if (g_raw) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    discard_typed();
}

void install_stop_handler();

// Ctrl-Z while reading: the shell gets its modes back while the program is stopped, and the
// reading modes return when it continues.
void on_stop_signal(int) {
    const int saved_errno = errno;
    const sig_atomic_t continues = g_continues;
    if (g_raw) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // Stopped here until continued -- unless the continue has come already (a shell's fg typed
    // quickly), after which a stop would last until the next one.
    if (g_continues == continues) raise(SIGTSTP);
    install_stop_handler();
    // Continued in the background (bg, or a shell's fg a moment before it hands the job the
    // terminal), the terminal stays the shell's; the reading modes return once the program is
    // in the foreground (raw_on, retried by every read).
    if (g_raw) {
        if (foreground()) {
            tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_modes);
        } else {
            g_raw = 0;
        }
    }
    errno = saved_errno;
}

void install_stop_handler() {
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &sa, nullptr);
}

void on_resume_or_resize(int sig) {
    g_cursor_stale = 1;
    if (sig == SIGCONT) g_continues = g_continues + 1;
}

void install_flag_handler(int sig) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = on_resume_or_resize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

void at_exit_finish() { terminal_finish(); }

void start() {
    if (g_started) return;
    g_started = true;
    g_in_tty = isatty(STDIN_FILENO) == 1;
    g_out_tty = isatty(STDOUT_FILENO) == 1;
    if (g_in_tty && tcgetattr(STDIN_FILENO, &g_saved) == 0) {
        g_have_modes = true;
        g_raw_modes = g_saved;
        // Bytes one at a time, as typed, unechoed; CR stays CR (the decoder pairs it with LF).
        // Ctrl-C and the other signal keys keep working; output processing is left alone.
        g_raw_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
        g_raw_modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
        g_raw_modes.c_cc[VMIN] = 1;
        g_raw_modes.c_cc[VTIME] = 0;
        on_ending_signal(restore_on_signal);
        struct sigaction old {};
        if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) install_stop_handler();
        install_flag_handler(SIGCONT);
        install_flag_handler(SIGWINCH);
        std::atexit(at_exit_finish);
    }
}

// The reading modes, when the terminal is ours: a job in the background would be stopped for
// changing them, so it waits (its reads look again every RAW_RETRY_MS) until it is in the
// foreground.
void raw_on() {
    if (!g_have_modes || g_raw || !foreground()) return;
    g_raw = 1;  // first, so that a signal arriving during the change still restores
    tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_modes);
}

// After a read: the terminal's own modes again, unless graphics mode holds the reading modes.
void raw_off() {
    if (!g_hold) terminal_restore();
}

// The longest wait for terminal bytes: without limit (-1), or short while the reading modes
// wait for the foreground, or while a started sequence waits for its end.
int read_wait_ms(bool pending) {
    if (pending) return TERMINAL_ESC_WAIT_MS;
    return g_have_modes && !g_raw ? RAW_RETRY_MS : -1;
}

void write_all(const char* text, int len) {
    while (len > 0) {
        const ssize_t n = write(STDOUT_FILENO, text, static_cast<size_t>(len));
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // output gone: nothing sensible to do with the text
        }
        text += n;
        len -= static_cast<int>(n);
    }
}

// The terminal's size in cells, or 0 x 0 when it is not a terminal or does not say.
void screen_size(int& width, int& height) {
    width = 0;
    height = 0;
    if (!g_out_tty) return;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
        width = ws.ws_col;
        height = ws.ws_row;
    }
}

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void feed_decoder(const unsigned char* bytes, int n) {
    unsigned char out[TERMINAL_KEY_MAX_BYTES];
    for (int i = 0; i < n; ++i) g_queue.push(out, terminal_key_byte(g_keys, bytes[i], out));
}

void feed_timeout() {
    unsigned char out[TERMINAL_KEY_MAX_BYTES];
    g_queue.push(out, terminal_key_timeout(g_keys, out));
}

// Waits up to timeout_ms (-1: no limit) for terminal bytes and decodes them. Returns false when
// the wait ran out; the end of the input counts as bytes that came.
bool take_terminal_bytes(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int r = poll(&p, 1, timeout_ms);
    if (r < 0) {
        if (errno == EINTR) return true;  // a signal that let us live (a resize): look again
        g_end_of_input = true;
        return true;
    }
    if (r == 0) return false;
    // Room for what the bytes can decode to, so that nothing read is lost.
    int want = (QUEUE_SIZE - g_queue.count) / TERMINAL_KEY_MAX_BYTES;
    if (want > READ_CHUNK) want = READ_CHUNK;
    if (want < 1) return true;
    unsigned char buf[READ_CHUNK];
    const ssize_t n = read(STDIN_FILENO, buf, static_cast<size_t>(want));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) {
        g_end_of_input = true;  // hung up or closed
        return true;
    }
    feed_decoder(buf, static_cast<int>(n));
    return true;
}

// Input that is not a terminal: one byte as it comes, LF (or CR, CR LF) as Enter.
int read_plain_byte() {
    for (;;) {
        if (g_end_of_input) return KEY_ENTER;
        unsigned char b = 0;
        const ssize_t n = read(STDIN_FILENO, &b, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            g_end_of_input = true;
            return KEY_ENTER;
        }
        const bool after_cr = g_plain_after_cr;
        g_plain_after_cr = b == '\r';
        if (b == '\n' && after_cr) continue;
        if (b == '\n' || b == '\r') return KEY_ENTER;
        return b;
    }
}

}  // namespace

void track_output(CursorTrack& c, const char* text, int len, int width, int height) {
    const int bottom = height > 0 ? height : ROW_CAP;
    auto next_row = [&] {
        if (c.row < bottom) ++c.row;
        c.col = 1;
    };
    for (int i = 0; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            next_row();  // output processing turns it into CR LF
        } else if (b == '\r') {
            c.col = 1;
        } else if (b == '\b') {
            if (c.col > 1) --c.col;
            if (width > 0 && c.col > width) c.col = width;
        } else if (b == '\t') {
            c.col = ((c.col - 1) / 8 + 1) * 8 + 1;
            if (width > 0 && c.col > width) c.col = width;
        } else if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xC0)) {
            // Control bytes and the continuation bytes of UTF-8 take no cell.
        } else {
            if (width > 0 && c.col > width) next_row();
            if (c.col <= ROW_CAP) ++c.col;
        }
    }
}

namespace {

constexpr int WRITE_CHUNK = 128;  // text bytes turned into their visible form at a time

// Text in visible form, then the cursor moved as the terminal moves it.
void write_visible(const char* text, int len, int width, int height) {
    char out[WRITE_CHUNK * VISIBLE_MAX];
    for (int i = 0; i < len; i += WRITE_CHUNK) {
        int n = 0;
        for (int j = i; j < len && j < i + WRITE_CHUNK; ++j)
            n += visible_form(static_cast<unsigned char>(text[j]), out + n);
        write_all(out, n);
        track_output(g_cursor, out, n, width, height);
    }
}

// Text without line ends on the row being rewritten. While the row fits the terminal it is
// written on; once wider, the row is written again as its last part, so that it never wraps
// (a wrapped row would leave a copy of itself above on every rewrite).
void write_edit(const char* text, int len, int width, int height) {
    char out[WRITE_CHUNK * VISIBLE_MAX];
    for (int i = 0; i < len; i += WRITE_CHUNK) {
        int n = 0;
        for (int j = i; j < len && j < i + WRITE_CHUNK; ++j)
            n += visible_form(static_cast<unsigned char>(text[j]), out + n);
        g_edit.append(out, n);
        // The last column stays free: a character there would leave the cursor past the row.
        if (width <= 0 || g_edit.len < width) {
            write_all(out, n);
            track_output(g_cursor, out, n, width, height);
            continue;
        }
        static const char redo[] = "\r\x1b[K";
        write_all(redo, static_cast<int>(sizeof redo - 1));
        const char* cells = nullptr;
        const int shown = g_edit.tail(width - 1, cells);
        write_all(cells, shown);
        g_cursor.col = 1 + shown;
    }
}

}  // namespace

void terminal_write(const char* text, int len) {
    start();
    if (len <= 0) return;
    int width = 0;
    int height = 0;
    screen_size(width, height);
    if (g_editing) {
        int end = 0;
        while (end < len && text[end] != '\n' && text[end] != '\r') ++end;
        write_edit(text, end, width, height);
        if (end == len) return;
        g_editing = false;
        text += end;
        len -= end;
    }
    write_visible(text, len, width, height);
}

void terminal_clear() {
    start();
    if (g_out_tty) {
        static const char seq[] = "\x1b[2J\x1b[H";
        write_all(seq, static_cast<int>(sizeof seq - 1));
    } else if (g_cursor.col != 1) {
        write_all("\n", 1);
    }
    g_cursor = CursorTrack{};
    g_editing = false;
}

void terminal_goto(int x, int y) {
    start();
    g_editing = false;
    if (g_out_tty) {
        int width = 0;
        int height = 0;
        screen_size(width, height);
        x = clamp_int(x, 1, width > 0 ? width : 9999);
        y = clamp_int(y, 1, height > 0 ? height : 9999);
        char seq[32];
        const int n = std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", y, x);
        write_all(seq, n);
        g_cursor.row = y;
        g_cursor.col = x;
        return;
    }
    if (x == 1 && g_cursor.col != 1) {
        write_all("\n", 1);
        g_cursor.col = 1;
    }
    g_cursor.row = clamp_int(y, 1, ROW_CAP);
}

namespace {

long long monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Asks the terminal where its cursor is and takes the answer as the tracked position. Keys typed
// meanwhile, before or after the answer, are decoded as keys. A terminal that does not answer
// keeps the tracked position.
void ask_cursor() {
    g_cursor_stale = 0;
    if (g_no_reports || !g_have_modes || !g_out_tty || !foreground()) return;
    raw_on();  // the answer comes as input: unechoed, without waiting for a line end
    static const char ask[] = "\x1b[6n";
    write_all(ask, static_cast<int>(sizeof ask - 1));
    unsigned char buf[READ_CHUNK];
    int n = 0;
    CursorReport r;
    bool found = false;
    const long long end = monotonic_ms() + REPORT_WAIT_MS;
    while (!found && !g_end_of_input) {
        const long long left = end - monotonic_ms();
        if (left <= 0) break;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t got = read(STDIN_FILENO, buf + n, static_cast<size_t>(READ_CHUNK - n));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            g_end_of_input = true;
            break;
        }
        n += static_cast<int>(got);
        found = find_cursor_report(buf, n, r);
        if (!found && n == READ_CHUNK) {
            // Keys typed without a pause: the older half goes to the keys, the newer half may
            // hold the start of the answer.
            constexpr int KEEP = READ_CHUNK / 2;
            feed_decoder(buf, n - KEEP);
            std::memmove(buf, buf + n - KEEP, KEEP);
            n = KEEP;
        }
    }
    if (found) {
        feed_decoder(buf, r.at);
        feed_decoder(buf + r.at + r.len, n - r.at - r.len);
        int width = 0;
        int height = 0;
        screen_size(width, height);
        g_cursor.row = clamp_int(r.row, 1, height > 0 ? height : ROW_CAP);
        g_cursor.col = clamp_int(r.col, 1, width > 0 ? width : ROW_CAP);
    } else {
        feed_decoder(buf, n);
        g_no_reports = true;
    }
    raw_off();
}

}  // namespace

int terminal_row() {
    start();
    if (g_cursor_stale) ask_cursor();
    return g_cursor.row;
}

void terminal_delete_line() {
    start();
    if (!g_out_tty) return;
    static const char seq[] = "\x1b[M";
    write_all(seq, static_cast<int>(sizeof seq - 1));
    g_cursor.col = 1;
    // What follows is the row written anew.
    g_edit.len = 0;
    g_editing = true;
}

bool terminal_key_waiting() {
    start();
    if (g_queue.count > 0 || g_end_of_input) return true;
    if (!g_in_tty) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // Readable, ended or failed: a read will not block (an ended input gives Enter).
        return poll(&p, 1, 0) > 0;
    }
    // Whatever is there now; a started sequence gets its short wait to complete. Bounded: a
    // terminal that keeps sending cannot hold the caller here.
    for (int round = 0; round < 8 && g_queue.count == 0 && !g_end_of_input; ++round) {
        raw_on();  // each time: a stop and continue in between may have left the shell's modes
        const bool pending = terminal_key_pending(g_keys);
        if (!take_terminal_bytes(pending ? TERMINAL_ESC_WAIT_MS : 0)) {
            if (!pending) break;
            feed_timeout();
        }
    }
    raw_off();
    return g_queue.count > 0 || g_end_of_input;
}

int terminal_read_key() {
    start();
    if (g_queue.count > 0) return g_queue.pop();
    if (!g_in_tty) return read_plain_byte();
    while (g_queue.count == 0 && !g_end_of_input) {
        raw_on();  // each time: a stop and continue in between may have left the shell's modes
        const bool pending = terminal_key_pending(g_keys);
        if (!take_terminal_bytes(read_wait_ms(pending)) && pending) feed_timeout();
    }
    raw_off();
    if (g_queue.count == 0) feed_timeout();  // the input ended inside a sequence
    return g_queue.count > 0 ? g_queue.pop() : KEY_ENTER;
}

void terminal_restore() {
    if (!g_raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    g_raw = 0;
}

void terminal_hold_keys(bool on) {
    start();
    g_hold = on;
    if (on) {
        raw_on();
    } else {
        terminal_restore();
    }
}

bool terminal_typed_key_waiting() {
    start();
    if (!g_in_tty) return false;
    // A job in the background leaves the terminal to the one in the foreground.
    if (g_queue.count == 0 && (g_end_of_input || !foreground())) return false;
    terminal_key_waiting();
    return g_queue.count > 0;
}

void terminal_wait_typed(unsigned ms, int also_fd) {
    start();
    if (g_queue.count > 0) return;
    pollfd p[2];
    nfds_t n = 0;
    if (g_in_tty && !g_end_of_input && foreground()) p[n++] = pollfd{STDIN_FILENO, POLLIN, 0};
    if (also_fd >= 0) p[n++] = pollfd{also_fd, POLLIN, 0};
    if (n == 0) {
        terminal_sleep_ms(ms);
        return;
    }
    poll(p, n, static_cast<int>(ms));
}

void terminal_finish() {
    g_hold = false;
    terminal_restore();
    g_queue.clear();
    g_keys = TerminalKeys{};
    discard_typed();
}

void terminal_sleep_ms(unsigned ms) {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
