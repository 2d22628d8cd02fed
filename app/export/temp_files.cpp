// The list of temporary files: slots in chunks that never move, a state per slot that the
// signal handler reads, unique names made from random letters and O_EXCL.
#include "app/export/temp_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/ending_signals.h"

namespace temp_files {
namespace {

// A slot goes FREE -> MAKING -> LIVE -> SETTLING -> FREE. The handler removes LIVE files and
// waits out MAKING and SETTLING, which another thread is in the middle of. A file placed under
// a name that was free is PLACED until its commit settles: the handler leaves it in place.
enum State : int { FREE = 0, MAKING = 1, LIVE = 2, SETTLING = 3, PLACED = 4 };

struct Slot {
    std::atomic<int> state{FREE};
    int dirfd = -1;
    char name[NAME_MAX_GIVEN + 1] = {0};
};
static_assert(NAME_LEN <= NAME_MAX_GIVEN, "a fresh name fits a slot");

// Chunk k holds FIRST_CHUNK << k slots; slots never move once made, so the handler can walk
// them while the list grows.
constexpr std::size_t FIRST_CHUNK = 64;
constexpr int MAX_CHUNKS = 26;  // room for four thousand million files
std::atomic<Slot*> g_chunks[MAX_CHUNKS];
std::atomic<std::size_t> g_capacity{0};
std::atomic<std::size_t> g_next{0};  // where the search for a free slot starts
std::atomic<bool> g_ending{false};   // the handler has started: nothing new is made

struct MadeDir {
    std::atomic<int> state{FREE};
    int parentfd = -1;
    char name[NAME_MAX + 1] = {0};
};
constexpr int MAX_DIRS = 4;
MadeDir g_dirs[MAX_DIRS];

std::size_t chunk_size(int k) { return FIRST_CHUNK << k; }

Slot* slot_at(std::size_t i) {
    for (int k = 0; k < MAX_CHUNKS; ++k) {
        const std::size_t n = chunk_size(k);
        if (i < n) {
            Slot* c = g_chunks[k].load();
            return c != nullptr ? c + i : nullptr;
        }
        i -= n;
    }
    return nullptr;
}

// The handler's work: every file on the list, then the directories made for them.
void remove_all_on_signal() {
    g_ending.store(true);
    for (int k = 0; k < MAX_CHUNKS; ++k) {
        Slot* c = g_chunks[k].load();
        if (c == nullptr) break;
        for (std::size_t j = 0; j < chunk_size(k); ++j) {
            Slot& s = c[j];
            // Another thread is opening or renaming this file: a moment, never for ever.
            for (int wait = 0; wait < 2000; ++wait) {
                const int st = s.state.load();
                if (st != MAKING && st != SETTLING) break;
                const timespec ms{0, 1000000};
                nanosleep(&ms, nullptr);
            }
            if (s.state.load() == LIVE) unlinkat(s.dirfd, s.name, 0);
        }
    }
    for (MadeDir& d : g_dirs)
        if (d.state.load() == LIVE) unlinkat(d.parentfd, d.name, AT_REMOVEDIR);
}

void watch_signals() {
    static std::atomic<bool> watching{false};
    if (!watching.exchange(true)) on_ending_signal(remove_all_on_signal);
}

bool grow_to(std::size_t want) {
    std::size_t cap = g_capacity.load();
    for (int k = 0; k < MAX_CHUNKS && cap < want; ++k) {
        if (g_chunks[k].load() != nullptr) continue;
        Slot* c = new (std::nothrow) Slot[chunk_size(k)];
        if (c == nullptr) return false;
        Slot* none = nullptr;
        if (!g_chunks[k].compare_exchange_strong(none, c)) {
            delete[] c;  // another thread made it first
            continue;
        }
        cap = g_capacity.fetch_add(chunk_size(k)) + chunk_size(k);
    }
    return g_capacity.load() >= want;
}

// Claims a free slot, growing the list when every slot is taken; nullptr when none can be had.
Slot* claim(std::size_t& index) {
    for (int round = 0; round < 2; ++round) {
        const std::size_t cap = g_capacity.load();
        const std::size_t start = cap > 0 ? g_next.load() % cap : 0;
        for (std::size_t n = 0; n < cap; ++n) {
            const std::size_t i = (start + n) % cap;
            Slot* s = slot_at(i);
            int free_state = FREE;
            if (s != nullptr && s->state.compare_exchange_strong(free_state, MAKING)) {
                g_next.store(i + 1);
                index = i;
                return s;
            }
        }
        if (!grow_to(cap + 1)) return nullptr;
    }
    return nullptr;
}

// Random letters and digits: the system's random bytes, or the clock and a counter mixed.
void random_name(char* out) {
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    unsigned char bytes[NAME_LEN];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32) ^
                          (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
        for (unsigned char& b : bytes) {
            x ^= x >> 31;
            x *= 0xBF58476D1CE4E5B9ULL;
            b = static_cast<unsigned char>(x >> 56);
        }
    }
    std::memcpy(out, ".pl", 3);
    for (std::size_t i = 3; i < NAME_LEN; ++i) out[i] = ALPHABET[bytes[i] % (sizeof ALPHABET - 1)];
    out[NAME_LEN] = '\0';
}

// Moves a LIVE slot to SETTLING for the calling thread; false when the handler has started.
bool begin_settling(Slot& s) {
    int live_state = LIVE;
    if (!s.state.compare_exchange_strong(live_state, SETTLING)) return false;
    if (g_ending.load()) {
        s.state.store(LIVE);
        return false;
    }
    return true;
}

}  // namespace

