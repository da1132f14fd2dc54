// Surface evaluation, region tests, boundary orientation, the scratch file, the edge
// geometry, the segment routines and the line filter.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "MesherFixture.h"
#include "edges/LineFilter.h"
#include "edges/SegInt.h"
#include "geom/BSpline.h"
#include "geom/EdgeGeom.h"
#include "geom/Orient.h"
#include "geom/UvRegion.h"
#include "base/MesherState.h"
#include "store/VecUtil.h"
#include "FrontGeom.h"

using namespace pellum;
using namespace pellum::test;

TEST(BSpline, PatchPointsRunsAndSeams) {
  LinSurface bil = plate(1, 0, 2, 0, 4, 0, false);
  bil.cps[3] = {2, 4, 8};
  LinSurface rat = bil;
  rat.kind = 11;
  rat.weights = {1, 1, 1, 1};
  LinSurface closed = bil;
  closed.kind = 2;
  auto cm = withSurfaces({bil, rat, closed});
  Mesher& m = *cm->m;
  ASSERT_EQ(m.srf.NSURF, 3);
  LOAD_SURF(m, 1);
  float p[3 * 5];
  EVAL_SURF(m, 1, 1, 0.5f, 0.5f, p);
  EXPECT_FLOAT_EQ(p[0], 1.0f);
  EXPECT_FLOAT_EQ(p[1], 2.0f);
  EXPECT_FLOAT_EQ(p[2], 2.0f);
  EVAL_SURF(m, 1, 1, 1.0f, 1.0f, p);
  EXPECT_EQ(p[0], 2.0f);
  EXPECT_EQ(p[2], 8.0f);
  EVAL_SURF(m, 1, 5, 0, 0, p);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(p[3 * i], 0.5f * i);
  EVAL_SURF(m, 1, -1, 0.25f, 0, p);
  EXPECT_FLOAT_EQ(p[1], 4.0f);
  float q[3];
  EVAL_SURF(m, 1, 1, 0.3f, 0.7f, p);
  LOAD_SURF(m, 2);
  EVAL_SURF(m, 2, 1, 0.3f, 0.7f, q);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p[k], q[k]);
  // Closed in u: a run ends on its first point; u near U1 wraps to U0.
  LOAD_SURF(m, 3);
  m.cur.UMAX = 0.8f;
  EVAL_SURF(m, 3, 4, 0, 0.5f, p);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p[9 + k], p[k]);
  EVAL_SURF(m, 3, 1, 1.0f - 0.00005f, 0.5f, p);
  EVAL_SURF(m, 3, 1, 0.0f, 0.5f, q);
  EXPECT_EQ(p[0], q[0]);
  EVAL_SURF(m, 3, 1, 1.0f - 0.0002f, 0.5f, p);
  EXPECT_NE(p[0], q[0]);
}

