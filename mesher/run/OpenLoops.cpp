/*
 * Measures how far apart the two ends of each boundary loop of the meshed surfaces lie, and writes
 * a note for a gap above the tolerance. Surface records and boundary points come from the shared
 * Mesher state; a surface is loaded there only once one of its (u,v) curves has to be evaluated.
 */
#include "run/OpenLoops.h"

#include <cstdio>
#include <string>

#include "base/MesherState.h"
#include "base/RunLosses.h"
#include "edges/CommonEdgeStep.h"
#include "geom/BSpline.h"
#include "store/VecUtil.h"

namespace pellum {

void NOTE_OPEN_LOOPS(Mesher& m) {
  const float tolerance = edgestep::finestTolerance(m.ctl.MODE == 0, m.ctl.ESIZE, m.ctl.SIZEMIN);
  const LinMod& l = m.lin;
  for (int ns = 1; ns <= m.srf.NSURF; ++ns) {
    const auto& rec = m.srf.SURF[ns];
    const int part = rec[2], nbl = rec[7], first = rec[8], pcf = rec[10];
    if (rec[3] != 1 || part < 1 || part > l.NPART || l.PARTMESH[part] <= 0 || nbl < 1) continue;
    // The loops: the one 3-D line without (u,v) curves, else the curves (an odd count's
    // first 3-D line is the natural boundary, which has none).
    const int n3d = pcf > 0 ? (nbl + 1) / 2 : 1;
    const int from = pcf > 0 ? n3d + 1 : 1, to = pcf > 0 ? nbl : 1;
    bool loaded = false;
    for (int k = from; k <= to; ++k) {
      const int line = first + k - 1;
      const int a = line <= 1 ? 1 : l.BLPT[line - 1] + 1, b = l.BLPT[line];
      if (b - a < 2) continue;
      float gap = 0;
      if (pcf > 0) {
        if (!loaded) LOAD_SURF(m, ns);
        loaded = true;
        float p[3], q[3];
        EVAL_SURF(m, ns, 1, l.BPT[a][0], l.BPT[a][1], p);
        EVAL_SURF(m, ns, 1, l.BPT[b][0], l.BPT[b][1], q);
        gap = DIST3F(p, q);
      } else {
        gap = DIST3F(l.BPT[a].data(), l.BPT[b].data());
      }
      // The negated test also passes over a gap that is not a number.
      if (!(gap > tolerance)) continue;
      char apart[32];
      // With UNITF at 25.4 a gap of 2.54 is printed as 0.1, in the input's unit.
      std::snprintf(apart, sizeof apart, "%.4g", gap / m.nod.UNITF);
      READ_NOTE(m, (pcf > 0 ? "(U,V) CURVE " + std::to_string(k - n3d) : "BOUNDARY LINE " + std::to_string(k)) +
                       " OF SURFACE " + std::to_string(ns) + " OPEN, ITS ENDS " + apart +
                       " APART ON THE SURFACE: THE MESH JOINS THEM");
    }
  }
}

}  // namespace pellum
