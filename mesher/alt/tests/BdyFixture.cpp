/*
 * Builds boundary edges from point lists and releases them at the end. Each call of edge()
 * registers its edge and points in the fixture's tables and starts a chain of its own. A test that
 * links edges together must leave one head per linked group in chains, since the destructor walks
 * and frees from every head.
 */
#include "BdyFixture.h"

#include <set>

namespace pellum::alt::test {

const SurfaceEval kPlaneUv = [](int, float u, float v, float* p) { p[0] = u, p[1] = v, p[2] = 0; };
const float kWideUvBox[4] = {-100, 100, -100, 100};

BdyFixture::~BdyFixture() {
  // Pieces of one split may sit in different chains here and share point data across
  // them: gather every record once over all chains.
  std::set<PointData*> data;
  for (SurfBdyEdge* c : chains)
    for (SurfBdyEdge* e = c; e != nullptr; e = e->next)
      for (SurfBdyPoint* p = e->first; p != nullptr; p = p->next) {
        data.insert(p->data);
        p->data = nullptr;
      }
  for (SurfBdyEdge* c : chains) free_surf_bdy_edge_chain(c);
  for (PointData* d : data) delete d;
}

SurfBdyEdge* BdyFixture::edge(int surf, const std::vector<P3>& points,
                              const std::vector<std::array<float, 2>>& uv) {
  SurfBdyEdge* e = creat_surf_bdy_edge(surf, edgeCount, 0.0f);
  table->entries[static_cast<std::size_t>(edgeCount++)].edge = e;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Point numbers run on across edges, so two edges meeting at one place still hold separate
    // points.
    pts->set(pointCount, points[i].data());
    const float u = uv.empty() ? static_cast<float>(i) : uv[i][0];
    const float v = uv.empty() ? 0.0f : uv[i][1];
    append_surf_bdy_point(e, creat_surf_bdy_point(creat_point_data(pointCount++, u, v)));
  }
  set_edge_measures(e, *pts);
  chains.push_back(e);
  return e;
}

}  // namespace pellum::alt::test
