// CPunct, the one value type for points and position vectors of the plane, with unghi and max.
// World points are in metres (x right, y up); the screen origin O holds pixels. Relies on nothing.
#pragma once

class CPunct {
public:
    double x;
    double y;

    // Stores the coordinates through Set; with no arguments the point is (0, 0).
    CPunct(double px = 0, double py = 0) { Set(px, py); }
    // Copies exactly as operator= does.
    CPunct(const CPunct& p) { *this = p; }
    // Copies x, then y.
    CPunct& operator=(const CPunct& p) {
        x = p.x;
        y = p.y;
        return *this;
    }
    // Stores x, then y.
    void Set(double px, double py) {
        x = px;
        y = py;
    }
    // (x + q.x, y + q.y).
    CPunct operator+(CPunct q) const;
    // Euclidean distance to q.
    double Dist(CPunct q) const;
    // Tip of a vector of the given length and direction (radians) drawn from this point.
    CPunct VarfDeVector(double lungime, double unghi) const;
    // Draws the point and its label on the active page; defined by the screen mapping in render/.
    void Deseneaza(const char* text, int culoare) const;
};

// Direction of the line from one point to another: atan2(to.y - from.y, to.x - from.x).
double unghi(CPunct from, CPunct to);

// a when a is strictly greater than b, otherwise b (so a tie returns b).
double max(double a, double b);
