// Offset surfaces (140) over planes, tabulated cylinders and surfaces of
// revolution, checked against the offsets they describe; offsets that cannot
// be built are named and counted.
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using igestest::Point;

struct OffsetOutcome {
  igestest::Result r;
  igestest::Surf surf;
};

OffsetOutcome translated(const igestest::IgesBuilder& b) {
  igestest::ScratchDir dir("offset");
  b.write(dir / "in.igs");
  OffsetOutcome out{igestest::translate(dir, dir / "in.igs"), {}};
  out.surf = igestest::firstSurf(igestest::slurp(dir / "out.lin"));
  return out;
}

using igestest::dependent;

// The 10 x 10 square at z = 0 as a bilinear B-spline surface (normal +z).
const char* const kSquare =
    "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,10.,0.,10.,10.,0.,0.,1.,0.,1.";

std::string offsetOf(int base, const char* indicator, double D) {
  return std::string(indicator) + "," + std::to_string(D) + "," + std::to_string(base);
}

// The surface sampled over its range: the largest deviation of f(point).
template <typename F>
double worst(const igestest::Surf& s, F f) {
  double w = 0;
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 20; ++i)
      w = std::max(w, std::fabs(f(s.at(s.U0 + (s.U1 - s.U0) * i / 20.0, s.V0 + (s.V1 - s.V0) * j / 20.0))));
  return w;
}

}  // namespace

// The side of the offset: along the base's normal, against it when the
// indicator points across it; a negative distance goes the other way.
TEST(IgesOffset, PlaneOffsetToTheIndicatorsSide) {
  const struct {
    const char* indicator;
    double D, z;
  } cases[] = {{"0.,0.,1.", 2, 2}, {"0.,0.,-1.", 2, -2}, {"0.,0.,1.", -2, -2}, {"1.,0.,0.", 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.indicator) + " " + std::to_string(c.D));
    igestest::IgesBuilder b;
    const int base = b.add(dependent(128, kSquare));
    b.add(140, offsetOf(base, c.indicator, c.D));
    const OffsetOutcome t = translated(b);
    ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
    EXPECT_EQ(t.r.summary.leftOut(), 0) << t.r.trans;
    ASSERT_TRUE(t.surf.found);
    EXPECT_EQ(t.surf.kind, 1);
    EXPECT_LT(worst(t.surf, [&](const Point& p) { return p[2] - c.z; }), 1e-5);
    const Point corner = t.surf.at(t.surf.U1, t.surf.V1);
    EXPECT_NEAR(corner[0], 10.0, 1e-5);
    EXPECT_NEAR(corner[1], 10.0, 1e-5);
  }
}

// A cylinder of radius 20 as a surface of revolution (its normal points to the
// axis: generatrix up, turned about +z) and as a tabulated cylinder over a
// line: the offsets lie at the offset radius and plane.
TEST(IgesOffset, SweptBasesAtTheOffsetDistance) {
  {
    igestest::IgesBuilder b;
    const int axis = b.add(dependent(110, "0.,0.,0.,0.,0.,1."));
    const int gen = b.add(dependent(110, "20.,0.,0.,20.,0.,30."));
    const int rev = b.add(dependent(120, std::to_string(axis) + "," + std::to_string(gen) + ",0.,6.2831853"));
    b.add(140, offsetOf(rev, "-1.,0.,0.", 3));
    const OffsetOutcome t = translated(b);
    ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
    EXPECT_EQ(t.r.summary.leftOut(), 0) << t.r.trans;
    ASSERT_TRUE(t.surf.found);
    EXPECT_LT(worst(t.surf, [](const Point& p) { return std::hypot(p[0], p[1]) - 23.0; }), 1e-4);
  }
  {
    igestest::IgesBuilder b;
    const int line = b.add(dependent(110, "0.,0.,0.,10.,0.,0."));
    const int tab = b.add(dependent(122, std::to_string(line) + ",0.,0.,5."));
    b.add(140, offsetOf(tab, "0.,-1.,0.", 2));
    const OffsetOutcome t = translated(b);
    ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
    ASSERT_TRUE(t.surf.found);
    EXPECT_LT(worst(t.surf, [](const Point& p) { return p[1] + 2.0; }), 1e-5);
  }
}

// A parametric spline surface (114) as the base: the parabolic sheet
// x = s, y = t, z = 0.05 s^2 over 0..10 x 0..10, one patch; every point of
// the offset lies 2 from the parabola z = 0.05 x^2 on its upper side.
TEST(IgesOffset, ParametricSplineBase) {
  std::ostringstream o;
  o << "0,0,1,1,0.,10.,0.,10.";
  for (int k = 0; k < 96; ++k) o << "," << (k == 1 || k == 16 + 4 ? "1." : k == 32 + 2 ? "0.05" : "0.");
  igestest::IgesBuilder b;
  const int base = b.add(dependent(114, o.str()));
  b.add(140, offsetOf(base, "0.,0.,1.", 2));
  const OffsetOutcome t = translated(b);
  ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
  EXPECT_EQ(t.r.summary.leftOut(), 0) << t.r.trans;
  ASSERT_TRUE(t.surf.found);
  const double w = worst(t.surf, [](const Point& p) {
    double d = 1e30;  // distance to the parabola in the x-z plane, by a fine search
    for (int k = -2000; k <= 14000; ++k) {
      const double x = k * 1e-3;
      d = std::min(d, std::hypot(p[0] - x, p[2] - 0.05 * x * x));
    }
    return p[2] > 0.05 * p[0] * p[0] ? d - 2.0 : 1e9;
  });
  EXPECT_LT(w, 2e-3);
}

// Offsets that cannot be built: their lines, no surface, one loss each.
TEST(IgesOffset, RefusedOffsetsAreNamed) {
  const struct {
    const char* name;
    int baseType;
    const char* base;
    const char* indicator;
    const char* message;
  } cases[] = {
      {"base of a type that is not offset", 116, "1.,2.,3.", "0.,0.,1.", "SKIP OFFSET SURFACE : 116"},
      {"no base", 0, "", "0.,0.,1.", "READING ERROR ON P RECORD"},
      {"indicator of no length", 128, kSquare, "0.,0.,0.", "OFFSET_SURF128: ZERO NORMAL FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::IgesBuilder b;
    const int base = c.baseType > 0 ? b.add(dependent(c.baseType, c.base)) : 0;
    b.add(140, offsetOf(base, c.indicator, 2));
    const OffsetOutcome t = translated(b);
    EXPECT_EQ(t.r.IFAIL, 0);
    EXPECT_EQ(t.r.summary.surfaces, 0);
    EXPECT_GE(t.r.summary.leftOut(), 1) << t.r.trans;
    EXPECT_NE(t.r.trans.find(c.message), std::string::npos) << t.r.trans;
    EXPECT_NE(t.r.trans.find("LEFT OUT: ENTITY OF TYPE 140"), std::string::npos) << t.r.trans;
  }
}
