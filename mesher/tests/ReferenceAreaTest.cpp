// The real-CAD check's reference area on faces where Open CASCADE's plain area integral
// goes wrong: measured against the area the face has by construction.
#include "ReferenceArea.h"
#include "SpanProfile.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A quarter of a tank's wall (radii ri and ro about the z axis, height h) as one closed
// B-spline surface: u runs from the middle of the wall's section at angle 0, out to the
// section's corner, round the quarter in three rational 30-degree arcs and in to the
// middle of the section at 90 degrees; v runs round the section (inner side, bottom,
// outer side, top).  Both ends of u collapse to a point; the end pieces are the flat
// sections, fanned out from their middles.
TopoDS_Face tankQuarter(double ri, double ro, double h) {
  const double rm = 0.5 * (ri + ro), zm = 0.5 * h;
  const double rows[5][2] = {{ri, h}, {ri, 0}, {ro, 0}, {ro, h}, {ri, h}};
  const double w = std::cos(kPi / 12);
  TColgp_Array2OfPnt poles(1, 11, 1, 5);
  TColStd_Array2OfReal weights(1, 11, 1, 5);
  for (int j = 1; j <= 5; ++j) {
    const double r = rows[j - 1][0], z = rows[j - 1][1];
    for (int k = 0; k <= 6; ++k) {
      const double a = k * kPi / 12, rad = k % 2 != 0 ? r / w : r;
      poles(3 + k, j) = gp_Pnt(rad * std::cos(a), rad * std::sin(a), z);
      weights(3 + k, j) = k % 2 != 0 ? w : 1.0;
    }
    poles(1, j) = gp_Pnt(rm, 0, zm);
    poles(2, j) = poles(3, j);
    poles(10, j) = poles(9, j);
    poles(11, j) = gp_Pnt(0, rm, zm);
    weights(1, j) = weights(2, j) = weights(10, j) = weights(11, j) = 1.0;
  }
  TColStd_Array1OfReal uKnots(1, 6), vKnots(1, 5);
  TColStd_Array1OfInteger uMults(1, 6), vMults(1, 5);
  for (int i = 0; i < 6; ++i) uKnots(i + 1) = 0.2 * i, uMults(i + 1) = i == 0 || i == 5 ? 3 : 2;
  for (int i = 0; i < 5; ++i) vKnots(i + 1) = 0.25 * i, vMults(i + 1) = i == 0 || i == 4 ? 2 : 1;
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, weights, uKnots, vKnots, uMults, vMults, 2, 1);
  return BRepBuilderAPI_MakeFace(s, 1e-6);
}

// Its area: the two end sections, the quarters of the inner and outer sides, and the
// quarters of the top and bottom rings.
double tankQuarterArea(double ri, double ro, double h) {
  return 2 * (ro - ri) * h + kPi / 2 * (ri + ro) * h + kPi / 2 * (ro * ro - ri * ri);
}

}  // namespace

// A 36 m tank: Open CASCADE cannot triangulate the face (its triangles have no area) and
// its plain integral is 3.3 % short; a 2 m one it triangulates.  Both meet the area.
TEST(ReferenceArea, MeetsTheAreaOfAFaceWithCollapsedEnds) {
  const struct {
    double ri, ro, h;
    int triangulated;
  } cases[] = {{18500, 19400, 36000, 0}, {1000, 1100, 2000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    const pellum::realcad::Reference r = pellum::realcad::referenceArea(tankQuarter(c.ri, c.ro, c.h));
    const double exact = tankQuarterArea(c.ri, c.ro, c.h);
    EXPECT_EQ(r.faces, 1);
    EXPECT_EQ(r.triangulated, c.triangulated);
    EXPECT_NEAR(r.area, exact, 2e-4 * exact);
  }
}

// A face Open CASCADE triangulates keeps the triangulation's area: a quarter cylinder.
TEST(ReferenceArea, TakesTheTriangulationWhereThereIsOne) {
  Handle(Geom_CylindricalSurface) cyl = new Geom_CylindricalSurface(gp_Ax3(), 100.0);
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(cyl, 0.0, kPi / 2, 0.0, 50.0, 1e-6);
  const pellum::realcad::Reference r = pellum::realcad::referenceArea(face);
  EXPECT_EQ(r.triangulated, 1);
  EXPECT_NEAR(r.area, 100.0 * kPi / 2 * 50.0, 1e-3 * 100.0 * kPi / 2 * 50.0);
}

// A profile whose one piece runs far faster than the others, trimmed by a loop across
// that piece (SpanProfile.h).  A face Open CASCADE triangulates counts with |Su x Sv| over
// its (u, v) triangles, cut along the knot lines: it meets the profile's area where the
// fixed rule is 7.4 % short and the flat triangles are off by their sag (0.03 % here; on
// a Rhino part whose profile runs a metre within one unit of v they stood 7.8 % over).
// Where the fixed rule is too far off (36 % short) the adaptive integral meets it.
TEST(ReferenceArea, MeetsTheAreaOfAProfileWithAFastPiece) {
  const struct {
    double fast;
    int triangulated;
  } cases[] = {{50, 1}, {1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fast);
    const spanprofile::Profile profile{c.fast};
    const pellum::realcad::Reference r = pellum::realcad::referenceArea(profile.face());
    EXPECT_EQ(r.triangulated, c.triangulated);
    EXPECT_NEAR(r.area, profile.area(), 1e-5 * profile.area());
  }
}
