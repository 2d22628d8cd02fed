// What the interactive program is told when it starts, from its command line or from the web
// page's address: a linkage of the user's own (--lengths, --coupler, --branch, --w1) instead of
// the N family and its dialogue, or an N typed into the dialogue (--N). The one value of the
// program's mode, held by the program from its start. Relies on the linkage value.
#pragma once

#include <string>

#include "model/linkage.h"

// The window's crank speed unless --w1 says otherwise: one turn in 4 s.
inline constexpr double WINDOW_W1 = 1.5707963267948966;
// The largest crank step of one frame, rad; the first frames take 0.1 s each, so a speed of
// more than this over 0.1 s is refused.
inline constexpr double MAX_CRANK_STEP = 0.39269908169872414;  // pi / 8
inline constexpr double FIRST_FRAME_TIME = 0.1;
// Bounds the [ and ] keys keep the crank speed's size within, rad/s.
inline constexpr double MIN_WINDOW_W1 = 1e-6;
inline constexpr double MAX_WINDOW_W1 = 1e6;

struct ProgramSettings {
    bool linkage = false;      // --lengths given: the mode of the user's own linkage
    Linkage g;                 // its lengths, coupler point and branch (general solver)
    bool coupler = false;      // --coupler given: C and its curve shown
    double w1 = WINDOW_W1;     // crank speed, rad/s, its sign the sense of rotation
    bool typed = false;        // --N given: its text is typed into the dialogue
    std::string n_text;
};

// The settings of the program running now; the program's start (app_main) sets them.
extern ProgramSettings program_settings;

// Reads argv[1..argc-1]: --lengths L1,L2,L3,D [--coupler P,Q] [--branch open|crossed] [--w1 W],
// or --N X, each as --opt value or --opt=value, with the export's checks and messages. False
// with one line in message for anything else.
bool parse_program_options(int argc, const char* const* argv, ProgramSettings& s, std::string& message);

// The same from a web page's query ("?lengths=0.04,0.12,0.09,0.1&coupler=0.06,0.03&branch=open&
// w1=2", or "?N=5"), its values percent-decoded; the key "replay" and its own keys are the
// page's and are passed over. False with the message.
bool parse_page_query(const std::string& query, ProgramSettings& s, std::string& message);

// The next key of the text given with --N, then Enter; -1 once they are all taken.
int typed_dialogue_key();
// The text given with --N untyped again, as at the program's start.
void restore_typed_keys();