bool reserve(std::size_t count) {
    watch_signals();
    return grow_to(live() + count);
}

namespace {
// make and make_named: a claimed slot, then the file under a fresh name (given: nullptr) or the
// given one.
Made make_in(int dirfd, const char* given) {
    watch_signals();
    Made made;
    if (given != nullptr && std::strlen(given) > NAME_MAX_GIVEN) {
        errno = ENAMETOOLONG;
        return made;
    }
    // The main thread is never stopped half-way here; another thread is waited for.
    const EndingSignalsBlocked blocked;
    Slot* s = claim(made.slot);
    if (s == nullptr) {
        errno = ENOMEM;
        return made;
    }
    if (g_ending.load()) {
        s->state.store(FREE);
        errno = EINTR;
        return made;
    }
    s->dirfd = dirfd;
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (given != nullptr) {
            std::strcpy(s->name, given);
        } else {
            random_name(s->name);
        }
        made.fd = openat(dirfd, s->name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (made.fd >= 0 || errno != EEXIST || given != nullptr) break;
    }
    err = errno;
    s->state.store(made.fd >= 0 ? LIVE : FREE);
    errno = err;
    return made;
}
}  // namespace

Made make(int dirfd) { return make_in(dirfd, nullptr); }

Made make_named(int dirfd, const char* name) {
    if (name == nullptr) {
        errno = EINVAL;
        return Made{};
    }
    return make_in(dirfd, name);
}

