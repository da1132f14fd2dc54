// The surface evaluation the pipeline's grid and chord routines are handed: the point of
// the current surface at (u, v), three floats written to xyz.
#pragma once

#include <functional>

namespace pellum::alt {

using SurfacePoint = std::function<void(float u, float v, float* xyz)>;

}  // namespace pellum::alt
