// The pieces of a surface spaced by their length as pellum reads it (base/SpanSpacing.h):
// the surface read is Open CASCADE's surface of the file, point for point, and its loop
// stays where the file has it (the profile meshed: PellumCadCausesTest).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "MesherFixture.h"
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
  const int first = m.lin.BLPT[m.srf.SURF[1][8]] + 1;
  const P3& corner = m.lin.BPT[first + 120];
  EXPECT_NEAR(corner[0], uv[120][0], 1e-3);
  EXPECT_NEAR(corner[1], map(uv[120][1]), 1e-3);
}
