// Helpers of the tests of real parts: starting programs with chosen standard streams and
// environment, reading their output with deadlines, waiting for their end without hanging.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace real_test {

inline long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Environment changes for a child: name=value sets, a bare name unsets.
using EnvChanges = std::vector<std::string>;

inline void apply_env(const EnvChanges& env) {
    for (const std::string& e : env) {
        const auto eq = e.find('=');
        if (eq == std::string::npos) {
            unsetenv(e.c_str());
        } else {
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
    }
}

// In a child: ends it when the test process ends, however that happens, so that no X server or
// probe outlives a test that was killed.
inline void die_with_parent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(126);  // the test ended before the request took hold
}

// Starts argv with the given descriptors as standard input and output (-1 keeps the test's),
// and fd3 as its descriptor 3 when not -1; standard error goes to /dev/null when quiet.
inline pid_t spawn(const std::vector<std::string>& argv, const EnvChanges& env, int in_fd, int out_fd,
                   bool quiet = false, int fd3 = -1) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    die_with_parent(parent);
    apply_env(env);
    if (in_fd >= 0) dup2(in_fd, STDIN_FILENO);
    if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
    if (quiet) {
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    }
    int first_closed = 3;
    if (fd3 >= 0) {
        if (fd3 != 3) dup2(fd3, 3);
        first_closed = 4;
    }
    for (int fd = first_closed; fd < 256; ++fd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Waits until end_ms for what fd has and appends it: 1 when something was read, 0 when the fd
// ended (or gave EIO, as a pseudo-terminal does once its other side closed), -1 when time is up.
inline int read_more(int fd, std::string& acc, long long end_ms) {
    for (;;) {
        const long long left = end_ms - now_ms();
        if (left <= 0) return -1;
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return -1;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        acc.append(buf, static_cast<size_t>(n));
        return 1;
    }
}

// Reads from fd into acc until acc contains needle, the fd ends, or timeout_ms pass.
inline bool read_until(int fd, std::string& acc, const std::string& needle, int timeout_ms) {
    const long long end = now_ms() + timeout_ms;
    while (acc.find(needle) == std::string::npos) {
        const int r = read_more(fd, acc, end);
        if (r < 0) return false;
        if (r == 0) return acc.find(needle) != std::string::npos;
    }
    return true;
}

// Reads from fd into acc until the fd ends or timeout_ms pass; true when it ended.
inline bool read_to_end(int fd, std::string& acc, int timeout_ms) {
    const long long end = now_ms() + timeout_ms;
    for (;;) {
        const int r = read_more(fd, acc, end);
        if (r != 1) return r == 0;
    }
}

// Waits up to timeout_ms for the child's end; on time out kills it and returns false.
inline bool wait_exit(pid_t pid, int timeout_ms, int& status) {
    const long long end = now_ms() + timeout_ms;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return false;
        if (now_ms() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Describes a wait status for failure messages.
inline std::string describe(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Runs a shell command with a deadline; its standard output goes to out. Returns its exit
// status, or -1 when it failed or ran out of time.
inline int run_command(const std::string& cmd, const EnvChanges& env, std::string& out,
                       int timeout_ms) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = spawn({"/bin/sh", "-c", cmd}, env, -1, fds[1], true);
    close(fds[1]);
    out.clear();
    const bool ended = read_to_end(fds[0], out, timeout_ms);
    close(fds[0]);
    int status = 0;
    if (!wait_exit(pid, ended ? timeout_ms : 1, status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a program of that name is on the PATH.
inline bool have_program(const char* name) {
    std::string out;
    return run_command(std::string("command -v ") + name, {}, out, 5000) == 0;
}

}  // namespace real_test
