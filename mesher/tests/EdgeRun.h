// The common-edge step run on LIN text, up to the common edge nodes, and the chains it
// leaves per surface; the bilinear patch the tests of the step build their parts of.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MesherFixture.h"
#include "base/MesherState.h"
#include "base/ReadLin.h"
#include "geom/BSpline.h"
#include "run/MeshDriver.h"

namespace pellum::test {

struct Chain {
  int ns;
  std::vector<int> ids;
  std::vector<float> u, v;
};

// Reads LIN text into a fresh state with the given sizes and runs the driver up to the
// common edge nodes.
struct EdgeRun {
  CapturedMesher cm;
  ScratchDir dir{"edges"};
  int nsel = 0, status = 0;
  bool stopped = false;
  EdgeRun(const std::string& lin, int mode, float size, float smin, float smax, float chord) {
    Mesher& m = *cm.m;
    m.scratchDir = dir.path().string();
    readLinText(m, lin);
    m.ctl.MODE = mode;
    m.ctl.ESIZE = size;
    m.ctl.SIZEMIN = smin;
    m.ctl.ESIZEMAX = smax;
    m.ctl.CHORD = chord;
    nsel = MESH_DRIVER_EDGES(m, status, stopped);
  }
  std::vector<Chain> chains() {
    Mesher& m = *cm.m;
    std::vector<Chain> out;
    for (int i = 1; i <= nsel; ++i) {
      int first = i == 1 ? 1 : m.drv.SLLAST[i - 1] + 2, last = m.drv.SLLAST[i] + 1;
      for (int L = first; L <= last; ++L) {
        Chain c;
        c.ns = m.drv.SELSURF[i];
        for (int k = L == 1 ? 1 : m.drv.CELEND[L - 1] + 1; k <= m.drv.CELEND[L]; ++k) {
          c.ids.push_back(m.drv.CENID[k]);
          c.u.push_back(m.drv.CEU[k]);
          c.v.push_back(m.drv.CEV[k]);
        }
        out.push_back(c);
      }
    }
    return out;
  }
  // Largest distance between a chain node and the surface point at its (u,v).
  double uvError(const Chain& c) {
    Mesher& m = *cm.m;
    LOAD_SURF(m, c.ns);
    double worst = 0;
    for (std::size_t k = 0; k < c.ids.size(); ++k) {
      float p[3];
      EVAL_SURF(m, c.ns, 1, c.u[k], c.v[k], p);
      const P3& x = m.nod.XYZ[c.ids[k]];
      double e = std::hypot(p[0] - x[0], p[1] - x[1], p[2] - x[2]);
      if (e > 1e-4 && std::getenv("PELLUM_DEBUG"))
        std::printf("ns %d node %d uv %g %g xyz %g %g %g eval %g %g %g\n", c.ns, c.ids[k], c.u[k], c.v[k], x[0], x[1], x[2], p[0], p[1], p[2]);
      worst = std::max(worst, e);
    }
    return worst;
  }
};

// A bilinear patch on the corners p00, p10, p01, p11 (u along the first two), trimmed by
// the (u, v) loop given, each of its pieces divided into `perPiece` steps; its boundary
// in space is the patch's points along the loop.
LinSurface bilinearPatch(int id, const std::array<std::array<double, 3>, 4>& corners,
                         const std::vector<std::array<double, 2>>& loop, int perPiece);

}  // namespace pellum::test
