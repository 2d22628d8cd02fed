// Following output paths through their links, the names of open descriptors, and the
// comparison of every pair of outputs.
#include "app/export/output_paths.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int MAX_LINKS = 40;  // as the kernel allows in one path

// The descriptor that a path names as a whole, or -1.
int descriptor_of(const std::string& p) {
    if (p == "-" || p == "/dev/stdout") return 1;
    if (p == "/dev/stderr") return 2;
    if (p == "/dev/stdin") return 0;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::size_t n = std::strlen(prefix);
        // At most six digits are taken, so fd stays within an int: "/dev/fd/12" gives 12. A longer
        // or empty tail matches no prefix and ends in -1, like an ordinary path.
        if (p.size() <= n || p.compare(0, n, prefix) != 0 || p.size() - n > 6) continue;
        int fd = 0;
        for (std::size_t i = n; i < p.size(); ++i) {
            if (p[i] < '0' || p[i] > '9') return -1;
            fd = fd * 10 + (p[i] - '0');
        }
        return fd;
    }
    return -1;
}

// Empty parts are dropped, so "//a/b/" gives a and b. The parts are copies; follow needs that,
// since it splits a link's target held in a local buffer.
std::vector<std::string> split(std::string_view p) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < p.size()) {
        const std::size_t j = p.find('/', i);
        const std::size_t end = j == std::string_view::npos ? p.size() : j;
        if (end > i) parts.emplace_back(p.substr(i, end - i));
        i = end + 1;
    }
    return parts;
}

// The path with every link followed, as far as it exists; the rest kept as written, with "."
// and ".." taken lexically. fd is set when a descriptor's name is reached as the last part.
bool follow(const std::string& given, std::string& out, int& fd, int& err) {
    std::string start = given;
    if (start.empty() || start[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) {
            err = errno;
            return false;
        }
        start = std::string(cwd) + "/" + start;
    }
    std::vector<std::string> todo = split(start);  // parts still to walk, in reverse below
    // Used as a stack: the next part to walk is at the back, so a link's target can be put before
    // what remains without moving it.
    std::vector<std::string> rest(todo.rbegin(), todo.rend());
    std::string done;  // "" stands for "/"
    int links = 0;
    bool missing = false;
    while (!rest.empty()) {
        std::string part = rest.back();
        rest.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            // The links in done are already followed, so cutting its last part gives the real
            // parent. At the root, done is "" and stays so.
            const std::size_t slash = done.rfind('/');
            done = slash == std::string::npos ? "" : done.substr(0, slash);
            continue;
        }
        const std::string next = done + "/" + part;
        if (rest.empty()) {
            // Asked before lstat, because /dev/stdout is itself a link on Linux: followed, it
            // would turn into the file behind it and the descriptor would be lost. A link that
            // leads to /dev/stdout is recognised the same way.
            const int d = descriptor_of(next);
            if (d >= 0) {
                out = next;
                fd = d;
                return true;
            }
        }
        // Below a part that does not exist nothing can be a link: the rest is as written.
        struct stat st;
        // Any failure of lstat counts as missing, not only ENOENT. st is read below only after a
        // call that succeeded.
        if (!missing && lstat(next.c_str(), &st) != 0) missing = true;
        if (missing || !S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (++links > MAX_LINKS) {
            err = ELOOP;
            return false;
        }
        char target[PATH_MAX];
        // readlink writes no terminator, hence the byte kept back for it.
        const ssize_t n = readlink(next.c_str(), target, sizeof target - 1);
        if (n < 0) {
            err = errno;
            return false;
        }
        target[n] = '\0';
        if (target[0] == '/') done.clear();
        // A relative target starts at the directory of the link, which is what done still holds:
        // /out/last -> ../data/run becomes /data/run. The parts are pushed last first, so that the
        // first is walked next.
        const std::vector<std::string> more = split(target);
        for (auto it = more.rbegin(); it != more.rend(); ++it) rest.push_back(*it);
    }
    out = done.empty() ? "/" : done;
    return true;
}

void take_identity(ResolvedOutput& r, const struct stat& st) {
    r.exists = true;
    r.dev = st.st_dev;
    r.ino = st.st_ino;
    r.mode = st.st_mode;
    r.rdev = st.st_rdev;
}

// Whether this process may replace the files of others in a sticky directory (CAP_FOWNER).
bool may_override_sticky() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // Version 3 fills two 32-bit words; CAP_FOWNER is number 3, so bit 3 of word 0 is tested.
    // Where the call fails, being root decides.
    if (syscall(SYS_capget, &header, data) != 0) return geteuid() == 0;
    return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

bool is_null_device(const ResolvedOutput& r) {
    return r.exists && S_ISCHR(r.mode) && major(r.rdev) == 1 && minor(r.rdev) == 3;
}

bool same_file(const ResolvedOutput& a, const ResolvedOutput& b) {
    // Comes before the other tests, so several outputs may go to the null device although their
    // device and inode are equal.
    if (is_null_device(a) && is_null_device(b)) return false;
    if (a.target == OutputTarget::descriptor && b.target == OutputTarget::descriptor && a.fd == b.fd) return true;
    // Device and inode also catch hard links and a file that the shell has opened as standard
    // output. Outputs that do not exist yet have neither, so for them the resolved paths are
    // compared.
    if (a.exists && b.exists && a.dev == b.dev && a.ino == b.ino) return true;
    return a.target != OutputTarget::descriptor && b.target != OutputTarget::descriptor && a.path == b.path;
}

struct Seen {
    const OutputClaim* claim;
    ResolvedOutput where;
};

std::string shown(const OutputClaim& c) {
    if (c.kind == OutputKind::standard_output) return c.option + " (standard output)";
    return c.option + " '" + c.path + "'";
}

