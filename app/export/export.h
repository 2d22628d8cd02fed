// One export: runs the program, or sweeps the crank angle, for each N of the options and writes
// the requested files -- PNG frames, animated GIF, analysis CSV, panel transcript, chart -- all
// complete or none at all; and the summary of each N.
// Relies on the frame runner and the writers of this folder.
#pragma once

#include <string>
#include <vector>

#include "app/export/frames.h"
#include "app/export/options.h"
#include "app/export/output_paths.h"

// Sees every frame after the outputs have taken it (tests compare files with the pages); with
// encoder threads a PNG or GIF frame taken may still be on its way to the file.
struct ExportObserver {
    void (*frame)(void* ctx, const FrameRecord& rec) = nullptr;
    void* ctx = nullptr;
};

struct ExportResult {
    int status = 0;        // 0 done; 1 an output failed; 2 two outputs name one file, or the dialogue refused an N
    std::string message;   // why, when status is not 0 (the dialogue's own words when it refused N)
    bool refused_by_dialogue = false;
    long frames_run = 0;   // over all runs
    std::string summary;   // what --summary prints, for each N in turn
    bool ended_by_esc = false;
};

// What the options write -- every file, the frames inside --png DIR, standard output for the
// summary -- for the check that no two of them are one file. Valid while o lives.
std::vector<OutputClaim> output_claims(const ExportOptions& o);

// Runs the export: status 2 (nothing written) when two outputs would write one file; every
// regular file appears under its final name only once all of them have been written.
// progress: draw the progress bar on stderr (the caller decides, from whether it is a terminal).
ExportResult run_export(const ExportOptions& o, bool progress, const ExportObserver* observer = nullptr);
