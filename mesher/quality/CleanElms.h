// Element clean-up of the surface being meshed: judges one shell element (mode 4, the
// acceptance test of the triangle fillet mesher) or repairs it (modes 1, 2, 3, 5).
#pragma once

namespace pellum {

class SurfaceHost;

// status: 0 nothing found or nothing to do; 1 not acceptable for the mode, or deleted or
// merged away; 2 a repeated node turned the quad into a triangle.  qsplit is the run's
// quad-split flag (triangles are combined into quads only when it is below 1).
void CLEAN_ELMS(SurfaceHost& h, int ns, int e, float size, int mode, int& status,
                int qsplit = 0);

}  // namespace pellum
