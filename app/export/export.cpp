// One export from start to end: every N read as the dialogue reads it, the summary, outputs
// opened, then the runs (of frames, or of crank angles) with each row written as it comes, the
// chart drawn, and every file moved under its final name -- or none on failure.
#include "app/export/export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/export/atomic_file.h"
#include "app/export/csv.h"
#include "app/export/gif_write.h"
#include "app/export/plot.h"
#include "app/export/progress.h"
#include "app/export/rows.h"
#include "app/export/scale.h"
#include "app/export/summary.h"
#include "app/export/table.h"
#include "app/platform/png_write.h"
#include "app/start_state.h"
#include "model/mecanism.h"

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
    Layout layout;  // the CSV's columns
    AtomicFile plot_file;
    std::unique_ptr<Plot> plot;
    int run = 1;           // the run under way, from 1
    long earlier = 0;      // frames of the runs before it, for the progress bar
    std::unique_ptr<GifWriter> gif;
    // The kept frame waiting for the end of the frames it stands for, whose time is its delay.
    // Frames drawn k times larger (--scale) are replicated into `scaled` once per kept frame;
    // the kept frame waiting for its delay is held in `pending` at its final size.
    int width = SCREEN_W, height = SCREEN_H;
    std::vector<std::uint8_t> scaled;
    std::vector<std::uint8_t> pending;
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
    if (!out.gif->add(out.pending.data(), static_cast<int>(cs < 65535 ? cs : 65535))) {
        out.error = out.gif->error();
        return false;
    }
    return true;
}

bool take_frame(void* ctx, const FrameRecord& rec) {
    Outputs& out = *static_cast<Outputs*>(ctx);
    const ExportOptions& o = *out.o;
    if (out.csv.stream() != nullptr || out.plot) {
        TableRow row;
        time_row(rec, out.run, row);
        if (out.csv.stream() != nullptr && !table_write_row(out.csv.stream(), out.layout, row)) {
            out.error = "cannot write '" + o.csv_path + "': write failed";
            return false;
        }
        if (out.plot) out.plot->add(row);
    }
    if (out.rows.stream() != nullptr && !rows_write_frame(out.rows.stream(), rec)) {
        out.error = "cannot write '" + o.rows_path + "': write failed";
        return false;
    }
    const bool kept = (rec.frame - 1) % o.every == 0;
    const std::uint8_t* image = &rec.page->px[0][0];
    if (kept && o.scale > 1 && (!o.png_dir.empty() || out.gif)) {
        scale_page(*rec.page, o.scale, out.scaled.data());
        image = out.scaled.data();
    }
    if (kept && !o.png_dir.empty()) {
        char path[PATH_BYTES];
        if (!png_frame_path(o.png_dir, rec.frame, path, sizeof path) ||
            !write_png(image, out.width, out.height, path)) {
            out.error = "cannot write '" + std::string(path) + "'";
            return false;
        }
    }
    if (out.gif) {
        if (kept) {
            std::memcpy(out.pending.data(), image, out.pending.size());
            out.pending_frame = rec.frame;
            out.pending_start = rec.start_ms;
        }
        if (out.pending_frame != 0 && rec.frame == out.pending_frame + o.every - 1 &&
            !flush_gif_frame(out, rec.end_ms))
            return false;
    }
    out.last_end = rec.end_ms;
    if (out.observer != nullptr && out.observer->frame != nullptr) out.observer->frame(out.observer->ctx, rec);
    out.progress->tick(out.earlier + rec.frame);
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
    out.plot_file.abort();
    if (out.gif) out.gif->abort();
}

// "N = 2": how a run is named in a chart.
std::string run_label(double n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "N = %g", n);
    return buf;
}

// The chart's setup: its columns, a title naming the run or the sweep, a label per run.
ChartSetup chart_setup(const ExportOptions& o, const std::vector<double>& ns) {
    ChartSetup setup;
    setup.path = o.plot_path;
    setup.x = o.plot_x;
    setup.y = o.plot_y;
    setup.sweep = o.sweep > 0;
    for (double n : ns) setup.run_labels.push_back(run_label(n));
    char title[160];
    if (setup.sweep) {
        std::snprintf(title, sizeof title, "Crank-angle sweep every %g deg at w1 = %g rad/s", o.sweep, o.w1);
    } else {
        std::snprintf(title, sizeof title, "Time run of %ld frames at %g frames/s", o.frames, o.fps);
    }
    setup.title = title;
    if (ns.size() == 1) setup.title += ", " + setup.run_labels[0];
    return setup;
}

