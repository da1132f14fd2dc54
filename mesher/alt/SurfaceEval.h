// The surface evaluation of the boundary-node stage: the point of surface number surf at
// (u, v), three floats written to xyz (the mesher's EVAL_SURF, mode 1).
#pragma once

#include <functional>

namespace pellum::alt {

using SurfaceEval = std::function<void(int surf, float u, float v, float* xyz)>;

}  // namespace pellum::alt