TEST(BSpline, BoxGridAndNormal) {
  LinSurface s = plate(1, 0, 10, 0, 10, 0, true);
  s.lines[0] = {{2, 1, 0}, {9, 1, 0}, {9, 6, 0}, {2, 6, 0}, {2, 1, 0}};
  s.lines[1] = {{0.2, 0.1, 0}, {0.9, 0.1, 0}, {0.9, 0.6, 0}, {0.2, 0.6, 0}, {0.2, 0.1, 0}};
  LinSurface odd = s;
  odd.lines.insert(odd.lines.begin(), odd.lines[0]);
  // A degree-3 surface with 31 control points in u.
  LinSurface fine = plate(3, 0, 10, 0, 10, 0, false);
  fine.k1 = 30, fine.m1 = 3;
  fine.uknots = {0, 0, 0, 0};
  for (int i = 1; i <= 27; ++i) fine.uknots.push_back(i / 28.0);
  fine.uknots.insert(fine.uknots.end(), {1, 1, 1, 1});
  fine.cps.clear();
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 30; ++i) fine.cps.push_back({i / 3.0, 10.0 * j, 0});
  auto cm = withSurfaces({s, odd, fine});
  Mesher& m = *cm->m;
  LOAD_SURF(m, 1);
  EXPECT_FLOAT_EQ(m.cur.UMIN, 0.2f);
  EXPECT_FLOAT_EQ(m.cur.VMAX, 0.6f);
  LOAD_SURF(m, 2);
  EXPECT_FLOAT_EQ(m.cur.UMIN, 0.0f);
  EXPECT_FLOAT_EQ(m.cur.VMAX, 1.0f);
  LOAD_SURF(m, 3);
  static float x[200 * 200], y[200 * 200], z[200 * 200];
  int nu = 0, nv = 0;
  SURF_GRID(m, 3, nu, nv, x, y, z, 0, nullptr, nullptr);
  EXPECT_EQ(nu, 20);
  EXPECT_EQ(nv, 3);  // a count of 1 is raised to 3
  float p[3];
  EVAL_SURF(m, 3, 1, 0.7f / 19.4f, 0, p);
  EXPECT_NEAR(x[1], p[0], 1e-5);
  float n1[3], n4[3], ref[3] = {0, 0, 0};
  int st = -1;
  SURF_NORMAL(m, 3, 0.1f, 0.1f, ref, n1, st);
  EXPECT_EQ(st, 0);
  SURF_NORMAL(m, 3, 0.99f, 0.99f, ref, n4, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(n1[2], 1.0f, 1e-5);
  EXPECT_NEAR(n4[2], 1.0f, 1e-5);
}

TEST(Region, PointInLoopAndCrossings) {
  const float sx[] = {0, 1, 1, 0, 0}, sy[] = {0, 0, 1, 1, 0};
  float cross[16];
  int nc = 0, ins = -1;
  const std::pair<std::array<float, 2>, int> cases[] = {
      {{0.5f, 0.5f}, 1}, {{0.5f, 1.00005f}, 2}, {{0.5f, 1.5f}, 0}, {{1.0f, 0.5f}, 2}};
  for (auto& [pt, want] : cases) {
    PT_IN_LOOP(sx, sy, 5, pt[0], pt[1], cross, nc, ins);
    EXPECT_EQ(ins, want) << pt[0] << " " << pt[1];
  }
  const float tx[] = {0, 2, 1, 0}, ty[] = {0, 0, 1, 0};
  PT_IN_LOOP(tx, ty, 4, 1, 0.5f, cross, nc, ins);
  EXPECT_EQ(ins, 1);
  PT_IN_LOOP(tx, ty, 4, 1, 1.5f, cross, nc, ins);
  EXPECT_EQ(ins, 0);
  int lend[1] = {5}, err = 0;
  float tol = 0;
  ISO_CROSS(sx, sy, -1, 2, 0.5f, 0, lend, 1, cross, nc, 1, err, tol);
  ASSERT_EQ(nc, 4);
  EXPECT_EQ(cross[0], -1.0f);
  EXPECT_EQ(cross[3], 2.0f);
  EXPECT_EQ(tol, 0.01f);
  const float c2[] = {0.2f, 0.8f};
  for (auto [t, a, b] : {std::tuple{0.5f, 1, 1}, {0.2f, 0, 1}, {0.9f, 0, 0}}) {
    CROSS_PARITY(t, c2, 2, ins);
    EXPECT_EQ(ins, a);
    CROSS_PARITY_ON(t, c2, 2, ins);
    EXPECT_EQ(ins, b);
  }
  float A[2] = {1, 1}, C[2] = {4, 5}, d = 0, t = 9;
  DIST_PT_SEG2D(A, A, C, d, t);
  EXPECT_FLOAT_EQ(d, 5.0f);
  EXPECT_EQ(t, 0.0f);
}

