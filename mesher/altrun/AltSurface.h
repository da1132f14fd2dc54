// Surface routines of the alternative mesh pipeline on the mesher's tables: the trim
// loops of a surface, the mesher's surface evaluation as the pipeline takes it, and
// interior grid points of untrimmed and trimmed surfaces spaced by the pipeline's
// arc-length parameter distribution.  Nothing in the main run calls them.  The surface
// must be current (LOAD_SURF).
#pragma once

#include <vector>

#include "alt/SurfacePoint.h"

namespace pellum {

struct Mesher;

constexpr int kMaxTrimLoops = 300;

// Trim loops in the layout of ISO_CROSS and UV_INSIDE: points counted from 0 in u and v,
// lend[k] the 1-based last-point number of loop k (lend[0] unused), nl loops.
struct TrimLoops {
  std::vector<float> u, v;
  std::vector<int> lend{0};
  int nl = 0;
};

// GET_TRIM_LINES: the (u,v) curves of the second half of surface ns's boundary lines,
// one loop each; pcf 1 for an even line count, 0 for an odd one.  err 1 when ns is 0
// or less, the surface's part is 0 or less, it has at most one boundary line, or a 301st
// loop would be stored (then "ARRAY ICUR EXCEEDS LIMIT 300" on the mesher's console, unless
// quiet, and the gathering stops).
void GET_TRIM_LINES(Mesher& m, int ns, TrimLoops& loops, int& pcf, int& err, bool quiet = false);

// surfacePoint: EVAL_SURF of surface ns as the pipeline's surface evaluation.
alt::SurfacePoint surfacePoint(Mesher& m, int ns);

// GRID_PTS: the inner points of an nu x nv grid of the parameter box of an untrimmed
// surface (p three floats a point), spaced by alt::get_2d_surf_parms along the lines
// v = vLine and u = uLine.  npt 0 and nothing else when nu or nv is at most 1.
void GRID_PTS(Mesher& m, int ns, int nu, int nv, float vLine, float uLine,
              std::vector<float>& p, std::vector<float>& uout, std::vector<float>& vout,
              int& npt, int& err);
// TRIM_GRID_PTS: as GRID_PTS on a trimmed surface, keeping the points inside its trim
// loops.
void TRIM_GRID_PTS(Mesher& m, int ns, int nu, int nv, float vLine, float uLine,
                   std::vector<float>& p, std::vector<float>& uout, std::vector<float>& vout,
                   int& npt, int& err);

}  // namespace pellum
