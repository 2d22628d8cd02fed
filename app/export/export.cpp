// One export from start to end: the outputs checked against each other, every N read as the
// dialogue reads it, the summary, outputs opened, then the runs (of frames, or of crank angles)
// with each row written as it comes (regular files under temporary names, streams in place), the
// chart drawn, and every file moved under its final name together -- or none on failure.
#include "app/export/export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/export/analysis_runs.h"
#include "app/export/atomic_file.h"
#include "app/export/csv.h"
#include "app/export/frame_dir.h"
#include "app/export/gif_frames.h"
#include "app/export/plot.h"
#include "app/export/png_frames.h"
#include "app/export/progress.h"
#include "app/export/report.h"
#include "app/export/rows.h"
#include "app/export/scale.h"
#include "app/export/summary.h"
#include "app/export/sweep_frames.h"
#include "app/export/table.h"
#include "app/export/table_writer.h"
#include "app/export/temp_files.h"
#include "platform/ending_signals.h"
#include "app/start_state.h"
#include "model/mecanism.h"

namespace {
struct Outputs {
    const ExportOptions* o = nullptr;
    const ExportObserver* observer = nullptr;
    AtomicFile csv;
    AtomicFile rows;
    Layout layout;  // the CSV's columns
    AtomicFile plot_file;
    std::unique_ptr<Plot> plot;
    AtomicFile report_file;
    std::unique_ptr<Report> report;
    FrameDir png;
    std::unique_ptr<PngFrames> frames;  // the PNG frames' encoders, writing into png
    int run = 1;           // the run under way, from 1
    long earlier = 0;      // frames of the runs before it, for the progress bar
    long long picture_cs = 0;  // centiseconds of the sweep's pictures so far
    std::unique_ptr<GifFrames> gif;
    // Frames drawn k times larger (--scale) are replicated into `scaled` once per kept frame.
    int width = SCREEN_W, height = SCREEN_H;
    std::vector<std::uint8_t> scaled;
    std::unique_ptr<Progress> progress;
    std::string error;
};

std::string write_failed(const std::string& path, int err) {
    std::string why = "cannot write '" + path + "': write failed";
    if (err != 0) why += std::string(": ") + std::strerror(err);
    return why;
}

bool take_frame(void* ctx, const FrameRecord& rec) {
    Outputs& out = *static_cast<Outputs*>(ctx);
    const ExportOptions& o = *out.o;
    errno = 0;
    if (out.csv.stream() != nullptr || out.plot) {
        TableRow row;
        time_row(rec, out.run, row);
        if (out.csv.stream() != nullptr && !table_write_row(out.csv.stream(), out.layout, row)) {
            out.error = write_failed(o.csv_path, errno);
            return false;
        }
        if (out.plot) out.plot->add(row);
    }
    if (out.rows.stream() != nullptr && !rows_write_frame(out.rows.stream(), rec)) {
        out.error = write_failed(o.rows_path, errno);
        return false;
    }
    const bool kept = (rec.frame - 1) % o.every == 0;
    const std::uint8_t* image = &rec.page->px[0][0];
    if (kept && o.scale > 1 && (out.frames || out.gif)) {
        scale_page(*rec.page, o.scale, out.scaled.data());
        image = out.scaled.data();
    }
    if (kept && out.frames && !out.frames->add(image, out.width, out.height, out.width, rec.frame)) {
        out.error = out.frames->error();
        return false;
    }
    if (out.gif && !out.gif->take(image, kept, rec.frame, rec.start_ms, rec.end_ms)) {
        out.error = out.gif->error();
        return false;
    }
    if (out.observer != nullptr && out.observer->frame != nullptr) out.observer->frame(out.observer->ctx, rec);
    out.progress->tick(out.earlier + rec.frame);
    return true;
}

void abort_all(Outputs& out) {
    out.csv.abort();
    out.rows.abort();
    out.plot_file.abort();
    out.report_file.abort();
    if (out.frames) out.frames->abort();
    if (out.gif) out.gif->abort();
    out.png.abort();
}

// Every output written and closed: the chart drawn, the streams flushed, the files still under
// temporary names.
bool close_all(Outputs& out) {
    if (out.frames && !out.frames->finish()) {
        out.error = out.frames->error();
        return false;
    }
    if (out.gif && !out.gif->close()) {
        out.error = out.gif->error();
        return false;
    }
    if (out.plot && !out.plot->draw(out.plot_file.stream())) {
        out.error = out.plot->error();
        return false;
    }
    if (out.report && !out.report->draw(out.report_file.stream())) {
        out.error = out.report->error();
        return false;
    }
    for (AtomicFile* f : {&out.csv, &out.rows, &out.plot_file, &out.report_file}) {
        if (f->stream() != nullptr && !f->close()) {
            out.error = f->error();
            return false;
        }
    }
    return true;
}

// Every output under its final name, or none: each is placed in turn, the files they replace
// kept under temporary names; a failure puts back what was placed before it, and only once all
// are in place do the replaced files go. An ending signal that comes meanwhile waits until that
// is through, or, if it came first, nothing is placed. What cannot be undone is the process
// killed (SIGKILL, a crash, the machine stopping) between two renames: some outputs are then
// new and the others old, and the hidden temporary files beside them hold the rest.
bool commit_all(Outputs& out) {
    const EndingSignalsBlocked blocked;
    if (EndingSignalsBlocked::pending()) {
        out.error = "stopped by a signal";
        return false;
    }
    const ExportOptions& o = *out.o;
    const std::pair<AtomicFile*, const std::string*> files[] = {
        {&out.csv, &o.csv_path}, {&out.rows, &o.rows_path}, {&out.plot_file, &o.plot_path},
        {&out.report_file, &o.report_path}};
    bool placed = true;
    for (const auto& [f, path] : files) {
        if (!path->empty() && !f->place()) {
            out.error = f->error();
            placed = false;
            break;
        }
    }
    if (placed && out.gif && !out.gif->place()) {
        out.error = out.gif->error();
        placed = false;
    }
    if (placed && !out.png.place()) {
        out.error = out.png.error();
        placed = false;
    }
    if (!placed) {
        // The last placed first, so that each name is back as it was before the export.
        std::string left;  // what could not be put back, and where it is
        auto note = [&left](const std::string& what) {
            if (!what.empty()) left += (left.empty() ? "" : "; ") + what;
        };
        note(out.png.undo());
        if (out.gif) note(out.gif->undo());
        for (auto f = std::rbegin(files); f != std::rend(files); ++f) note(f->first->undo());
        if (!left.empty()) out.error += "; " + left;
        abort_all(out);
        return false;
    }
    for (const auto& [f, path] : files) f->settle();
    if (out.gif) out.gif->settle();
    out.png.settle();
    return true;
}

// Frames kept for PNG and GIF out of the run's frames; a sweep keeps a picture per angle.
long kept_frames(const ExportOptions& o) { return o.sweep > 0 ? sweep_rows(o.sweep) : (o.frames - 1) / o.every + 1; }

// Whether name is the PNG of a frame the options keep.
bool writes_frame_name(const ExportOptions& o, std::string_view name) {
    constexpr std::string_view head = "frame-", tail = ".png";
    if (name.size() <= head.size() + tail.size() || name.substr(0, head.size()) != head ||
        name.substr(name.size() - tail.size()) != tail)
        return false;
    const std::string_view digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    long frame = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || frame > MAX_FRAMES) return false;
        frame = frame * 10 + (c - '0');
    }
    char expected[40];
    const bool kept = o.sweep > 0 ? frame <= kept_frames(o) : frame <= o.frames && (frame - 1) % o.every == 0;
    return frame >= 1 && kept &&
           png_frame_name(frame, expected, sizeof expected) && name == expected;
}

