// Where the output paths of an export lead, whether a file found there may be replaced, and the
// check that no two outputs share a file.
// A path is one of: a standard stream ("-" for standard output; /dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N name the open descriptor N), a device or FIFO (written in place,
// as a shell redirection writes it), a directory (no file can be written there), or a regular
// file, present or not, reached through any symbolic links (written beside its final place and
// renamed over it). Relies on POSIX stat and readlink.
#pragma once

#include <sys/types.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class OutputTarget { descriptor, direct, directory, file };

struct ResolvedOutput {
    OutputTarget target = OutputTarget::file;
    int fd = -1;           // descriptor: its number
    std::string path;      // absolute, every symbolic link followed (file: its final place)
    bool exists = false;   // the path names something now (descriptor: the descriptor is open)
    dev_t dev = 0;         // identity of what it names, when it exists
    ino_t ino = 0;
    mode_t mode = 0;       // its type and permission bits, when it exists
    dev_t rdev = 0;        // the device a device node stands for
    int error = 0;         // errno when the path cannot be followed (a loop of links, a closed descriptor)
};

// Follows a path as described above. Never creates anything.
ResolvedOutput resolve_output(const std::string& path);

// Whether the export may put a file under name in the directory dirfd: 0 when nothing is there
// or what is there may be replaced; EISDIR for a directory; EPERM for a file of another user in
// a sticky directory of another user (/tmp), which only a process with CAP_FOWNER may replace.
// Other refusals (a file made immutable) show only at the commit, which then undoes itself.
int cannot_replace(int dirfd, const char* name);

// What an output writes: one file (a path, "-" being standard output), standard output itself
// (a summary printed there), or frames named inside a directory.
enum class OutputKind { file, standard_output, frame_dir };

struct OutputClaim {
    std::string option;  // the option that names it ("--csv"), for the message
    std::string path;    // as given; unused for standard_output
    OutputKind kind = OutputKind::file;
    // frame_dir: whether the export writes a file of this name inside the directory.
    std::function<bool(std::string_view name)> writes_name;
};

// False with a one-line message ("--csv and --rows both write 'X'") when two claims would
// write the same file: the same path after links are followed, the same file under two names,
// the same descriptor or standard output twice, or a frame name inside a frame directory.
// Any number of outputs may go to the null device.
bool outputs_distinct(std::span<const OutputClaim> claims, std::string& message);

// Whether one of the claims writes to what standard error is open on (the progress bar stays
// off then).
bool outputs_reach_stderr(std::span<const OutputClaim> claims);
// Whether one of the claims other than dir's own writes a file directly inside the directory
// dir (which need not exist yet).
bool outputs_inside(const std::string& dir, std::span<const OutputClaim> claims);