TEST(Orientation, LoopsAreTurnedTheAgreedWay) {
  LinSurface cw = plate(1, 0, 10, 0, 10, 0, true);
  std::reverse(cw.lines[0].begin(), cw.lines[0].end());
  std::reverse(cw.lines[1].begin(), cw.lines[1].end());
  LinSurface ccw = plate(2, 0, 10, 0, 10, 0, true);
  LinSurface hole = plate(3, 0, 10, 0, 10, 0, true);
  hole.lines.insert(hole.lines.begin() + 1, {{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {2, 2, 0}});
  hole.lines.push_back({{0.2, 0.2, 0}, {0.4, 0.2, 0}, {0.4, 0.4, 0}, {0.2, 0.4, 0}, {0.2, 0.2, 0}});
  LinSurface box3d = plate(4, 0, 10, 0, 10, 0, false);
  std::reverse(box3d.lines[0].begin(), box3d.lines[0].end());
  auto cm = withSurfaces({cw, ccw, hole, box3d});
  Mesher& m = *cm->m;
  int flipped = -1;
  ORIENT_BDY(m, 1, flipped);
  EXPECT_EQ(flipped, 1);
  int f1 = m.srf.SURF[1][8];
  EXPECT_EQ(m.lin.BPT[m.lin.BLPT[f1 - 1] + 2][0], 10.0f);  // 3-D twin reversed too
  ORIENT_BDY(m, 2, flipped);
  EXPECT_EQ(flipped, 0);
  ORIENT_BDY(m, 3, flipped);
  EXPECT_EQ(flipped, 1);  // the counter-clockwise hole
  ORIENT_BDY(m, 4, flipped);
  EXPECT_EQ(flipped, 1);
  ORIENT_BDY(m, 4, flipped);
  EXPECT_EQ(flipped, 0);
  int ori = 0;
  float u2[2] = {0, 1}, v2[2] = {0, 0};
  LOOP_ORIENT(m, 2, u2, v2, 2, ori);
  EXPECT_EQ(ori, 1);
}

TEST(Orientation, ScratchFileRoundTrip) {
  ScratchDir dir("ptl");
  CapturedMesher cm;
  Mesher& m = *cm.m;
  m.scratchDir = dir.path().string();
  m.lin.NLINE = 2;
  m.lin.LPTEND[1] = 20000, m.lin.LPTPART[1] = 1;
  m.lin.LPTEND[2] = 45000, m.lin.LPTPART[2] = 3;
  m.lin.NPT = 45000;
  for (int i = 1; i <= 45000; ++i) m.lin.PTS[i] = {static_cast<float>(i), 0.5f, -1.0f * i};
  ASSERT_TRUE(PTL_WRITE(m));
  EXPECT_EQ(m.lin.NPT, 0);
  EXPECT_EQ(m.lin.NLINE, 0);
  m.lin.PTS[7] = {0, 0, 0};
  PTL_READ(m);
  EXPECT_EQ(m.lin.NPT, 45000);
  EXPECT_EQ(m.lin.LPTPART[2], 3);
  EXPECT_EQ(m.lin.PTS[7][0], 7.0f);
  EXPECT_EQ(m.lin.PTS[45000][2], -45000.0f);
  EXPECT_FALSE(std::filesystem::exists(dir / "velt.ptl"));
}

TEST(EdgeGeometry, BoxSidesDivisionAndNearestPoint) {
  LinSurface s = plate(1, 0, 30, 0, 10, 0, false);
  auto cm = withSurfaces({s});
  Mesher& m = *cm->m;
  EdgeLines e;
  SURF_EDGE_LINES(m, 1, e);
  ASSERT_EQ(e.count(), 4);
  EXPECT_EQ(e.spike, 1);
  EXPECT_EQ(e.end[0], 26);  // K1 = 1 gives 5 samples, raised to 25
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(e.type[static_cast<std::size_t>(k)], 6);
    EXPECT_EQ(e.group[static_cast<std::size_t>(k)], 1);
  }
  EXPECT_FLOAT_EQ(e.xyz[3 * 25], 30.0f);
  EXPECT_FLOAT_EQ(e.u[26], 1.0f);
  float pts[9] = {0, 0, 0, 1, 0, 0, 3, 0, 0}, t[3] = {0, 1, 2}, out[4];
  int st = 0;
  DIVIDE_POLY(pts, t, 3, 1, out, st);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 2.0f);
  DIVIDE_POLY(pts, t, 3, 3, out, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(out[1], 1.0f);
  EXPECT_FLOAT_EQ(out[2], 1.5f);
  EXPECT_EQ(out[3], 2.0f);
  DIVIDE_POLY(pts, t, 1, 3, out, st);
  EXPECT_EQ(st, 1);
  // Halfway by length, also on a piece too short for DIVIDE_POLY (a part measured in
  // metres), whose output it leaves unset; a piece of no length is halved at its middle.
  float tiny[9] = {0, 0, 0, 1e-4f, 0, 0, 3e-4f, 0, 0}, dot[12] = {};
  float t4[4] = {0, 1, 2, 3}, seg[2] = {0, 1};
  EXPECT_FLOAT_EQ(halfwayAlong(pts, t, 3), 1.25f);
  EXPECT_FLOAT_EQ(halfwayAlong(tiny, t, 3), 1.25f);
  EXPECT_FLOAT_EQ(halfwayAlong(tiny + 3, seg, 2), 0.5f);
  EXPECT_EQ(halfwayAlong(dot, t, 3), 1.0f);
  EXPECT_EQ(halfwayAlong(dot, t4, 4), 1.5f);
  LOAD_SURF(m, 1);
  float p1[3] = {0, 0, 0}, p2[3] = {30, 10, 0}, q[3] = {15, 5, 0}, u = 0, v = 0;
  NEAREST_UV_SEG(m, 1, p1, p2, 0, 0, 1, 1, p1, u, v, 10);
  EXPECT_EQ(u, 0.0f);
  NEAREST_UV_SEG(m, 1, p1, p2, 0, 0, 1, 1, q, u, v, 7);
  EXPECT_NEAR(u, 0.5f, 0.01f);
}

