// The common edge nodes: closed chains, shared nodes on common edges, nodes on their
// surfaces, and the segment counts of the graded sizes on a cylinder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EdgeRun.h"
#include "MesherFixture.h"
#include "geom/BSpline.h"
#include "edges/CommonEdge.h"
#include "run/MeshDriver.h"
#include "run/PellumParts.h"
#include "run/RunMesher.h"
#include "store/Nastran.h"
#include "base/MesherState.h"
#include "base/ReadLin.h"

using namespace pellum;
using namespace pellum::test;

namespace {

std::vector<int> idsOnLine(Mesher& m, const Chain& c, double x) {
  std::vector<int> ids;
  for (std::size_t k = 0; k + 1 < c.ids.size(); ++k)
    if (std::fabs(m.nod.XYZ[c.ids[k]][0] - x) < 1e-3) ids.push_back(c.ids[k]);
  return ids;
}

// A flat wall from corner o spanned by du and dv (at right angles), trimmed to the closed
// outline.
LinSurface wall(int id, std::array<double, 3> o, std::array<double, 3> du, std::array<double, 3> dv,
                std::vector<std::array<double, 3>> outline) {
  LinSurface s = plate(id, 0, 1, 0, 1, 0, true);
  s.cps.clear();
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      s.cps.push_back({o[0] + i * du[0] + j * dv[0], o[1] + i * du[1] + j * dv[1], o[2] + i * du[2] + j * dv[2]});
  std::vector<std::array<double, 3>> uv;
  for (const auto& p : outline) {
    double a = 0, b = 0, la = 0, lb = 0;
    for (int k = 0; k < 3; ++k) {
      a += (p[k] - o[k]) * du[k], b += (p[k] - o[k]) * dv[k];
      la += du[k] * du[k], lb += dv[k] * dv[k];
    }
    uv.push_back({a / la, b / lb, 0});
  }
  s.lines = {outline, uv};
  return s;
}

}  // namespace

TEST(EdgeNodes, TwoPlatesShareTheirEdge) {
  for (bool uvCurves : {true, false}) {
    SCOPED_TRACE(uvCurves ? "with (u,v) curves" : "3-D boundary only");
    std::string lin = "VELT DATA\nPART P1\n" + linSurface(plate(11, 0, 100, 0, 50, 0, uvCurves)) +
                      linSurface(plate(12, 100, 200, 0, 50, 0, uvCurves));
    EdgeRun r(lin, 0, 10, 2, 15, 0.05f);
    ASSERT_EQ(r.nsel, 2);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    auto chains = r.chains();
    ASSERT_EQ(chains.size(), 2u);
    for (const Chain& c : chains) {
      ASSERT_GE(c.ids.size(), 4u);
      EXPECT_EQ(c.ids.front(), c.ids.back()) << "chain not closed";
      EXPECT_LT(r.uvError(c), 1e-4);
      // 10 segments on each long side, 5 on each short side.
      EXPECT_EQ(c.ids.size(), 31u);
    }
    const Chain& a = chains[0].ns == 1 ? chains[0] : chains[1];
    const Chain& b = chains[0].ns == 1 ? chains[1] : chains[0];
    std::vector<int> ea = idsOnLine(m, a, 100), eb = idsOnLine(m, b, 100);
    // The chain of A meets x = 100 in one run; B's in one run wrapping over its start.
    ASSERT_EQ(ea.size(), 6u);
    ASSERT_EQ(eb.size(), 6u);
    std::vector<int> sa = ea, sb = eb;
    std::sort(sa.begin(), sa.end());
    std::sort(sb.begin(), sb.end());
    EXPECT_EQ(sa, sb);
    // Order along y: A runs up the shared edge, B runs down it.
    auto byY = [&](std::vector<int> ids, const Chain& c) {
      std::vector<std::pair<std::size_t, int>> pos;
      for (int id : ids) pos.emplace_back(std::find(c.ids.begin(), c.ids.end(), id) - c.ids.begin(), id);
      std::sort(pos.begin(), pos.end());
      std::vector<float> ys;
      for (auto& p : pos) ys.push_back(m.nod.XYZ[p.second][1]);
      return ys;
    };
    auto ya = byY(ea, a);
    EXPECT_TRUE(std::is_sorted(ya.begin(), ya.end()));
    // B's run starts at its first node (100, 0) and continues from (100, 50) downwards.
    auto yb = byY(eb, b);
    EXPECT_FLOAT_EQ(yb.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(yb.begin() + 1, yb.end(), std::greater<float>()));
  }
}

// Two small plates (1 by 0.5) share their edge at x = 1; the second one's side there is
// given by chords twenty-five of the first one's nodes long.  The nodes it takes over each
// get a (u, v) of their own: placed by ten samples of the chord (the search narrows down
// only beyond a tenth of a millimetre), two or three nodes shared one sample's place, and
// the plate's loop passed one place twice.
TEST(EdgeNodes, NodesTakenOntoLongChordsOfASmallPlateKeepTheirPlaces) {
  std::string lin = "VELT DATA\nPART P1\n" + linSurface(plate(1, 0, 1, 0, 0.5, 0, true)) +
                    linSurface(plate(2, 1, 2, 0, 0.5, 0, false));
  EdgeRun r(lin, 0, 0.0008f, 0.0008f, 0.0008f, 0.05f);
  ASSERT_EQ(r.nsel, 2);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  Mesher& m = *r.cm.m;
  const auto chains = r.chains();
  ASSERT_EQ(chains.size(), 2u);
  const Chain& first = chains[0].ns == 1 ? chains[0] : chains[1];
  const Chain& second = chains[0].ns == 1 ? chains[1] : chains[0];
  const std::vector<int> side = idsOnLine(m, first, 1);
  ASSERT_GE(side.size(), 500u);
  const std::set<int> taken(side.begin(), side.end());
  for (std::size_t k = 1; k < second.ids.size(); ++k)
    if (taken.count(second.ids[k]) && taken.count(second.ids[k - 1]) && second.u[k] == second.u[k - 1] &&
        second.v[k] == second.v[k - 1])
      ADD_FAILURE() << "nodes " << second.ids[k - 1] << " and " << second.ids[k] << " at one (u, v)";
}

