// The pieces of a surface spaced by their length as pellum reads it (base/SpanSpacing.h):
// the surface read is Open CASCADE's surface of the file, point for point, and its loop
// stays where the file has it (the profile meshed: PellumCadCausesTest).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "MesherFixture.h"
#include "RunProgram.h"
#include "meshcheck.h"
#include "SpanProfile.h"
#include "base/MesherState.h"
#include "base/SpanSpacing.h"
#include "geom/BSpline.h"

using namespace pellum;
using namespace pellum::test;

namespace {

// The profile's LIN surface: its loop in space and in (u, v), each side in 40 steps.
struct Profile : spanprofile::Profile {
  LinSurface lin() const {
    LinSurface s;
    s.k1 = 1, s.k2 = 8, s.m1 = 1, s.m2 = 2;
    s.uknots = {0, 0, 300, 300};
    s.vknots = vknots();
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 2; ++i) s.cps.push_back({xz[j][0], 300.0 * i, xz[j][1]});
    s.u0 = 0, s.u1 = 300, s.v0 = 0, s.v1 = 400 + fast;
    s.pcf = 1;
    const Handle(Geom_BSplineSurface) g = occ();
    std::vector<std::array<double, 3>> space, uv;
    const auto l = loop();
    for (std::size_t k = 0; k + 1 < l.size(); ++k)
      for (int i = 0; i < 40 || (k + 2 == l.size() && i == 40); ++i) {
        const double u = l[k][0] + (l[k + 1][0] - l[k][0]) * i / 40, v = l[k][1] + (l[k + 1][1] - l[k][1]) * i / 40;
        const gp_Pnt p = g->Value(u, v);
        space.push_back({p.X(), p.Y(), p.Z()});
        uv.push_back({u, v, 0});
      }
    s.lines = {space, uv};
    return s;
  }
};

// The rows of the profile's control points along v, as the rule takes them.
std::vector<std::vector<std::array<float, 3>>> profileRows() {
  std::vector<std::vector<std::array<float, 3>>> rows(2);
  for (int i = 0; i < 2; ++i)
    for (const auto& p : Profile::xz)
      rows[static_cast<std::size_t>(i)].push_back({float(p[0]), float(300 * i), float(p[1])});
  return rows;
}

// A flat plate of degree 1 in u and v, its pieces one unit of u and v each: u runs x through
// xs, v runs y through ys.  Each piece is an affine map, so a loop's face has the area of its
// (u, v) polygon cut piece by piece, each part scaled by its piece's stretch.
struct PiecePlate {
  using UV = std::array<double, 2>;
  std::vector<double> xs, ys;

  static double along(const std::vector<double>& at, double t) {
    const int k = std::clamp(static_cast<int>(std::floor(t)), 0, static_cast<int>(at.size()) - 2);
    return at[static_cast<std::size_t>(k)] + (t - k) * (at[static_cast<std::size_t>(k) + 1] - at[static_cast<std::size_t>(k)]);
  }
  std::array<double, 3> point(const UV& p, double z) const { return {along(xs, p[0]), along(ys, p[1]), z}; }