// The chart's setup: its columns, a title naming the run or the sweep, a label per run.
ChartSetup chart_setup(const ExportOptions& o, const std::vector<AnalysisRun>& runs) {
    ChartSetup setup;
    setup.path = o.plot_path;
    setup.x = o.plot_x;
    setup.y = o.plot_y;
    setup.sweep = o.sweep > 0;
    for (const AnalysisRun& r : runs) setup.run_labels.push_back(r.label);
    char title[160];
    if (setup.sweep) {
        std::snprintf(title, sizeof title, "Crank-angle sweep every %g deg at w1 = %g rad/s", o.sweep, o.w1);
    } else {
        std::snprintf(title, sizeof title, "Time run of %ld frames at %g frames/s", o.frames, o.fps);
    }
    setup.title = title;
    if (runs.size() == 1) setup.title += ", " + setup.run_labels[0];
    if (!o.plot_title.empty()) setup.title = o.plot_title;
    return setup;
}

// A picture of the sweep to the PNG frames and the GIF, scaled when asked, shown for its delay.
bool take_picture(void* ctx, const Page& page, long frame, int delay_cs) {
    Outputs& out = *static_cast<Outputs*>(ctx);
    const std::uint8_t* image = &page.px[0][0];
    if (out.o->scale > 1) {
        scale_page(page, out.o->scale, out.scaled.data());
        image = out.scaled.data();
    }
    if (out.frames && !out.frames->add(image, out.width, out.height, out.width, frame)) {
        out.error = out.frames->error();
        return false;
    }
    const long long start_ms = out.picture_cs * 10;
    out.picture_cs += delay_cs;
    if (out.gif && !out.gif->take(image, true, frame, start_ms, out.picture_cs * 10)) {
        out.error = out.gif->error();
        return false;
    }
    return true;
}