// A square plate 1 across whose parameter runs unevenly along its side x = 1 (degree 2,
// the point y = v^2 standing still at one end and moving fast at the other), and a plate
// beside it sharing that side.  The first plate's outline comes as one curve of many points
// on its far side and of its two ends on the shared one, so that one chord of its points
// holds all fifty nodes of the side at a size of 0.02.  Their places were found among
// samples spread evenly in (u, v), about as far apart as the nodes where the parameter runs
// fast: nodes snapped to samples and skipped one now and then, and the plate beside, its
// side given by many points, put nodes of its own in the sides left twice as long.  Given
// by its two ends, the side of the plate beside takes the nodes onto one long chord, each
// at its own place.
TEST(EdgeNodes, NodesOnALongChordOfAnUnevenParameterStandEvenly) {
  LinSurface a = plate(1, 0, 1, 0, 1, 0, true);
  a.k2 = 2, a.m2 = 2;
  a.vknots = {0, 0, 0, 1, 1, 1};
  a.cps = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  std::vector<std::array<double, 3>> l3{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, luv{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  for (int i = 0; i <= 150; ++i) {
    l3.push_back({1 - i / 150.0, 1, 0});
    luv.push_back({1 - i / 150.0, 1, 0});
  }
  l3.push_back({0, 0, 0});
  luv.push_back({0, 0, 0});
  a.lines = {l3, luv};
  for (const bool denseSide : {true, false}) {
    SCOPED_TRACE(denseSide ? "side beside given by many points" : "side beside given by its ends");
    LinSurface b = plate(2, 1, 2, 0, 1, 0, true);
    if (denseSide) {
      std::vector<std::array<double, 3>> b3{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, buv{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
      for (int i = 0; i <= 150; ++i) {
        b3.push_back({1, 1 - i / 150.0, 0});
        buv.push_back({0, 1 - i / 150.0, 0});
      }
      b.lines = {b3, buv};
    }
    const std::string lin = "VELT DATA\nPART P1\n" + linSurface(a) + linSurface(b);
    EdgeRun r(lin, 0, 0.02f, 0.02f, 0.02f, 0.05f);
    ASSERT_EQ(r.nsel, 2);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    const auto chains = r.chains();
    ASSERT_EQ(chains.size(), 2u);
    const Chain& first = chains[0].ns == 1 ? chains[0] : chains[1];
    const Chain& second = chains[0].ns == 1 ? chains[1] : chains[0];
    std::vector<int> side = idsOnLine(m, first, 1);
    ASSERT_GE(side.size(), 45u);
    std::vector<float> ys;
    for (int id : side) ys.push_back(m.nod.XYZ[id][1]);
    std::sort(ys.begin(), ys.end());
    for (std::size_t k = 1; k < ys.size(); ++k)
      EXPECT_LT(ys[k] - ys[k - 1], 1.5f * 0.02f) << "between y = " << ys[k - 1] << " and " << ys[k];
    std::vector<int> other = idsOnLine(m, second, 1);
    std::sort(side.begin(), side.end());
    std::sort(other.begin(), other.end());
    other.erase(std::unique(other.begin(), other.end()), other.end());
    EXPECT_EQ(side, other);
    EXPECT_LT(r.uvError(first), 1e-4);
    EXPECT_LT(r.uvError(second), 0.1 * 0.02);
  }
}

// Two walls at right angles stand on a floor and share the line x = 10, y = 0 from z = 5
// up.  Below that the second wall's side slants away to a corner on the floor 0.15 beside
// the first wall's foot; the floor has nodes at both.  The corner lies within the tolerance
// of the first wall's side, but beyond its end, so its nearest place on that side is the
// foot's node: put in there as a node of the first wall, it stood on the foot's (u, v), and
// the wall's loop passed one place twice.
TEST(EdgeNodes, NeighboursCornerBesideAnEdgesEndNodeIsNotPutIn) {
  const LinSurface second = wall(2, {10, 10, 0}, {0, 0, 10}, {0, -10, 0},
                                 {{10, 10, 0}, {10, 10, 10}, {10, 0, 10}, {10, 0, 5}, {10, 0.15, 0}, {10, 10, 0}});
  const LinSurface floor = plate(3, -1, 10, 0, 10, 0, true);
  // With the floor the foot is a node already; without it the first wall's outline starts
  // there, and the foot is the start of its first side, a node to be.
  for (bool onFloor : {true, false}) {
    SCOPED_TRACE(onFloor ? "on a floor" : "no floor");
    const LinSurface first =
        onFloor ? wall(1, {0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}})
                : wall(1, {0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}, {10, 0, 0}});
    EdgeRun r("VELT DATA\nPART P1\n" + (onFloor ? linSurface(floor) : std::string()) + linSurface(first) +
                  linSurface(second),
              0, 1, 1, 1, 0.05f);
    ASSERT_EQ(r.nsel, onFloor ? 3 : 2);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    for (const Chain& c : r.chains()) {
      SCOPED_TRACE(c.ns);
      EXPECT_EQ(c.ids.front(), c.ids.back());
      for (std::size_t i = 0; i + 1 < c.ids.size(); ++i)
        for (std::size_t j = i + 1; j + 1 < c.ids.size(); ++j)
          if (std::fabs(c.u[i] - c.u[j]) + std::fabs(c.v[i] - c.v[j]) < 1e-6f)
            ADD_FAILURE() << "nodes " << c.ids[i] << " and " << c.ids[j] << " at one (u, v)";
    }
  }
}

// A disc fills a plate's round hole.  Both circles are closed lines of their own; the
// disc's starts at angle 0, the hole's a hair before it (a thousandth along the circle).
// The hole's first node is taken onto the disc's last point, and the disc's chain starts
// with it too, at both sizing modes: a new node at the start beside it left the loop
// passing one point twice, and the disc was given up as crossing itself.
TEST(EdgeNodes, ClosedLineEndingOnANeighboursNodeStartsWithIt) {
  struct Case {
    const char* name;
    int mode;
    float size;
  };
  const int n = 72;
  const double r = 10, eps = 1e-4;
  LinSurface holed = plate(1, 0, 100, 0, 100, 0, true);
  LinSurface disc = plate(2, 40, 60, 40, 60, 0, true);
  std::vector<std::array<double, 3>> h3, huv, d3, duv;
  for (int i = 0; i <= n; ++i) {
    const double th = -2 * M_PI * (i % n) / n - eps, td = 2 * M_PI * (i % n) / n;  // the hole runs clockwise
    h3.push_back({50 + r * std::cos(th), 50 + r * std::sin(th), 0});
    huv.push_back({0.5 + 0.01 * r * std::cos(th), 0.5 + 0.01 * r * std::sin(th), 0});
    d3.push_back({50 + r * std::cos(td), 50 + r * std::sin(td), 0});
    duv.push_back({0.5 + 0.05 * r * std::cos(td), 0.5 + 0.05 * r * std::sin(td), 0});
  }
  holed.lines = {holed.lines[0], h3, holed.lines[1], huv};
  disc.lines = {d3, duv};
  for (const Case& k : {Case{"uniform", 0, 5}, Case{"graded", 1, 0}}) {
    SCOPED_TRACE(k.name);
    EdgeRun run("VELT DATA\nPART P1\n" + linSurface(holed) + linSurface(disc), k.mode, k.size, 2, 5, 0.05f);
    ASSERT_EQ(run.nsel, 2);
    ASSERT_FALSE(run.stopped) << run.cm.console();
    Mesher& m = *run.cm.m;
    const auto chains = run.chains();
    ASSERT_EQ(chains.size(), 3u);
    // The plate's outline has more nodes than its hole.
    const Chain *hole = nullptr, *rim = nullptr;
    for (const Chain& c : chains)
      if (c.ns == 2) rim = &c;
      else if (!hole || c.ids.size() < hole->ids.size()) hole = &c;
    ASSERT_TRUE(rim && hole);
    const std::vector<int>& ids = rim->ids;
    EXPECT_EQ(ids.front(), ids.back()) << "chain not closed";
    // No two nodes of the disc's chain at one place; they are the hole's nodes.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
      for (std::size_t j = i + 1; j + 1 < ids.size(); ++j) {
        const P3 &p = m.nod.XYZ[ids[i]], &q = m.nod.XYZ[ids[j]];
        EXPECT_GT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 0.1) << "nodes " << ids[i] << " and " << ids[j];
      }
      EXPECT_NE(std::find(hole->ids.begin(), hole->ids.end(), ids[i]), hole->ids.end()) << "node " << ids[i];
    }
  }
}

// Segment count of a circular arc of radius r and angle a under the graded rules:
// halved while its chord is above 1.1 emax or its sagitta is too large.
static int arcSegments(double r, double a, double emax, double smin, double chord) {
  double xl = 2 * r * std::sin(a / 2);
  double s = r * (1 - std::cos(a / 2));
  bool split;
  if (xl > 1.1 * emax) split = true;
  else if (xl < 2 * smin) split = false;
  else split = (s > 0.7 && xl < 50) || (s > 1.2 && xl < 100) || s / xl > chord;
  if (!split) return 1;
  return 2 * arcSegments(r, a / 2, emax, smin, chord);
}

TEST(EdgeNodes, QuarterCylinderArcsFollowTheSagittaRules) {
  const double R = 50, len = 30;
  std::string lin = "VELT DATA\nPART P1\n" + linSurface(quarterCylinder(5, R, len, true));
  // -v 2,40,0.05 after the driver's scaling: maximum 36, minimum 2.2.
  EdgeRun r(lin, 1, 0, 2, 40, 0.05f);
  ASSERT_EQ(r.nsel, 1);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  Mesher& m = *r.cm.m;
  EXPECT_FLOAT_EQ(m.ctl.ESIZEMAX, 36.0f);
  EXPECT_FLOAT_EQ(m.ctl.SIZEMIN, 2.2f);
  auto chains = r.chains();
  ASSERT_EQ(chains.size(), 1u);
  const Chain& c = chains[0];
  EXPECT_EQ(c.ids.front(), c.ids.back());
  EXPECT_LT(r.uvError(c), 1e-4);
  // The first arc is the (u,v) side v = 0 at z = 0, the second v = 1 at z = len.
  int expected = arcSegments(R, M_PI / 2, 36, 2.2, 0.05);
  EXPECT_EQ(expected, 8);
  for (float z : {0.0f, static_cast<float>(len)}) {
    int nodes = 0;
    for (std::size_t k = 0; k + 1 < c.ids.size(); ++k) {
      const P3& p = m.nod.XYZ[c.ids[k]];
      if (std::fabs(p[2] - z) > 1e-3) continue;
      ++nodes;
      EXPECT_NEAR(std::hypot(p[0], p[1]), R, 0.01);
    }
    EXPECT_EQ(nodes, expected + 1) << "arc at z = " << z;
  }
}

