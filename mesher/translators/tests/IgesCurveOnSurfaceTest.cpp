// Curves on surfaces (142) that no trimmed surface owns: written as their
// model-space curve, or named and counted when they have none.
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A flat bilinear patch: one span and degree 1 both ways, unit weights, corners (0, 0, 0) to (100,
// 100, 0), both parameters from 0 to 1. Model coordinates are therefore 100 times the parameters:
// (0.5, 0.5) lies at (50, 50, 0).
const char* kSquare = "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,100.,0.,0.,0.,100.,0.,"
                      "100.,100.,0.,0.,1.,0.,1.";

}  // namespace

// Each case builds its own file, translates it and compares the left-out count and the one
// expected line, or its absence. Points are checked by distance from the ideal curve, so a case
// need not fix how densely a circle is sampled.
TEST(IgesCurveOnSurface, StandingAloneItIsItsModelSpaceCurve) {
  struct Case {
    const char* name;
    std::function<void(igestest::IgesBuilder&)> build;
    size_t points;                         // of the one LIN line; 0: any number
    std::function<double(const igestest::Point&)> offCurve;  // distance of a point from the curve; none: nothing written
    // Expected count of entities left out. Above 0 it also requires the LEFT OUT message for type
    // 142; at 0, in a case that writes nothing, that message must be absent.
    int leftOut;
  };
  const Case cases[] = {
      {"circle on a plane square",
       [](igestest::IgesBuilder& b) {
         const int s = b.add(igestest::dependent(128, kSquare));
         // Start and end are both (60, 50), which makes the arc a full circle of radius 10 about
         // (50, 50).
         const int c = b.add(igestest::dependent(100, "0.,50.,50.,60.,50.,60.,50."));
         // The same circle in parameter space, 0.5 and 0.6 standing for 50 and 60. Were it written
         // in place of the model curve, its point (0.6, 0.5) would be about 60 off the expected
         // circle.
         const int u = b.add(igestest::dependent(100, "0.,0.5,0.5,0.6,0.5,0.6,0.5"));
         b.add(142, "1," + std::to_string(s) + "," + std::to_string(u) + "," + std::to_string(c) + ",1");
       },
       0, [](const igestest::Point& p) { return std::fabs(std::hypot(p[0] - 50, p[1] - 50) - 10) + std::fabs(p[2]); },
       0},
      {"line given in model space only",
       [](igestest::IgesBuilder& b) {
         const int l = b.add(igestest::dependent(110, "0.,0.,0.,10.,0.,0."));
         // The two zeros are the surface and parameter-curve pointers, so the line is the only
         // geometry the entity offers.
         b.add(142, "1,0,0," + std::to_string(l) + ",2");
       },
       2, [](const igestest::Point& p) { return std::fabs(p[1]) + std::fabs(p[2]) + (p[0] < 0 || p[0] > 10 ? 1 : 0); },
       0},
      {"dependent, with its surface: the curve of a surface not written",
       [](igestest::IgesBuilder& b) {
         const int s = b.add(igestest::dependent(128, kSquare));
         const int c = b.add(igestest::dependent(100, "0.,50.,50.,60.,50.,60.,50."));
         const int u = b.add(igestest::dependent(100, "0.,0.5,0.5,0.6,0.5,0.6,0.5"));
         // Only the dependent() around the 142 differs from the first case. It is enough that
         // nothing is written and nothing is counted as left out.
         b.add(igestest::dependent(142, "1," + std::to_string(s) + "," + std::to_string(u) + "," + std::to_string(c) + ",1"));
       },
       0, nullptr, 0},
      {"composite of two lines head to head",
       [](igestest::IgesBuilder& b) {
         const int l1 = b.add(igestest::dependent(110, "0.,0.,0.,10.,0.,0."));
         // Runs from 20 back to 10, so its end, not its start, meets the first line. Turned, it
         // gives x = 0, 10, 10, 20, which is the four points expected.
         const int l2 = b.add(igestest::dependent(110, "20.,0.,0.,10.,0.,0."));
         const int c = b.add(igestest::dependent(102, "2," + std::to_string(l1) + "," + std::to_string(l2)));
         b.add(142, "1,0,0," + std::to_string(c) + ",2");
       },
       4, [](const igestest::Point& p) { return std::fabs(p[1]) + std::fabs(p[2]) + (p[0] < 0 || p[0] > 20 ? 1 : 0); },
       0},
      {"parameter-space curve only",
       [](igestest::IgesBuilder& b) {
         const int s = b.add(igestest::dependent(128, kSquare));
         const int u = b.add(igestest::dependent(100, "0.,0.5,0.5,0.6,0.5,0.6,0.5"));
         // The model-curve pointer is 0. The parameter curve is not mapped through the surface
         // instead: the entity is named and counted once.
         b.add(142, "1," + std::to_string(s) + "," + std::to_string(u) + ",0,1");
       },
       0, nullptr, 1},
      {"member of a subfigure moved by its instance",
       [](igestest::IgesBuilder& b) {
         const int l = b.add(igestest::dependent(110, "0.,0.,0.,10.,0.,0."));
         const int c = b.add(igestest::dependent(142, "1,0,0," + std::to_string(l) + ",2"));
         const int d = b.add(igestest::dependent(308, "0,3HSUB,1," + std::to_string(c)));
         // The instance moves its subfigure by (0, 5, 0) at scale 1, so the line must appear at y
         // = 5; left unmoved, it would be 5 off the curve.
         b.add(408, std::to_string(d) + ",0.,5.,0.,1.");
       },
       2, [](const igestest::Point& p) { return std::fabs(p[1] - 5) + std::fabs(p[2]); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir("curve-on-surface");
    igestest::IgesBuilder b;
    c.build(b);
    b.write(dir / "c.igs");
    const auto r = igestest::translate(dir, dir / "c.igs");
    EXPECT_EQ(r.IFAIL, 0);
    EXPECT_EQ(r.summary.leftOut(), c.leftOut) << r.trans;
    EXPECT_EQ(r.summary.surfaces, 0);
    if (c.offCurve == nullptr) {
      EXPECT_TRUE(r.lin.lines.empty());
      // The message and the count have to agree: the entity is named exactly when the case expects
      // something left out.
      EXPECT_EQ(r.trans.find("LEFT OUT: ENTITY OF TYPE 142") != std::string::npos, c.leftOut > 0) << r.trans;
      continue;
    }
    // Has to stop the test on failure, because lines[0] is read next.
    ASSERT_EQ(r.lin.lines.size(), 1u) << r.trans;
    const auto& pts = r.lin.lines[0].pts;
    if (c.points > 0) EXPECT_EQ(pts.size(), c.points);
    EXPECT_GT(pts.size(), 1u);
    for (const auto& p : pts) EXPECT_LT(c.offCurve(p), 1e-3) << p[0] << " " << p[1] << " " << p[2];
    // The points run along the curve: no step turns back on the one before.
    for (size_t i = 2; i < pts.size(); ++i) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += (pts[i][k] - pts[i - 1][k]) * (pts[i - 1][k] - pts[i - 2][k]);
      // A repeated junction point makes a zero step, whose product is 0 and passes. In the
      // head-to-head case an unturned second line would give x = 0, 10, 20, 10 and a product of 10
      // * -10 = -100.
      EXPECT_GE(dot, 0.0) << "point " << i;
    }
  }
}

// The model-space curve of a curve on surface standing alone: a B-spline
// curve at 200 points; a composite's members at 2000 / (members + 1) points,
// at most 100, joined with the junction point twice (the member turned, the
// chain turned or the member put in front, whichever pairing of ends is
// closest); a copious-data member drops the whole curve.
TEST(IgesCurveOnSurface, ModelSpaceCurvesAndTheirMembers) {
  const int K = 299;  // a 300-span line, sampled to its budget
  // Degree 1 with K + 1 = 300 control points needs K + M + 2 = 302 knots: 0 twice, 1 to 298 once
  // each, 299 twice. The points (i, 0, 0) make it a straight line along x.
  std::string spline = std::to_string(K) + ",1,0,0,1,0,0.,0.";
  for (int i = 1; i < K; ++i) spline += "," + std::to_string(i) + ".";
  spline += "," + std::to_string(K) + "," + std::to_string(K);
  for (int i = 0; i <= K; ++i) spline += ",1.";
  for (int i = 0; i <= K; ++i) spline += "," + std::to_string(i) + ".,0.,0.";
  spline += ",0.," + std::to_string(K) + ".";
  using XY = std::vector<std::array<double, 2>>;
  struct Case {
    const char* name;
    std::function<void(igestest::IgesBuilder&)> build;
    // Exact size of the single line written; 0 means the curve on surface must yield no line and
    // be reported as left out.
    size_t points;
    XY want;  // the points when given
    const char* message;
  };
  auto line = [](igestest::IgesBuilder& b, double x1, double y1, double x2, double y2) {
    // std::to_string prints a double with six decimals, so each coordinate reaches the file with
    // the decimal point of a real number.
    return b.add(igestest::dependent(110, std::to_string(x1) + "," + std::to_string(y1) + ",0.," + std::to_string(x2) +
                                              "," + std::to_string(y2) + ",0."));
  };
  auto onSurface = [](igestest::IgesBuilder& b, const std::vector<int>& members) {
    std::string p = std::to_string(members.size());
    for (int m : members) p += "," + std::to_string(m);
    const int c = b.add(igestest::dependent(102, p));
    b.add(142, "1,0,0," + std::to_string(c) + ",2");
  };
  const Case cases[] = {
      {"a B-spline curve standing alone",
       [&](igestest::IgesBuilder& b) {
         // 201 is one more than the 200-point setting. As the only member of a composite, the same
         // curve would get 2000 / 2 = 1000 points, capped at 100, hence 101 in the next case.
         b.add(142, "1,0,0," + std::to_string(b.add(igestest::dependent(126, spline))) + ",2");
       },
       201, {}, nullptr},
      {"the same curve as the one member of a composite",
       [&](igestest::IgesBuilder& b) { onSurface(b, {b.add(igestest::dependent(126, spline))}); }, 101, {}, nullptr},
      {"two lines head to head",
       [&](igestest::IgesBuilder& b) { onSurface(b, {line(b, 0, 0, 10, 0), line(b, 10, 10, 10, 0)}); }, 4,
       {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, nullptr},
      {"a third line whose end touches the chain's start goes in front",
       [&](igestest::IgesBuilder& b) {
         // The third line already ends on (0, 0), where the chain starts, so it goes in front
         // without being turned and the result begins at (-10, 0).
         onSurface(b, {line(b, 0, 0, 10, 0), line(b, 10, 0, 10, 10), line(b, -10, 0, 0, 0)});
       },
       6, {{-10, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}}, nullptr},
      {"a gap is bridged by a straight step",
       [&](igestest::IgesBuilder& b) { onSurface(b, {line(b, 0, 0, 10, 0), line(b, 10, 0.5, 20, 0.5)}); }, 5,
       {{0, 0}, {10, 0}, {10, 0}, {10, 0.5}, {20, 0.5}}, nullptr},
      {"members beyond the point buffer",
       [&](igestest::IgesBuilder& b) {
         const int c = b.add(igestest::dependent(126, spline));
         // One curve entity is listed 200 times, which fills the buffer without a large file.
         onSurface(b, std::vector<int>(200, c));
       },
       0, {}, "ERROR ON CALLING CUR126 FROM TYPE 142"},
      {"a copious-data member",
       [&](igestest::IgesBuilder& b) {
         // The copious data starts at (10, 0, 0), exactly where the line ends, so it is the
         // member's type and not a gap that drops the curve.
         onSurface(b, {line(b, 0, 0, 10, 0), b.add(igestest::dependent(106, "2,2,10.,0.,0.,20.,0.,0."))});
       },
       0, {}, "the curve of t102 is type 106"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir("curve-on-surface-members");
    igestest::IgesBuilder b;
    c.build(b);
    b.write(dir / "c.igs");
    const auto r = igestest::translate(dir, dir / "c.igs");
    if (c.message != nullptr) EXPECT_NE(r.trans.find(c.message), std::string::npos) << r.trans;
    // The curve on surface would start at the origin in both of these cases. The copious-data
    // member written on its own starts at (10, 0), 10 away, and passes.
    if (c.points == 0) {
      // No line of the curve on surface (a member it did not read is written
      // on its own, as members of composite curves are).
      for (const auto& l : r.lin.lines) EXPECT_GT(std::hypot(l.pts.front()[0], l.pts.front()[1]), 1.0) << r.trans;
      EXPECT_NE(r.trans.find("LEFT OUT: ENTITY OF TYPE 142"), std::string::npos) << r.trans;
      continue;
    }
    ASSERT_EQ(r.lin.lines.size(), 1u) << r.trans;
    const auto& pts = r.lin.lines[0].pts;
    EXPECT_EQ(pts.size(), c.points);
    // Bounded by both sizes because the size check above does not stop the test; an empty list of
    // wanted points skips the comparison.
    for (size_t i = 0; i < c.want.size() && i < pts.size(); ++i) {
      EXPECT_NEAR(pts[i][0], c.want[i][0], 1e-4) << i;
      EXPECT_NEAR(pts[i][1], c.want[i][1], 1e-4) << i;
    }
  }
}