std::string clash_message(const Seen& a, const Seen& b, bool inside) {
    if (inside) {
        // inside is true only when exactly one of the two is a frame directory, so testing a alone
        // tells which is which.
        const Seen& file = a.claim->kind == OutputKind::frame_dir ? b : a;
        const Seen& dir = a.claim->kind == OutputKind::frame_dir ? a : b;
        return shown(*file.claim) + " is one of the frames of " + shown(*dir.claim);
    }
    if (a.claim->kind == OutputKind::file && b.claim->kind == OutputKind::file && a.claim->path == b.claim->path)
        return a.claim->option + " and " + b.claim->option + " both write '" + a.claim->path + "'";
    return shown(*a.claim) + " and " + shown(*b.claim) + " write the same file";
}

// Whether b, an output of one file, is a frame that the frame directory a writes.
bool inside_frames(const Seen& a, const Seen& b) {
    if (a.claim->kind != OutputKind::frame_dir || b.claim->kind == OutputKind::frame_dir) return false;
    // Without writes_name there is no telling which names are frames, and nothing counts as
    // inside.
    if (b.where.target == OutputTarget::descriptor || !a.claim->writes_name) return false;
    const std::string& p = b.where.path;
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string parent = slash == 0 ? "/" : p.substr(0, slash);
    // Comparing text is enough because resolve_output has made both paths absolute and followed
    // their links.
    return parent == a.where.path && a.claim->writes_name(std::string_view(p).substr(slash + 1));
}
}  // namespace

ResolvedOutput resolve_output(const std::string& path) {
    ResolvedOutput r;
    if (path.empty()) {
        r.error = ENOENT;
        return r;
    }
    int fd = -1;
    if (!follow(path == "-" ? std::string("/dev/stdout") : path, r.path, fd, r.error)) return r;
    struct stat st;
    if (fd >= 0) {
        r.target = OutputTarget::descriptor;
        r.fd = fd;
        // target and fd are already set, so same_file still matches two outputs to one closed
        // descriptor by its number.
        if (fstat(fd, &st) != 0) {
            r.error = errno;  // a closed descriptor
            return r;
        }
        take_identity(r, st);
        return r;
    }
    if (stat(r.path.c_str(), &st) != 0) {
        r.target = OutputTarget::file;
        // A file that is not there yet is no error, since the export may create it; other
        // failures, such as a directory without search permission, are passed on.
        if (errno != ENOENT) r.error = errno;
        return r;
    }
    take_identity(r, st);
    if (S_ISDIR(st.st_mode)) {
        r.target = OutputTarget::directory;
    } else if (S_ISREG(st.st_mode)) {
        r.target = OutputTarget::file;
    } else {
        r.target = OutputTarget::direct;
    }
    return r;
}

int cannot_replace(int dirfd, const char* name) {
    // The result is 0 or an errno value. The entry itself is examined, not what a link points to,
    // because a rename replaces the entry.
    struct stat st;
    // Nothing there now: the commit finds out whatever comes meanwhile.
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    struct stat dir;
    if (fstat(dirfd, &dir) != 0 || (dir.st_mode & S_ISVTX) == 0) return 0;
    const uid_t me = geteuid();
    // In a sticky directory a rename over a file takes the owner of the file, the owner of the
    // directory, or CAP_FOWNER; so for an ordinary user another user's file in /tmp gives EPERM.
    return st.st_uid == me || dir.st_uid == me || may_override_sticky() ? 0 : EPERM;
}

bool outputs_distinct(std::span<const OutputClaim> claims, std::string& message) {
    std::vector<Seen> seen;
    seen.reserve(claims.size());
    for (const OutputClaim& c : claims)
        seen.push_back({&c, resolve_output(c.kind == OutputKind::standard_output ? std::string("-") : c.path)});
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Each pair is compared once, and the first clash in the order of the claims is the one
        // reported.
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
            const Seen& a = seen[i];
            const Seen& b = seen[j];
            const bool inside = inside_frames(a, b) || inside_frames(b, a);
            if (inside || same_file(a.where, b.where)) {
                message = clash_message(a, b, inside);
                return false;
            }
        }
    }
    return true;
}

bool outputs_reach_stderr(std::span<const OutputClaim> claims) {
    struct stat err_st;
    const bool err_open = fstat(2, &err_st) == 0;
    for (const OutputClaim& c : claims) {
        if (c.kind != OutputKind::file) continue;
        const ResolvedOutput r = resolve_output(c.path);
        if (r.target == OutputTarget::descriptor && r.fd == 2) return true;
        // Finds a log opened by the shell: with 2>run.log, --csv run.log has the same device and
        // inode as descriptor 2. err_st is read only when fstat filled it.
        if (err_open && r.exists && !is_null_device(r) && r.dev == err_st.st_dev && r.ino == err_st.st_ino) return true;
    }
    return false;
}

bool outputs_inside(const std::string& dir, std::span<const OutputClaim> claims) {
    const ResolvedOutput d = resolve_output(dir);
    if (d.error != 0) return false;
    for (const OutputClaim& c : claims) {
        if (c.kind != OutputKind::file) continue;
        const ResolvedOutput r = resolve_output(c.path);
        if (r.target == OutputTarget::descriptor || r.error != 0) continue;
        const std::size_t slash = r.path.rfind('/');
        if (slash == std::string::npos) continue;
        // Only a file directly in the directory counts: for /out, /out/a.csv does and
        // /out/sub/a.csv does not.
        if ((slash == 0 ? std::string("/") : r.path.substr(0, slash)) == d.path) return true;
    }
    return false;
}