// Two cylinder quarters meet along a straight line; the graded sizes give both the same
// nodes there.
TEST(EdgeNodes, GradedNeighboursShareTheirEdge) {
  LinSurface a = quarterCylinder(1, 50, 40, true);
  LinSurface b = quarterCylinder(2, 50, 40, true);
  // b is a turned by 90 degrees about z: it starts where a ends (x = 0, y = 50).
  for (auto& c : b.cps) c = {-c[1], c[0], c[2]};
  for (auto& p : b.lines[0]) p = {-p[1], p[0], p[2]};
  EdgeRun r("VELT DATA\nPART P1\n" + linSurface(a) + linSurface(b), 1, 0, 2, 40, 0.05f);
  ASSERT_EQ(r.nsel, 2);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  Mesher& m = *r.cm.m;
  auto chains = r.chains();
  ASSERT_EQ(chains.size(), 2u);
  std::vector<std::vector<int>> onLine;
  for (const Chain& c : chains) {
    EXPECT_EQ(c.ids.front(), c.ids.back());
    EXPECT_LT(r.uvError(c), 1e-4);
    std::vector<int> ids;
    for (std::size_t k = 0; k + 1 < c.ids.size(); ++k) {
      const P3& p = m.nod.XYZ[c.ids[k]];
      if (std::fabs(p[0]) < 1e-3 && std::fabs(p[1] - 50) < 1e-3) ids.push_back(c.ids[k]);
    }
    std::sort(ids.begin(), ids.end());
    onLine.push_back(ids);
  }
  EXPECT_GE(onLine[0].size(), 2u);
  EXPECT_EQ(onLine[0], onLine[1]);
  EXPECT_NE(r.cm.console().find("ite=2, ndone =2, num_sur=2"), std::string::npos);
}

// A quarter cylinder of radius r about the z axis from z0 to z0 + len whose (u,v) curve
// runs along v = 0 (the arc at z0) in arcPieces chords (four: a curve sampled coarsely by
// its writer, standing up to 1.7 off the arc) and densely along its other sides, with a
// small chamfer at the last corner: a piece of about 0.45, so that the surface takes
// the tight tolerance of surfaces with short pieces.
LinSurface coarseArcCylinder(int id, double r, double z0, double len, int arcPieces = 4) {
  LinSurface s = quarterCylinder(id, r, len, true);
  for (auto& c : s.cps) c[2] += z0;
  const double w = std::sqrt(0.5);
  auto at = [&](double u, double v) {
    const double b0 = (1 - u) * (1 - u), b1 = 2 * u * (1 - u) * w, b2 = u * u, d = b0 + b1 + b2;
    return std::array<double, 3>{r * (b0 + b1) / d, r * (b1 + b2) / d, z0 + len * v};
  };
  std::vector<std::array<double, 3>> uv;
  for (int i = 0; i < arcPieces; ++i) uv.push_back({i / double(arcPieces), 0, 0});
  for (int i = 0; i < 60; ++i) uv.push_back({1, i / 60.0, 0});
  for (int i = 0; i < 60; ++i) uv.push_back({1 - i / 60.0, 1, 0});
  for (int i = 0; i < 60; ++i) uv.push_back({0, 1 - i / 60.0, 0});
  uv.push_back({0, 0.008, 0});
  uv.push_back({0.005, 0, 0});
  uv.push_back(uv.front());
  std::vector<std::array<double, 3>> l3;
  for (const auto& p : uv) l3.push_back(at(p[0], p[1]));
  s.lines = {l3, uv};
  return s;
}

// Two quarter cylinders, one after the other along their axis (x here), share the arc
// where they meet.  The one meshed second (the one further along x) has the coarse chords
// along that arc, while the nodes the first one placed on it lie on the curve.  The
// second takes them over all the same.
TEST(EdgeNodes, CoarseChordsOfASharedArcStillTakeTheNeighboursNodes) {
  const double R = 50, len = 30;
  LinSurface first = quarterCylinder(1, R, len, true);
  LinSurface second = coarseArcCylinder(2, R, len, len);
  // The axis along x: (x, y, z) becomes (z, x, y).
  for (LinSurface* s : {&first, &second}) {
    for (auto& c : s->cps) c = {c[2], c[0], c[1]};
    for (auto& p : s->lines[0]) p = {p[2], p[0], p[1]};
  }
  EdgeRun r("VELT DATA\nPART P1\n" + linSurface(first) + linSurface(second), 0, 3, 2, 15, 0.05f);
  ASSERT_EQ(r.nsel, 2);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  Mesher& m = *r.cm.m;
  std::vector<std::vector<int>> onArc;
  for (const Chain& c : r.chains()) {
    std::vector<int> ids;
    for (std::size_t k = 0; k + 1 < c.ids.size(); ++k)
      if (std::fabs(m.nod.XYZ[c.ids[k]][0] - len) < 1e-3) ids.push_back(c.ids[k]);
    std::sort(ids.begin(), ids.end());
    onArc.push_back(ids);
  }
  ASSERT_EQ(onArc.size(), 2u);
  // About 78.5 / 3 pieces along the arc.
  EXPECT_GE(onArc[0].size(), 26u);
  EXPECT_EQ(onArc[0], onArc[1]);
}

// A flat sliver runs round the foot of a quarter cylinder: its outer side is the
// cylinder's edge, its inner side lies further in.  The cylinder takes the nodes of the
// sliver's outer side, none of its inner side: of two nodes for one point, the one nearer
// the curve stays.  A sliver 0.1 wide (a thirtieth of the element size) beside an arc of
// four long chords, whose inner side lies nearer most of the chords than the arc itself;
// and one 0.02 wide beside an arc of thirty chords of 2.6, whose nearest places the search
// along a chord finds only to a tenth of the chord, further than the sliver is wide.
TEST(EdgeNodes, NeighbourSliverGivesTheNodesOfItsSideOnTheCurve) {
  const double R = 50, len = 30;
  for (const auto& [width, arcPieces] : {std::pair{0.1, 4}, std::pair{0.02, 30}}) {
    SCOPED_TRACE(width);
    // The sliver: an annulus sector on the plane z = 0 from -6 to 96 degrees (so that it
    // comes first in x), as the trimmed plate -6..51 by -6..51.
    LinSurface sliver = plate(1, -6, 51, -6, 51, 0, true);
    std::vector<std::array<double, 3>> l3, uv;
    auto add = [&](double r, double deg) {
      const double a = deg * M_PI / 180, x = r * std::cos(a), y = r * std::sin(a);
      l3.push_back({x, y, 0});
      uv.push_back({(x + 6) / 57, (y + 6) / 57, 0});
    };
    for (int i = 0; i <= 102; ++i) add(R, -6 + i);
    for (int i = 0; i <= 102; ++i) add(R - width, 96 - i);
    l3.push_back(l3.front());
    uv.push_back(uv.front());
    sliver.lines = {l3, uv};
    EdgeRun r("VELT DATA\nPART P1\n" + linSurface(sliver) + linSurface(coarseArcCylinder(2, R, 0, len, arcPieces)), 0,
              3, 2, 15, 0.05f);
    ASSERT_EQ(r.nsel, 2);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    auto chains = r.chains();
    ASSERT_EQ(chains.size(), 2u);
    const Chain& cyl = chains[0].ns == 2 ? chains[0] : chains[1];
    const Chain& sl = chains[0].ns == 2 ? chains[1] : chains[0];
    int onFoot = 0;
    for (std::size_t k = 0; k + 1 < cyl.ids.size(); ++k) {
      const P3& p = m.nod.XYZ[cyl.ids[k]];
      if (std::fabs(p[2]) > 1e-3) continue;
      ++onFoot;
      EXPECT_NEAR(std::hypot(p[0], p[1]), R, std::min(0.01, 0.25 * width)) << "node " << cyl.ids[k];
      EXPECT_NE(std::find(sl.ids.begin(), sl.ids.end(), cyl.ids[k]), sl.ids.end()) << "node " << cyl.ids[k];
    }
    // About 78.5 / 3 pieces along the arc.
    EXPECT_GE(onFoot, 26);
  }
}

