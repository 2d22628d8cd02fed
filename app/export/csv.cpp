// Formatting the analysis table: "%.17g" cells, empty where the value was not computed or its
// row is not printed, so the table and the panel agree frame by frame.
#include "app/export/csv.h"

#include <cstring>

#include "model/pozitie.h"

namespace {
// Room for one row: 25 cells of at most 24 characters and their commas.
constexpr std::size_t ROW_BYTES = 1024;

struct Cells {
    char* buf;
    std::size_t size;
    std::size_t len = 0;
    bool overflow = false;

    void raw(const char* text, bool first = false) {
        const int n = std::snprintf(buf + len, size - len, "%s%s", first ? "" : ",", text);
        if (n < 0 || static_cast<std::size_t>(n) >= size - len) {
            overflow = true;
            return;
        }
        len += static_cast<std::size_t>(n);
    }
    void real(bool present, double v) {
        char cell[40] = "";
        if (present) std::snprintf(cell, sizeof cell, "%.17g", v);
        raw(cell);
    }
};

const char* outcome_name(Outcome o) {
    switch (o) {
    case Outcome::degenerate: return "degenerate";
    case Outcome::not_assembled: return "not_assembled";
    case Outcome::assembled: return "assembled";
    }
    return "";
}
}  // namespace

const char* csv_header() {
    return "frame,t,dt,teta,tr,Ax,Ay,outcome,delta,Bx,By,Ix,Iy,Xx,Xy,w1,vA,w2,vB,w3,teta3,"
           "tetamin,tetamax,zoom,N";
}

int csv_format_row(const FrameRecord& rec, char* buf, std::size_t size) {
    if (buf == nullptr || size == 0 || rec.analysis == nullptr) return -1;
    const FrameAnalysis& a = *rec.analysis;
    const bool solved = a.pose.outcome != Outcome::degenerate;
    const bool assembled = a.pose.outcome == Outcome::assembled;

    Cells c{buf, size};
    char frame[24];
    std::snprintf(frame, sizeof frame, "%ld", rec.frame);
    c.raw(frame, true);
    c.real(true, a.t);
    c.real(true, a.dt);
    // teta appears on the panel only with the crank rows, the reduced angle with every solved
    // pose: the cells follow their rows.
    c.real(a.v.crank, a.teta);
    c.real(solved, a.pose.tr);
    c.real(true, a.pose.A.x);
    c.real(true, a.pose.A.y);
    c.raw(outcome_name(a.pose.outcome));
    c.real(solved, a.pose.delta);
    c.real(assembled, a.pose.B.x);
    c.real(assembled, a.pose.B.y);
    c.real(a.hasI, a.I.x);
    c.real(a.hasI, a.I.y);
    c.real(a.hasX, a.X.x);
    c.real(a.hasX, a.X.y);
    c.real(a.v.crank, a.v.w1);
    c.real(a.v.crank, a.v.vA);
    c.real(a.v.coupler, a.v.w2);
    c.real(a.v.coupler, a.v.vB);
    c.real(a.v.coupler, a.v.w3);
    c.real(a.v.coupler, a.v.teta3);
    c.real(solved && has_tetamin(rec.tetamin), rec.tetamin);
    c.real(solved && has_tetamax(rec.tetamax), rec.tetamax);
    c.real(true, rec.zoom);
    c.real(true, rec.N);
    if (c.overflow) return -1;
    return static_cast<int>(c.len);
}

bool csv_write_header(std::FILE* f) {
    return std::fprintf(f, "%s\n", csv_header()) > 0;
}

bool csv_write_row(std::FILE* f, const FrameRecord& rec) {
    char buf[ROW_BYTES];
    const int n = csv_format_row(rec, buf, sizeof buf);
    if (n < 0) return false;
    buf[n] = '\n';
    return std::fwrite(buf, 1, static_cast<std::size_t>(n) + 1, f) == static_cast<std::size_t>(n) + 1;
}
