// The command line of the export tool: what to run (N, frames, frame rate, keys) and what to
// write (PNG frames, GIF, CSV, rows transcript). Relies on the key script parser.
#pragma once

#include <string>
#include <vector>

#include "app/export/keys.h"

// Limits that keep every loop of an export bounded.
inline constexpr long MAX_FRAMES = 1000000;
inline constexpr double MIN_FPS = 0.1;
inline constexpr double MAX_FPS = 1000;
// The dialogue's line holds 99 typed characters.
inline constexpr int MAX_N_CHARS = 99;

struct ExportOptions {
    std::string n_text = "2.0";  // typed into the start-up dialogue, then Enter
    long frames = 600;           // frames to run
    double fps = 50;             // virtual frame rate: each frame takes 1000 / fps ms
    std::vector<KeyPress> keys;  // scripted keys, sorted by frame
    std::string png_dir;         // "" = no PNG frames
    long every = 1;              // frames 1, 1 + every, 1 + 2 * every ... go to PNG and GIF
    std::string gif_path;        // "" = no GIF
    std::string csv_path;        // "" = no CSV
    std::string rows_path;       // "" = no rows transcript
};

enum class ParseResult { run, help, version, error };

// Reads argv[1..argc-1]; on error, message holds one line naming the option or value.
ParseResult parse_options(int argc, const char* const* argv, ExportOptions& o, std::string& message);

// The --help text.
const char* usage_text();
