// Curves on surfaces (142) that no trimmed surface owns: written as their
// model-space curve, or named and counted when they have none.
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const char* kSquare = "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,100.,0.,0.,0.,100.,0.,"
                      "100.,100.,0.,0.,1.,0.,1.";

}  // namespace

TEST(IgesCurveOnSurface, StandingAloneItIsItsModelSpaceCurve) {
  struct Case {
    const char* name;
    std::function<void(igestest::IgesBuilder&)> build;
    size_t points;                         // of the one LIN line; 0: any number
    std::function<double(const igestest::Point&)> offCurve;  // distance of a point from the curve; none: nothing written
    int leftOut;
  };
  const Case cases[] = {
      {"circle on a plane square",
       [](igestest::IgesBuilder& b) {
         const int s = b.add(igestest::dependent(128, kSquare));
         const int c = b.add(igestest::dependent(100, "0.,50.,50.,60.,50.,60.,50."));
         const int u = b.add(igestest::dependent(100, "0.,0.5,0.5,0.6,0.5,0.6,0.5"));
         b.add(142, "1," + std::to_string(s) + "," + std::to_string(u) + "," + std::to_string(c) + ",1");
       },
       0, [](const igestest::Point& p) { return std::fabs(std::hypot(p[0] - 50, p[1] - 50) - 10) + std::fabs(p[2]); },
       0},
      {"line given in model space only",
       [](igestest::IgesBuilder& b) {
         const int l = b.add(igestest::dependent(110, "0.,0.,0.,10.,0.,0."));
         b.add(142, "1,0,0," + std::to_string(l) + ",2");
       },
       2, [](const igestest::Point& p) { return std::fabs(p[1]) + std::fabs(p[2]) + (p[0] < 0 || p[0] > 10 ? 1 : 0); },
       0},
      {"dependent, with its surface: the curve of a surface not written",
       [](igestest::IgesBuilder& b) {
         const int s = b.add(igestest::dependent(128, kSquare));
         const int c = b.add(igestest::dependent(100, "0.,50.,50.,60.,50.,60.,50."));
         const int u = b.add(igestest::dependent(100, "0.,0.5,0.5,0.6,0.5,0.6,0.5"));
         b.add(igestest::dependent(142, "1," + std::to_string(s) + "," + std::to_string(u) + "," + std::to_string(c) + ",1"));
       },
       0, nullptr, 0},
      {"composite of two lines head to head",
       [](igestest::IgesBuilder& b) {
         const int l1 = b.add(igestest::dependent(110, "0.,0.,0.,10.,0.,0."));
         const int l2 = b.add(igestest::dependent(110, "20.,0.,0.,10.,0.,0."));
         const int c = b.add(igestest::dependent(102, "2," + std::to_string(l1) + "," + std::to_string(l2)));
         b.add(142, "1,0,0," + std::to_string(c) + ",2");
       },
       3, [](const igestest::Point& p) { return std::fabs(p[1]) + std::fabs(p[2]) + (p[0] < 0 || p[0] > 20 ? 1 : 0); },
       0},
      {"parameter-space curve only",
       [](igestest::IgesBuilder& b) {
         const int s = b.add(igestest::dependent(128, kSquare));
         const int u = b.add(igestest::dependent(100, "0.,0.5,0.5,0.6,0.5,0.6,0.5"));
         b.add(142, "1," + std::to_string(s) + "," + std::to_string(u) + ",0,1");
       },
       0, nullptr, 1},
      {"member of a subfigure moved by its instance",
       [](igestest::IgesBuilder& b) {
         const int l = b.add(igestest::dependent(110, "0.,0.,0.,10.,0.,0."));
         const int c = b.add(igestest::dependent(142, "1,0,0," + std::to_string(l) + ",2"));
         const int d = b.add(igestest::dependent(308, "0,3HSUB,1," + std::to_string(c)));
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
      EXPECT_EQ(r.trans.find("LEFT OUT: ENTITY OF TYPE 142") != std::string::npos, c.leftOut > 0) << r.trans;
      continue;
    }
    ASSERT_EQ(r.lin.lines.size(), 1u) << r.trans;
    const auto& pts = r.lin.lines[0].pts;
    if (c.points > 0) EXPECT_EQ(pts.size(), c.points);
    EXPECT_GT(pts.size(), 1u);
    for (const auto& p : pts) EXPECT_LT(c.offCurve(p), 1e-3) << p[0] << " " << p[1] << " " << p[2];
    // The points run along the curve: no step turns back on the one before.
    for (size_t i = 2; i < pts.size(); ++i) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += (pts[i][k] - pts[i - 1][k]) * (pts[i - 1][k] - pts[i - 2][k]);
      EXPECT_GE(dot, 0.0) << "point " << i;
    }
  }
}
