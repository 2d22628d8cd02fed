// Filling and formatting the rows of the time run and of the sweep.
#include "app/export/table.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "app/export/number_format.h"
#include "model/cinematica.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "model/solve.h"
#include "model/viteze.h"

namespace {
// The order must match Col, because column_of turns an index here straight into an enumerator:
// "outcome" is at index 8, as Col::outcome is. A name missing at the end would leave a null
// pointer for strcmp.
constexpr const char* COL_NAMES[COL_COUNT] = {
    "frame", "t", "dt", "teta", "tr", "teta_deg", "Ax", "Ay", "outcome", "delta", "Bx", "By",
    "Ix", "Iy", "Xx", "Xy", "teta2", "w1", "vA", "w2", "vB", "w3", "teta3", "tetamin",
    "tetamax", "zoom", "N", "w2s", "w3s", "e1", "e2", "e3", "aAx", "aAy", "aBx", "aBy", "mu",
    "run", "Cx", "Cy", "vCx", "vCy", "aCx", "aCy", "I24x", "I24y", "teta2_deg", "teta3_deg",
    "mu_deg", "branch"};

// Without a default case, a compiler that checks enum switches can point out a new outcome; a
// value outside the enum gives an empty cell.
const char* outcome_name(Outcome o) {
    switch (o) {
    case Outcome::degenerate: return "degenerate";
    case Outcome::coincident: return "coincident";
    case Outcome::not_assembled: return "not_assembled";
    case Outcome::assembled: return "assembled";
    }
    return "";
}

constexpr double DEGREES = 180 / std::numbers::pi;

// The closed-form values of a pose; rates and accelerations only when the crank has a rate,
// each on its own account.
void kinematic_cells(TableRow& row, const Kinematics& k, bool rates) {
    // Velocities and accelerations need a regular pose and a moving crank. mu needs only the
    // regular pose, so a time row at t = 0 can show mu while w2s stays empty.
    const bool r = k.regular && rates;
    row.set(Col::w2s, r && k.has_w2, k.w2);
    row.set(Col::w3s, r && k.has_w3, k.w3);
    row.set(Col::e1, r, k.e1);
    row.set(Col::e2, r && k.has_e2, k.e2);
    row.set(Col::e3, r && k.has_e3, k.e3);
    row.set(Col::aAx, r && k.has_aA, k.aA.x);
    row.set(Col::aAy, r && k.has_aA, k.aA.y);
    row.set(Col::aBx, r && k.has_aB, k.aB.x);
    row.set(Col::aBy, r && k.has_aB, k.aB.y);
    row.set(Col::mu, k.regular, k.mu);
    // The columns that come after the run: positions and angles wherever the pose is
    // assembled, C's rates where the pose is regular.
    row.set(Col::Cx, k.assembled, k.C.x);
    row.set(Col::Cy, k.assembled, k.C.y);
    row.set(Col::vCx, r && k.has_vC, k.vC.x);
    row.set(Col::vCy, r && k.has_vC, k.vC.y);
    row.set(Col::aCx, r && k.has_aC, k.aC.x);
    row.set(Col::aCy, r && k.has_aC, k.aC.y);
    // I24 depends on its own flag alone, so it can be held while the rates are not.
    row.set(Col::I24x, k.has_I24, k.I24.x);
    row.set(Col::I24y, k.has_I24, k.I24.y);
    row.set(Col::teta2_deg, k.assembled, k.teta2 * DEGREES);
    row.set(Col::teta3_deg, k.assembled, k.teta3 * DEGREES);
    row.set(Col::mu_deg, k.regular, k.mu * DEGREES);
}

// A bounded cursor over the caller's buffer. len stays below size, so size - len cannot wrap.
// After the first cell that does not fit, later ones are ignored, and the buffer keeps whole cells
// with a terminating zero; callers test overflow once at the end.
struct Cells {
    char* buf;
    std::size_t size;
    std::size_t len = 0;
    bool overflow = false;

    // Appends a cell of n characters after its comma, keeping room for the terminating zero.
    void raw(const char* text, std::size_t n, bool first) {
        if (overflow) return;
        const std::size_t need = n + (first ? 0 : 1);
        // Equality fails too, as the zero needs a byte. With size 8 and len 5, a two-character
        // cell needs 3 with its comma and is refused; one character needs 2 and leaves the zero in
        // the last byte.
        if (need >= size - len) {
            overflow = true;
            return;
        }
        // The caller says which cell is first, because len cannot: an empty first cell leaves len
        // at 0, yet the second still needs its comma.
        if (!first) buf[len++] = ',';
        std::memcpy(buf + len, text, n);
        len += n;
        buf[len] = '\0';
    }
    void raw(const char* text, bool first) { raw(text, std::strlen(text), first); }
};
}  // namespace

