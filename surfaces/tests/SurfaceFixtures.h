#pragma once

// Surfaces for the surface tests: B-spline data in the model's float form, with
// natural or polygonal trim loops whose points lie on the surface.

#include <array>
#include <vector>

class BSplineSurface;
class ModelCurve;
class ModelPoint;

namespace fixtures {

using Pole = std::array<double, 4>;  // x, y, z, weight

// A surface of the given degrees and knot vectors; poles u index fastest. Rational
// when any weight differs from 1. Parameter ranges from the knots.
BSplineSurface* make_surface(int degreeU, int degreeV, const std::vector<double>& knotsU,
                             const std::vector<double>& knotsV, const std::vector<Pole>& poles);
// Adds the 49-point natural boundary loop and evaluates and bounds the loops.
BSplineSurface* with_natural_loop(BSplineSurface* s);
// Adds a closed loop through the (u, v) corners (the first repeated at the end),
// each side cut into `steps` pieces; evaluates and bounds the loops.
BSplineSurface* with_loop(BSplineSurface* s, const std::vector<std::array<double, 2>>& corners, int steps = 1);

// The first point of the loop at exactly (u, v), or null.
ModelPoint* loop_point_at(ModelCurve* loop, float u, float v);

// Flat quadrilateral plate through the corners S(0,0), S(1,0), S(0,1), S(1,1),
// trimmed by its parameter square with `steps` pieces a side.
BSplineSurface* quad_plate(const std::array<double, 3>& p00, const std::array<double, 3>& p10,
                           const std::array<double, 3>& p01, const std::array<double, 3>& p11, int steps = 1);
// Plane z = 0 over [0, w] x [0, h] with parameters equal to x and y.
BSplineSurface* plane(double w, double h);
// Quarter of a cylinder of radius r about the z axis from x to y, height h: u the
// angle (rational quadratic), v the height.
BSplineSurface* quarter_cylinder(double r, double h);
// Whole cylinder wall (a cup's wall), u around in four rational quarters (closed in u).
BSplineSurface* cylinder_wall(double r, double h);
// Spherical cap of radius r and opening half-angle a (radians) about +z, u around,
// v from the pole (v = 0) to the rim.
BSplineSurface* dome(double r, double a);
// Half of a cone's wall (half 0 from the angle 0 to 180 degrees, half 1 on round), rim
// of radius r at z = 0, apex at z = h: u around in two rational quarters over [0, 2], v
// along its side from the rim (0) to the apex (its slant length L). Trimmed as CAD
// systems write it: the loop starts at the apex twice, (2, L) then (0, L), a side of
// no length in space, runs down the side at u = 0, along the rim in 32 pieces and up
// at u = 2.
BSplineSurface* half_cone(double r, double h, int half);
// Bicubic patch with a raised middle over [0, 10]^2, parameters [0, 1]^2.
BSplineSurface* bump();
// A quarter of a cylinder of radius 4 and height 3: u the height over [o, o + 6.5],
// v the angle over [0, 13], trimmed by a slanted pentagon of 200 points. CAD systems
// write parameters far from zero (o = 1437351.88 in a real part): in the model's
// floats they then step by 0.125, and the loop runs in steps along u.
BSplineSurface* bent_piece(double o);
// Two 10 x 10 panels side by side along the knot line u = 0.5 (degree 1 in u, untrimmed):
// the second panel bent up about that line by `bend` degrees, or its u lines turned
// within its plane by `skew` degrees (a parallelogram of area 100 cos(skew)).
BSplineSurface* kinked_plate(double bend, double skew = 0.0);
// A flat triangle fanned out from the middle of its far side (u = 0, a collapsed side; a
// twice repeated pole at u = 0.5) with a wall rising straight up from its near side: u
// of degree 2 with a double knot at 0.5, where the surface turns by 90 degrees.
BSplineSurface* fan_and_wall();
// A strip 10 wide (u along z, degree 1) whose cubic v net doubles back: out from x = 0
// to 22.5, back to 14.4 and out again to 16, its layers a few tenths apart in y. Its
// normal turns over at the two v where x turns (about 0.516 and 0.908).
BSplineSurface* folded_strip();

}  // namespace fixtures
