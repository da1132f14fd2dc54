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
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

// The 3-D curves of every edge Open CASCADE reads from the file.
std::vector<Handle(Geom_Curve)> occtCurves(const std::filesystem::path& file) {
  IGESControl_Reader reader;
  std::vector<Handle(Geom_Curve)> out;
  // An unreadable file gives an empty list, which the callers' checks on the number of curves turn
  // into a failure before they index it.
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return out;
  // The roots have to be transferred first, because NbShapes and Shape(i) refer to the transferred
  // results, counted from 1.
  reader.TransferRoots();
  for (int i = 1; i <= reader.NbShapes(); ++i) {
    for (TopExp_Explorer ex(reader.Shape(i), TopAbs_EDGE); ex.More(); ex.Next()) {
      double a, b;
      Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(ex.Current()), a, b);
      // Edges without a 3-D curve are skipped. The others are cut to the edge's own range a to b,
      // since the underlying curve may run on past the edge (a line is infinite) and its first and
      // last parameters would then not be the edge's ends.
      if (!c.IsNull()) out.push_back(new Geom_TrimmedCurve(c, a, b));
    }
  }
  return out;
}

// Projects p onto c and takes the nearest foot. When the projection finds no foot, 1e9 is
// returned, so that the point fails the callers' tolerances instead of passing unnoticed.
double distance(const Handle(Geom_Curve)& c, const std::array<double, 3>& p) {
  GeomAPI_ProjectPointOnCurve proj(gp_Pnt(p[0], p[1], p[2]), c);
  return proj.NbPoints() > 0 ? proj.LowerDistance() : 1e9;
}

// occtCurves wraps each curve in a trimmed curve, so the type is asked of the basis curve beneath;
// a curve without the wrapper is asked directly.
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
  // Small distances show only that the points lie somewhere on the curve. A line covering just a
  // part of it would pass too, which is why the ends are compared as well.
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
    // A count of 0 means that the number of points is not checked, as for the spline; the line
    // must have 2 points and the arc 41.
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
  // Index 20 is the middle of 41 points, with 20 on either side. A circle's parameter is its
  // angle, so the middle parameter is the arc's midpoint.
  const auto& m = r.lin.lines[1].pts[20];
  EXPECT_LT(mid.Distance(gp_Pnt(m[0], m[1], m[2])), 2e-6);
}

namespace {

// Tests for a proper crossing in the first two coordinates; the third is ignored. Each segment's
// ends must lie strictly on opposite sides of the other, so touching or collinear segments do not
// count. For (0,0)-(2,2) and (0,2)-(2,0) both products are 4 * -4 = -16, a crossing.
bool segmentsCross(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& c,
                   const std::array<double, 3>& d) {
  auto side = [](const std::array<double, 3>& p, const std::array<double, 3>& q, const std::array<double, 3>& r) {
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
  };
  return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

}  // namespace

// A hole bounded by a periodic (unclamped) B-spline curve of high degree: the
// loop follows the curve Open CASCADE builds from the same knots, within the
// chord tolerance, and closes without crossing itself.
TEST(IgesOcct, PeriodicTrimCurveKeepsItsShape) {
  for (const int M : {11, 13}) {
    SCOPED_TRACE(M);
    // For M = 11, K is 26: 27 poles and the 39 knots 0 to 38.
    const int n = 16, K = n + M - 1;
    const double R = 30;
    TColgp_Array1OfPnt poles(1, n);
    for (int i = 0; i < n; ++i)
      poles(i + 1) = gp_Pnt(100 + R * std::cos(2 * M_PI * i / n), 50 + R * std::sin(2 * M_PI * i / n), 0);
    TColStd_Array1OfReal knots(1, n + 1);
    TColStd_Array1OfInteger mults(1, n + 1);
    for (int i = 1; i <= n + 1; ++i) knots(i) = i - 1, mults(i) = 1;
    Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, knots, mults, M, Standard_True);
    // The same curve as IGES writes it unclamped: K + 1 = n + M poles, uniform knots 0 .. K + M + 1.
    std::ostringstream c;
    c << K << "," << M << ",1,1,0,1";
    for (int i = 0; i <= K + M + 1; ++i) c << "," << i << ".";
    for (int i = 0; i <= K; ++i) c << ",1.";
    for (int i = 0; i <= K; ++i) {
      // The index wraps round, so the last M poles repeat the first M. With M = 11, i = 16 to 26
      // takes poles 1 to 11 again, which closes the unclamped curve smoothly.
      const gp_Pnt& p = poles(i % n + 1);
      c << "," << p.X() << "," << p.Y() << ",0.";
    }
    // The curve runs from knot M to knot K + 1, for M = 11 from 11 to 27: a length of n = 16,
    // exactly one turn.
    c << "," << M << ".," << K + 1 << ".,0.,0.,1.";
    igestest::IgesBuilder b;
    igestest::Entity srf;
    srf.type = 128;
    srf.subord = 1;
    // A flat bilinear patch, 200 by 100 at z = 0. The hole's poles lie within 30 of its centre
    // (100, 50), so the hole stays inside.
    srf.params = "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,200.,0.,0.,0.,100.,0.,200.,100.,0.,"
                 "0.,1.,0.,1.";
    const int sde = b.add(srf);
    igestest::Entity hole;
    hole.type = 126;
    hole.subord = 1;
    hole.params = c.str();
    const int hde = b.add(hole);
    igestest::Entity on;
    on.type = 142;
    on.subord = 1;
    // The 0 stands where a curve in (u, v) would be named: only the curve in space is given, and
    // the translator has to work out the (u, v) loop itself.
    on.params = "1," + std::to_string(sde) + ",0," + std::to_string(hde) + ",2";
    const int ode = b.add(on);
    b.add(144, std::to_string(sde) + ",0,1,0," + std::to_string(ode));
    igestest::ScratchDir dir("periodic");
    b.write(dir / "p.igs");
    const auto r = igestest::translate(dir, dir / "p.igs");
    ASSERT_EQ(r.summary.surfaces, 1) << r.trans;
    // Natural boundary, the hole in space, the hole in (u, v).
    ASSERT_EQ(r.lin.lines.size(), 3u);
    const auto& loop = r.lin.lines[1].pts;
    const auto& uv = r.lin.lines[2].pts;
    ASSERT_GT(loop.size(), 10u);
    double onCurve = 0, chord = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
      onCurve = std::max(onCurve, distance(curve, loop[i]));
      if (i > 0) {
        const std::array<double, 3> mid{(loop[i][0] + loop[i - 1][0]) / 2, (loop[i][1] + loop[i - 1][1]) / 2,
                                        (loop[i][2] + loop[i - 1][2]) / 2};
        // Points on the curve can still be joined by chords that cut across it, so the middle of
        // each chord is measured too.
        chord = std::max(chord, distance(curve, mid));
      }
    }
    EXPECT_LT(onCurve, 1e-3);
    EXPECT_LT(chord, 0.3);
    EXPECT_EQ(uv.front(), uv.back());
    int crossings = 0;
    // Segment i joins points i - 1 and i. Neighbours share a point, so j starts at i + 2; the
    // first and last segments meet where the loop closes and are left out as well.
    for (size_t i = 1; i < uv.size(); ++i)
      for (size_t j = i + 2; j < uv.size(); ++j)
        if (!(i == 1 && j == uv.size() - 1) && segmentsCross(uv[i - 1], uv[i], uv[j - 1], uv[j])) ++crossings;
    EXPECT_EQ(crossings, 0);
  }
}
