// A hand-made front on a test surface for the apex search: nodes placed by (u, v) with
// their surface point, normal and metric, front segments pushed into the heap, the hash
// table and both trees, and the per-segment data of a segment A-B as the mesher makes it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestSurfaces.h"
#include "alt/FrontApexData.h"
#include "alt/FrontSurface.h"
#include "alt/GeomTests.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt::test {

struct ApexFront {
  std::unique_ptr<TestSurface> surface;
  SurfaceHandles h;
  std::vector<FrontNodeEntry> table = std::vector<FrontNodeEntry>(kFrontNodeLimit);
  int fill = 0;
  std::vector<float> xyz = std::vector<float>(3);  // by node id; id 0 unused
  std::vector<ElemNode*> byId = {nullptr};
  std::vector<ElemNode*> loose;                    // records outside the table
  FrontHeap heap;
  SegmentHashTable hash;
  FrontSegmentTree tree;
  Front3dSegmentTree tree3d;
  FrontStructures f{heap, hash, tree, tree3d, nullptr, 0, nullptr};
  FrontApexContext c;

  ApexFront(std::unique_ptr<TestSurface> s, float size, const float* boxLow, const float* boxHigh)
      : surface(std::move(s)), h(surface->handles()) {
    xyz.reserve(3000);
    int err = 0;
    init_front_heap(heap, err);
    EXPECT_EQ(err, 0);
    const NurbsSurface& sh = surface->shape;
    const double lo[2] = {sh.umin, sh.vmin}, hi[2] = {sh.umax, sh.vmax};
    double low[6], high[6];
    segmentRootRegion<2>(lo, hi, 0.1, low, high);
    tree.init(low, high);
    for (int k = 0; k < 3; ++k) c.boxLow[k] = boxLow[k] - 10.0, c.boxHigh[k] = boxHigh[k] + 10.0;
    segmentRootRegion<3>(c.boxLow, c.boxHigh, 0.0, low, high);
    tree3d.init(low, high);
    f.nodes = table.data();
    f.coordinates = [this](int node) { return &xyz[3 * node]; };
    c.h = &h, c.heap = &heap, c.segmentTree = &tree, c.segment3dTree = &tree3d;
    c.nodes = table.data(), c.coordinates = f.coordinates, c.size = size;
  }
  ~ApexFront() {
    free_segment_hash_table(hash);
    free_front_node_table(table.data(), fill);
    for (ElemNode* n : loose) delete n;
    free_front_heap(heap);
  }

  // A node at (u, v) of the given loop (0 inside) with its surface frame; its id.
  int node(double u, double v, int loop = 1) {
    const int id = static_cast<int>(byId.size());
    ElemNode* n = create_new_elem_node(u, v, id, loop, fill);
    float S[3], Su[3], Sv[3];
    int err = 0, status = 0;
    surf_point_and_derivs(h, u, v, S, Su, Sv, err);
    EXPECT_EQ(err, 0);
    surf_unit_normal_from_derivs(Su, Sv, n->normal, status, 0.002);
    surf_metric_from_derivs(Su, Sv, n->E, n->F, n->G, err);
    n->geometry = status == 0 && err == 0 ? 1 : -1;
    xyz.insert(xyz.end(), S, S + 3);
    record_elem_node_data(table.data(), fill, n, err);
    EXPECT_EQ(err, 0);
    f.fill = c.fill = fill;
    byId.push_back(n);
    return id;
  }
  // A second record of node id at other parameters (a node on a seam), outside the table.
  ElemNode* twin(int id, double u, double v) {
    ElemNode* n = create_new_elem_node(u, v, id, byId[id]->loop, -1);
    loose.push_back(n);
    return n;
  }

  ElemNode* operator[](int id) const { return byId[id]; }
  const float* at(int id) const { return &xyz[3 * id]; }

  void segment(int a, int b) {
    int err = 0;
    push_front_segment(f, byId[a], byId[b], nullptr, v3::distance(at(a), at(b)), -1, err);
    ASSERT_EQ(err, 0);
  }
  // Nodes of a loop round the whole patch, n a side, counter-clockwise in (u, v), the
  // bottom side first.
  std::vector<int> patchLoop(int n) {
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) ids.push_back(node(double(i) / n, 0.0));
    for (int i = 0; i < n; ++i) ids.push_back(node(1.0, double(i) / n));
    for (int i = 0; i < n; ++i) ids.push_back(node(1.0 - double(i) / n, 1.0));
    for (int i = 0; i < n; ++i) ids.push_back(node(0.0, 1.0 - double(i) / n));
    return ids;
  }
  // Segments along ids[0] -> ids[1] -> ... -> ids[0], leaving out the one that starts at skip.
  void loop(const std::vector<int>& ids, int skip) {
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] != skip) segment(ids[i], ids[(i + 1) % ids.size()]);
  }

  // The segment A-B as the mesher hands it: its reference normal from the end normals.
  FrontSegmentData data(int a, int b, int fold = 0) const {
    FrontSegmentData s;
    s.a = byId[a], s.b = byId[b];
    for (int k = 0; k < 3; ++k) {
      s.pa[k] = at(a)[k], s.pb[k] = at(b)[k];
      s.m[k] = 0.5f * (s.pa[k] + s.pb[k]);
      s.t[k] = s.pb[k] - s.pa[k];
      s.nref[k] = s.a->normal[k] + s.b->normal[k];
    }
    s.length = std::sqrt(v3::dot(s.t, s.t));
    normalise3(s.t, 0.001f);
    s.nrefStatus = normalise3(s.nref, 0.002f);
    s.fold = fold;
    return s;
  }
};

// S(u, v) = (a u, a v, 0) over [0, 1]^2, size 1.
inline std::unique_ptr<ApexFront> planeFront(float a) {
  const float lo[3] = {0, 0, 0}, hi[3] = {a, a, 0};
  return std::make_unique<ApexFront>(planeSurface(a, a), 1.0f, lo, hi);
}

// Quarter cylinder of radius R and height H, size 1.
inline std::unique_ptr<ApexFront> cylinderFront(float R, float H) {
  const float lo[3] = {0, 0, 0}, hi[3] = {R, R, H};
  return std::make_unique<ApexFront>(quarterCylinder(R, H), 1.0f, lo, hi);
}

}  // namespace pellum::alt::test
