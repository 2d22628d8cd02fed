// The velocity and acceleration polygons of a report section at the pose of --report-at, to
// scale: vA, vB, vBA and vC; aA, the normal and tangential parts of aBA and of aB, aB and aC,
// each vector labelled with its value. The graphical method drawn exact from the closed forms.
// Relies on the model's kinematics and the report's page helpers.
#pragma once

#include "app/export/report_section.h"
#include "model/linkage.h"

// One vector of a polygon, from its start to its end in m/s or m/s^2.
struct PolyVector {
    const char* base;  // "v" or "a"
    const char* sub;   // "A", "BA", ...
    const char* sup;   // "n", "t" or ""
    CPunct from, to;
    int dash;          // 0 absolute, 1 relative, 2 a normal or tangential part
};

struct Polygons {
    bool ok = false;   // the pose is assembled and not singular
    PolyVector v[4];   // vA, vB, vBA (from vA's end), vC
    PolyVector a[7];   // aA, aBA^n, aBA^t (chained from aA), aB^n, aB^t (chained), aB, aC
};

// The polygons of linkage g at crank angle teta (radians) and crank speed w1. The chains are
// built from the parts (w2, w3, e2, e3 with the joints' positions), so that their ends meeting
// the model's own vB and aB is a check of both.
Polygons polygons_of(const Linkage& g, double teta, double w1);

// Draws the two polygons one above the other into box.
void draw_polygons(const PageCtx& ctx, const ReportSection& s, const Box& box);
