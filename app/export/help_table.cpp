// The options and the CSV columns of the export tool, with their units and meanings.
#include "app/export/help_table.h"

namespace {
// Each entry lists its strings in the order name, argument, unit, text, and table order is the
// order readers get. Long texts are adjacent literals that the language joins with nothing between
// them, so each piece must carry its own blank at the break or two words run together. Ranges and
// defaults are only words here; nothing in the table enforces them, so they have to be kept in
// step with the code that reads the options. As an example of the wording, --every 5 over 12
// frames keeps frames 1, 6 and 11.
constexpr HelpEntry OPTIONS[] = {
    {"--N", "VALUE", "",
     "N typed into the start-up dialogue (default 2.0); repeated, one run per value, each from "
     "the program's start, numbered in the run column"},
    {"--frames", "K", "", "frames of the time run, 1 to 1000000 (default 600)"},
    {"--fps", "F", "frames/s", "virtual frames per second of the time run, 0.1 to 1000 (default 50)"},
    {"--keys", "SCRIPT", "",
     "keys to press in the time run: FRAME:KEY items separated by blanks, KEY a character or a "
     "name (esc space enter tab backspace pgup pgdn up down left right home end ins del), e.g. "
     "\"120:+ 300:] 450:t\"; a pause or the overspeed guard takes the next key at once, and an "
     "esc taken by the guard ends the run, as ESC there ends the program"},
    {"--png", "DIR", "",
     "write kept frames as DIR/frame-000001.png ... (one run only); DIR is made when missing and "
     "may hold other files; with --sweep one picture per crank angle"},
    {"--every", "M", "", "keep frames 1, 1+M, 1+2M ... for --png and --gif (default 1)"},
    {"--gif", "FILE", "",
     "write the kept frames as an animated GIF (one run only), to standard output when FILE is -; "
     "with --sweep one picture per crank angle in the sense of --w1, each shown for the crank's "
     "step at |w1| (at least 2 cs)"},
    {"--scale", "K", "", "draw each pixel of --png and --gif frames as a KxK block, 1 to 4 (default 1)"},
    {"--jobs", "N", "",
     "encoder threads for --png and --gif and the sweep's CSV, 1 to 64 (default: the number of "
     "cores, at most 8, past which they gain nothing here); the files are the same whatever the number"},
    {"--csv", "FILE", "",
     "write the analysis as CSV: one row per frame of the time run, or per crank angle with "
     "--sweep; to standard output when FILE is -"},
    {"--rows", "FILE", "", "write the text panel rows of every frame as CSV (one run only)"},
    {"--sweep", "STEP", "deg",
     "instead of the time run, one row per crank angle 0, STEP, 2*STEP ... below 360 degrees, "
     "at the constant crank speed --w1 and no crank acceleration; 0 < STEP <= 90"},
    {"--w1", "W", "rad/s",
     "crank speed of --sweep and --summary, not zero and |W| at most 1e130, its sign the sense of "
     "rotation (default 1; the window's patrulater --w1 defaults to pi/2): up to that bound every "
     "value of a pose that is not singular is finite "
     "for lengths from 1e-6 to 1e6 m"},
    {"--lengths", "L1,L2,L3,D", "m",
     "a linkage of its own instead of the N family, with --sweep or --summary: crank l1, coupler "
     "l2, rocker l3 and frame d, each from 1e-6 to 1e6 m, the longest at most 1e6 times the "
     "shortest and shorter than the other three together; repeated, one run each; not with --N"},
    {"--coupler", "P,Q", "m",
     "the coupler point C in the coupler's own frame: P along A->B from A, Q to its left, each "
     "at most 1e6 m in size (default C = B), with --sweep or --summary"},
    {"--branch", "open|crossed|both", "",
     "the branch of each --lengths linkage: open puts B to the left of the line from A to P2, "
     "crossed to its right; both runs each linkage on each, its open run first (default open)"},
    {"--summary", "", "",
     "print for each --N the lengths, the Grashof sums and linkage type, the crank's range, the "
     "rocker's swing and limit positions, the extreme transmission angles and the largest |w3| "
     "and |e3| at --w1; alone it runs nothing else"},
    {"--plot", "FILE", "",
     "draw a line chart of the time run or the sweep as SVG, PDF or PNG, by the file's "
     "extension; several runs are overlaid with a legend"},
    {"--plot-x", "COLUMN", "",
     "x of the chart: t, teta or tr in a time run (default t); teta_deg or teta in a sweep (default "
     "teta_deg)"},
    {"--plot-y", "COLUMNS", "",
     "y of the chart: numeric CSV columns separated by commas (default w3s); columns of different "
     "units go in stacked panels sharing the x axis"},
    {"--plot-title", "TEXT", "", "the chart's title (default: one naming the run or the sweep)"},
    {"--report", "FILE", "",
     "write the lab report of the sweep as an A4 PDF (FILE ending in .pdf, or - for standard output): "
     "the data and type, the kinematic scheme to scale, the velocity and acceleration polygons, the "
     "table, the diagrams, the coupler curve and the summary, one section per run; alone it sweeps "
     "every degree (--sweep 1); not with a time run"},
    {"--report-step", "DEG", "deg",
     "the report's table and the positions of its scheme: the sweep rows at multiples of DEG, a whole "
     "multiple of the sweep's step, 0.5 to 360 (default 30)"},
    {"--report-at", "DEG", "deg",
     "crank angle of the report's polygons and emphasised position, 0 <= DEG < 360 (default: the "
     "first table angle whose pose is assembled and not singular)"},
    {"--digits", "D", "", "significant digits of the report's numbers, 1 to 17 (default 4)"},
    {"--lang", "en|ro", "", "the language of the report's words: English or Romanian (default en)"},
    {"--help", "", "", "show this help and exit"},
    {"--version", "", "", "show the version and exit"},
};

// The columns both tables share, defined once.
constexpr HelpEntry TETA3{"teta3", "", "rad", "rocker angle unghi(P2, B)"};
// The text names the failures of both solvers because the one entry stands in both tables, and the
// sweep can run with either --N or --lengths.
constexpr HelpEntry OUTCOME{"outcome", "", "",
                            "assembled, not_assembled (the circles do not meet), degenerate (Ax = d, the "
                            "program's solver) or coincident (A = P2, the general solver)"};
// Used by the time run only. The sweep spells out its own delta entry, since with --lengths the
// quantity and its unit change: a triangle A, P2, B of 6 m^2 gives 16 * 36 = 576 m^4 there.
constexpr HelpEntry DELTA{"delta", "", "m^2", "discriminant of the solver's quadratic in the y of B"};
// The order of these constants has no effect on the CSV; a column's place is set by where its name
// stands in TIME and SWEEP.
constexpr HelpEntry AX{"Ax", "", "m", "crank pin A, x"};
constexpr HelpEntry AY{"Ay", "", "m", "crank pin A, y"};
// The word in brackets is a condition on the value: B exists only when the two circles meet, so a
// reader should look at outcome first.
constexpr HelpEntry BX{"Bx", "", "m", "coupler-rocker joint B, x (assembled)"};
constexpr HelpEntry BY{"By", "", "m", "coupler-rocker joint B, y (assembled)"};
// For the time run only, as is Iy; the sweep has entries of its own because with --lengths the
// point is found another way and may be left empty.
constexpr HelpEntry IX{"Ix", "", "m", "instant centre I of the coupler, x"};
constexpr HelpEntry IY{"Iy", "", "m", "instant centre I of the coupler, y"};
// Time run only; the sweep's w1 is the constant given by --w1 and is described so there.
constexpr HelpEntry W1{"w1", "", "rad/s", "angular velocity of the crank"};
// A speed, so without sign: with A on a circle of 0.5 m about P1 and w1 = -2 rad/s it is 1 m/s.
constexpr HelpEntry VA{"vA", "", "m/s", "speed of A"};
// Time run only, where every run has an N; the sweep's entry adds that the field is empty with
// --lengths.
constexpr HelpEntry N_COL{"N", "", "", "the parameter N"};
// Carries the sense of rotation, clockwise being negative, which the magnitude w2 in the time
// run's table cannot show. The same holds for w3s beside w3.
constexpr HelpEntry W2S{"w2s", "", "rad/s", "angular velocity of the coupler, counter-clockwise positive"};
constexpr HelpEntry W3S{"w3s", "", "rad/s", "angular velocity of the rocker, counter-clockwise positive"};
// Not zero in general even in the sweep, where the crank itself has no acceleration and therefore
// no e1 column.
constexpr HelpEntry E2{"e2", "", "rad/s^2", "angular acceleration of the coupler"};
constexpr HelpEntry E3{"e3", "", "rad/s^2", "angular acceleration of the rocker"};
// With P1 at the origin and a constant crank speed only the centripetal part is left, aAx = -w1^2
// * Ax: for w1 = 2 rad/s and Ax = 0.5 m that is -2 m/s^2. In the time run the crank's e1 adds a
// tangential part.
constexpr HelpEntry AAX{"aAx", "", "m/s^2", "acceleration of A, x"};
constexpr HelpEntry AAY{"aAy", "", "m/s^2", "acceleration of A, y"};
constexpr HelpEntry ABX{"aBx", "", "m/s^2", "acceleration of B, x"};
constexpr HelpEntry ABY{"aBy", "", "m/s^2", "acceleration of B, y"};
// An unsigned angle, the same in radians as mu_deg in degrees: coupler 3 m, rocker 4 m and A to P2
// 5 m make a right angle at B, so mu is pi/2 and mu_deg 90.
constexpr HelpEntry MU{"mu", "", "rad", "transmission angle between coupler and rocker at B, 0 to pi"};
// Time run only, because there --N alone makes the runs; the sweep's entry also has to explain the
// numbering with --branch both.
constexpr HelpEntry RUN{"run", "", "", "1, 2, ... for the values of --N in the order given"};
// The columns after the run, the same in both tables.
constexpr HelpEntry CX{"Cx", "", "m", "coupler point C, x (C = B unless --coupler; whenever assembled)"};
// C is A plus P along the unit vector from A to B plus Q along that vector turned a quarter turn
// counter-clockwise. With A = (0, 0) and B = (3, 4), P = 5 and Q = 0 give B itself, while P = 0
// and Q = 5 give (-4, 3).
constexpr HelpEntry CY{"Cy", "", "m", "coupler point C, y"};
// Signed components, unlike the speeds vA and vB; with the default C = B their hypotenuse is the
// speed of B.
constexpr HelpEntry VCX{"vCx", "", "m/s", "velocity of C, x"};
constexpr HelpEntry VCY{"vCy", "", "m/s", "velocity of C, y"};
// With the default C = B this pair describes the same acceleration as aBx and aBy.
constexpr HelpEntry ACX{"aCx", "", "m/s^2", "acceleration of C, x"};
constexpr HelpEntry ACY{"aCy", "", "m/s^2", "acceleration of C, y"};
// The distances are signed along the frame line. With P1 at x = 0 and P2 at x = 4, I24 at x = -4
// gives -4 / -8 = 0.5, the rocker turning the same way at half the crank's speed; at x = 1 it
// gives 1 / -3, the opposite way. As AB becomes parallel to the frame the point runs off to
// infinity and the ratio tends to 1, hence the limit on distance.
constexpr HelpEntry I24X{"I24x", "", "m",
                         "instant centre I24 of crank and rocker, where line AB meets the frame line, x: "
                         "P1-I24 / P2-I24 = w3s / w1, signed; empty beyond a million longest links from P1"};
// Zero because the point lies on the frame line, which is the x axis; the column completes the
// pair of coordinates.
constexpr HelpEntry I24Y{"I24y", "", "m", "instant centre I24, y (0)"};
// The only coupler angle in the time run's table, which has no teta2 in radians; the sweep has
// both.
constexpr HelpEntry TETA2_DEG{"teta2_deg", "", "deg", "coupler angle unghi(A, B) in degrees (whenever assembled)"};
constexpr HelpEntry TETA3_DEG{"teta3_deg", "", "deg", "rocker angle unghi(P2, B) in degrees (whenever assembled)"};
constexpr HelpEntry MU_DEG{"mu_deg", "", "deg", "transmission angle mu in degrees"};
// Words, not numbers, so it is not among the numeric columns --plot-y takes. For A = (1, 1), P2 =
// (4, 1) and B = (3, 3) the cross product of A to P2 with A to B is 3 * 2 - 0 * 2 = 6, above 0, so
// B is to the left and the branch is open.
constexpr HelpEntry BRANCH{"branch", "", "",
                           "open or crossed: B to the left or to the right of the line from A to P2 (text)"};

// The order here is the documented order of the CSV fields, so a column added, moved or removed
// must change in the row writer too. Entries written out in place are those whose meaning belongs
// to the time run; the named ones are copies of the constants above. The last row of names must
// stay the same as the last row of SWEEP.
constexpr HelpEntry TIME[] = {
    {"frame", "", "", "frame number, from 1"},
    {"t", "", "s", "simulated time since the last reset"},
    {"dt", "", "s", "frame time"},
    {"teta", "", "rad", "crank angle of the motion law, not reduced"},
    {"tr", "", "rad", "crank angle reduced to one turn"},
    AX,
    AY,
    OUTCOME,
    DELTA,
    BX,
    BY,
    IX,
    IY,
    {"Xx", "", "m", "foot X of the perpendicular from I to the coupler, x"},
    {"Xy", "", "m", "foot X of the perpendicular from I to the coupler, y"},
    W1,
    VA,
    {"w2", "", "rad/s", "angular velocity of the coupler as the panel shows it, a magnitude"},
    {"vB", "", "m/s", "speed of B as the panel shows it"},
    {"w3", "", "rad/s", "angular velocity of the rocker as the panel shows it, a magnitude"},
    TETA3,
    {"tetamin", "", "rad", "smallest reduced crank angle at which the linkage closed since the reset"},
    {"tetamax", "", "rad", "largest reduced crank angle at which the linkage closed since the reset"},
    {"zoom", "", "px/m", "pixels per metre of the view"},
    N_COL,
    W2S,
    W3S,
    {"e1", "", "rad/s^2", "angular acceleration of the crank, from the motion law"},
    E2,
    E3,
    AAX,
    AAY,
    ABX,
    ABY,
    MU,
    RUN,
    CX, CY, VCX, VCY, ACX, ACY, I24X, I24Y, TETA2_DEG, TETA3_DEG, MU_DEG, BRANCH,
};

// A column has its own entry here, not the shared constant, where its meaning differs from the
// time run's under the same name: delta, Ix, Iy, w1, vB, N and run. With STEP 90 the rows are
// teta_deg 0, 90, 180 and 270, teta being 0, pi/2, pi and 3pi/2, and 360 is left out. Two
// --lengths with --branch both give run 1 open and 2 crossed for the first linkage, 3 open and 4
// crossed for the second.
constexpr HelpEntry SWEEP[] = {
    {"teta", "", "rad", "crank angle, teta_deg in radians"},
    {"teta_deg", "", "deg", "crank angle k*STEP"},
    OUTCOME,
    {"delta", "", "m^2 | m^4",
     "with --N the discriminant of the program's quadratic in the y of B (m^2); with --lengths the "
     "general solver's, 16 times the squared area of the triangle A, P2, B (m^4); below 0 where "
     "the circles do not meet"},
    AX,
    AY,
    BX,
    BY,
    {"Ix", "", "m",
     "instant centre I (I13) of the coupler, x: with --N as the program finds it, with --lengths "
     "where the crank line meets the rocker line, empty beyond a million longest links from P1"},
    {"Iy", "", "m", "instant centre I (I13) of the coupler, y"},
    {"teta2", "", "rad", "coupler angle unghi(A, B)"},
    TETA3,
    {"w1", "", "rad/s", "angular velocity of the crank, --w1"},
    W2S,
    W3S,
    VA,
    {"vB", "", "m/s", "speed of B"},
    E2,
    E3,
    AAX,
    AAY,
    ABX,
    ABY,
    MU,
    {"N", "", "", "the parameter N (empty with --lengths)"},
    {"run", "", "",
     "1, 2, ... for the runs in the order given, with --branch both each linkage's open run "
     "before its crossed one"},
    CX, CY, VCX, VCY, ACX, ACY, I24X, I24Y, TETA2_DEG, TETA3_DEG, MU_DEG, BRANCH,
};

}  // namespace

// The span takes its length from the array, so no end marker is needed. It owns nothing, but the
// array and its literals last as long as the program, so callers may keep the span or the pointers
// in it. Fields with nothing to say hold "" and not null.
std::span<const HelpEntry> export_options() { return OPTIONS; }
std::span<const HelpEntry> time_columns() { return TIME; }
// The names match time_columns() in many places while the text may differ, so a description has to
// be looked up in the table of the run's own kind.
std::span<const HelpEntry> sweep_columns() { return SWEEP; }
