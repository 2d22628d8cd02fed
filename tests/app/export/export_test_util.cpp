// Helpers of the export tests: scratch directories, PNG and GIF read back, CSV split, commands.
#include "export_test_util.h"

#include <dirent.h>
#include <gif_lib.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/export/export.h"

namespace export_test {

// mkdtemp writes the chosen name over the X's, so it needs a writable buffer that ends in a NUL.
// When it fails, path_ stays empty, which the destructor reads as nothing to remove.
ScratchDir::ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    // An unset TMPDIR and an empty one both fall back to /tmp.
    std::string templ = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/pexport-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) != nullptr) path_ = buf.data();
}

ScratchDir::~ScratchDir() {
    if (path_.empty()) return;
    const std::string cmd = "rm -rf " + sh_quote(path_);
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", path_.c_str());
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // An empty file yields no characters and str() then gives "", so callers cannot tell it from a
    // file that did not open.
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    // stat follows symbolic links, so a link whose target is gone counts as not existing, though
    // tree() still lists it.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> list_dir(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = ::opendir(path.c_str());
    if (d == nullptr) return names;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    // readdir gives names in no set order; sorting makes listings comparable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

void FileSizeLimit::limit(rlim_t bytes) {
    // Only the first call saves the signal action and the limit. A later call just moves the
    // limit, so the destructor still restores what held before the first one.
    if (!on_) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &old_xfsz_);
        ::getrlimit(RLIMIT_FSIZE, &old_limit_);
        on_ = true;
    }
    rlimit small = old_limit_;
    // Only the soft limit changes. The hard limit keeps its old value, because an unprivileged
    // process could not raise it again afterwards.
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
    // Without a call to limit() the saved values are still zero, and restoring them would set a
    // file size limit of 0.
    if (!on_) return;
    ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    ::sigaction(SIGXFSZ, &old_xfsz_, nullptr);
}

namespace {
void walk(const std::string& root, const std::string& rel, std::vector<std::string>& out) {
    for (const std::string& name : list_dir(rel.empty() ? root : root + "/" + rel)) {
        const std::string r = rel.empty() ? name : rel + "/" + name;
        const std::string full = root + "/" + r;
        struct stat st;
        // lstat looks at the link itself, so a link to a directory is listed and not entered, and
        // a link back to a parent cannot make the recursion endless.
        if (::lstat(full.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(full.c_str(), target, sizeof target - 1);
            // readlink adds no NUL, so its return value gives the length; a failed read shows as
            // an empty target.
            out.push_back(r + " -> " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0));
        } else if (S_ISDIR(st.st_mode)) {
            out.push_back(r + "/");
            walk(root, r, out);
        } else if (S_ISCHR(st.st_mode)) {
            out.push_back(r + " (char device)");
        } else if (S_ISFIFO(st.st_mode)) {
            out.push_back(r + " (fifo)");
        } else {
            out.push_back(r);
        }
    }
}
}  // namespace

std::vector<std::string> tree(const std::string& path) {
    std::vector<std::string> out;
    walk(path, "", out);
    // The walk puts a directory's contents straight after it, which is not plain string order:
    // "d/", "d/x", "d-x" becomes "d-x", "d/", "d/x", since '-' sorts before '/'.
    std::sort(out.begin(), out.end());
    return out;
}