namespace {

// A point of the rational quarter cylinder of quarterCylinder(id, r, len, ...) at (u, v).
std::array<double, 3> onQuarterCylinder(double r, double len, double u, double v) {
  const double w = std::sqrt(0.5);
  const double b0 = (1 - u) * (1 - u), b1 = 2 * u * (1 - u) * w, b2 = u * u, d = b0 + b1 + b2;
  return {r * (b0 + b1) / d, r * (b1 + b2) / d, len * v};
}

// A piece of that quarter cylinder bounded by the (u,v) loop uv.
LinSurface quarterCylinderPiece(int id, double r, double len, const std::vector<std::array<double, 3>>& uv) {
  LinSurface s = quarterCylinder(id, r, len, true);
  std::vector<std::array<double, 3>> l3;
  for (const auto& p : uv) l3.push_back(onQuarterCylinder(r, len, p[0], p[1]));
  s.lines = {l3, uv};
  return s;
}

// The flat ring sector from -6 to `to` degrees between radii r - 10 and r on z = 0, its
// arcs given as chords of `step` degrees (6: 0.07 inside the arc at their middles for
// r = 50), as the trimmed square -10..60 by -10..60.
LinSurface coarseRingSector(int id, double r, int to, int step = 6) {
  LinSurface s = plate(id, -10, 60, -10, 60, 0, true);
  std::vector<std::array<double, 3>> l3, uv;
  auto add = [&](double radius, double deg) {
    const double a = deg * M_PI / 180, x = radius * std::cos(a), y = radius * std::sin(a);
    l3.push_back({x, y, 0});
    uv.push_back({(x + 10) / 70, (y + 10) / 70, 0});
  };
  for (int deg = -6; deg <= to; deg += step) add(r, deg);
  for (int deg = to; deg >= -6; deg -= step) add(r - 10, deg);
  l3.push_back(l3.front());
  uv.push_back(uv.front());
  s.lines = {l3, uv};
  return s;
}

}  // namespace

// A wall of radius 50 stands on a flat plate whose boundary gives the arc as long chords
// (every 6 degrees: 0.07 inside the arc at their middles).  The wall is a wedge: its foot
// runs along the arc, its other side rises from the foot's start so slowly (1 in 80)
// that over the first chords it lies no further from them than the foot's nodes do.  The
// plate takes the nodes of the wall's foot, none of the rising side: of two nodes for
// one point the one on the plate's curve stays (both stand off the chords by up to their
// sag; only the rising side's nodes stand off the plate).
TEST(EdgeNodes, PlateTakesTheFootOfAWedgeNotItsRisingSide) {
  const double R = 50, len = 10, rise = 1.0;
  for (double size : {1.2, 1.4, 1.6}) {
    SCOPED_TRACE("size " + std::to_string(size));
    std::vector<std::array<double, 3>> uv;
    for (int i = 0; i < 60; ++i) uv.push_back({i / 60.0, 0, 0});
    for (int i = 60; i > 0; --i) uv.push_back({i / 60.0, rise / len * i / 60.0, 0});
    uv.push_back(uv.front());
    // The plate's sector reaches 84 degrees, so that the wall comes first in x.
    EdgeRun r("VELT DATA\nPART P1\n" + linSurface(quarterCylinderPiece(1, R, len, uv)) +
                  linSurface(coarseRingSector(2, R, 84)),
              0, static_cast<float>(size), 2, 15, 0.05f);
    ASSERT_EQ(r.nsel, 2);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    auto chains = r.chains();
    ASSERT_EQ(chains.size(), 2u);
    const Chain& wl = chains[0].ns == 1 ? chains[0] : chains[1];
    const Chain& fl = chains[0].ns == 1 ? chains[1] : chains[0];
    int onArc = 0;
    for (std::size_t k = 0; k + 1 < fl.ids.size(); ++k) {
      const P3& p = m.nod.XYZ[fl.ids[k]];
      if (std::hypot(p[0], p[1]) < R - 0.5) continue;
      ++onArc;
      EXPECT_LT(std::fabs(p[2]), 1e-3) << "node " << fl.ids[k] << " of the rising side";
      if (p[1] > 0.5) {
        EXPECT_NE(std::find(wl.ids.begin(), wl.ids.end(), fl.ids[k]), wl.ids.end()) << "node " << fl.ids[k];
      }
    }
    // About 78.5 / size pieces along the arc.
    EXPECT_GE(onArc, static_cast<int>(70 / size));
  }
}

// The wall of the last test cut in two along its slowly rising side: the upper piece
// first, then the wedge below it, then the plate.  Near the wedge's tip its foot takes the
// upper piece's nodes (the wedge is narrower than the tolerance there): the wedge's two
// sides share them.  The plate takes those nodes from the wedge too, though they lie on
// the upper piece's side as well: where the wedge ends in its own nodes the plate ends,
// and the two meet edge to edge.
TEST(EdgeNodes, PlateFollowsAWedgeClosedOnItsOwnNodes) {
  const double R = 50, len = 10, rise = 1.0, end = 0.9;
  for (double size : {1.2, 1.4, 1.6, 1.8}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const double k = rise / len;
    std::vector<std::array<double, 3>> up, wedge;
    for (int i = 0; i < 60; ++i) up.push_back({end * i / 60.0, k * end * i / 60.0, 0});
    up.push_back({end, k * end, 0});
    up.push_back({1, k * end, 0});
    up.push_back({1, 1, 0});
    up.push_back({0, 1, 0});
    up.push_back(up.front());
    for (int i = 0; i < 60; ++i) wedge.push_back({end * i / 60.0, 0, 0});
    for (int i = 60; i > 0; --i) wedge.push_back({end * i / 60.0, k * end * i / 60.0, 0});
    wedge.push_back(wedge.front());
    // The plate's sector reaches 60 degrees, so that it comes after the wedge in x.
    EdgeRun r("VELT DATA\nPART P1\n" + linSurface(quarterCylinderPiece(1, R, len, up)) +
                  linSurface(quarterCylinderPiece(2, R, len, wedge)) + linSurface(coarseRingSector(3, R, 60)),
              0, static_cast<float>(size), 2, 15, 0.05f);
    ASSERT_EQ(r.nsel, 3);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    auto chains = r.chains();
    ASSERT_EQ(chains.size(), 3u);
    auto chainOf = [&](int ns) -> const Chain& {
      for (const Chain& c : chains)
        if (c.ns == ns) return c;
      return chains.front();
    };
    const Chain& wd = chainOf(2);
    const Chain& fl = chainOf(3);
    auto has = [](const Chain& c, int id) { return std::find(c.ids.begin(), c.ids.end(), id) != c.ids.end(); };
    auto angle = [&](int id) { return std::atan2(m.nod.XYZ[id][1], m.nod.XYZ[id][0]) * 180 / M_PI; };
    // Along the arc from the tip to 55 degrees the plate's nodes and the wedge's nodes on
    // the plate's side are the same.
    for (int id : fl.ids) {
      const P3& p = m.nod.XYZ[id];
      if (std::hypot(p[0], p[1]) < R - 0.5 || angle(id) < 0.5 || angle(id) > 55) continue;
      EXPECT_TRUE(has(wd, id)) << "plate node " << id << " at " << angle(id) << " degrees, z " << p[2];
    }
    for (std::size_t i = 0; i + 1 < wd.ids.size(); ++i) {
      const int a = wd.ids[i], b = wd.ids[i + 1];
      if (angle(a) < 0.5 || angle(b) < 0.5 || angle(a) > 55 || angle(b) > 55) continue;
      if (has(fl, a) != has(fl, b) && std::min(m.nod.XYZ[a][2], m.nod.XYZ[b][2]) < 0.05)
        ADD_FAILURE() << "the plate ends between the wedge's nodes " << a << " (z " << m.nod.XYZ[a][2] << ") and " << b
                      << " (z " << m.nod.XYZ[b][2] << ")";
    }
  }
}