// The sweep of every run: each N with its lengths, every crank angle k * step.
bool run_sweeps(Outputs& out, const ExportOptions& o, const std::vector<double>& ns) {
    const long rows = sweep_rows(o.sweep);
    for (std::size_t r = 0; r < ns.size(); ++r) {
        restore_start_state();
        N = ns[r];
        init_calcule();
        for (long k = 0; k < rows; ++k) {
            TableRow row;
            sweep_row(static_cast<double>(k) * o.sweep, o.w1, static_cast<int>(r) + 1, row);
            if (out.csv.stream() != nullptr && !table_write_row(out.csv.stream(), out.layout, row)) {
                out.error = "cannot write '" + o.csv_path + "': write failed";
                return false;
            }
            if (out.plot) out.plot->add(row);
        }
    }
    return true;
}
}  // namespace

bool png_frame_path(const std::string& dir, long frame, char* buf, std::size_t size) {
    const int n = std::snprintf(buf, size, "%s/frame-%06ld.png", dir.c_str(), frame);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

ExportResult run_export(const ExportOptions& o, bool progress, const ExportObserver* observer) {
    ExportResult result;
    // Every N as the dialogue reads it, before anything else: a refused value ends the whole
    // export with the dialogue's words and nothing written.
    std::vector<double> ns;
    for (const auto& typed : o.n_texts) {
        double n = 0;
        std::string console;
        const int status = dialogue_n(typed, n, console);
        if (status != 0) {
            result.status = status;
            result.message = console;
            return result;
        }
        ns.push_back(n);
    }
    if (o.summary) {
        for (double n : ns) result.summary += linkage_summary(n, o.w1);
    }
    const bool sweep = o.sweep > 0;
    if (!sweep && !wants_time_run(o)) return result;

    Outputs out;
    out.o = &o;
    out.observer = observer;
    const long runs = static_cast<long>(o.n_texts.size());
    out.progress = std::make_unique<Progress>(sweep ? 0 : o.frames * runs, progress && !sweep);

    auto failed = [&](const std::string& why) {
        abort_all(out);
        result.status = 1;
        result.message = why;
        return result;
    };
    if (!o.png_dir.empty() && !prepare_png_dir(o.png_dir, out.error)) return failed(out.error);
    out.width = SCREEN_W * o.scale;
    out.height = SCREEN_H * o.scale;
    const auto image_bytes = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    if (o.scale > 1 && (!o.png_dir.empty() || !o.gif_path.empty())) out.scaled.assign(image_bytes, 0);
    const auto columns = sweep ? sweep_columns() : time_columns();
    out.layout = layout_of(columns);
    if (!o.csv_path.empty() &&
        (!out.csv.open(o.csv_path.c_str()) || !table_write_header(out.csv.stream(), columns)))
        return failed(out.csv.error().empty() ? "cannot write '" + o.csv_path + "'" : out.csv.error());
    if (!o.rows_path.empty() &&
        (!out.rows.open(o.rows_path.c_str()) || !rows_write_header(out.rows.stream())))
        return failed(out.rows.error().empty() ? "cannot write '" + o.rows_path + "'" : out.rows.error());
    if (!o.gif_path.empty()) {
        out.gif = std::make_unique<GifWriter>();
        out.pending.assign(image_bytes, 0);
        if (!out.gif->open(o.gif_path.c_str(), out.width, out.height)) return failed(out.gif->error());
    }
    if (!o.plot_path.empty()) {
        if (!out.plot_file.open(o.plot_path.c_str())) return failed(out.plot_file.error());
        out.plot = std::make_unique<Plot>();
        const long points = (sweep ? sweep_rows(o.sweep) : o.frames) * runs;
        if (!out.plot->begin(chart_setup(o, ns), points)) return failed(out.plot->error());
    }

    if (sweep) {
        if (!run_sweeps(out, o, ns)) return failed(out.error);
    } else {
        for (long r = 0; r < runs; ++r) {
            RunSettings rs;
            rs.n_text = o.n_texts[static_cast<std::size_t>(r)];
            rs.frames = o.frames;
            rs.fps = o.fps;
            rs.keys = o.keys;
            out.run = static_cast<int>(r) + 1;
            const RunResult run = run_frames(rs, take_frame, &out);
            out.earlier += run.frames_run;
            result.frames_run += run.frames_run;
            result.ended_by_esc = run.ended_by_esc;

            if (run.stopped_by_sink) {
                out.progress->finish(out.earlier);
                return failed(out.error);
            }
            if (run.status != 0) {
                out.progress->finish(out.earlier);
                abort_all(out);
                result.status = run.status;
                result.message = run.console;
                return result;
            }
        }
        out.progress->finish(out.earlier);
    }

    if (out.gif) {
        if (!flush_gif_frame(out, out.last_end)) return failed(out.error);
        if (!out.gif->finish()) return failed(out.gif->error());
    }
    if (out.plot && !out.plot->draw(out.plot_file.stream())) return failed(out.plot->error());
    if (out.csv.stream() != nullptr && !out.csv.commit()) return failed(out.csv.error());
    if (out.rows.stream() != nullptr && !out.rows.commit()) return failed(out.rows.error());
    if (out.plot_file.stream() != nullptr && !out.plot_file.commit()) return failed(out.plot_file.error());
    return result;
}
