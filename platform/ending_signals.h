// The asynchronous signals that end the program, and the clean-ups that run on them: the
// terminal's modes put back, the export's temporary files removed. On any of these signals
// every registered clean-up runs inside the handler, then the program ends as that signal
// would have ended it (same status, same core rule). Fault signals (SEGV, BUS, FPE, ILL, ABRT)
// keep their defaults, so that the sanitizers and the system still report them.
// Relies on POSIX signals.
#pragma once

#include <signal.h>

// Every asynchronous signal whose default action ends the process.
inline constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE};

// A clean-up run from the handler: only async-signal-safe calls, no allocation, no locks.
using SignalCleanup = void (*)();

// Registers a clean-up (each function once; at most four) and installs the handler on every
// ending signal that still has its default action: a signal the program was started with
// ignored stays ignored, and a handler someone else installed (a profiler's) stays in place.
void on_ending_signal(SignalCleanup cleanup);

// The set of the ending signals.
sigset_t ending_signal_set();

// Blocks the ending signals in the calling thread until the guard goes; worker threads block
// them for good (block_ending_signals_here) so that the handler always runs in the main thread.
class EndingSignalsBlocked {
public:
    EndingSignalsBlocked();
    ~EndingSignalsBlocked();
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;
    // Whether one of the ending signals arrived and waits for the guard to go.
    static bool pending();

private:
    sigset_t old_;
};
void block_ending_signals_here();