// A plate with a round hole: the hole is a chain of its own, on the circle.
TEST(EdgeNodes, HoleIsAClosedChainOfItsOwn) {
  LinSurface s = plate(1, 0, 100, 0, 100, 0, true);
  std::vector<std::array<double, 3>> h3, huv;
  const int n = 36;
  for (int i = 0; i <= n; ++i) {
    double t = -2 * M_PI * (i % n) / n;  // clockwise, as a hole runs
    h3.push_back({50 + 10 * std::cos(t), 50 + 10 * std::sin(t), 0});
    huv.push_back({0.5 + 0.1 * std::cos(t), 0.5 + 0.1 * std::sin(t), 0});
  }
  s.lines = {s.lines[0], h3, s.lines[1], huv};
  EdgeRun r("VELT DATA\nPART P1\n" + linSurface(s), 0, 10, 2, 15, 0.05f);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  Mesher& m = *r.cm.m;
  auto chains = r.chains();
  ASSERT_EQ(chains.size(), 2u);
  const Chain& hole = chains[1];
  EXPECT_EQ(hole.ids.front(), hole.ids.back());
  // Circumference 62.8 with size 10: int(6.28 + 0.5) = 6 segments.
  EXPECT_EQ(hole.ids.size(), 7u);
  for (int id : hole.ids) {
    const P3& p = m.nod.XYZ[id];
    EXPECT_NEAR(std::hypot(p[0] - 50, p[1] - 50), 10, 0.05);
  }
  EXPECT_LT(r.uvError(hole), 1e-4);
}

// A grid of 30 x 30 plates (more than 800 surfaces, so the boundary lines are thinned):
// every grid line carries one set of nodes, corners shared by four surfaces.
TEST(EdgeNodes, GridOfPlatesSharesEveryNode) {
  std::string lin = "VELT DATA\nPART P1\n";
  int id = 0;
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j) lin += linSurface(plate(++id, 10 * i, 10 * i + 10, 10 * j, 10 * j + 10, 0, true));
  EdgeRun r(lin, 0, 2, 0.4f, 3, 0.05f);
  ASSERT_EQ(r.nsel, 900);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  // 31 grid lines each way with 151 nodes, crossings counted once.
  EXPECT_EQ(r.cm.m->ctl.NNODE, 2 * 31 * 151 - 31 * 31);
  for (const Chain& c : r.chains()) {
    ASSERT_EQ(c.ids.size(), 21u);
    EXPECT_EQ(c.ids.front(), c.ids.back());
  }
}

// A strip 100 long and 0.8 to 0.9 wide whose second long side is one straight segment
// (the first is given by 126 points, so that the line is taken as it stands): at graded
// sizes from 1 its ends are too short for edges of their own and are left out.  The
// second side still runs along itself from the first one's end: its nodes lie on the
// strip's sides, and the chain keeps the strip's area but for the chord of the end where
// it closes.  Drawn from the first side's end, the second side cut the strip in two
// along its diagonal.
TEST(EdgeNodes, StripKeepsItsSidesAcrossEndsLeftOut) {
  LinSurface strip = plate(1, 0, 100, 0, 100, 0, true);
  std::vector<std::array<double, 3>> loop;
  for (int i = 0; i <= 125; ++i) loop.push_back({0.8 * i, 0, 0});
  loop.insert(loop.end(), {{100, 0.8, 0}, {0, 0.9, 0}, {0, 0, 0}});
  strip.lines = {loop, {}};
  for (const auto& p : loop) strip.lines[1].push_back({p[0] / 100, p[1] / 100, 0});
  EdgeRun r("VELT DATA\nPART P1\n" + linSurface(strip), 1, 0, 1, 4, 0.05f);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  auto chains = r.chains();
  ASSERT_EQ(chains.size(), 1u);
  const Chain& c = chains[0];
  ASSERT_GE(c.ids.size(), 40u);
  Mesher& m = *r.cm.m;
  double area = 0;
  for (std::size_t k = 0; k + 1 < c.ids.size(); ++k) {
    const P3& p = m.nod.XYZ[c.ids[k]];
    const P3& q = m.nod.XYZ[c.ids[k + 1]];
    area += 0.5 * (double(p[0]) * q[1] - double(q[0]) * p[1]);
    // On the first side (y = 0) or on the second one (from (100, 0.8) to (0, 0.9)).
    const double off = std::min<double>(std::fabs(p[1]), std::fabs(p[1] - (0.8 + 0.1 * (100 - p[0]) / 100)));
    EXPECT_LT(off, 1e-3) << "node " << c.ids[k] << " at " << p[0] << ", " << p[1];
  }
  // 85, less the sliver between the closing chord and the second side's last piece
  // (about 4 long): 2.
  EXPECT_GT(std::fabs(area), 82.5);
}

// A fillet of radius 0.2 (its arcs 0.31 long, shorter than the smallest size 0.4 and left
// out of its loop) rounds the corner between two walls 5 high, its loop starting at the
// foot of its side along the wide wall and ending at the foot along the narrow one.  The
// narrow wall, 0.6 wide, is among the surfaces done first and holds a node at the foot the
// fillet's loop ends at.  Across the arc left out that node lies 0.28 from the loop's own
// first node, within the distance by which the loop's nodes are one (0.35) but beyond the
// tolerance by which the wide wall, done last, takes the fillet's nodes (0.22): the loop
// began at the narrow wall's node in place of its own, and the wide wall kept a corner
// node the fillet passed by.
TEST(EdgeNodes, FilletBetweenTwoWallsKeepsTheWallsCornerNodes) {
  const double r = 0.2, len = 5, pi = std::acos(-1.0);
  auto at = [&](double deg, double z) {
    return std::array<double, 3>{r * std::cos(deg * pi / 180), r * std::sin(deg * pi / 180), z};
  };
  // The arc from 225 to 315 degrees about the z axis, the parameter u along it.
  LinSurface fillet;
  fillet.id = 1;
  fillet.k1 = 2, fillet.k2 = 1, fillet.m1 = 2, fillet.m2 = 1, fillet.kind = 11;
  fillet.uknots = {0, 0, 0, 1, 1, 1};
  fillet.vknots = {0, 0, 1, 1};
  fillet.weights = {1, std::sqrt(0.5), 1, 1, std::sqrt(0.5), 1};
  const std::array<double, 3> tip = {0, -r * std::sqrt(2.0), 0};
  fillet.cps = {at(225, 0), tip, at(315, 0), at(225, len), {tip[0], tip[1], len}, at(315, len)};
  std::vector<std::array<double, 3>> outline;
  for (int i = 0; i <= 30; ++i) outline.push_back(at(225 + 3 * i, 0));
  for (int i = 30; i >= 0; --i) outline.push_back(at(225 + 3 * i, len));
  outline.push_back(at(225, 0));
  fillet.pcf = 1;
  fillet.lines = {outline, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}};
  // The narrow wall runs on from the arc's start, the wide one from its end, each along the
  // arc's tangent there.
  const double s = std::sqrt(0.5);
  const std::array<double, 3> a0 = at(225, 0), b0 = at(315, 0);
  const std::array<double, 3> a1 = {a0[0] - 0.6 * s, a0[1] + 0.6 * s, 0}, b1 = {b0[0] + 5 * s, b0[1] + 5 * s, 0};
  auto up = [&](std::array<double, 3> p) { return std::array<double, 3>{p[0], p[1], len}; };
  const LinSurface narrow = wall(2, a0, {a1[0] - a0[0], a1[1] - a0[1], 0}, {0, 0, len}, {a0, a1, up(a1), up(a0), a0});
  const LinSurface wide = wall(3, b0, {b1[0] - b0[0], b1[1] - b0[1], 0}, {0, 0, len}, {b0, up(b0), up(b1), b1, b0});
  EdgeRun run("VELT DATA\nPART P1\n" + linSurface(fillet) + linSurface(narrow) + linSurface(wide), 1, 0, 0.4f, 4,
              0.05f);
  ASSERT_EQ(run.nsel, 3);
  ASSERT_FALSE(run.stopped) << run.cm.console();
  Mesher& m = *run.cm.m;
  const auto chains = run.chains();
  ASSERT_EQ(chains.size(), 3u);
  const Chain* f = nullptr;
  for (const Chain& c : chains)
    if (c.ns == 1) f = &c;
  ASSERT_NE(f, nullptr);
  // Every node a wall holds on the line it shares with the fillet is the fillet's too.
  for (const Chain& c : chains) {
    if (c.ns == 1) continue;
    const std::array<double, 3>& foot = c.ns == 2 ? a0 : b0;
    for (std::size_t k = 0; k + 1 < c.ids.size(); ++k) {
      const int id = c.ids[k];
      const P3& x = m.nod.XYZ[id];
      if (std::hypot(x[0] - foot[0], x[1] - foot[1]) > 1e-3) continue;
      EXPECT_NE(std::find(f->ids.begin(), f->ids.end(), id), f->ids.end())
          << "wall " << c.ns << " node " << id << " at z = " << x[2] << " is not on the fillet's loop";
    }
  }
}

