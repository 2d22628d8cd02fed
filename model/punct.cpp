// CPunct arithmetic and the two free geometry helpers unghi and max.
#include "model/punct.h"

#include <cmath>

#include "model/portable_math.h"

CPunct CPunct::operator+(CPunct q) const { return CPunct(x + q.x, y + q.y); }

// The squares overflow to infinity for differences beyond about 1e154, so Calcule's distance limit
// then rejects the point.
double CPunct::Dist(CPunct q) const {
    double dx = x - q.x;
    double dy = y - q.y;
    return std::sqrt(dy * dy + dx * dx);
}

CPunct CPunct::VarfDeVector(double lungime, double u) const {
    double s = portable_sin(u);
    double c = portable_cos(u);
    return CPunct(x + lungime * c, y + lungime * s);
}

// Lies in [-pi, pi]; coincident points give 0.
double unghi(CPunct from, CPunct to) { return portable_atan2(to.y - from.y, to.x - from.x); }

// A NaN in either argument fails the comparison and returns b.
double max(double a, double b) { return a > b ? a : b; }