// The sweep of every run: each linkage, every crank angle k * step.
bool run_sweeps(Outputs& out, const ExportOptions& o, const std::vector<AnalysisRun>& runs) {
    const long rows = sweep_rows(o.sweep);
    // The rows are formatted on the encoder threads, a chunk at a time, and written in order.
    TableWriter csv;
    std::FILE* const stream = out.csv.stream();
    if (stream != nullptr) csv.open(stream, out.layout, o.jobs);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        restore_start_state();
        for (long k = 0; k < rows; ++k) {
            TableRow row;
            sweep_row(runs[r].linkage, runs[r].n, static_cast<double>(k) * o.sweep, o.w1, static_cast<int>(r) + 1, row);
            errno = 0;
            if (stream != nullptr && !csv.add(row)) {
                out.error = write_failed(o.csv_path, errno);
                return false;
            }
            if (out.plot) out.plot->add(row);
            if (out.report) out.report->add(row);
        }
    }
    errno = 0;
    if (stream != nullptr && !csv.finish()) {
        out.error = write_failed(o.csv_path, errno);
        return false;
    }
    // The pictures take one run only.
    if ((out.frames || out.gif) &&
        !sweep_pictures(runs[0], o.sweep, o.w1, o.coupler, take_picture, &out)) {
        if (out.error.empty()) out.error = "the sweep's pictures could not be drawn";
        return false;
    }
    return true;
}
}  // namespace

std::vector<OutputClaim> output_claims(const ExportOptions& o) {
    std::vector<OutputClaim> claims;
    if (!o.png_dir.empty()) {
        const ExportOptions* opts = &o;
        claims.push_back({"--png", o.png_dir, OutputKind::frame_dir,
                          [opts](std::string_view name) { return writes_frame_name(*opts, name); }});
    }
    if (!o.gif_path.empty()) claims.push_back({"--gif", o.gif_path, OutputKind::file, {}});
    if (!o.csv_path.empty()) claims.push_back({"--csv", o.csv_path, OutputKind::file, {}});
    if (!o.rows_path.empty()) claims.push_back({"--rows", o.rows_path, OutputKind::file, {}});
    if (!o.plot_path.empty()) claims.push_back({"--plot", o.plot_path, OutputKind::file, {}});
    if (!o.report_path.empty()) claims.push_back({"--report", o.report_path, OutputKind::file, {}});
    if (o.summary) claims.push_back({"--summary", "", OutputKind::standard_output, {}});
    return claims;
}