// Graded sizes on straight sides: a side of 3.5 maximum sizes gets four equal pieces,
// a side shorter than the maximum stays one piece.
TEST(EdgeNodes, GradedStraightSides) {
  EdgeRun r("VELT DATA\nPART P1\n" + linSurface(plate(1, 0, 126, 0, 20, 0, true)), 1, 0, 2, 40, 0.05f);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  auto chains = r.chains();
  ASSERT_EQ(chains.size(), 1u);
  const Chain& c = chains[0];
  ASSERT_EQ(c.ids.size(), 11u);
  Mesher& m = *r.cm.m;
  for (std::size_t k = 0; k < 4; ++k) {
    const P3& a = m.nod.XYZ[c.ids[k]];
    const P3& b = m.nod.XYZ[c.ids[k + 1]];
    // The nearest-point search on the surface stops within 0.1 of the division point.
    EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1]), 31.5, 0.1);
  }
  // Every node's local size is at most the surface's corner width (the short side).
  for (int id : c.ids) EXPECT_LE(m.nod.NODVAL[id], 20.0f + 1e-3f);
}

// A fixed point given to the step becomes a node of the edge it lies on, and the edge is
// divided on both sides of it.
TEST(EdgeNodes, FixedPointsBecomeNodes) {
  for (bool uniform : {true, false}) {
    SCOPED_TRACE(uniform ? "uniform" : "graded");
    CapturedMesher cm;
    Mesher& m = *cm.m;
    ScratchDir dir("fixed");
    m.scratchDir = dir.path().string();
    readLinText(m, "VELT DATA\nPART P1\n" + linSurface(plate(1, 0, 100, 0, 50, 0, true)));
    m.ctl.MODE = uniform ? 0 : 1;
    m.ctl.ESIZE = 10, m.ctl.ESIZEMAX = 20, m.ctl.SIZEMIN = 2, m.ctl.CHORD = 0.05f;
    int n = 0;
    SELECT_SURFS(m, n);
    ASSERT_EQ(n, 1);
    m.drv.BOXES[1] = {0, 100, 0, 50, 0, 0};
    FixedPoints fixed;
    fixed.btag = {-1};
    fixed.bxyz = {{33, 0, 0}};
    fixed.bu = {0.33f};
    fixed.bv = {0};
    int err = 0, st = 0;
    edge_nodes_fixed(m, 1, uniform, fixed, err, st);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(fixed.btag[0], 0);  // taken
    bool found = false;
    for (int k = 1; k <= m.drv.CELEND[1]; ++k) {
      const P3& p = m.nod.XYZ[m.drv.CENID[k]];
      if (std::fabs(p[0] - 33) < 1e-3 && std::fabs(p[1]) < 1e-3) found = true;
    }
    EXPECT_TRUE(found);
  }
}

// The ids of chain c from node a on to node b, in the chain's order (over its start).
std::vector<int> runFromTo(const Chain& c, int a, int b) {
  std::vector<int> run;
  const std::size_t n = c.ids.size() - 1;  // the last repeats the first
  const auto at = std::find(c.ids.begin(), c.ids.begin() + static_cast<std::ptrdiff_t>(n), a);
  if (at == c.ids.begin() + static_cast<std::ptrdiff_t>(n)) return run;
  for (std::size_t k = static_cast<std::size_t>(at - c.ids.begin()), i = 0; i <= n; ++i, k = (k + 1) % n) {
    run.push_back(c.ids[k]);
    if (c.ids[k] == b) return run;
  }
  return {};
}

// A triangle with a corner of 30 degrees at the origin: its side along the x axis and
// its slanted side meet there.  Below the x axis a neighbour's outline has a corner 0.64
// from the origin; above the slanted side another neighbour shares that whole side.  The
// corner lies 0.32 off the slanted side: within the tolerance for the start of a
// neighbour's edge, beyond the one for taking a neighbour's node.  It lies on the
// triangle's side along the x axis, which takes it as a node.  Put in on the slanted side
// too, it left the triangle with two nodes at one place, and the neighbour above, for
// which 0.32 is too far to take the node, ran past it; put in on the neighbour's side
// after the triangle had kept it off its own, it left the same gap the other way round.
// The neighbour above was given up for the gap.
TEST(EdgeNodes, NeighboursCornerBesideAnAcuteCornerIsPutInOnItsOwnSideOnly) {
  const double t = std::tan(M_PI / 6);
  const LinSurface triangle = trimmedPlate(1, {{0, 0, 0}, {10, 0, 0}, {10, 10 * t, 0}, {0, 0, 0}});
  const LinSurface below = trimmedPlate(2, {{0.64, 0, 0}, {0.64, -5, 0}, {10, -5, 0}, {10, 0, 0}, {0.64, 0, 0}});
  const LinSurface above = trimmedPlate(3, {{0, 0, 0}, {10, 10 * t, 0}, {10, 8, 0}, {0, 8, 0}, {0, 0, 0}});
  const std::string lin = "VELT DATA\nPART P1\n" + linSurface(triangle) + linSurface(below) + linSurface(above);
  {
    EdgeRun r(lin, 1, 0, 0.5f, 5, 0.05f);
    ASSERT_EQ(r.nsel, 3);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    const auto chains = r.chains();
    ASSERT_EQ(chains.size(), 3u);
    auto nodeAt = [&](const Chain& c, double x, double y) {
      for (int id : c.ids)
        if (std::hypot(m.nod.XYZ[id][0] - x, m.nod.XYZ[id][1] - y) < 1e-3) return id;
      return 0;
    };
    const Chain* tri = nullptr;
    const Chain* up = nullptr;
    for (const Chain& c : chains) {
      SCOPED_TRACE(c.ns);
      if (c.ns == 1) tri = &c;
      if (c.ns == 3) up = &c;
      for (std::size_t i = 0; i + 1 < c.ids.size(); ++i)
        for (std::size_t j = i + 1; j + 1 < c.ids.size(); ++j) {
          const P3& a = m.nod.XYZ[c.ids[i]];
          const P3& b = m.nod.XYZ[c.ids[j]];
          if (std::hypot(a[0] - b[0], a[1] - b[1]) < 1e-3)
            ADD_FAILURE() << "nodes " << c.ids[i] << " and " << c.ids[j] << " at " << a[0] << ", " << a[1];
        }
    }
    ASSERT_TRUE(tri != nullptr && up != nullptr);
    // The corner below is a node of the triangle's side along the x axis.
    EXPECT_NE(nodeAt(*tri, 0.64, 0), 0);
    // The slanted side carries one run of nodes in both surfaces.
    const int origin = nodeAt(*tri, 0, 0), top = nodeAt(*tri, 10, 10 * t);
    ASSERT_NE(origin, 0);
    ASSERT_NE(top, 0);
    std::vector<int> own = runFromTo(*tri, top, origin), other = runFromTo(*up, origin, top);
    std::reverse(other.begin(), other.end());
    EXPECT_GE(own.size(), 3u);
    EXPECT_EQ(own, other);
  }
  // The whole run: every surface meshed.
  ScratchDir dir("acute");
  writeFile(dir / "part.lin", lin);
  std::string out;
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const int rc = runPellum({"-q", "-l", (dir / "part.lin").string(), "-v", "0.5,5,0.05"}, out);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(rc, 0) << out;
  const std::string msg = readFile(dir / "velt.msg");
  EXPECT_EQ(msg.find("GAPS AT SHARED EDGES"), std::string::npos) << msg;
  EXPECT_EQ(msg.find("NOT MESHED"), std::string::npos) << msg;
}

