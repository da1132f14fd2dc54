// What the boundary sampling reads of one surface of the mesher's model: its B-spline
// or NURBS definition, closed flags, definition range and trimmed parameter box, and its
// stored boundary lines (3-D lines, then as many (u, v) lines when it has parameter
// curves).  The mesher fills one from its surface tables; the sampling sees only this.
#pragma once

#include <vector>

#include "alt/Nurbs.h"

namespace pellum::alt {

struct BoundarySurface {
  int number = 0;  // the surface's number, valid from 1 to count
  int count = 0;   // surfaces in the model
  int k1 = 0, k2 = 0, m1 = 0, m2 = 0;  // highest control-point indices and degrees in u and v
  std::vector<float> uKnots, vKnots;   // k1 + m1 + 2 and k2 + m2 + 2 values
  NurbsNet net;                        // weights only for a rational surface
  bool rational = false;
  bool closedU = false, closedV = false;
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;              // definition range
  float umin = 0, umax = 1, vmin = 0, vmax = 1;      // trimmed parameter box
  int boundaryLines = 0;  // stored boundary lines, 3-D and (u, v) together
  int paramCurves = 0;    // > 0 when the 3-D lines are followed by (u, v) lines
  std::vector<float> linePoints;  // three floats a point; for (u, v) lines u, v and a third value
  std::vector<int> lineEnds;      // one-based index of each line's last point

  // A number from 1 to count, knots, net and weights of the sizes the degrees ask, and
  // stored lines whose ends run up to the points held.
  bool valid() const;
};

// The surface point at (u, v) (parameters within 0.0001 of a closed seam wrapped to its
// start): false, with xyz zero, when no basis can be formed there.
bool surface_point(const BoundarySurface& s, float u, float v, float* xyz);

// The sense of a closed (u, v) polyline: 1 counter-clockwise, 2 clockwise (by its signed
// area).
int uv_loop_sense(const float* u, const float* v, int count);

}  // namespace pellum::alt