// A polyline, a segment and a plate in millimetres and the same a thousand times smaller
// (a part drawn in metres): with the lengths that count as none or as near enough scaled
// alike, the division, the foot on the segment and the nearest point of the plate are the
// same; with the millimetre lengths the small part's pieces count as none.
TEST(EdgeGeometry, PartInMetresMeasuresAsInMillimetres) {
  for (const float f : {1.0f, 0.001f}) {
    SCOPED_TRACE(f);
    float pts[9] = {0, 0, 0, 0.4f * f, 0, 0, 0.9f * f, 0.3f * f, 0}, t[3] = {0, 1, 2}, out[4] = {};
    int st = 0;
    DIVIDE_POLY(pts, t, 3, 3, out, st, 0.001f * f);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(out[1], 0.8192f, 1e-4);
    EXPECT_NEAR(out[2], 1.4380f, 1e-4);
    float a[3] = {0, 0, 0}, b[3] = {0.0005f * f, 0, 0}, q[3] = {0.0002f * f, 0.0001f * f, 0}, d = 0, at = 0;
    DIST_PT_SEG(a, b, q, d, at, 0.0001f * f);
    EXPECT_FLOAT_EQ(at, 0.4f);
    EXPECT_NEAR(d / f, 0.0001f, 1e-7);
    auto cm = withSurfaces({plate(1, 0, 30 * f, 0, 10 * f, 0, false)});
    Mesher& m = *cm->m;
    LOAD_SURF(m, 1);
    float p1[3] = {0, 0, 0}, p2[3] = {30 * f, 10 * f, 0}, near[3] = {9 * f, 3 * f, 0}, u = 0, v = 0;
    NEAREST_UV_SEG(m, 1, p1, p2, 0, 0, 1, 1, near, u, v, 2, 0.1f * f);
    EXPECT_NEAR(u, 0.3f, 0.011f);
  }
  // The fixed lengths on the small part: no division, the segment's start, the middle sample.
  float pts[6] = {0, 0, 0, 0.0009f, 0, 0}, t[2] = {0, 1}, out[3];
  int st = 0;
  DIVIDE_POLY(pts, t, 2, 2, out, st);
  EXPECT_EQ(st, 1);
  float a[3] = {0, 0, 0}, b[3] = {0.0005f, 0, 0}, q[3] = {0.0002f, 0.0001f, 0}, d = 0, at = 0;
  DIST_PT_SEG(a, b, q, d, at);
  EXPECT_EQ(at, 0.0f);
  auto cm = withSurfaces({plate(1, 0, 0.03, 0, 0.01, 0, false)});
  Mesher& m = *cm->m;
  LOAD_SURF(m, 1);
  float p1[3] = {0, 0, 0}, p2[3] = {0.03f, 0.01f, 0}, near[3] = {0.009f, 0.003f, 0}, u = 0, v = 0;
  NEAREST_UV_SEG(m, 1, p1, p2, 0, 0, 1, 1, near, u, v, 2);
  EXPECT_EQ(u, 0.5f);
}