namespace {

// The message file of a whole run of the program on LIN text at the graded sizes given
// ("min,max,chord"); rc its exit status.
std::string gradedRunMessages(const std::string& lin, const std::string& sizes, int& rc) {
  ScratchDir dir("graded");
  writeFile(dir / "part.lin", lin);
  std::string out;
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  rc = runPellum({"-q", "-l", (dir / "part.lin").string(), "-v", sizes}, out);
  std::filesystem::current_path(cwd);
  return readFile(dir / "velt.msg");
}

}  // namespace

// A triangle with a corner of 16 degrees at (1, 0), its sides 18 long; below its side
// along the x axis a neighbour's outline has a corner on that side 2.35 from the
// triangle's corner, and above the slanted side another neighbour shares that whole side.
// At the sizes 1 to 4 the corner below lies 0.65 off the slanted side, within the finest
// tolerance of the neighbour above, which is meshed first.  The two surfaces' runs along
// the slanted side hold the same nodes: where the neighbour above took the corner onto
// its side and the triangle refused it there (it lies nearer the triangle's other side),
// it stood on the neighbour's run only, the two surfaces overlapped, and the triangle was
// given up.  (Neither takes it now: it lies beyond the triangle's tip from the neighbour
// above, EdgeNodes.NeighboursCornerUnderAThirdSurfacesTip.)
TEST(EdgeNodes, AcuteCornersSlantedSideAndItsNeighbourHoldOneRun) {
  const double c = 1 + 18 * std::cos(M_PI * 16 / 180), s = 18 * std::sin(M_PI * 16 / 180);
  const LinSurface triangle = trimmedPlate(1, {{1, 0, 0}, {19, 0, 0}, {c, s, 0}, {1, 0, 0}});
  const LinSurface below = trimmedPlate(2, {{3.35, 0, 0}, {3.35, -4, 0}, {19, -4, 0}, {19, 0, 0}, {3.35, 0, 0}});
  const LinSurface above = trimmedPlate(3, {{1, 0, 0}, {c, s, 0}, {c, 9, 0}, {0, 9, 0}, {1, 0, 0}});
  const std::string lin = "VELT DATA\nPART P1\n" + linSurface(triangle) + linSurface(below) + linSurface(above);
  {
    EdgeRun r(lin, 1, 0, 1, 4, 0.05f);
    ASSERT_EQ(r.nsel, 3);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    const auto chains = r.chains();
    ASSERT_EQ(chains.size(), 3u);
    auto nodeAt = [&](const Chain& ch, double x, double y) {
      for (int id : ch.ids)
        if (std::hypot(m.nod.XYZ[id][0] - x, m.nod.XYZ[id][1] - y) < 1e-3) return id;
      return 0;
    };
    const Chain* tri = nullptr;
    const Chain* up = nullptr;
    for (const Chain& ch : chains) {
      if (ch.ns == 1) tri = &ch;
      if (ch.ns == 3) up = &ch;
    }
    ASSERT_TRUE(tri != nullptr && up != nullptr);
    const int corner = nodeAt(*tri, 1, 0), top = nodeAt(*tri, c, s);
    ASSERT_NE(corner, 0);
    ASSERT_NE(top, 0);
    std::vector<int> own = runFromTo(*tri, top, corner), other = runFromTo(*up, corner, top);
    std::reverse(other.begin(), other.end());
    EXPECT_GE(own.size(), 3u);
    EXPECT_EQ(own, other);
  }
  int rc = 0;
  const std::string msg = gradedRunMessages(lin, "1,4,0.05", rc);
  EXPECT_EQ(rc, 0) << msg;
  EXPECT_EQ(msg.find("NOT MESHED"), std::string::npos) << msg;
}

namespace {

// The mesh area of each surface of a whole run in this process at the graded sizes given.
std::vector<double> meshAreas(const std::string& lin, float smin, float smax, std::string& messages) {
  CapturedMesher cm;
  ScratchDir dir("areas");
  Mesher& m = *cm.m;
  m.scratchDir = dir.path().string();
  readLinText(m, lin);
  m.ctl.MODE = 1;
  m.ctl.SIZEMIN = smin;
  m.ctl.ESIZEMAX = smax;
  m.ctl.CHORD = 0.05f;
  SET_QCRIT(m);
  PellumParts parts;
  int status = 0;
  MESH_DRIVER(m, status, parts);
  messages = cm.messages();
  std::vector<double> area(static_cast<std::size_t>(m.srf.NSURF + 1), 0.0);
  for (int e = 1; e <= m.ctl.NELEM; ++e) {
    int nd[4];
    const int n = WRITTEN_CORNERS(m, e, nd);
    const int ns = m.nod.ELM[e].srf;
    if (ns < 1 || ns > m.srf.NSURF) continue;
    for (int k = 1; k + 1 < n; ++k) {
      const P3& a = m.nod.XYZ[nd[0]];
      const P3& b = m.nod.XYZ[nd[k]];
      const P3& c = m.nod.XYZ[nd[k + 1]];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      area[static_cast<std::size_t>(ns)] +=
          0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
    }
  }
  return area;
}

}  // namespace

// A triangle with an acute corner at (1, 0), its sides 18 long; a plate below its foot
// with a corner on the foot 0.65 off the slanted side (within the finest tolerance at
// sizes 1 to 4), and a plate above sharing the slanted side, meshed before the triangle or
// after it.  The corner below lies beyond the triangle's tip from the plate above: put on
// the plate's side, it drew the triangle's slanted side down to it as well, and the plate
// above meshed the triangle's tip between its side and that corner (1.6 of the triangle's
// 44.7 at 16 degrees).  Each surface's mesh now covers its own area.
TEST(EdgeNodes, NeighboursCornerUnderAThirdSurfacesTip) {
  for (const double deg : {10.0, 16.0, 25.0})
    for (const double x0 : {0.0, 1.0}) {
      SCOPED_TRACE(testing::Message() << deg << " degrees, plate above from x = " << x0);
      const double a = deg * M_PI / 180, c = 1 + 18 * std::cos(a), s = 18 * std::sin(a), xc = 1 + 0.65 / std::sin(a);
      const LinSurface triangle = trimmedPlate(1, {{1, 0, 0}, {19, 0, 0}, {c, s, 0}, {1, 0, 0}});
      const LinSurface below = trimmedPlate(2, {{xc, 0, 0}, {xc, -4, 0}, {19, -4, 0}, {19, 0, 0}, {xc, 0, 0}});
      const LinSurface above = trimmedPlate(3, {{1, 0, 0}, {c, s, 0}, {c, 9, 0}, {x0, 9, 0}, {1, 0, 0}});
      std::string msg;
      const std::vector<double> area =
          meshAreas("VELT DATA\nPART P1\n" + linSurface(triangle) + linSurface(below) + linSurface(above), 1, 4, msg);
      EXPECT_EQ(msg.find("NOT MESHED"), std::string::npos) << msg;
      ASSERT_EQ(area.size(), 4u);
      for (const LinSurface& f : {triangle, below, above}) {
        double own = 0;
        const auto& l = f.lines[0];
        for (std::size_t k = 0; k + 1 < l.size(); ++k) own += 0.5 * (l[k][0] * l[k + 1][1] - l[k + 1][0] * l[k][1]);
        EXPECT_NEAR(area[static_cast<std::size_t>(f.id)], std::fabs(own), 0.01) << "surface " << f.id;
      }
    }
}

