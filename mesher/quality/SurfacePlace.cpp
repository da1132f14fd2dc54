/*
 * Chooses a surface for a point placed between nodes and moves the point onto it. mergeMidpoint
 * finds the surface through the map's element lists; placeOnSurface then asks the projector, which
 * is made once and kept in the map, and leaves the point alone when the answer is too far away.
 */
#include "quality/SurfacePlace.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/MesherState.h"
#include "geom/SurfaceProject.h"
#include "quality/ElmShape.h"
#include "quality/NodeElmMap.h"

namespace pellum {

float reachOf(Mesher& m, std::initializer_list<int> ids) {
  float far = 0.0f;
  for (int a : ids)
    for (int b : ids) far = std::max(far, dist3(m, a, b));
  return 0.5f * far;
}

void placeOnSurface(Mesher& m, const NodeElmMap& map, int srf, float* p, float reach) {
  if (srf < 1 || !(reach > 0.0f)) return;
  if (!map.projector) map.projector = std::make_unique<SurfaceProjector>(m);
  float q[3], d = 0.0f;
  if (!map.projector->nearest(srf, p, q, d) || d > reach) return;
  for (int k = 0; k < 3; ++k) p[k] = q[k];
}

void mergeMidpoint(Mesher& m, const NodeElmMap& map, int a, int b, float* p) {
  for (int k = 0; k < 3; ++k) p[k] = 0.5f * (m.nod.XYZ[a][k] + m.nod.XYZ[b][k]);
  std::vector<int> list;
  get_node_elms_mapped(a, list, map);
  int srf = 0;
  for (int e : list) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part) || m.nod.ELM[e].srf < 1) continue;
    const int* nd = m.nod.ELM[e].n;
    const bool side = std::find(nd, nd + n, b) != nd + n;
    // The first element with a surface is the fallback; one that also holds b replaces it and ends
    // the search.
    if (srf == 0 || side) srf = m.nod.ELM[e].srf;
    if (side) break;
  }
  placeOnSurface(m, map, srf, p, reachOf(m, {a, b}));
}

}  // namespace pellum