bool read_png(const std::string& path, Page& page, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        why = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a failure by jumping back here, so an error in
    // any later png call ends in this branch, which frees the structs and closes the file. The
    // page may be partly filled by then.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        why = "libpng error reading " + path;
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // Checked before any row is read, because the rows go straight into the fixed-size page.
    if (w != SCREEN_W || h != SCREEN_H || type != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        why = path + ": expected a 640x350 palette image";
        return false;
    }
    // Spreads 1, 2 and 4 bit pixels to one byte each, so that every byte of a row is one palette
    // index. It must be set before png_read_update_info to take effect.
    if (depth < 8) png_set_packing(png);
    png_read_update_info(png, info);
    for (int y = 0; y < SCREEN_H; ++y) png_read_row(png, page.px[y], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// Pages and delays are appended and loops is only written when the block is found, so out should
// be a fresh GifFrames for each file.
bool read_gif(const std::string& path, GifFrames& out, std::string& why) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (gif == nullptr) {
        why = std::string("giflib cannot open: ") + GifErrorString(err);
        return false;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        why = std::string("giflib cannot decode: ") + GifErrorString(gif->Error);
        DGifCloseFile(gif, &err);
        return false;
    }
    if (gif->SWidth != SCREEN_W || gif->SHeight != SCREEN_H || gif->SColorMap == nullptr) {
        why = "expected a 640x350 screen with a global colour table";
        DGifCloseFile(gif, &err);
        return false;
    }
    const ColorMapObject* map = gif->SColorMap;
    out.palette_size = map->ColorCount;
    // A table of any other size already fails here; the loop's bound of 16 then keeps the
    // comparison within PALETTE.
    out.palette_is_program_palette = map->ColorCount == 16;
    for (int i = 0; i < map->ColorCount && i < 16; ++i)
        out.palette_is_program_palette = out.palette_is_program_palette &&
                                         map->Colors[i].Red == PALETTE[i][0] &&
                                         map->Colors[i].Green == PALETTE[i][1] &&
                                         map->Colors[i].Blue == PALETTE[i][2];
    for (int i = 0; i < gif->ImageCount; ++i) {
        for (int e = 0; e < gif->SavedImages[i].ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = gif->SavedImages[i].ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 &&
                e + 1 < gif->SavedImages[i].ExtensionBlockCount) {
                // giflib stores the data after the application name as the next extension block: a
                // 1, then the loop count, low byte first.
                const ExtensionBlock& sub = gif->SavedImages[i].ExtensionBlocks[e + 1];
                out.loops = sub.ByteCount == 3 && sub.Bytes[0] == 1 && sub.Bytes[1] == 0 && sub.Bytes[2] == 0;
            }
        }
    }

    Page canvas{};
    std::memset(&canvas, gif->SBackGroundColor & 15, sizeof canvas);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& img = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        // A frame without a graphics control block leaves gcb as it is, and a zero here would make
        // colour index 0 transparent.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const GifImageDesc& d = img.ImageDesc;
        Page before = canvas;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                // RasterBits covers only the frame's own rectangle. With Left 10, Top 5 and Width
                // 4, x = 1, y = 2 reads element 9 and lands on px[7][11].
                const int c = img.RasterBits[y * d.Width + x];
                const int px = d.Left + x, py = d.Top + y;
                if (c == gcb.TransparentColor || px >= SCREEN_W || py >= SCREEN_H) continue;
                canvas.px[py][px] = static_cast<std::uint8_t>(c);
            }
        // Stored before the disposal below, which only affects what the next frame is drawn over.
        out.pages.push_back(canvas);
        out.delays.push_back(gcb.DelayTime);
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) canvas = before;
        if (gcb.DisposalMode == DISPOSE_BACKGROUND)
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x)
                    canvas.px[d.Top + y][d.Left + x] = static_cast<std::uint8_t>(gif->SBackGroundColor & 15);
    }
    DGifCloseFile(gif, &err);
    return true;
}

std::string page_diff(const Page& expected, const Page& got) {
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (expected.px[y][x] != got.px[y][x]) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d, %d): expected %d, got %d", x, y, expected.px[y][x],
                              got.px[y][x]);
                return buf;
            }
    return "";
}

std::vector<std::string> split_csv(const std::string& line) {
    std::vector<std::string> fields;
    std::string cur;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "b,""c""" gives the single field
            // b,"c".
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field has no comma after it, so an empty line gives one empty field and "a," gives
    // two.
    fields.push_back(cur);
    return fields;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline still counts, while a final newline adds no empty line:
        // "a\n\nb\n" gives "a", "", "b".
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

int run_command(const std::string& command, std::string* out, std::string* err) {
    ScratchDir tmp;
    const std::string o = tmp.file("out"), e = tmp.file("err");
    // The parentheses make the redirections cover the whole command, even one like "a; b".
    const std::string full = "( " + command + " ) >" + sh_quote(o) + " 2>" + sh_quote(e);
    const int rc = std::system(full.c_str());
    if (out != nullptr) *out = read_file(o);
    if (err != nullptr) *err = read_file(e);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string tool() { return PATRULATER_EXPORT_BIN; }

std::string sh_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        // A single quote cannot be escaped within single quotes, so the word is closed, an escaped
        // quote added and the word reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

SweepTable run_sweep(ExportOptions o) {
    ScratchDir dir;
    o.csv_path = dir.file("s.csv");
    const ExportResult r = run_export(o, false);
    // EXPECT_EQ records the failure and goes on, so a failed export may return an empty table.
    EXPECT_EQ(r.status, 0) << r.message;
    SweepTable t;
    const auto text = lines(read_file(o.csv_path));
    if (text.empty()) return t;
    t.header = split_csv(text[0]);
    // If a column name occurs twice, its last position wins.
    for (std::size_t i = 0; i < t.header.size(); ++i) t.col[t.header[i]] = i;
    for (std::size_t i = 1; i < text.size(); ++i) t.rows.push_back(split_csv(text[i]));
    return t;
}

}  // namespace export_test
