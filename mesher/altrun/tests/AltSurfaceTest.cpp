// Surface routines of the alternative pipeline on the mesher's tables: trim loops, the
// arc-length parameter distribution (on EVAL_SURF) and the interior grid points, on flat plates
// (analytic) and a rational quarter cylinder (equal arcs).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MesherFixture.h"
#include "base/MesherState.h"
#include "alt/SurfaceParms.h"
#include "altrun/AltSurface.h"
#include "geom/BSpline.h"
#include "store/VecUtil.h"

using namespace pellum;
using namespace pellum::test;

namespace {

// A 100 x 50 plate whose (u,v) curve is the triangle (0,0), (1,0), (0,1).
LinSurface trianglePlate(int id) {
  LinSurface s = plate(id, 0, 100, 0, 50, 0, false);
  s.lines = {{{0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}};
  s.pcf = 1;
  return s;
}

TEST(AltSurface, TrimLinesOfEvenAndOddLineCounts) {
  LinSurface odd = plate(2, 0, 10, 0, 10, 0, true);
  odd.lines.insert(odd.lines.begin(), odd.lines[0]);  // three lines: two 3-D, one curve
  auto cm = withSurfaces({plate(1, 0, 10, 0, 10, 0, true), odd, plate(3, 0, 10, 0, 10, 0, false)});
  Mesher& m = *cm->m;
  ASSERT_EQ(m.srf.NSURF, 3);
  TrimLoops loops;
  int pcf = -1, err = -1;
  GET_TRIM_LINES(m, 1, loops, pcf, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(pcf, 1);
  ASSERT_EQ(loops.nl, 1);
  EXPECT_EQ(loops.lend[1], 5);
  EXPECT_FLOAT_EQ(loops.u[2], 1.0f);  // the curve, not the 3-D line
  GET_TRIM_LINES(m, 2, loops, pcf, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(pcf, 0);
  EXPECT_EQ(loops.nl, 1);
  for (int ns : {0, 3}) {
    GET_TRIM_LINES(m, ns, loops, pcf, err);
    EXPECT_EQ(err, 1) << ns;
  }
}

TEST(AltSurface, EqualArcs) {
  const double r = 50, len = 80;
  auto cm = withSurfaces({plate(1, 0, 100, 0, 50, 0, false), quarterCylinder(2, r, len, false)});
  Mesher& m = *cm->m;
  LOAD_SURF(m, 2);
  // The rational quarter circle is not parametrised by arc length: the fractions
  // make equal arcs on it, and the straight direction stays uniform.
  const int nu = 6, nv = 4;
  float uval[nu + 1], vval[nv + 1];
  const CurSurf& c = m.cur;
  alt::get_2d_surf_parms(surfacePoint(m, 2), c.UMIN, c.UMAX, c.VMIN, c.VMAX, nu, c.VMIN, nv, c.UMIN, uval, vval);
  EXPECT_EQ(uval[0], 0.0f);
  EXPECT_EQ(uval[nu], 1.0f);
  float chord[nu];
  for (int k = 0; k < nu; ++k) {
    float a[3], b[3];
    EVAL_SURF(m, 2, 1, c.UMIN + (c.UMAX - c.UMIN) * uval[k], c.VMIN, a);
    EVAL_SURF(m, 2, 1, c.UMIN + (c.UMAX - c.UMIN) * uval[k + 1], c.VMIN, b);
    chord[k] = DIST3F(a, b);
  }
  for (int k = 1; k < nu; ++k) EXPECT_NEAR(chord[k], chord[0], 0.002f * chord[0]) << k;
  EXPECT_GT(std::fabs(uval[1] - 1.0f / nu), 0.005f);  // not the uniform split
  for (int k = 0; k <= nv; ++k) EXPECT_NEAR(vval[k], float(k) / nv, 1e-4f) << k;
  float one[2];
  alt::get_2d_surf_parms(surfacePoint(m, 2), c.UMIN, c.UMAX, c.VMIN, c.VMAX, 1, c.VMIN, 1, c.UMIN, one, one);
  EXPECT_EQ(one[0], 0.0f);
  EXPECT_EQ(one[1], 1.0f);
}

TEST(AltSurface, GridPointsInsideTheBoxAndTheTrimLoops) {
  auto cm = withSurfaces({plate(1, 0, 100, 0, 50, 0, false), trianglePlate(2)});
  Mesher& m = *cm->m;
  std::vector<float> p, u, v;
  int npt = -1, err = -1;
  LOAD_SURF(m, 1);
  GRID_PTS(m, 1, 4, 4, m.cur.VMIN, m.cur.UMIN, p, u, v, npt, err);
  EXPECT_EQ(err, 0);
  ASSERT_EQ(npt, 9);
  EXPECT_NEAR(p[0], 25.0f, 1e-3f);
  EXPECT_NEAR(p[1], 12.5f, 1e-3f);
  // A single cell: no point, the error flag untouched.
  err = 7;
  GRID_PTS(m, 1, 1, 1, m.cur.VMIN, m.cur.UMIN, p, u, v, npt, err);
  EXPECT_EQ(npt, 0);
  EXPECT_EQ(err, 7);
  // The trimmed plate: the grid points with u + v below 1.
  LOAD_SURF(m, 2);
  TRIM_GRID_PTS(m, 2, 4, 4, m.cur.VMIN, m.cur.UMIN, p, u, v, npt, err);
  EXPECT_EQ(err, 0);
  ASSERT_EQ(npt, 3);
  for (int k = 0; k < npt; ++k) EXPECT_LT(u[k] + v[k], 1.0f) << k;
  // Not the routine of the other kind of surface.
  GRID_PTS(m, 2, 4, 4, m.cur.VMIN, m.cur.UMIN, p, u, v, npt, err);
  EXPECT_EQ(err, 1);
  LOAD_SURF(m, 1);
  TRIM_GRID_PTS(m, 1, 4, 4, m.cur.VMIN, m.cur.UMIN, p, u, v, npt, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(npt, 0);
}

}  // namespace
