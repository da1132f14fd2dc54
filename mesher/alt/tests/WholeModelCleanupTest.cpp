// The whole-model clean-up on small meshes held in the mesher's own tables and
// node-to-element map: gaps between surfaces closed, short edges collapsed, obtuse
// corners and folds removed, diagonals swapped, loose triangles dropped.  After each case
// the independent mesh checker confirms a conforming, consistently oriented mesh without
// overlaps or coincident nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "QualityFixture.h"
#include "alt/WholeModelCleanup.h"
#include "meshcheck.h"
#include "quality/NodeElmMap.h"
#include "altrun/AltBindings.h"
#include "store/NodeStore.h"

using namespace pellum::alt;
using pellum::test::QMesh;

namespace {

// The clean-up's view of the mesher's tables.
ModelMesh modelMeshOf(QMesh& q) { return pellum::altModelMesh(*q.m, q.map); }

// The live elements for the independent checker.
pellum::testing::MeshData meshData(const QMesh& q) {
  pellum::testing::MeshData d;
  const pellum::Mesher& m = *q.m;
  d.xyz.resize(static_cast<std::size_t>(m.ctl.NNODE) + 1);
  for (int n = 1; n <= m.ctl.NNODE; ++n) d.xyz[n] = {m.nod.XYZ[n][0], m.nod.XYZ[n][1], m.nod.XYZ[n][2]};
  for (int e = 1; e <= m.ctl.NELEM; ++e)
    if (q.live(e)) d.elems.push_back(q.nodes(e));
  return d;
}

// A fan of triangles around centre node c over the closed ring of nodes given
// counter-clockwise.
void fan(QMesh& q, int c, const std::vector<int>& ring) {
  for (std::size_t i = 0; i < ring.size(); ++i) q.elm({c, ring[i], ring[(i + 1) % ring.size()]});
}

std::vector<int> hexagon(QMesh& q, float r) {
  std::vector<int> ring;
  for (int i = 0; i < 6; ++i)
    ring.push_back(q.node(r * std::cos(static_cast<float>(i) * 1.0471976f), r * std::sin(static_cast<float>(i) * 1.0471976f)));
  return ring;
}

// A w by h grid of squares split into triangles, corner at (x0, y0), spacing s.
std::vector<int> grid(QMesh& q, int w, int h, float x0, float y0, float s) {
  std::vector<int> ids;
  for (int j = 0; j <= h; ++j)
    for (int i = 0; i <= w; ++i) ids.push_back(q.node(x0 + s * static_cast<float>(i), y0 + s * static_cast<float>(j)));
  const auto at = [&](int i, int j) { return ids[static_cast<std::size_t>(j * (w + 1) + i)]; };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      q.elm({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      q.elm({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return ids;
}

int liveUsing(const QMesh& q, int node) {
  int c = 0;
  for (int e = 1; e <= q.m->ctl.NELEM; ++e)
    if (q.live(e)) {
      const auto n = q.nodes(e);
      c += std::count(n.begin(), n.end(), node) > 0;
    }
  return c;
}

bool hasDuplicate(const QMesh& q) {
  std::set<std::vector<int>> seen;
  for (int e = 1; e <= q.m->ctl.NELEM; ++e) {
    if (!q.live(e)) continue;
    auto n = q.nodes(e);
    std::sort(n.begin(), n.end());
    if (!seen.insert(n).second) return true;
  }
  return false;
}

// Of the nodes p and q one is used no more, the other sits at x.
void metAt(const QMesh& r, int p, int q, float x) {
  const int kept = liveUsing(r, p) > 0 ? p : q;
  EXPECT_EQ(liveUsing(r, kept == p ? q : p), 0);
  EXPECT_NEAR(r.m->nod.XYZ[kept][0], x, 1e-5f);
}

// Triangles (K, L, N) and (L, O, N) with O at (1, y, z); afterwards both hold K and O.
std::function<void(QMesh&)> swapPair(QMesh& q, float y, float z) {
  const int L = q.node(0, 0), N = q.node(2, 0), K = q.node(1, 0.27f), O = q.node(1, y, z);
  q.elm({K, L, N});
  q.elm({L, O, N});
  return [K, O](QMesh& r) {
    for (int e = 1; e <= r.m->ctl.NELEM; ++e)
      if (r.live(e)) {
        const auto n = r.nodes(e);
        EXPECT_TRUE(std::count(n.begin(), n.end(), K) && std::count(n.begin(), n.end(), O));
      }
  };
}

struct Case {
  std::string name;
  float es;
  // Builds the mesh; gives what the case must find afterwards.
  std::function<std::function<void(QMesh&)>(QMesh&)> build;
  int freeLoops;  // closed free-edge loops expected after the clean-up
};

const float kEs = 1.0f;

std::vector<Case> cases() {
  std::vector<Case> c;
  // Two surfaces meshed apart whose common boundary nodes lie 0.04 ES apart.
  c.push_back({"coincident free boundaries merged", kEs, [](QMesh& q) {
                 const auto a = grid(q, 3, 2, 0, 0, 0.8f);
                 const auto b = grid(q, 3, 2, 2.4f + 0.04f, 0, 0.8f);
                 return std::function<void(QMesh&)>([a, b](QMesh& r) {
                   // Left surface's right column met the right one's left column at the midpoint.
                   for (int j = 0; j <= 2; ++j)
                     metAt(r, a[static_cast<std::size_t>(j * 4 + 3)], b[static_cast<std::size_t>(j * 4)], 2.42f);
                 });
               }, 1});
  // Nodes 0.12 ES apart meet only in the second merge.
  c.push_back({"wider gap merged in the second merge", kEs, [](QMesh& q) {
                 const auto a = grid(q, 2, 1, 0, 0, 0.8f);
                 const auto b = grid(q, 2, 1, 1.6f + 0.12f, 0, 0.8f);
                 return std::function<void(QMesh&)>([a, b](QMesh& r) {
                   metAt(r, a[2], b[0], 1.66f);
                   metAt(r, a[5], b[3], 1.66f);
                 });
               }, 1});
  // An edge of 0.05 ES between a boundary node and an interior node of a fan.
  c.push_back({"short edge collapsed onto the boundary node", kEs, [](QMesh& q) {
                 const int c0 = q.node(0, 0);
                 auto ring = hexagon(q, 1.0f);
                 const int bd = q.node(2.0f, 0);  // a boundary node beside the fan
                 pellum::P3& p = q.m->nod.XYZ[ring[0]];
                 p = {0.95f, 0, 0};
                 q.m->nod.XYZ[bd] = {1.0f, 0, 0};
                 // The fan's node ring[0] lies 0.05 from boundary node bd; the fan and bd
                 // share an outer strip so that bd is on the boundary.
                 fan(q, c0, ring);
                 const int o1 = q.node(1.8f, 1.0f), o2 = q.node(1.8f, -1.0f);
                 q.elm({ring[0], bd, o1});
                 q.elm({ring[0], o1, ring[1]});
                 q.elm({ring[0], o2, bd});
                 q.elm({ring[0], ring[5], o2});
                 return std::function<void(QMesh&)>([bd, gone = ring[0]](QMesh& r) {
                   EXPECT_EQ(liveUsing(r, gone), 0);
                   EXPECT_FLOAT_EQ(r.m->nod.XYZ[bd][0], 1.0f);
                   EXPECT_FLOAT_EQ(r.m->nod.XYZ[bd][1], 0.0f);
                 });
               }, 1});
  // A sliver: the fan's centre 0.05 ES from the ring's edge, a corner of about 160 degrees.
  c.push_back({"obtuse corner removed", kEs, [](QMesh& q) {
                 const int v = q.node(0.5f, 0.7876f);
                 const std::vector<int> ring = {q.node(0, 0.6f), q.node(1.0f, 0.6f), q.node(1.0f, 1.6f),
                                                q.node(0.5f, 2.0f), q.node(0, 1.6f)};
                 q.m->nod.XYZ[ring[0]] = {0, 0.96f, 0};
                 q.m->nod.XYZ[ring[1]] = {1.0f, 0.96f, 0};
                 q.m->nod.XYZ[v] = {0.5f, 1.05f, 0};
                 fan(q, v, ring);
                 return std::function<void(QMesh&)>([v](QMesh& r) { EXPECT_EQ(liveUsing(r, v), 0); });
               }, 1});
  // A fold: an interior node pushed across the opposite edge of one of its triangles.
  c.push_back({"folded element removed", kEs, [](QMesh& q) {
                 const int v = q.node(0, 0);
                 const auto ring = hexagon(q, 1.0f);
                 fan(q, v, ring);
                 q.m->nod.XYZ[v] = {0.78f, 0.45f, 0};  // beyond edge ring[0]-ring[1]
                 return std::function<void(QMesh&)>([v](QMesh& r) { EXPECT_EQ(liveUsing(r, v), 0); });
               }, 1});
  // A flat pair with a 150 degree corner at K swaps to the other diagonal.
  c.push_back({"diagonal swapped", 2.0f, [](QMesh& q) { return swapPair(q, -1.5f, 0.0f); }, 1});
  // The pair folded, the neighbour's far node back over the first triangle: seen from the
  // neighbour the swap unfolds it.
  c.push_back({"folded pair unfolded", 2.0f, [](QMesh& q) { return swapPair(q, 0.5f, 0.3f); }, 1});
  // A triangle whose nodes belong to no other element goes with its nodes.
  c.push_back({"isolated triangle deleted", kEs, [](QMesh& q) {
                 grid(q, 2, 2, 0, 0, 0.8f);
                 const int a = q.node(10, 0), b = q.node(11, 0), d = q.node(10, 1);
                 const int e = q.elm({a, b, d});
                 return std::function<void(QMesh&)>([e](QMesh& r) { EXPECT_FALSE(r.live(e)); });
               }, 1});
  // Two surfaces overlapping in one triangle: the merge does not make it twice.
  c.push_back({"no duplicate element made", kEs, [](QMesh& q) {
                 const int a = q.node(0, 0), b = q.node(1, 0), d = q.node(0.5f, 0.9f);
                 const int a2 = q.node(0.02f, 0), b2 = q.node(1.02f, 0), d2 = q.node(0.52f, 0.9f);
                 q.elm({a, b, d});
                 q.elm({a2, b2, d2});
                 return std::function<void(QMesh&)>([](QMesh& r) { EXPECT_FALSE(hasDuplicate(r)); });
               }, -1});
  return c;
}

}  // namespace

TEST(WholeModelCleanup, CasesEndSound) {
  for (const Case& k : cases()) {
    SCOPED_TRACE(k.name);
    QMesh q;
    const auto expect = k.build(q);
    int error = -1;
    const ModelMesh mesh = modelMeshOf(q);
    clean_mesh_for_whole_model(mesh, nullptr, 1, q.m->ctl.NELEM, 0, q.m->ctl.NNODE, k.es, error);
    EXPECT_EQ(error, 0);
    expect(q);
    EXPECT_FALSE(hasDuplicate(q));
    const pellum::testing::MeshReport rep = pellum::testing::checkMesh(meshData(q));
    if (k.freeLoops < 0) continue;  // overlapping input stays overlapping
    EXPECT_TRUE(rep.sound()) << rep.summary();
    EXPECT_EQ(static_cast<int>(rep.freeLoops.size()), k.freeLoops) << rep.summary();
    // The map is released.
    for (int n = 1; n <= q.m->ctl.NNODE; ++n) EXPECT_FALSE(q.map.hasHead(n));
  }
}

// Nodes joined by an element edge are never merged with each other, and a collapse that
// would turn a neighbour's normal by 45 degrees or more is refused.
TEST(WholeModelCleanup, JoinedNodesAndSteepCollapsesStay) {
  QMesh q;
  const int a = q.node(0, 0), b = q.node(0.04f, 0), d = q.node(0.02f, 1.0f);
  q.elm({a, b, d});
  const ModelMesh mesh = modelMeshOf(q);
  int error = -1;
  int status = 0;
  pellum::build_node_elm_map(*q.m, 1, 1, q.map, status);
  merge_free_boundary_nodes(3, mesh, 1.0f, q.m->ctl.NNODE, error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(q.live(1));
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[a][0], 0.0f);

  // Moving c onto e would swing triangle (c, g, f) over: refused; half way is fine.
  QMesh r;
  const int c = r.node(0, 0), e = r.node(0.6f, 0), f = r.node(0.5f, 0.01f), g = r.node(0, -1.0f);
  r.elm({c, e, g});
  r.elm({c, g, f});
  r.buildMap();
  const ModelMesh m2 = modelMeshOf(r);
  EXPECT_EQ(check_edge_collapse(m2, c, e, r.m->nod.XYZ[e].data()), 0);
  const float mid[3] = {0.3f, 0.0f, 0.0f};
  EXPECT_EQ(check_edge_collapse(m2, c, e, mid), 1);
}

// Node ids beyond the map's reach are said so and left alone.
TEST(WholeModelCleanup, NodesBeyondTheMapStay) {
  QMesh q;
  grid(q, 1, 1, 0, 0, 0.8f);
  while (q.m->ctl.NNODE < CLEANUP_MAP_NODES) q.node(100, 100);
  const int a = q.node(10, 0), b = q.node(10.02f, 0), d = q.node(10, 1);
  q.elm({a, b, d});
  testing::internal::CaptureStdout();
  int error = -1;
  clean_mesh_for_whole_model(modelMeshOf(q), nullptr, 1, q.m->ctl.NELEM, 0, q.m->ctl.NNODE, kEs, error);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(error, 0);
  EXPECT_NE(out.find("clean_mesh_for_whole_model: nodes above 250000 are left as they are.\n"), std::string::npos);
  EXPECT_EQ(q.liveCount(), 3);
}

// A list of element numbers limits the clean-up to those elements.
TEST(WholeModelCleanup, ElementListLimitsTheRange) {
  QMesh q;
  grid(q, 2, 2, 0, 0, 0.8f);
  const int a = q.node(10, 0), b = q.node(11, 0), d = q.node(10, 1);
  const int lone = q.elm({a, b, d});
  const int lone2 = q.elm({q.node(20, 0), q.node(21, 0), q.node(20, 1)});
  const std::vector<int> list = {lone2};
  int error = -1;
  clean_mesh_for_whole_model(modelMeshOf(q), list.data(), 0, 0, 1, q.m->ctl.NNODE, kEs, error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(q.live(lone));
  EXPECT_FALSE(q.live(lone2));
}
