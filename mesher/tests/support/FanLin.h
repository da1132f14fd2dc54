// LIN files of flat surfaces fanned out from an apex (a pole: the side u = 0 collapsed to
// a point) for the end-to-end tests of pellum, each written as the translator writes an
// untrimmed surface: its natural boundary in space and in (u, v).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace pellum::testing {

// A flat surface fanned out from the apex to a rim (a B-spline curve of the given degree,
// knots and optional weights): u runs from the apex (u = 0, the pole) to the rim, v along
// the rim.
struct Fan {
    using P = std::array<double, 3>;
    P apex;
    std::vector<P> rim;
    std::vector<double> weights;  // empty: not rational
    int degree = 1;
    std::vector<double> knots;

    P at(double u, double v) const;
    // The LIN file of the one surface.
    std::string lin() const;

private:
    double basis(int i, int p, double t) const;
    P rimAt(double t) const;
};

// Half of a w by h rectangle, the triangle under its diagonal from (0, h) to (w, 0), fanned
// out from the diagonal's middle: the pole lies on a straight border, and in space the
// surface's collapsed side turns 180 degrees round the corner (0, 0).
Fan halfRectangle(double w, double h);

// A half disc of radius r fanned out from its centre (polar parameters): its pole lies on
// a straight border too, but its fan is round.
Fan halfDisc(double r);

// A flat triangle fanned out from its apex at height h over the base from (-w, 0) to
// (w, 0): v runs evenly along the base, so a wide apex sweeps nearly all of its angle
// within a few hundredths of the middle of its collapsed side, and a narrow one is a
// needle.
Fan triangle(double w, double h);

// A straight duct of rectangular section, w wide and h high, running `length` along y from
// the origin, as one B-spline surface: u along the duct (degree 2, spans of a fifth), v
// round the section (degree 1, its corners at v = 0, 1/4, 1/2, 3/4 and 1, the sides w wide
// at 1/4 to 1/2 and 3/4 to 1).  Each end is closed by a fan from the middle of the section
// (the first and the last pole of every row), so the end wall at y = length (u from 0.8
// to 1) is two needles over the sides w wide and two wide halves over the others, all
// meeting at the middle.  The LIN file of the end wall's four quarters (v from 0 to 1/4,
// ..., 3/4 to 1), each one surface trimmed from the duct, all of them `copies` times.
std::string ductEndLin(double w, double h, double length, int copies = 1);

}  // namespace pellum::testing
