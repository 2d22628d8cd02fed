// A deterministic run of the whole program for comparing two builds of it: the program's entry
// on the scripted backend (virtual clock), N typed into the dialogue and keys pressed before
// given frames, with every presented page and the values computed for it reduced to hashes.
// The web page's replay mode and its native reference both run this.
// Relies on the program's entry, the scripted backend and the export's key scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "platform/page.h"

// FNV-1a, 64 bits, over bytes, continuing from h.
std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h = 14695981039346656037ull);

struct ReplaySettings {
    std::string n_text = "2";     // typed into the dialogue, followed by Enter
    long frames = 300;            // ESC is pressed before this frame, which ends the run
    std::vector<KeyPress> keys;   // pressed before their frames, sorted by frame
};

// Every present of a replay, in order from 0: the hash of the page's palette indices, the hash
// of the values the program computed for the frame on view (time, angle, pose, instant centre,
// foot, speeds, angle record, zoom, N; every bit of each), and the page itself.
using ReplaySink = void (*)(void* ctx, long index, std::uint64_t page_hash,
                            std::uint64_t values_hash, const Page& page);

// Runs the program as described; returns its exit status (0 after the ESC).
int replay(const ReplaySettings& settings, ReplaySink sink, void* ctx);

// Settings from their texts: N as typed, the frame count (1..MAX_KEY_FRAME), the key script (as
// the export's --keys). False with a one-line reason when one is malformed.
bool replay_settings(const char* n_text, const char* frames, const char* keys, ReplaySettings& out,
                     std::string& error);