  // The polygon cut to one side of the line coordinate c = at.
  static std::vector<UV> clip(const std::vector<UV>& poly, int c, double at, bool below) {
    std::vector<UV> out;
    auto in = [&](const UV& p) { return below ? p[c] <= at : p[c] >= at; };
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const UV& a = poly[i];
      const UV& b = poly[(i + 1) % poly.size()];
      if (in(a)) out.push_back(a);
      if (in(a) != in(b)) {
        const double t = (at - a[c]) / (b[c] - a[c]);
        out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
      }
    }
    return out;
  }
  // The face's exact area within the closed polygon (corners without the repeat).
  double area(const std::vector<UV>& corners) const {
    double sum = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
      for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        std::vector<UV> p = clip(clip(corners, 0, double(i), false), 0, double(i + 1), true);
        p = clip(clip(p, 1, double(j), false), 1, double(j + 1), true);
        double a = 0;
        for (std::size_t k = 0; k < p.size(); ++k)
          a += p[k][0] * p[(k + 1) % p.size()][1] - p[(k + 1) % p.size()][0] * p[k][1];
        sum += 0.5 * std::fabs(a) * (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
      }
    return sum;
  }

  // The face's boundary in space at height z: the corners and the points where the sides
  // cross the pieces' ends, closed.
  std::vector<std::array<double, 3>> boundary(const std::vector<UV>& corners, double z) const {
    std::vector<std::array<double, 3>> space;
    for (std::size_t k = 0; k < corners.size(); ++k) {
      const UV& a = corners[k];
      const UV& b = corners[(k + 1) % corners.size()];
      space.push_back(point(a, z));
      std::vector<double> ts;
      for (int c = 0; c < 2; ++c)
        for (std::size_t e = 1; e + 1 < (c == 0 ? xs : ys).size(); ++e)
          if ((a[c] - double(e)) * (b[c] - double(e)) < 0) ts.push_back((double(e) - a[c]) / (b[c] - a[c]));
      std::sort(ts.begin(), ts.end());
      for (double t : ts) space.push_back(point({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])}, z));
    }
    space.push_back(space.front());
    return space;
  }

  // The plate at height z trimmed by the polygon: its (u, v) curve has the corners only,
  // its 3-D line is the face's boundary.
  LinSurface lin(int id, const std::vector<UV>& corners, double z) const {
    LinSurface s;
    s.id = id;
    s.k1 = static_cast<int>(xs.size()) - 1, s.k2 = static_cast<int>(ys.size()) - 1, s.m1 = 1, s.m2 = 1;
    auto knots = [](std::size_t n) {
      std::vector<double> k{0};
      for (std::size_t i = 0; i < n; ++i) k.push_back(double(i));
      k.push_back(double(n - 1));
      return k;
    };
    s.uknots = knots(xs.size());
    s.vknots = knots(ys.size());
    for (double y : ys)
      for (double x : xs) s.cps.push_back({x, y, z});
    s.u0 = 0, s.u1 = double(xs.size() - 1), s.v0 = 0, s.v1 = double(ys.size() - 1);
    s.pcf = 1;
    std::vector<std::array<double, 3>> uv;
    for (std::size_t k = 0; k <= corners.size(); ++k) uv.push_back({corners[k % corners.size()][0], corners[k % corners.size()][1], 0});
    s.lines = {boundary(corners, z), uv};
    return s;
  }
};

// The distance of the point from the closed polyline.
double distanceToPolyline(const std::array<double, 3>& p, const std::vector<std::array<double, 3>>& line) {
  double best = HUGE_VAL;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const auto& a = line[k];
    const auto& b = line[k + 1];
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    const double t = l2 > 0 ? std::clamp((ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]));
  }
  return best;
}

}  // namespace

// Pieces whose speeds differ by less than the ratio stay as they are; a piece 1550 times
// faster than the slowest gets its share of the range by its length, the range
// keeps its ends, and one piece only (straight across u) is never spaced.
TEST(SpanSpacing, SpacesPiecesOnlyWhereTheirSpeedsDifferThatMuch) {
  EXPECT_TRUE(spacePiecesByLength(Profile{40}.vknots(), 2, profileRows()).empty());  // 39 times
  const SpanMap map = spacePiecesByLength(Profile{1}.vknots(), 2, profileRows());
  ASSERT_EQ(map.from, (std::vector<double>{0, 100, 200, 201, 401}));
  ASSERT_EQ(map.to.size(), 5u);
  EXPECT_EQ(map.to.front(), 0);
  EXPECT_EQ(map.to.back(), 401);
  // The control polygon's lengths: 100, 61.8, 960.0 (659.6 and 300.4), 70.2 of 1192.0.
  const double share[4] = {100.0, 50.0 + std::hypot(5.0, 10.0), std::hypot(295.0, 590.0) + std::hypot(300.0, 50.0),
                           std::hypot(30.0, 5.0) + std::hypot(70.0, 5.0)};
  const double total = share[0] + share[1] + share[2] + share[3];
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(map.to[k + 1] - map.to[k], 401 * share[k] / total, 1e-9) << k;
  EXPECT_NEAR(map(200.5), 0.5 * (map.to[2] + map.to[3]), 1e-9);
  EXPECT_TRUE(spacePiecesByLength({0, 0, 300, 300}, 1, {{{0, 0, 0}, {0, 300, 0}}}).empty());
}