namespace {
std::atomic<int> g_first_way{static_cast<int>(KeepBy::exchange)};

// renameat2 that replaces nothing, or a plain renameat where the file system lacks the flag.
int rename_noreplace(int from_dir, const char* from, int to_dir, const char* to) {
    if (renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    return renameat(from_dir, from, to_dir, to);
}

// The slot's file over name in the directory to, the file that was there kept under a
// temporary name in the slot's directory, which the slot then names. 0, or the errno.
int replace_keeping(Slot& s, int to, const char* name) {
    const auto first = static_cast<KeepBy>(g_first_way.load());
    if (first == KeepBy::exchange) {
        if (renameat2(s.dirfd, s.name, to, name, RENAME_EXCHANGE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return errno;
    }
    char aside[NAME_LEN + 1];
    if (first != KeepBy::rename_aside) {
        // A second name for the old file first, then the new one over the first: the name never
        // goes missing.
        int linked = -1;
        for (int attempt = 0; attempt < 100; ++attempt) {
            random_name(aside);
            linked = linkat(to, name, s.dirfd, aside, 0);
            if (linked == 0 || errno != EEXIST) break;
        }
        if (linked == 0) {
            if (renameat(s.dirfd, s.name, to, name) != 0) {
                const int err = errno;
                unlinkat(s.dirfd, aside, 0);
                return err;
            }
            std::memcpy(s.name, aside, sizeof aside);
            return 0;
        }
        if (errno == ENOENT) return ENOENT;
        // No hard links on this file system, or none to this file (a file of another user).
    }
    // The old file aside first: for a moment nothing is under the name.
    int moved = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        random_name(aside);
        moved = rename_noreplace(to, name, s.dirfd, aside);
        if (moved == 0 || errno != EEXIST) break;
    }
    if (moved != 0) return errno;
    if (renameat(s.dirfd, s.name, to, name) != 0) {
        const int err = errno;
        renameat(s.dirfd, aside, to, name);
        return err;
    }
    std::memcpy(s.name, aside, sizeof aside);
    return 0;
}
}  // namespace

void set_first_way(KeepBy way) { g_first_way.store(static_cast<int>(way)); }

Placed place(std::size_t slot, const char* name, int into_dirfd) {
    Slot* s = slot_at(slot);
    if (s == nullptr || name == nullptr) {
        errno = EINVAL;
        return Placed::failed;
    }
    const EndingSignalsBlocked blocked;
    if (!begin_settling(*s)) {
        errno = EINTR;
        return Placed::failed;
    }
    const int to = into_dirfd == -1 ? s->dirfd : into_dirfd;
    Placed how = Placed::failed;
    int err = 0;
    // The name is looked at first, so that a directory is never moved out of its place and a
    // new name costs one rename; a file that comes or goes meanwhile is looked at again.
    for (int attempt = 0; attempt < 3 && how == Placed::failed; ++attempt) {
        struct stat st;
        if (fstatat(to, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            err = errno;
            if (err != ENOENT) break;
            if (rename_noreplace(s->dirfd, s->name, to, name) == 0) {
                how = Placed::fresh;
                break;
            }
            err = errno;
            if (err != EEXIST && err != ENOTEMPTY) break;
        } else if (S_ISDIR(st.st_mode)) {
            err = EISDIR;
            break;
        } else {
            err = replace_keeping(*s, to, name);
            if (err == 0) how = Placed::replaced;
            if (err != ENOENT) break;
        }
    }
    s->state.store(how == Placed::fresh ? PLACED : LIVE);
    errno = err;
    return how;
}

void settle(std::size_t slot) {
    Slot* s = slot_at(slot);
    if (s == nullptr) return;
    const EndingSignalsBlocked blocked;
    int placed_state = PLACED;
    if (s->state.compare_exchange_strong(placed_state, FREE)) return;
    if (!begin_settling(*s)) return;
    unlinkat(s->dirfd, s->name, 0);
    s->state.store(FREE);
}

bool unplace(std::size_t slot, Placed how, const char* name, int into_dirfd) {
    Slot* s = slot_at(slot);
    if (s == nullptr || name == nullptr || how == Placed::failed) {
        errno = EINVAL;
        return false;
    }
    const EndingSignalsBlocked blocked;
    const int to = into_dirfd == -1 ? s->dirfd : into_dirfd;
    if (how == Placed::fresh) {
        int placed_state = PLACED;
        if (!s->state.compare_exchange_strong(placed_state, SETTLING)) {
            errno = EINVAL;
            return false;
        }
        const bool gone = unlinkat(to, name, 0) == 0 || errno == ENOENT;
        const int err = errno;
        s->state.store(FREE);
        errno = err;
        return gone;
    }
    if (!begin_settling(*s)) {
        errno = EINTR;
        return false;
    }
    // The old file over the new one: the name holds what it held before the commit.
    const bool back = renameat(s->dirfd, s->name, to, name) == 0;
    const int err = errno;
    s->state.store(FREE);
    errno = err;
    return back;
}

const char* name_of(std::size_t slot) {
    const Slot* s = slot_at(slot);
    return s != nullptr ? s->name : "";
}

void remove(std::size_t slot) {
    Slot* s = slot_at(slot);
    if (s == nullptr) return;
    const EndingSignalsBlocked blocked;
    if (!begin_settling(*s)) return;
    unlinkat(s->dirfd, s->name, 0);
    s->state.store(FREE);
}

void keep(std::size_t slot) {
    Slot* s = slot_at(slot);
    if (s == nullptr) return;
    const EndingSignalsBlocked blocked;
    if (!begin_settling(*s)) return;
    s->state.store(FREE);
}

std::size_t live() {
    std::size_t n = 0;
    const std::size_t cap = g_capacity.load();
    for (std::size_t i = 0; i < cap; ++i) {
        const Slot* s = slot_at(i);
        if (s != nullptr && s->state.load() != FREE) ++n;
    }
    return n;
}

int note_made_dir(int parentfd, const char* name) {
    watch_signals();
    if (name == nullptr || std::strlen(name) > NAME_MAX) return -1;
    const EndingSignalsBlocked blocked;
    for (int i = 0; i < MAX_DIRS; ++i) {
        int free_state = FREE;
        if (!g_dirs[i].state.compare_exchange_strong(free_state, MAKING)) continue;
        g_dirs[i].parentfd = parentfd;
        std::strcpy(g_dirs[i].name, name);
        g_dirs[i].state.store(LIVE);
        return i;
    }
    return -1;
}

void settle_made_dir(int mark, bool remove) {
    if (mark < 0 || mark >= MAX_DIRS) return;
    const EndingSignalsBlocked blocked;
    MadeDir& d = g_dirs[mark];
    if (d.state.load() != LIVE) return;
    if (remove) unlinkat(d.parentfd, d.name, AT_REMOVEDIR);
    d.state.store(FREE);
}

int make_dir(int parentfd, char* name) {
    watch_signals();
    const EndingSignalsBlocked blocked;
    for (int i = 0; i < MAX_DIRS; ++i) {
        int free_state = FREE;
        if (!g_dirs[i].state.compare_exchange_strong(free_state, MAKING)) continue;
        MadeDir& d = g_dirs[i];
        d.parentfd = parentfd;
        int made = -1;
        for (int attempt = 0; attempt < 100; ++attempt) {
            random_name(d.name);
            made = mkdirat(parentfd, d.name, 0777);
            if (made == 0 || errno != EEXIST) break;
        }
        const int err = errno;
        d.state.store(made == 0 ? LIVE : FREE);
        if (made != 0) {
            errno = err;
            return -1;
        }
        std::memcpy(name, d.name, NAME_LEN + 1);
        return i;
    }
    errno = ENOMEM;
    return -1;
}

bool rename_made_dir(int mark, const char* name) {
    if (mark < 0 || mark >= MAX_DIRS || name == nullptr) {
        errno = EINVAL;
        return false;
    }
    const EndingSignalsBlocked blocked;
    MadeDir& d = g_dirs[mark];
    int live_state = LIVE;
    if (!d.state.compare_exchange_strong(live_state, SETTLING)) {
        errno = EINVAL;
        return false;
    }
    if (g_ending.load()) {
        d.state.store(LIVE);
        errno = EINTR;
        return false;
    }
    // Nothing of that name is replaced, not even an empty directory another export has made (on
    // a file system without the flag, an existing directory is refused unless empty).
    const int moved = rename_noreplace(d.parentfd, d.name, d.parentfd, name);
    const int err = errno;
    d.state.store(moved == 0 ? FREE : LIVE);
    errno = err;
    return moved == 0;
}

}  // namespace temp_files
