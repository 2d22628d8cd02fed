// The temporary files of the outputs being written: each made under a unique short name in its
// target's directory and kept in one list that never moves, so that an ending signal removes
// every one of them from the handler (async-signal-safe calls only) before the export ends as
// that signal would. Directories made for the outputs are listed too and removed after them.
// At the commit each file is placed under its final name with the file it replaces kept aside
// on the list, so that a commit that fails half-way can put back what it replaced.
// Any thread may make and settle temporary files; worker threads block the ending signals
// (block_ending_signals_here) so that the handler runs in the main thread, and the handler
// waits for a file that another thread is making or renaming at that moment.
// Relies on POSIX *at calls and the platform's ending-signal handler.
#pragma once

#include <cstddef>

namespace temp_files {

// Length of a temporary name: ".pl" and 8 random letters and digits.
inline constexpr std::size_t NAME_LEN = 11;

// Makes room in the list for count files beyond those on it now, so that a run of that many
// outputs allocates nothing while it goes; false when the memory cannot be had.
bool reserve(std::size_t count);

// A temporary file made in a directory: its descriptor (open for writing) and its place in
// the list; fd is -1 (errno set) when it could not be made.
struct Made {
    int fd = -1;
    std::size_t slot = 0;
};
// Makes a new empty file, mode 0666 less the umask, under a fresh name in the directory
// dirfd (which must stay open until the file is renamed or removed).
Made make(int dirfd);
// Makes a new empty file as make does, but under the given name (at most NAME_MAX_GIVEN bytes),
// which must not exist yet: a file whose directory is itself still temporary (make_dir).
inline constexpr std::size_t NAME_MAX_GIVEN = 63;
Made make_named(int dirfd, const char* name);
// How place() put a file under its final name.
enum class Placed {
    failed,    // nothing moved (errno set): the slot's file is still on the list under its name
    fresh,     // nothing was there: the slot is held until settle() or unplace()
    replaced,  // a file was there: it is kept under a temporary name and the slot stands for it
};
// Puts the slot's file under name in the same directory, or in into_dirfd when that is not -1
// (on the same file system), in one step for anyone who opens the name. A file that was there
// stays on the list under a temporary name of the slot's directory until it is removed
// (settle, once every output is in place) or put back (unplace), so that a commit of several
// files can be undone. A directory under that name is never replaced (EISDIR).
Placed place(std::size_t slot, const char* name, int into_dirfd = -1);
// Once every output of a commit is in place: the file that place() replaced is removed; the
// slot is then free.
void settle(std::size_t slot);
// Undoes place(): the replaced file back under name, the new one going with it, or the new file
// removed when nothing was replaced. False with errno set when that fails: a replaced file is
// then taken off the list as it is, under name_of(slot) read before.
bool unplace(std::size_t slot, Placed how, const char* name, int into_dirfd = -1);
// The slot's file's name in its directory ("" for a slot out of range).
const char* name_of(std::size_t slot);
// How place() keeps a file it replaces: the two names exchanged where the file system can,
// else a hard link to the old file before the rename, else the old file renamed aside first.
// Tests take the later ways, which only some file systems need; place() falls back on its own.
enum class KeepBy { exchange, link, rename_aside };
void set_first_way(KeepBy way);
// Takes the slot's file off the list as it is, under its name; the slot is then free.
void keep(std::size_t slot);
// Removes the slot's file; the slot is then free.
void remove(std::size_t slot);
// Temporary files on the list now (tests check that none is left).
std::size_t live();

// Notes a directory made for the outputs (name in parentfd, which must stay open), so that a
// signal removes it, when empty, after the files; returns its mark, or -1 when the list of
// directories (four) is full.
int note_made_dir(int parentfd, const char* name);
// Forgets the directory: kept (remove false) or removed if empty (remove true).
void settle_made_dir(int mark, bool remove);
// Makes a directory under a fresh temporary name (put in name, NAME_LEN bytes and a NUL) in
// parentfd, which must stay open, and notes it as note_made_dir does; its mark, or -1 with
// errno set.
int make_dir(int parentfd, char* name);
// Renames the directory of mark to name in the same parent, where nothing of that name may be
// (EEXIST or ENOTEMPTY otherwise); then it is kept and the mark is free. False with errno set;
// the directory is then still noted.
bool rename_made_dir(int mark, const char* name);

}  // namespace temp_files
