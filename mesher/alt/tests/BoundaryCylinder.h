// A boundary-sampling surface of known shape for the tests: a full circle about the z
// axis in u (four rational quarters, closed in u, its seam at angle 0) and a straight
// line along z in v; with the top row shrunk to the axis it is a cone.
#pragma once

#include <cmath>

#include "alt/BoundarySurface.h"

namespace pellum::alt::test {

inline BoundarySurface rational_cylinder(float radius, float height, bool cone, int number = 1, int count = 1) {
  BoundarySurface s;
  s.number = number, s.count = count;
  s.k1 = 8, s.m1 = 2, s.k2 = 1, s.m2 = 1;
  s.uKnots = {0, 0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1, 1, 1};
  s.vKnots = {0, 0, 1, 1};
  s.rational = true;
  s.closedU = true;
  s.net.n = 8, s.net.m = 1;
  const float c[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 1; ++j) {
      const float r = cone && j == 1 ? 0.0f : radius;
      s.net.xyz.insert(s.net.xyz.end(), {r * c[i][0], r * c[i][1], height * static_cast<float>(j)});
      s.net.weights.push_back(i % 2 == 1 ? std::sqrt(0.5f) : 1.0f);
    }
  return s;
}

}  // namespace pellum::alt::test