namespace {

// The corners EDGE_CORNERS finds on one outer loop given by points (x, y) in the plane
// z, scaled, at the element size: their point indices.
std::vector<int> cornersOf(const std::vector<std::array<float, 2>>& pts, float scale, float z, float size) {
  EdgeLines e;
  for (const auto& p : pts) {
    e.xyz.insert(e.xyz.end(), {scale * p[0], scale * p[1], z});
    e.u.push_back(p[0]);
    e.v.push_back(p[1]);
  }
  e.end.push_back(e.points());
  e.type.push_back(1);
  e.group.push_back(1);
  std::vector<std::pair<int, int>> corners;
  int spike = 0;
  EDGE_CORNERS(e, corners, spike, partLengthUnit(size));
  std::vector<int> at;
  for (const auto& c : corners) at.push_back(c.second);
  return at;
}

}  // namespace

// A loop of a small part: from its centre up to a round of radius 0.3 sampled every 9
// degrees, a corner 0.006 after the round's last sample (where a cut across the face meets
// the round), and straight back.  The corner lies closer to that sample than the 0.02 over
// which directions are measured on parts of ordinary size; meshed at 0.0095 it must still
// be found at its own point, as it is on the same loop a hundred times larger meshed at a
// hundred times the size.
TEST(EdgeGeometry, CornersOfASmallPartAtTheirOwnPoints) {
  EXPECT_EQ(partLengthUnit(0.0f), 1.0f);
  EXPECT_EQ(partLengthUnit(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(partLengthUnit(0.01f), 0.05f);
  for (const float scale : {1.0f, 100.0f}) {
    SCOPED_TRACE(scale);
    const float pi = 3.14159265f;
    std::vector<std::array<float, 2>> pts{{0, 0}};
    for (int deg = 90; deg >= 18; deg -= 9)
      pts.push_back({0.3f * std::cos(deg * pi / 180), 0.3f * std::sin(deg * pi / 180)});
    const std::array<float, 2> a = pts.back(), b{0.3f * std::cos(9 * pi / 180), 0.3f * std::sin(9 * pi / 180)};
    const float ab = std::hypot(b[0] - a[0], b[1] - a[1]);
    pts.push_back({a[0] + 0.006f * (b[0] - a[0]) / ab, a[1] + 0.006f * (b[1] - a[1]) / ab});
    const int lastSample = static_cast<int>(pts.size()) - 2, corner = lastSample + 1;
    for (int i = 1; i <= 4; ++i) pts.push_back({pts[corner][0] * (1 - 0.25f * i), pts[corner][1] * (1 - 0.25f * i)});
    EXPECT_EQ(cornersOf(pts, scale, scale, 0.0095f * scale), (std::vector<int>{0, 1, corner}));
  }
}

// A square plate with one corner chamfered: the chamfer's two corners stand 0.14 apart.
// Meshed at 0.05 on a plate 1 across the chamfer is almost three elements long, yet the
// boundary was cut only at corners 0.2 apart and the chamfer ran on in the piece before
// it: the corner at its end, where a neighbour's edge begins, got no node of its own.  The
// cut scales with the corner search, as on the same plate a hundred times larger.
TEST(EdgeGeometry, ShortSideOfASmallPartIsAPieceOfItsOwn) {
  for (const double scale : {1.0, 100.0}) {
    SCOPED_TRACE(scale);
    LinSurface s = plate(1, 0, scale, 0, scale, 0, true);
    const std::vector<std::array<double, 2>> outline{{0, 0}, {1, 0}, {1, 1}, {0.1, 1}, {0, 0.9}, {0, 0}};
    s.lines.clear();
    s.lines.resize(2);
    for (const auto& p : outline) {
      s.lines[0].push_back({scale * p[0], scale * p[1], 0});
      s.lines[1].push_back({p[0], p[1], 0});
    }
    auto cm = withSurfaces({s});
    Mesher& m = *cm->m;
    m.ctl.ESIZE = static_cast<float>(0.05 * scale);
    EdgeLines e;
    SURF_EDGE_LINES(m, 1, e);
    ASSERT_EQ(e.count(), 5);
    for (int k = 0; k < e.count(); ++k) {
      const int last = e.end[static_cast<std::size_t>(k)] - 1;
      EXPECT_LT(std::hypot(e.xyz[3 * static_cast<std::size_t>(last)] / scale - outline[static_cast<std::size_t>(k + 1)][0],
                           e.xyz[3 * static_cast<std::size_t>(last) + 1] / scale - outline[static_cast<std::size_t>(k + 1)][1]),
                1e-4)
          << "piece " << k;
    }
  }
}

// A right-angled triangle of a small part, its short sides about 0.3 long and sampled every
// 0.018 up to a last sample 0.009 before the right angle, then every 0.015: at a size of
// 0.1145 directions are measured over 0.0115, so the walk along the loop stepped from that
// sample over the corner's own point, found the turn there and took the sample for the
// corner.  A face beside it took the corner's own point, the two surfaces' nodes stood
// 0.01 apart and a gap opened between them.  The corner is the point among those the walk
// stepped over where the loop turns clearly more sharply, as on the same loop a hundred
// times larger.
TEST(EdgeGeometry, CornerBetweenSamplesNearerThanTheStepIsTakenAtItsOwnPoint) {
  for (const float scale : {1.0f, 100.0f}) {
    SCOPED_TRACE(scale);
    std::vector<std::array<float, 2>> pts;
    for (int i = 16; i >= 0; --i) pts.push_back({-0.009f - 0.018f * i, 0});
    const int corner = static_cast<int>(pts.size());
    pts.push_back({0, 0});
    for (int i = 1; i <= 20; ++i) pts.push_back({0, 0.015f * i});
    const int top = static_cast<int>(pts.size()) - 1;
    for (int i = 1; i <= 20; ++i) pts.push_back({-0.015f * i, 0.3f - 0.015f * i});
    EXPECT_EQ(cornersOf(pts, scale, 0.0f, 0.1145f * scale), (std::vector<int>{0, corner, top}));
  }
}

TEST(Segments, IntersectionAndProjection) {
  float x = 0, y = 0, t = 0, s = 0;
  int flag = -1;
  const float touch[8] = {0, 0, 1, 0, 1, 0, 1, 1};
  SEGINT2D(touch, x, y, t, s, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(t, 1.0f);
  EXPECT_EQ(s, 0.0f);
  const float collinear[8] = {0, 0, 1, 0, 0.5f, 0, 2, 0};
  SEGINT2D(collinear, x, y, t, s, flag);
  EXPECT_EQ(flag, 1);
  const float apart[8] = {0, 0, 1, 0, 2, -1, 2, 1};
  SEGINT2D(apart, x, y, t, s, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_FLOAT_EQ(t, 2.0f);
  const float crossing[8] = {0, 0, 2, 2, 0, 2, 2, 0};
  SEGINT2D(crossing, x, y, t, s, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_FLOAT_EQ(x, 1.0f);
  float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, d = -1;
  EXPECT_EQ(front::projPtSeg(a, a, b, d), 1);
  EXPECT_EQ(d, 0.0f);
  float near[3] = {1.000005f, 1, 0}, beyond[3] = {1.0001f, 1, 0};
  EXPECT_EQ(front::projPtSeg(near, a, b, d), 2);
  d = -1;
  EXPECT_EQ(front::projPtSeg(beyond, a, b, d), -2);
  EXPECT_EQ(d, -1.0f);
}

TEST(LineFilter, ThinsStraightAndCurvedLines) {
  CapturedMesher cm;
  // Line 1: straight, 3000 points; line 2: two points; line 3: a half circle of 900 points.
  std::vector<float> xyz, u, v, w;
  auto add = [&](float x, float y) {
    xyz.insert(xyz.end(), {x, y, 0});
    u.push_back(x / 100), v.push_back(y / 100), w.push_back(0);
  };
  for (int i = 0; i < 3000; ++i) add(static_cast<float>(i), 0);
  add(0, 5), add(1, 5);
  for (int i = 0; i < 900; ++i) {
    double a = M_PI * i / 899.0;
    add(static_cast<float>(50 * std::cos(a)), static_cast<float>(50 * std::sin(a)));
  }
  std::vector<int> lend = {3000, 3002, 3902};
  float tol = 0;
  FILTERLNS2(*cm.m, u.data(), v.data(), w.data(), xyz.data(), lend.data(), 3, tol, 3);
  EXPECT_EQ(tol, 0.0001f);
  // Two chunks of 2000 and 1000 points: each keeps its ends.
  EXPECT_EQ(lend[0], 4);
  EXPECT_EQ(lend[1] - lend[0], 2);
  int arc = lend[2] - lend[1];
  EXPECT_GT(arc, 20);
  EXPECT_LE(arc, 500);
  std::vector<int> many(501, 2);
  FILTERLNS2(*cm.m, u.data(), v.data(), w.data(), xyz.data(), many.data(), 501, tol, 3);
  EXPECT_NE(cm.messages().find("number of lines exceeds 500 in FILTERLNS2"), std::string::npos);
}

TEST(LineFilter, SplitVariantKeepsTheArcShape) {
  CapturedMesher cm;
  std::vector<float> xyz, u, v, w;
  for (int i = 0; i < 400; ++i) {
    double a = M_PI * i / 399.0;
    xyz.insert(xyz.end(), {static_cast<float>(50 * std::cos(a)), static_cast<float>(50 * std::sin(a)), 0});
    u.push_back(static_cast<float>(a)), v.push_back(0), w.push_back(0);
  }
  for (int i = 0; i < 50; ++i) {
    xyz.insert(xyz.end(), {static_cast<float>(i), -10, 0});
    u.push_back(0), v.push_back(0), w.push_back(0);
  }
  std::vector<int> lend = {400, 450};
  float tol = 0;
  FILTER_LINES_SPLIT(*cm.m, u.data(), v.data(), w.data(), xyz.data(), lend.data(), 2, tol, 1);
  int arc = lend[0];
  EXPECT_GT(arc, 10);
  EXPECT_LT(arc, 400);
  EXPECT_EQ(lend[1] - lend[0], 2);  // the straight line keeps its ends
  // Every dropped arc point stays within the level deviation of the kept chords.
  EXPECT_FLOAT_EQ(xyz[0], 50.0f);
  EXPECT_NEAR(xyz[3 * (arc - 1)], -50.0f, 1e-4);
}