// Compares the names one by one; out is left untouched when none matches.
bool column_of(const char* name, Col& out) {
    for (int i = 0; i < COL_COUNT; ++i)
        if (name != nullptr && std::strcmp(name, COL_NAMES[i]) == 0) {
            out = static_cast<Col>(i);
            return true;
        }
    return false;
}

Layout layout_of(std::span<const HelpEntry> columns) {
    Layout l;
    for (const HelpEntry& e : columns) {
        Col c = Col::count;
        // Unknown names and those beyond MAX are skipped here, whereas table_header prints every
        // entry. Header and rows therefore line up only if each name is known and there are at
        // most MAX.
        if (l.count < Layout::MAX && column_of(e.name, c)) l.col[l.count++] = c;
    }
    return l;
}

void time_row(const FrameRecord& rec, int run, TableRow& row) {
    // Clears whatever a reused row held before.
    row = TableRow{};
    row.frame = rec.frame;
    row.run = run;
    // A frame without analysis keeps just its frame and run numbers; its other cells stay empty.
    if (rec.analysis == nullptr) return;
    const FrameAnalysis& a = *rec.analysis;
    // A coincident pose counts as solved here, unlike in sweep_row, so its tr and delta are held.
    const bool solved = a.pose.outcome != Outcome::degenerate;
    const bool assembled = a.pose.outcome == Outcome::assembled;
    row.outcome = outcome_name(a.pose.outcome);
    row.set(Col::t, true, a.t);
    row.set(Col::dt, true, a.dt);
    // teta appears on the panel only with the crank rows, the reduced angle with every solved
    // pose: the cells follow their rows.
    row.set(Col::teta, a.v.crank, a.teta);
    row.set(Col::tr, solved, a.pose.tr);
    row.set(Col::Ax, true, a.pose.A.x);
    row.set(Col::Ay, true, a.pose.A.y);
    row.set(Col::delta, solved, a.pose.delta);
    row.set(Col::Bx, assembled, a.pose.B.x);
    row.set(Col::By, assembled, a.pose.B.y);
    row.set(Col::Ix, a.hasI, a.I.x);
    row.set(Col::Iy, a.hasI, a.I.y);
    row.set(Col::Xx, a.hasX, a.X.x);
    row.set(Col::Xy, a.hasX, a.X.y);
    row.set(Col::w1, a.v.crank, a.v.w1);
    row.set(Col::vA, a.v.crank, a.v.vA);
    row.set(Col::w2, a.v.coupler, a.v.w2);
    row.set(Col::vB, a.v.coupler, a.v.vB);
    row.set(Col::w3, a.v.coupler, a.v.w3);
    row.set(Col::teta3, a.v.coupler, a.v.teta3);
    row.set(Col::tetamin, solved && has_tetamin(rec.tetamin), rec.tetamin);
    row.set(Col::tetamax, solved && has_tetamax(rec.tetamax), rec.tetamax);
    row.set(Col::zoom, true, rec.zoom);
    row.set(Col::N, true, rec.N);
    // The frame drew with the current N and lengths; the crank's rate and acceleration follow
    // the motion law at the frame's time.
    const Kinematics k = kinematics(a.pose, motion_w1(a.t), motion_e1());
    kinematic_cells(row, k, a.t > 0);
    row.set(Col::run, true, run);
    row.branch = branch_name(Branch::open);
}

// These two are read from the row's own text fields. Their has flags are never set, so holds() is
// false for them even when there is text.
bool text_column(Col c) { return c == Col::outcome || c == Col::branch; }

