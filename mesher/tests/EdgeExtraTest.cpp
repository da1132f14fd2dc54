// Further edge geometry: box-side parameters of equal arcs, the edges as closed loops,
// the (u,v) of nodes on the edges and nodes placed along a boundary polyline.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MesherFixture.h"
#include "base/MesherState.h"
#include "geom/BSpline.h"
#include "geom/EdgeExtra.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"

using namespace pellum;
using namespace pellum::test;

namespace {

// Each test builds its own mesher from simple plates or a quarter cylinder, calls one edge routine
// and compares the result with values worked out by hand. The cylinder is used where equal arcs
// and equal parameter steps differ; on the flat 100 by 50 plate, u is x / 100 and v is y / 50.
TEST(EdgeExtra, BoxArcParamsAndLoops) {
  auto cm = withSurfaces({plate(1, 0, 100, 0, 50, 0, false), quarterCylinder(2, 50, 80, false)});
  Mesher& m = *cm->m;
  LOAD_SURF(m, 2);
  const CurSurf& c = m.cur;
  const int none[4] = {0, 0, 0, 0}, all[4] = {1, 1, 1, 1};
  float u[5], v[3];
  BOX_ARC_PARAMS(m, 2, 1, 1, none, u, v);
  EXPECT_EQ(u[0], c.UMIN);
  EXPECT_EQ(u[1], c.UMAX);
  // On the rational quarter circle equal u steps are not equal arcs: u = 0.25 lies at about 21.6
  // degrees, not 22.5. Even u steps would therefore make the chords differ by about 8%, far beyond
  // the 0.5% allowed below.
  BOX_ARC_PARAMS(m, 2, 4, 2, none, u, v);
  float chord[4];
  for (int k = 0; k < 4; ++k) {
    float a[3], b[3];
    EVAL_SURF(m, 2, 1, u[k], c.VMIN, a);
    EVAL_SURF(m, 2, 1, u[k + 1], c.VMIN, b);
    chord[k] = DIST3F(a, b);
  }
  for (int k = 1; k < 4; ++k) EXPECT_NEAR(chord[k], chord[0], 0.005f * chord[0]) << k;
  EXPECT_NEAR(v[1], 0.5f * (c.VMIN + c.VMAX), 1e-3f);
  // With the four flags set the division is even in the parameter instead, so u[1] is exactly a
  // quarter of the range.
  BOX_ARC_PARAMS(m, 2, 4, 2, all, u, v);
  EXPECT_FLOAT_EQ(u[1], c.UMIN + 0.25f * (c.UMAX - c.UMIN));

  EdgeLines loops;
  int start[4], box = 0;
  SURF_EDGE_LOOPS(m, 1, loops, start, box);
  // Read after the call, which has to leave surface 1 in m.cur in place of the cylinder loaded
  // earlier.
  const int nu = edgeSampleCount(m.cur.K1), nv = edgeSampleCount(m.cur.K2);
  EXPECT_EQ(box, 1);
  ASSERT_EQ(loops.count(), 1);
  ASSERT_EQ(loops.points(), 2 * nu + 2 * nv + 1);
  // The starts count points from 1, while loops.u and loops.v are indexed from 0. Each corner is
  // counted once, and one extra point closes the loop.
  EXPECT_EQ(start[1], 1 + nu);
  EXPECT_EQ(start[3], 1 + 2 * nu + nv);
  const int l = loops.points() - 1;
  EXPECT_EQ(loops.u[l], loops.u[0]);
  EXPECT_EQ(loops.v[l], loops.v[0]);
}

TEST(EdgeExtra, NodeUvOnTheEdges) {
  auto cm = withSurfaces({plate(1, 0, 100, 0, 50, 0, false)});
  Mesher& m = *cm->m;
  const float pts[3][3] = {{0, 0, 0}, {30, 0, 0}, {100, 20, 0}};
  // Node entries count from 1; entry 0 is unused.
  int ids[4] = {0, 0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    int st = 0;
    ADD_NODE_CHK(m, pts[k], ids[k + 1], st);
  }
  const int loopEnd[2] = {0, 3};
  float u[4] = {}, v[4] = {};
  EDGE_NODE_UV(m, 1, ids, loopEnd, 1, u, v);
  EXPECT_EQ(u[1], 0.0f);  // a vertex of the polyline: its (u,v) exactly
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_NEAR(u[2], 0.3f, 1e-4f);
  EXPECT_NEAR(v[2], 0.0f, 1e-4f);
  EXPECT_NEAR(u[3], 1.0f, 1e-4f);
  EXPECT_NEAR(v[3], 0.4f, 1e-4f);
}

TEST(EdgeExtra, NodesPlacedAlongAPolyline) {
  struct Case {
    const char* name;
    int target;
    std::vector<float> markerX;  // existing nodes on the side as markers
    int recorded, node2;         // entries added; 1: the last marker became the end node
  };
  const Case cases[] = {
      {"by size", 0, {}, 10, 0},
      {"by target", 5, {}, 5, 0},
      {"a marker in the middle", 0, {50}, 10, 0},
      {"a marker at the end", 0, {99.5f}, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh mesher for each case, so that the recorded entries start at 1.
    auto cm = withSurfaces({plate(1, 0, 100, 0, 50, 0, false)});
    Mesher& m = *cm->m;
    EdgeLines lines;
    SURF_EDGE_LINES(m, 1, lines);
    const int first = 0, last = lines.end[0] - 1;  // the side v = VMIN, x from 0 to 100
    EdgeMarkers marks;
    for (float x : c.markerX) {
      const float p[3] = {x, 0, 0};
      int id = 0, st = 0;
      ADD_NODE_CHK(m, p, id, st);
      marks.mark.push_back(id);
      // A marker's position is a fractional point index along the line: x = 50 gives last / 2, as
      // the points are evenly spaced.
      marks.pos.push_back(static_cast<float>(last) * x / 100.0f);
    }
    int count = 0, node1 = 0, node2 = -1, status = -1;
    EDGE_PLACE_NODES(m, 1, lines, first, last, marks, 10.0f, c.target, count, node1, node2, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, c.recorded);
    EXPECT_EQ(node2 != 0, c.node2 == 1);
    // Used markers are set to zero, including the one that became the end node.
    for (int k : marks.mark) EXPECT_EQ(k, 0);
    const float step = c.target > 0 ? 100.0f / c.target : 10.0f;
    // The far end is not among the recorded entries: ten pieces of 10 give nodes at x = 0 to 90,
    // five of 20 give 0 to 80.
    for (int k = 1; k <= count; ++k) {
      const float* p = m.nod.XYZ[m.drv.CENID[k]].data();
      EXPECT_NEAR(p[0], step * static_cast<float>(k - 1), 0.01f) << k;
      EXPECT_NEAR(m.drv.CEU[k], p[0] / 100.0f, 1e-3f) << k;
    }
  }
}

}  // namespace