// Two plates share the edge from (5, 0) to (7, 0): the first one's side runs straight,
// the second one's bows away from it by up to 0.03 (two faces' curves of one edge, given
// apart).  The first plate has a corner of 18 degrees far from the edge: its corner width
// gives a matching tolerance of about 0.02 at the sizes 0.02 to 0.2, less than the bow,
// although its nodes along the edge lie 0.2 apart.  The second plate takes every one of
// them, and both are meshed.
TEST(EdgeNodes, GradedNeighboursShareAnEdgeWhoseCurvesPartByAFewHundredths) {
  const LinSurface first = trimmedPlate(1, {{5, 0, 0}, {7, 0, 0}, {7, 1, 0}, {2, 1, 0}, {5, 0, 0}});
  std::vector<std::array<double, 3>> outline = {{5, 0, 0}, {5, -1, 0}, {7, -1, 0}};
  for (int i = 0; i <= 40; ++i) {
    const double x = 7 - 2 * i / 40.0;
    outline.push_back({x, -0.03 * std::sin(M_PI * (x - 5) / 2), 0});
  }
  const LinSurface second = trimmedPlate(2, outline);
  const std::string lin = "VELT DATA\nPART P1\n" + linSurface(first) + linSurface(second);
  {
    EdgeRun r(lin, 1, 0, 0.02f, 0.2f, 0.05f);
    ASSERT_EQ(r.nsel, 2);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    const auto chains = r.chains();
    ASSERT_EQ(chains.size(), 2u);
    const Chain& a = chains[0].ns == 1 ? chains[0] : chains[1];
    const Chain& b = chains[0].ns == 1 ? chains[1] : chains[0];
    // The first plate's nodes along the edge, and the second plate's run between the corners.
    std::vector<int> own;
    for (std::size_t k = 0; k + 1 < a.ids.size(); ++k) {
      const P3& p = m.nod.XYZ[a.ids[k]];
      if (std::fabs(p[1]) < 1e-4 && p[0] > 5 - 1e-4 && p[0] < 7 + 1e-4) own.push_back(a.ids[k]);
    }
    ASSERT_GE(own.size(), 10u);
    std::sort(own.begin(), own.end(), [&](int i, int j) { return m.nod.XYZ[i][0] < m.nod.XYZ[j][0]; });
    std::vector<int> other = runFromTo(b, own.back(), own.front());
    std::reverse(other.begin(), other.end());
    EXPECT_EQ(own, other);
  }
  int rc = 0;
  const std::string msg = gradedRunMessages(lin, "0.02,0.2,0.05", rc);
  EXPECT_EQ(rc, 0) << msg;
  EXPECT_EQ(msg.find("GAPS AT SHARED EDGES"), std::string::npos) << msg;
  EXPECT_EQ(msg.find("NOT MESHED"), std::string::npos) << msg;
}

// A wall of radius 50 stands on part of the inner arc of a flat ring sector, which gives
// the arc as chords of 12 degrees: 0.27 off the arc at their middles, more than the
// minimum size of 0.12 and less than the element size.  The wall's foot, on the arc
// itself, ends a degree from the middles of two chords, 0.27 off them.  The plate, meshed
// first, puts in a node at either end of the foot, where the wall's sides rise, and the
// wall takes the plate's nodes between them: both are meshed.  (Taking the chords' sag
// only up to the minimum size, the plate passed by the foot's ends and was given up for
// the gap beside one of them.)
TEST(EdgeNodes, GradedPlateTakesTheEndsOfAWallStandingOnItsCoarseArc) {
  const double R = 50, len = 10;
  // The cylinder's parameter u at an angle (degrees) of its quarter circle.
  auto uAt = [&](double deg) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (lo + hi);
      const auto p = onQuarterCylinder(R, len, mid, 0);
      (std::atan2(p[1], p[0]) * 180 / M_PI < deg ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  };
  const double u0 = uAt(23), u1 = uAt(47);
  std::vector<std::array<double, 3>> uv;
  for (int i = 0; i < 40; ++i) uv.push_back({u0 + (u1 - u0) * i / 40.0, 0, 0});
  for (int i = 0; i < 10; ++i) uv.push_back({u1, i / 10.0, 0});
  for (int i = 0; i < 40; ++i) uv.push_back({u1 - (u1 - u0) * i / 40.0, 1, 0});
  for (int i = 0; i < 10; ++i) uv.push_back({u0, 1 - i / 10.0, 0});
  uv.push_back(uv.front());
  const std::string lin = "VELT DATA\nPART P1\n" + linSurface(quarterCylinderPiece(1, R, len, uv)) +
                          linSurface(coarseRingSector(2, R + 10, 78, 12));
  {
    EdgeRun r(lin, 1, 0, 0.12f, 1.2f, 0.05f);
    ASSERT_EQ(r.nsel, 2);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    const auto chains = r.chains();
    ASSERT_EQ(chains.size(), 2u);
    const Chain& wall = chains[0].ns == 1 ? chains[0] : chains[1];
    const Chain& plate = chains[0].ns == 1 ? chains[1] : chains[0];
    for (double deg : {23.0, 47.0}) {
      SCOPED_TRACE("foot end at " + std::to_string(deg) + " degrees");
      const double a = deg * M_PI / 180;
      int end = 0;
      for (int id : wall.ids) {
        const P3& p = m.nod.XYZ[id];
        if (std::hypot(p[0] - R * std::cos(a), p[1] - R * std::sin(a), p[2]) < 1e-3) end = id;
      }
      EXPECT_NE(end, 0);
      EXPECT_NE(std::find(plate.ids.begin(), plate.ids.end(), end), plate.ids.end());
    }
  }
  int rc = 0;
  const std::string msg = gradedRunMessages(lin, "0.12,1.2,0.05", rc);
  EXPECT_EQ(rc, 0) << msg;
  EXPECT_EQ(msg.find("GAPS AT SHARED EDGES"), std::string::npos) << msg;
  EXPECT_EQ(msg.find("NOT MESHED"), std::string::npos) << msg;
}

// A plate whose front outline bows out by 8 over 100 in four chords of 25 (its chords
// stand off the curve they stand for by about half a unit), and a low wall 1.2 high
// standing on the plate's first chord, its end slanting on over the next chord: the
// wall's top corner lies 1.2 above that chord, within the tolerance widened by the
// chord's sag at the element size 5, but as far off the plate's surface along its normal,
// beyond the tolerance itself.  It is no point of the plate's outline: the plate's loop
// keeps to its plane.
TEST(EdgeNodes, CornerOfALowWallOffThePlatesSurfaceIsNotTaken) {
  const double ys[5] = {0, -6, -8, -6, 0};
  auto onPlate = [](double x, double y) { return std::array<double, 2>{(x + 10) / 120, (y + 20) / 80}; };
  std::vector<std::array<double, 2>> outline;
  for (int k = 0; k < 5; ++k) outline.push_back(onPlate(25 * k, ys[k]));
  for (auto p : {onPlate(100, 50), onPlate(0, 50), onPlate(0, 0)}) outline.push_back(p);
  const LinSurface plateS = bilinearPatch(2, {{{-10, -20, 0}, {110, -20, 0}, {-10, 60, 0}, {110, 60, 0}}}, outline, 5);
  const double l = std::hypot(25.0, ys[2] - ys[1]), hw = 1.2, over = 1.5;
  const LinSurface wallS = bilinearPatch(
      1, {{{0, 0, 0}, {25, ys[1], 0}, {-1, 0, hw}, {25 + over * 25 / l, ys[1] + over * (ys[2] - ys[1]) / l, hw}}},
      {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 10);
  const std::string lin = "VELT DATA\nPART P1\n" + linSurface(wallS) + linSurface(plateS);
  EdgeRun r(lin, 0, 5, 5, 5, 0.05f);
  ASSERT_EQ(r.nsel, 2);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  Mesher& m = *r.cm.m;
  for (const Chain& c : r.chains()) {
    if (c.ns != 2) continue;
    ASSERT_GE(c.ids.size(), 10u);
    for (int id : c.ids) EXPECT_NEAR(m.nod.XYZ[id][2], 0.0, 1e-4) << "node " << id << " of the plate's loop";
  }
}
