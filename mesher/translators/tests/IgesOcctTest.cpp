// Translations of IGES files written by Open CASCADE, checked against the
// curves Open CASCADE reads back from the same files.
#include "IgesFixtureGen.h"
#include "IgesTestUtil.h"

#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The 3-D curves of every edge Open CASCADE reads from the file.
std::vector<Handle(Geom_Curve)> occtCurves(const std::filesystem::path& file) {
  IGESControl_Reader reader;
  std::vector<Handle(Geom_Curve)> out;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return out;
  reader.TransferRoots();
  for (int i = 1; i <= reader.NbShapes(); ++i) {
    for (TopExp_Explorer ex(reader.Shape(i), TopAbs_EDGE); ex.More(); ex.Next()) {
      double a, b;
      Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(ex.Current()), a, b);
      if (!c.IsNull()) out.push_back(new Geom_TrimmedCurve(c, a, b));
    }
  }
  return out;
}

double distance(const Handle(Geom_Curve)& c, const std::array<double, 3>& p) {
  GeomAPI_ProjectPointOnCurve proj(gp_Pnt(p[0], p[1], p[2]), c);
  return proj.NbPoints() > 0 ? proj.LowerDistance() : 1e9;
}

bool isKind(const Handle(Geom_Curve)& c, const Handle(Standard_Type)& t) {
  Handle(Geom_TrimmedCurve) tc = Handle(Geom_TrimmedCurve)::DownCast(c);
  return (tc.IsNull() ? c : tc->BasisCurve())->IsKind(t);
}

}  // namespace

TEST(IgesOcct, BSplineCurvePointsLieOnTheCurve) {
  igestest::ScratchDir dir("occt126");
  igesfixtures::writeBSplineCurve(dir / "curve.igs");
  ASSERT_NE(igestest::slurp(dir / "curve.igs").find("126,"), std::string::npos);
  const auto curves = occtCurves(dir / "curve.igs");
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_TRUE(isKind(curves[0], STANDARD_TYPE(Geom_BSplineCurve)));

  const auto r = igestest::translate(dir, dir / "curve.igs");
  ASSERT_EQ(r.IFAIL, 0);
  ASSERT_EQ(r.lin.lines.size(), 1u);
  const auto& pts = r.lin.lines[0].pts;
  EXPECT_GT(pts.size(), 10u);
  EXPECT_LE(pts.size(), 201u);
  double worst = 0;
  for (const auto& p : pts) worst = std::max(worst, distance(curves[0], p));
  EXPECT_LT(worst, 1e-6);
  // The curve's ends.
  const gp_Pnt a = curves[0]->Value(curves[0]->FirstParameter());
  const gp_Pnt b = curves[0]->Value(curves[0]->LastParameter());
  EXPECT_NEAR(pts.front()[0], a.X(), 1e-6);
  EXPECT_NEAR(pts.back()[0], b.X(), 1e-6);
  EXPECT_NEAR(pts.back()[1], b.Y(), 1e-6);
}

TEST(IgesOcct, LineArcAndSplineOfOneFile) {
  igestest::ScratchDir dir("occtmixed");
  igesfixtures::writeMixedCurves(dir / "mixed.igs");
  const auto curves = occtCurves(dir / "mixed.igs");
  ASSERT_EQ(curves.size(), 3u);
  const auto r = igestest::translate(dir, dir / "mixed.igs");
  ASSERT_EQ(r.IFAIL, 0);
  ASSERT_EQ(r.lin.lines.size(), 3u);
  // Each LIN line lies on one of the curves, in the order of the file.
  const size_t counts[] = {2, 41, 0};
  for (size_t i = 0; i < 3; ++i) {
    const auto& pts = r.lin.lines[i].pts;
    if (counts[i] != 0) {
      EXPECT_EQ(pts.size(), counts[i]);
    }
    double worst = 0;
    for (const auto& p : pts) worst = std::max(worst, distance(curves[i], p));
    EXPECT_LT(worst, 2e-6) << "curve " << i;
  }
  EXPECT_TRUE(isKind(curves[0], STANDARD_TYPE(Geom_Line)));
  EXPECT_TRUE(isKind(curves[1], STANDARD_TYPE(Geom_Circle)));
  // The arc's midpoint.
  const gp_Pnt mid = curves[1]->Value((curves[1]->FirstParameter() + curves[1]->LastParameter()) / 2);
  const auto& m = r.lin.lines[1].pts[20];
  EXPECT_LT(mid.Distance(gp_Pnt(m[0], m[1], m[2])), 2e-6);
}