ExportResult run_export(const ExportOptions& o, bool progress, const ExportObserver* observer) {
    ExportResult result;
    {
        const std::vector<OutputClaim> claims = output_claims(o);
        std::string why;
        if (!outputs_distinct(claims, why)) {
            result.status = 2;
            result.message = why;
            return result;
        }
    }
    // Every N as the dialogue reads it, before anything else is done: a refused value ends the
    // whole export with the dialogue's words and nothing written.
    std::vector<double> ns;
    for (const auto& typed : o.n_texts) {
        double n = 0;
        std::string console;
        const int status = dialogue_n(typed, n, console);
        if (status != 0) {
            result.status = status;
            result.message = console;
            result.refused_by_dialogue = true;
            return result;
        }
        ns.push_back(n);
    }
    const std::vector<AnalysisRun> analysis = analysis_runs(o, ns);
    if (o.summary) {
        for (const AnalysisRun& r : analysis) result.summary += linkage_summary(r, o.w1);
    }
    const bool sweep = o.sweep > 0;
    if (!sweep && !wants_time_run(o)) return result;

    Outputs out;
    out.o = &o;
    out.observer = observer;
    const long runs = run_count(o);
    out.progress = std::make_unique<Progress>(sweep ? 0 : o.frames * runs, progress && !sweep);

    auto failed = [&](const std::string& why) {
        abort_all(out);
        result.status = 1;
        result.message = why;
        return result;
    };
    // Room for every temporary file of the export before it starts: nothing is allocated for
    // the list while frames are written.
    const std::size_t frames = o.png_dir.empty() ? 0 : static_cast<std::size_t>(kept_frames(o));
    if (!temp_files::reserve(5 + frames)) return failed("no memory for the list of temporary files");
    // A directory for the frames that another output is written into is made at once, as that
    // output needs it; any other is made when the export commits.
    const bool png_in_place = !o.png_dir.empty() && outputs_inside(o.png_dir, output_claims(o));
    const auto writes = [&o](std::string_view name) { return writes_frame_name(o, name); };
    if (!o.png_dir.empty() && !out.png.open(o.png_dir, frames, png_in_place, writes)) return failed(out.png.error());
    out.width = SCREEN_W * o.scale;
    out.height = SCREEN_H * o.scale;
    if (!o.png_dir.empty()) {
        out.frames = std::make_unique<PngFrames>();
        if (!out.frames->start(out.png, o.jobs, static_cast<long long>(out.width) * out.height))
            return failed(out.frames->error());
    }
    const auto image_bytes = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    if (o.scale > 1 && (!o.png_dir.empty() || !o.gif_path.empty())) out.scaled.assign(image_bytes, 0);
    const auto columns = sweep ? sweep_columns() : time_columns();
    out.layout = layout_of(columns);
    // Every output opened, and so checked, before any of them is written to: a refused one
    // leaves nothing behind, a stream included.
    if (!o.csv_path.empty() && !out.csv.open(o.csv_path.c_str())) return failed(out.csv.error());
    if (!o.rows_path.empty() && !out.rows.open(o.rows_path.c_str())) return failed(out.rows.error());
    if (!o.plot_path.empty() && !out.plot_file.open(o.plot_path.c_str())) return failed(out.plot_file.error());
    if (!o.report_path.empty() && !out.report_file.open(o.report_path.c_str()))
        return failed(out.report_file.error());
    if (!o.plot_path.empty()) {
        out.plot = std::make_unique<Plot>();
        const long points = (sweep ? sweep_rows(o.sweep) : o.frames) * runs;
        if (!out.plot->begin(chart_setup(o, analysis), points)) return failed(out.plot->error());
    }
    if (!o.gif_path.empty()) {
        out.gif = std::make_unique<GifFrames>();
        if (!out.gif->open(o.gif_path.c_str(), out.width, out.height, sweep ? 1 : o.every, o.jobs))
            return failed(out.gif->error());
    }
    if (!o.report_path.empty()) {
        out.report = std::make_unique<Report>();
        out.report->begin(report_setup(o, analysis), sweep_rows(o.sweep));
    }
    errno = 0;
    if (!o.csv_path.empty() && !table_write_header(out.csv.stream(), columns))
        return failed(write_failed(o.csv_path, errno));
    if (!o.rows_path.empty() && !rows_write_header(out.rows.stream()))
        return failed(write_failed(o.rows_path, errno));

    if (sweep) {
        if (!run_sweeps(out, o, analysis)) return failed(out.error);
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
                result.refused_by_dialogue = true;
                return result;
            }
        }
        out.progress->finish(out.earlier);
    }

    if (!close_all(out) || !commit_all(out)) return failed(out.error);
    return result;
}
