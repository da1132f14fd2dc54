// LIN files of trimmed planes for the end-to-end tests of pellum: a plane
// z = 0 over a rectangle, trimmed by closed lines given in 3-D, each written
// with its (u, v) curve.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace pellum::testing {

using PlanePoint = std::array<double, 3>;
using PlaneLine = std::vector<PlanePoint>;

// One surface over [x0, x1] x [y0, y1]; the lines are the trim loops, the
// outer one first.
std::string planeLin(double x0, double x1, double y0, double y1,
                     const std::vector<PlaneLine>& lines);

// A plate of several surfaces over [x0, x1] x [y0, y1], each trimmed by one closed
// line (surfaces that meet share the points of their common sides).
std::string planesLin(double x0, double x1, double y0, double y1,
                      const std::vector<PlaneLine>& outlines);

// A closed rectangle, counter-clockwise.
PlaneLine rectangle(double x0, double y0, double x1, double y1);

// A circle of n chords (closed), counter-clockwise.
PlaneLine circle(double cx, double cy, double r, int n);

}  // namespace pellum::testing
