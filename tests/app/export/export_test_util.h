// Helpers of the export tests: scratch directories, reading PNG and GIF files back into pages,
// splitting CSV lines, running the built tool.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/export/options.h"
#include "platform/graphics.h"

namespace export_test {

// A fresh empty directory under the system's temporary directory, removed with its files.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whole file as bytes; "" when it cannot be read. exists: whether the path names anything.
std::string read_file(const std::string& path);
bool exists(const std::string& path);
// Names in a directory, sorted.
std::vector<std::string> list_dir(const std::string& path);
// Everything under a directory, sorted, as paths relative to it: "a.csv", "d/" for a
// directory, "d/x", "l -> target" for a symbolic link, "n (char device)", "f (fifo)".
std::vector<std::string> tree(const std::string& path);

// A simulated full disk: once limit() is called, no file of this process may grow past that
// many bytes, and a write past it fails with EFBIG (SIGXFSZ ignored meanwhile). Both are put back
// when it goes.
class FileSizeLimit {
public:
    FileSizeLimit() = default;
    explicit FileSizeLimit(rlim_t bytes) { limit(bytes); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();
    void limit(rlim_t bytes);

private:
    rlimit old_limit_{};
    struct sigaction old_xfsz_ {};
    bool on_ = false;
};

// A palette PNG of 640x350 into a page of palette indices; false with a reason otherwise.
bool read_png(const std::string& path, Page& page, std::string& why);

// Every frame of an animated GIF as the picture after that frame (the frames composed in order,
// transparency and the disposal of each honoured), with each frame's delay in centiseconds.
struct GifFrames {
    std::vector<Page> pages;
    std::vector<int> delays;
    bool loops = false;  // the NETSCAPE2.0 looping block is present with count 0
    int palette_size = 0;
    bool palette_is_program_palette = false;
};
bool read_gif(const std::string& path, GifFrames& out, std::string& why);

// The first pixel where two pages differ, as "(x, y): expected a, got b"; "" when equal.
std::string page_diff(const Page& expected, const Page& got);

// Fields of one CSV line, with double-quoted fields unquoted.
std::vector<std::string> split_csv(const std::string& line);
// Lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);

// Runs a command through the shell; returns its exit status, stdout and stderr in the strings.
int run_command(const std::string& command, std::string* out, std::string* err);
// The built tool, as passed by the build.
std::string tool();
// Quotes a word for the shell.
std::string sh_quote(const std::string& s);

// A sweep's CSV read back: its header, its rows of cells, and each column's place by name.
struct SweepTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::map<std::string, std::size_t> col;
    const std::string& cell(std::size_t row, const std::string& name) const { return rows[row][col.at(name)]; }
    double real(std::size_t row, const std::string& name) const {
        return std::strtod(cell(row, name).c_str(), nullptr);
    }
};

// Runs the export with o, its CSV into a scratch file, expecting status 0, and reads the CSV.
SweepTable run_sweep(ExportOptions o);

}  // namespace export_test