// pellum reads the profile spaced: at the spaced parameters of a point its surface is
// Open CASCADE's surface at the file's, and the loop's (u, v) points are spaced with it.
TEST(SpanSpacing, ReadSurfaceIsTheFilesPointForPoint) {
  const Profile profile{1};
  CapturedMesher cm;
  Mesher& m = *cm.m;
  readLinText(m, "VELT DATA\nPART P1\n" + linSurface(profile.lin()));
  ASSERT_EQ(m.srf.NSURF, 1);
  LOAD_SURF(m, 1);
  const SpanMap map = spacePiecesByLength(profile.vknots(), 2, profileRows());
  ASSERT_FALSE(map.empty());
  const Handle(Geom_BSplineSurface) g = profile.occ();
  double worst = 0;
  for (double v : {0.0, 50.0, 100.0, 150.0, 199.9, 200.0, 200.1, 200.5, 200.9, 201.0, 300.0, 401.0})
    for (double u : {0.0, 100.0, 300.0}) {
      float p[3];
      EVAL_SURF(m, 1, 1, static_cast<float>(u), static_cast<float>(map(v)), p);
      const gp_Pnt q = g->Value(u, v);
      worst = std::max(worst, std::hypot(p[0] - q.X(), p[1] - q.Y(), p[2] - q.Z()));
    }
  EXPECT_LT(worst, 0.01);
  // The loop's corner at v = 200.8 (the file's) lies at its spaced v.
  const auto uv = profile.lin().lines[1];
  const int first = m.lin.BLPT[m.srf.SURF[1][8]] + 1, last = m.lin.BLPT[m.srf.SURF[1][8] + 1];
  int at = first;
  while (at <= last && (std::fabs(m.lin.BPT[at][0] - uv[120][0]) > 1e-3 || std::fabs(m.lin.BPT[at][1] - map(uv[120][1])) > 1e-3)) ++at;
  EXPECT_LE(at, last) << "no loop point at the corner";
}

