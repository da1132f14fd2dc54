// The quality improvement driver, its final check and the statistics block it feeds.
#include <gtest/gtest.h>

#include <sstream>

#include "QualityFixture.h"
#include "quality/ImproveMesh.h"
#include "run/MeshDriver.h"

namespace pellum::test {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// A grid of nx x ny unit squares at z = 0, as quads or split into triangles.
void grid(QMesh& q, int nx, int ny, bool triangles, float x0 = 0) {
  std::vector<int> id((nx + 1) * (ny + 1));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) id[j * (nx + 1) + i] = q.node(x0 + i, j);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      int a = id[j * (nx + 1) + i], b = a + 1, c = id[(j + 1) * (nx + 1) + i + 1], d = c - 1;
      if (triangles) {
        q.elm({a, b, c});
        q.elm({a, c, d});
      } else {
        q.elm({a, b, c, d});
      }
    }
}

TEST(ImproveMesh, AnEmptyRangeChangesNothing) {
  QMesh q;
  grid(q, 1, 1, false);
  int qs[25] = {}, qc[21] = {}, st = -1;
  qc[1] = 77;
  improve_mesh_quality(*q.m, 2, 1, st, qs, q.m->ctl.NNODE, 0, qc, 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(qc[1], 77);
}

TEST(ImproveMesh, AGoodMeshStaysAsItIs) {
  QMesh q(0.1f, 2.0f);
  grid(q, 3, 2, false);
  grid(q, 2, 2, true, 3);
  int qs[25] = {}, qc[21] = {}, st = -1;
  improve_mesh_quality(*q.m, 1, q.m->ctl.NELEM, st, qs, q.m->ctl.NNODE, 0, qc, 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(q.m->ctl.NELEM, 14);
  EXPECT_EQ(qc[1], 14);
  EXPECT_EQ(qc[2], 8);
  EXPECT_EQ(qc[3], 6);
  EXPECT_EQ(qc[4], 0);
}

TEST(ImproveMesh, FinalCheckCountsEachFailure) {
  QMesh q(0.5f, 5.0f);
  int a = q.node(0, 0), b = q.node(1, 0), c = q.node(1, 1), d = q.node(0, 1);
  q.elm({a, b, c, d});                         // good
  int p = q.node(30, 0), r = q.node(31, 0), s = q.node(30, 1);
  q.elm({p, r, r, s});                         // repeated node
  int e = q.node(10, 0), f = q.node(18, 0), g = q.node(18, 1), h = q.node(10, 1);
  q.elm({e, f, g, h});                         // aspect ratio 8 and longer than 5
  int k = q.node(20, 0), l = q.node(21, 0), n = q.node(20, 0.2f);
  q.elm({k, l, n});                            // short side, small angle, aspect
  q.buildMap();
  int qc[21] = {};
  check_mesh_quality(*q.m, 1, 4, qc, q.map);
  EXPECT_EQ(qc[1], 4);
  EXPECT_EQ(qc[2], 1);
  EXPECT_EQ(qc[3], 3);
  EXPECT_EQ(qc[4], 3);
  EXPECT_EQ(qc[14], 1);
  EXPECT_EQ(qc[7], 1);
  EXPECT_EQ(qc[6], 1);
  EXPECT_EQ(qc[8], 2);
  EXPECT_EQ(qc[9], 1);
}

// The overlap count of the final check: elements that lie over a neighbour across a
// shared edge, whether folded back onto it or turned the other way.
TEST(ImproveMesh, FinalCheckCountsElementsLyingOverANeighbour) {
  struct Case {
    const char* name;
    float dx, dy, dz;  // the far corner of the second triangle on edge (0,0)-(1,0)
    bool sameWay;      // the second triangle runs the edge the way the first does
    int overlap;
  };
  const Case cases[] = {
      {"flat neighbour", 0.5f, -0.9f, 0, false, 0},
      {"bent by 90 degrees", 0.5f, 0, 0.9f, false, 0},
      {"folded back", 0.4f, 0.8f, 0.05f, false, 2},
      {"turned over", 0.5f, -0.9f, 0, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMesh q(0.1f, 5.0f);
    const int a = q.node(0, 0), b = q.node(1, 0), t = q.node(0.5f, 0.9f);
    const int d = q.node(c.dx, c.dy, c.dz);
    q.elm({a, b, t});
    q.elm(c.sameWay ? std::vector<int>{a, b, d} : std::vector<int>{b, a, d});
    q.buildMap();
    int qc[21] = {};
    check_mesh_quality(*q.m, 1, 2, qc, q.map);
    EXPECT_EQ(qc[16], c.overlap);
  }
  // A third element on one edge lies over the other two.
  QMesh q(0.1f, 5.0f);
  const int a = q.node(0, 0), b = q.node(1, 0);
  q.elm({a, b, q.node(0.5f, 0.9f)});
  q.elm({b, a, q.node(0.5f, -0.9f)});
  q.elm({b, a, q.node(0.5f, 0, 0.9f)});
  q.buildMap();
  int qc[21] = {};
  check_mesh_quality(*q.m, 1, 3, qc, q.map);
  EXPECT_EQ(qc[16], 3);
}

TEST(ImproveMesh, VariableSizeLeavesTrianglesAlone) {
  // A small-angle triangle next to a triangle that would make a good quad with it.
  for (int var : {0, 1}) {
    QMesh q(0.1f, 100.0f, var);
    int p1 = q.node(0, 0), p2 = q.node(4, 0), p3 = q.node(4, 1), p4 = q.node(0, 1);
    q.elm({p1, p2, p3});
    q.elm({p1, p3, p4});
    int qs[25] = {}, qc[21] = {}, st = 0;
    improve_mesh_quality(*q.m, 1, 2, st, qs, q.m->ctl.NNODE, var, qc, 0);
    EXPECT_EQ(q.liveCount(), var == 0 ? 1 : 2) << "variable size " << var;
    EXPECT_EQ(qs[5], var == 0 ? 1 : 0);
  }
}

TEST(ImproveMesh, ProgressLinesOnlyWithTheProgressFlag) {
  for (int progress : {0, 1}) {
    QMesh q(0.1f, 2.0f);
    grid(q, 2, 2, false);
    int qs[25] = {}, qc[21] = {}, st = 0;
    improve_mesh_quality(*q.m, 1, q.m->ctl.NELEM, st, qs, q.m->ctl.NNODE, 0, qc, progress);
    int count = 0;
    for (const auto& l : lines(q.messages())) count += l.find("% WORK COMPLETE") != std::string::npos;
    EXPECT_EQ(count, progress == 1 ? 5 : 0);
  }
}

TEST(MeshStats, TheBlockOfASmallKnownMesh) {
  // 3 triangles and 4 quads, of which two quads fail: one by its aspect ratio, one by
  // a small angle.
  QMesh q(0.1f, 10.0f);
  grid(q, 2, 1, false);
  int a = q.node(0, 5), b = q.node(1, 5), c = q.node(0.5f, 6);
  q.elm({a, b, c});
  int d = q.node(3, 5), e = q.node(4, 5), f = q.node(3.5f, 6);
  q.elm({d, e, f});
  int g = q.node(6, 5), h = q.node(7, 5), i = q.node(6.5f, 6);
  q.elm({g, h, i});
  int j = q.node(0, 10), k = q.node(8, 10), l = q.node(8, 11), m = q.node(0, 11);
  q.elm({j, k, l, m});
  int n1 = q.node(20, 0), n2 = q.node(24, 0), n3 = q.node(26, 1), n4 = q.node(22, 1);
  q.elm({n1, n2, n3, n4});
  q.buildMap();
  check_mesh_quality(*q.m, 1, q.m->ctl.NELEM, q.m->nod.QCHECK, q.map);
  MESH_STATS(*q.m);
  const std::vector<std::string> want = {
      "",
      " MESH QUALITY CHECK STATISTICS",
      " NO. OF ELM  :           7",
      " NO. OF TRIA :           3",
      " % OF TRIA   : 42.9",
      " NO. OF QUAD :           4",
      " % OF QUAD   : 57.1",
      " NO. OF ELM FAILED --",
      " TOTAL       :           2",
      " %           : 28.57143",
      " WARPAGE     :           0",
      " SIZE < MIN  :           0",
      " SIZE > MAX  :           0",
      " ASPECT RATIO:           1",
      " ANG<MIN(TRI):           0",
      " ANG>MAX(TRI):           0",
      " ANG<MIN(QUA):           1",
      " ANG>MAX(QUA):           0",
      " DISTORTED   :           0",
      " DUPLICA NODE:           0",
      " DUPLICA ELM :           0",
      " OVERLAP     :           0",
  };
  EXPECT_EQ(lines(q.messages()), want);
}

TEST(MeshStats, NoElementLeavesOutThePercentages) {
  QMesh q;
  MESH_STATS(*q.m);
  auto got = lines(q.messages());
  EXPECT_EQ(got.size(), 19u);
  for (const auto& l : got) EXPECT_EQ(l.find('%'), std::string::npos) << l;
}

}  // namespace
}  // namespace pellum::test