// Solves the pose at the given angle, derives the kinematics from it with zero crank acceleration,
// and fills the cells from both. The angle, A, w1 and vA are held even when the linkage does not
// assemble.
void sweep_row(const Linkage& g, double n, double teta_deg, double w1, int run, TableRow& row) {
    row = TableRow{};
    row.run = run;
    row.branch = branch_name(g.branch);
    const bool n_family = g.solver == Solver::program;
    const double teta = teta_deg * (std::numbers::pi / 180);
    const Pose p = solve(g, teta);
    const bool solved = p.outcome != Outcome::degenerate && p.outcome != Outcome::coincident;
    const bool assembled = p.outcome == Outcome::assembled;
    row.outcome = outcome_name(p.outcome);
    row.set(Col::teta, true, teta);
    row.set(Col::teta_deg, true, teta_deg);
    row.set(Col::Ax, true, p.A.x);
    row.set(Col::Ay, true, p.A.y);
    row.set(Col::delta, solved, p.delta);
    row.set(Col::Bx, assembled, p.B.x);
    row.set(Col::By, assembled, p.B.y);
    const Kinematics k = kinematics(g, p, w1, 0);
    CPunct I;
    // The N family's I as the program finds it; any other linkage's is I13.
    const bool hasI = n_family ? assembled && instant_centre(p.A, p.B, I) : k.has_I13;
    // For other linkages the instant_centre call above was not made, and has_I13 has already
    // decided whether the cells are held.
    if (!n_family) I = k.I13;
    row.set(Col::Ix, hasI, I.x);
    row.set(Col::Iy, hasI, I.y);
    row.set(Col::teta2, assembled, k.teta2);
    row.set(Col::teta3, assembled, k.teta3);
    row.set(Col::w1, true, w1);
    // A speed, so never negative for a positive length: w1 = -3 with l1 = 2 gives 6.
    row.set(Col::vA, true, std::fabs(w1) * g.l1);
    // The length of the velocity vector: components 3 and 4 give 5.
    row.set(Col::vB, k.regular && k.has_vB, std::hypot(k.vB.x, k.vB.y));
    // This also sets e1 for a regular pose, so the line that empties e1 has to come after it.
    kinematic_cells(row, k, true);
    // The sweep's crank has no acceleration and no column for it.
    row.set(Col::e1, false, 0);
    row.set(Col::N, n_family, n);
    row.set(Col::run, true, run);
}

int table_header(std::span<const HelpEntry> columns, char* buf, std::size_t size) {
    if (buf == nullptr || size == 0) return -1;
    Cells c{buf, size};
    // With no columns the result is still a valid empty string, of length 0.
    buf[0] = '\0';
    bool first = true;
    for (const HelpEntry& e : columns) {
        c.raw(e.name, first);
        first = false;
    }
    return c.overflow ? -1 : static_cast<int>(c.len);
}

int table_format(const Layout& layout, const TableRow& row, char* buf, std::size_t size) {
    if (buf == nullptr || size == 0) return -1;
    Cells c{buf, size};
    buf[0] = '\0';
    for (int i = 0; i < layout.count; ++i) {
        const Col col = layout.col[i];
        char cell[NUMBER_CHARS];
        // For a value not held n stays 0: nothing is copied from cell, but the comma is still
        // written, so later columns keep their place. Held 0.5, not held, held 1 gives "0.5,,1".
        std::size_t n = 0;
        if (col == Col::frame) {
            // The frame number comes from the row's integer field; its value and has entries are
            // not used.
            n = format_integer(row.frame, cell);
        } else if (col == Col::run) {
            n = format_integer(row.run, cell);
        } else if (col == Col::outcome) {
            c.raw(row.outcome, i == 0);
            continue;
        } else if (col == Col::branch) {
            c.raw(row.branch, i == 0);
            continue;
        } else if (row.holds(col)) {
            n = format_real(row.get(col), cell);
        }
        c.raw(cell, n, i == 0);
    }
    return c.overflow ? -1 : static_cast<int>(c.len);
}

bool table_write_header(std::FILE* f, std::span<const HelpEntry> columns) {
    char buf[TABLE_ROW_BYTES];
    const int n = table_header(columns, buf, sizeof buf);
    // The line end alone makes fprintf return at least 1, so an empty header does not count as a
    // failure.
    return n >= 0 && std::fprintf(f, "%s\n", buf) > 0;
}

bool table_write_row(std::FILE* f, const Layout& layout, const TableRow& row) {
    char buf[TABLE_ROW_BYTES];
    const int n = table_format(layout, row, buf, sizeof buf);
    if (n < 0) return false;
    // The line end replaces the terminating zero, so buf is no longer a string and is written by
    // count. There is room for it because n is at most one less than the buffer size.
    buf[n] = '\n';
    return std::fwrite(buf, 1, static_cast<std::size_t>(n) + 1, f) == static_cast<std::size_t>(n) + 1;
}
