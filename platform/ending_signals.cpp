// One handler for every ending signal: the registered clean-ups, then the signal's own end.
#include "platform/ending_signals.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {
constexpr int MAX_CLEANUPS = 4;

std::atomic<SignalCleanup> g_cleanups[MAX_CLEANUPS];
std::atomic<bool> g_installed[sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]];

void on_ending(int sig) {
    // The other ending signals are blocked here (sa_mask): the clean-ups run once.
    const int saved_errno = errno;
    for (auto& c : g_cleanups) {
        const SignalCleanup fn = c.load();
        if (fn != nullptr) fn();
    }
    // SA_RESETHAND has put the default action back and SA_NODEFER leaves this signal
    // unblocked: raising it again ends the program as the signal would have.
    raise(sig);
    errno = saved_errno;  // only reached if the default action let the program live
}

void install(std::size_t i) {
    bool expected = false;
    if (!g_installed[i].compare_exchange_strong(expected, true)) return;
    const int sig = ENDING_SIGNALS[i];
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) return;
    if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction sa {};
    sa.sa_handler = on_ending;
    sa.sa_mask = ending_signal_set();
    sigdelset(&sa.sa_mask, sig);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(sig, &sa, nullptr);
}
}  // namespace

void on_ending_signal(SignalCleanup cleanup) {
    if (cleanup == nullptr) return;
    bool placed = false;
    for (auto& c : g_cleanups) {
        SignalCleanup seen = nullptr;
        // Either this slot was free and now holds it, or it held it already.
        if (c.compare_exchange_strong(seen, cleanup) || seen == cleanup) {
            placed = true;
            break;
        }
    }
    if (!placed) return;
    for (std::size_t i = 0; i < sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]; ++i) install(i);
}

sigset_t ending_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : ENDING_SIGNALS) sigaddset(&set, sig);
    return set;
}

EndingSignalsBlocked::EndingSignalsBlocked() {
    const sigset_t set = ending_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, &old_);
}

EndingSignalsBlocked::~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

bool EndingSignalsBlocked::pending() {
    sigset_t waiting;
    sigemptyset(&waiting);
    if (sigpending(&waiting) != 0) return false;
    for (int sig : ENDING_SIGNALS)
        if (sigismember(&waiting, sig) == 1) return true;
    return false;
}

void block_ending_signals_here() {
    const sigset_t set = ending_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
