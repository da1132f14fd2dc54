// The current surface as the pipeline's stages evaluate it: its NURBS form (control
// net, weights, binomial table) and the mesher's own point evaluation and nearest-point
// search on it.
#pragma once

#include <functional>

#include "alt/Nurbs.h"
#include "alt/SurfacePoint.h"

namespace pellum::alt {

struct SurfaceHandles {
  int surface = 0;                       // the surface number, 1 or more
  const NurbsSurface* shape = nullptr;   // degrees, knots, rational flag, trimmed box
  const NurbsNet* net = nullptr;         // control net (and weights when rational)
  const BinomialTable* bin = nullptr;    // rational surfaces
  SurfacePoint point;                    // the point at (u, v)
  // The parameters of the surface point nearest to a 3-D point, inside the trimmed box.
  std::function<void(const float* p, float& u, float& v)> nearestUv;
  // The longer boundary iso-curve length along u and the longer along v.
  std::function<void(float& lengthU, float& lengthV)> isoLengths;
};

}  // namespace pellum::alt
