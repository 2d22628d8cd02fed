// One export from start to end: outputs opened first, then the run with each frame written as
// it finishes, then every file moved under its final name -- or none on failure.
#include "app/export/export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/export/atomic_file.h"
#include "app/export/csv.h"
#include "app/export/gif_write.h"
#include "app/export/progress.h"
#include "app/export/rows.h"
#include "app/platform/png_write.h"

namespace {
constexpr std::size_t PATH_BYTES = 4096;

// Centiseconds of a virtual time, rounded; a GIF delay is the difference of two of these, so
// the rounding never accumulates over the animation.
long long centis(long long ms) { return (ms + 5) / 10; }

struct Outputs {
    const ExportOptions* o = nullptr;
    const ExportObserver* observer = nullptr;
    AtomicFile csv;
    AtomicFile rows;
    std::unique_ptr<GifWriter> gif;
    // The kept frame waiting for the end of the frames it stands for, whose time is its delay.
    std::unique_ptr<Page> pending;
    long pending_frame = 0;
    long long pending_start = 0;
    long long last_end = 0;
    std::unique_ptr<Progress> progress;
    std::string error;
};

bool flush_gif_frame(Outputs& out, long long end_ms) {
    if (out.pending_frame == 0) return true;
    const long long cs = centis(end_ms) - centis(out.pending_start);
    out.pending_frame = 0;
    if (!out.gif->add(*out.pending, static_cast<int>(cs < 65535 ? cs : 65535))) {
        out.error = out.gif->error();
        return false;
    }
    return true;
}

bool take_frame(void* ctx, const FrameRecord& rec) {
    Outputs& out = *static_cast<Outputs*>(ctx);
    const ExportOptions& o = *out.o;
    if (out.csv.stream() != nullptr && !csv_write_row(out.csv.stream(), rec)) {
        out.error = "cannot write '" + o.csv_path + "': write failed";
        return false;
    }
    if (out.rows.stream() != nullptr && !rows_write_frame(out.rows.stream(), rec)) {
        out.error = "cannot write '" + o.rows_path + "': write failed";
        return false;
    }
    const bool kept = (rec.frame - 1) % o.every == 0;
    if (kept && !o.png_dir.empty()) {
        char path[PATH_BYTES];
        if (!png_frame_path(o.png_dir, rec.frame, path, sizeof path) || !write_png(*rec.page, path)) {
            out.error = "cannot write '" + std::string(path) + "'";
            return false;
        }
    }
    if (out.gif) {
        if (kept) {
            std::memcpy(out.pending.get(), rec.page, sizeof(Page));
            out.pending_frame = rec.frame;
            out.pending_start = rec.start_ms;
        }
        if (out.pending_frame != 0 && rec.frame == out.pending_frame + o.every - 1 &&
            !flush_gif_frame(out, rec.end_ms))
            return false;
    }
    out.last_end = rec.end_ms;
    if (out.observer != nullptr && out.observer->frame != nullptr) out.observer->frame(out.observer->ctx, rec);
    out.progress->tick(rec.frame);
    return true;
}

// The directory of the PNG frames: made when missing (one level), and writable.
bool prepare_png_dir(const std::string& dir, std::string& error) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) {
        if (::mkdir(dir.c_str(), 0777) != 0) {
            error = "cannot write into '" + dir + "': cannot create the directory: " + std::strerror(errno);
            return false;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        error = "cannot write into '" + dir + "': not a directory";
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        error = "cannot write into '" + dir + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

void abort_all(Outputs& out) {
    out.csv.abort();
    out.rows.abort();
    if (out.gif) out.gif->abort();
}
}  // namespace

bool png_frame_path(const std::string& dir, long frame, char* buf, std::size_t size) {
    const int n = std::snprintf(buf, size, "%s/frame-%06ld.png", dir.c_str(), frame);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

ExportResult run_export(const ExportOptions& o, bool progress, const ExportObserver* observer) {
    ExportResult result;
    Outputs out;
    out.o = &o;
    out.observer = observer;
    out.progress = std::make_unique<Progress>(o.frames, progress);

    auto failed = [&](const std::string& why) {
        abort_all(out);
        result.status = 1;
        result.message = why;
        return result;
    };
    if (!o.png_dir.empty() && !prepare_png_dir(o.png_dir, out.error)) return failed(out.error);
    if (!o.csv_path.empty() && (!out.csv.open(o.csv_path.c_str()) || !csv_write_header(out.csv.stream())))
        return failed(out.csv.error().empty() ? "cannot write '" + o.csv_path + "'" : out.csv.error());
    if (!o.rows_path.empty() &&
        (!out.rows.open(o.rows_path.c_str()) || !rows_write_header(out.rows.stream())))
        return failed(out.rows.error().empty() ? "cannot write '" + o.rows_path + "'" : out.rows.error());
    if (!o.gif_path.empty()) {
        out.gif = std::make_unique<GifWriter>();
        out.pending = std::make_unique<Page>();
        if (!out.gif->open(o.gif_path.c_str())) return failed(out.gif->error());
    }

    RunSettings rs;
    rs.n_text = o.n_texts.front();
    rs.frames = o.frames;
    rs.fps = o.fps;
    rs.keys = o.keys;
    const RunResult run = run_frames(rs, take_frame, &out);
    out.progress->finish(run.frames_run);
    result.frames_run = run.frames_run;
    result.ended_by_esc = run.ended_by_esc;

    if (run.stopped_by_sink) return failed(out.error);
    if (run.status != 0) {
        abort_all(out);
        result.status = run.status;
        result.message = run.console;
        return result;
    }
    if (out.gif) {
        if (!flush_gif_frame(out, out.last_end)) return failed(out.error);
        if (!out.gif->finish()) return failed(out.gif->error());
    }
    if (out.csv.stream() != nullptr && !out.csv.commit()) return failed(out.csv.error());
    if (out.rows.stream() != nullptr && !out.rows.commit()) return failed(out.rows.error());
    return result;
}