// The sides of a loop are straight in the file's (u, v): read spaced, each side is split
// where it crosses a piece end and stays straight on each piece, so the mesh covers the face.
// Mapped at its ends only, a side ran straight in the spaced (u, v) and bent across the piece
// end: the triangle (0, 0), (1, 0), (0, 2) on a plate 100 by 1000 whose first piece in v
// holds 10 mm meshed to 50,000 mm2 where its face is 25,500.  The table holds that triangle,
// then a plate of pieces 5, 395 and 10 long in x (u) and 10 and 990 in y (v) with a side
// through a corner of four pieces, a diamond with its corners on the pieces' ends and random
// star-shaped loops, each on its own plate, one above the other.  The boundary nodes lie on
// the face's boundary; the area is the face's but for the chords the mesh lays across the
// bends of the boundary where a side crosses a piece end.
TEST(SpanSpacing, StraightSidesAcrossPieceEndsKeepTheFacesArea) {
  using UV = PiecePlate::UV;
  const PiecePlate reported{{0, 100}, {0, 10, 1000}}, plate{{0, 5, 400, 410}, {0, 10, 1000}};
  ASSERT_NEAR(reported.area({{0, 0}, {1, 0}, {0, 2}}), 25500, 1e-9);
  std::vector<std::pair<const PiecePlate*, std::vector<UV>>> loops = {
      {&reported, {{0, 0}, {1, 0}, {0, 2}}},
      {&plate, {{0.5, 0.5}, {2.5, 0.5}, {1.5, 1.5}}},
      {&plate, {{1, 0.2}, {1.8, 1}, {1, 1.8}, {0.2, 1}}},
  };
  std::mt19937 random(86);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  while (loops.size() < 24) {
    const UV centre{0.3 + 2.4 * unit(random), 0.3 + 1.4 * unit(random)};
    const double room = std::min({centre[0], 3 - centre[0], centre[1], 2 - centre[1]});
    const int n = 3 + static_cast<int>(6 * unit(random));
    std::vector<double> turns;
    for (int k = 0; k < n; ++k) turns.push_back(2 * M_PI * unit(random));
    std::sort(turns.begin(), turns.end());
    std::vector<UV> loop;
    for (double a : turns) {
      const double r = room * (0.3 + 0.7 * unit(random));
      // At the precision the LIN file holds.
      loop.push_back({std::round(1e4 * (centre[0] + r * std::cos(a))) / 1e4,
                      std::round(1e4 * (centre[1] + r * std::sin(a))) / 1e4});
    }
    if (plate.area(loop) > 500) loops.push_back({&plate, loop});  // a few elements across at least
  }
  const ScratchDir dir("span-spacing-loops");
  std::string lin = "VELT DATA\nPART P1\n";
  for (std::size_t k = 0; k < loops.size(); ++k)
    lin += linSurface(loops[k].first->lin(static_cast<int>(k + 1), loops[k].second, 100.0 * double(k)));
  writeFile(dir / "part.lin", lin);
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto pellum =
      testsupport::runProgram({testsupport::programPath("pellum").string(), "-q", "-l", "part.lin", "-u", "5"}, in);
  ASSERT_EQ(pellum.exitCode, 0) << pellum.describe() << pellum.out;
  pellum::testing::MeshData mesh;
  std::string error;
  ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
  const auto report = pellum::testing::checkMesh(mesh);
  EXPECT_TRUE(report.conforming() && report.folded == 0) << report.summary();
  EXPECT_EQ(report.freeLoops.size(), loops.size()) << report.summary();
  // Each plate's elements by their height, and their free edges' nodes.
  std::map<long, double> areas;
  std::map<std::pair<int, int>, int> edges;
  for (const auto& e : mesh.elems) {
    std::array<double, 3> twice{0, 0, 0};
    for (std::size_t k = 0; k < e.size(); ++k) {
      const int i = e[k], j = e[(k + 1) % e.size()];
      const auto& a = mesh.xyz[static_cast<std::size_t>(i)];
      const auto& b = mesh.xyz[static_cast<std::size_t>(j)];
      twice[2] += a[0] * b[1] - a[1] * b[0];
      ++edges[{std::min(i, j), std::max(i, j)}];
    }
    areas[std::lround(mesh.xyz[static_cast<std::size_t>(e[0])][2] / 100.0)] += 0.5 * std::fabs(twice[2]);
  }
  std::map<long, double> worst;
  for (const auto& [edge, count] : edges)
    for (const int id : {edge.first, edge.second}) {
      if (count != 1) continue;
      const auto& p = mesh.xyz[static_cast<std::size_t>(id)];
      const long k = std::lround(p[2] / 100.0);
      const auto& [plateOf, corners] = loops[static_cast<std::size_t>(k)];
      worst[k] = std::max(worst[k], distanceToPolyline(p, plateOf->boundary(corners, p[2])));
    }
  for (std::size_t k = 0; k < loops.size(); ++k) {
    const long at = static_cast<long>(k);
    const double exact = loops[k].first->area(loops[k].second);
    EXPECT_LT(worst[at], 1e-3) << "loop " << k;
    EXPECT_NEAR(areas[at], exact, 0.005 * exact) << "loop " << k;
  }
}
