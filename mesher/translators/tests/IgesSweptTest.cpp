// Tabulated cylinders (122) and ruled surfaces (118) built as degree-1 B-spline
// surfaces, checked against the analytic cylinder and cone they describe; the
// entities that cannot be built are named and counted.
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using igestest::Point;
using igestest::Surf;
using igestest::firstSurf;

// Curves and surfaces owned by the entity under test.
igestest::Entity curve(int type, const std::string& params) { return igestest::dependent(type, params); }

// A tabulated cylinder over the given directrix, generatrix ending at L.
std::string tabulated(const igestest::Entity& directrix, const std::string& L) {
  igestest::IgesBuilder b;
  const int d = b.add(directrix);
  b.add(122, std::to_string(d) + "," + L);
  return b.text();
}

std::string ruled(const igestest::Entity& rail1, const igestest::Entity& rail2, int dirflg) {
  igestest::IgesBuilder b;
  const int c1 = b.add(rail1);
  const int c2 = b.add(rail2);
  b.add(118, std::to_string(c1) + "," + std::to_string(c2) + "," + std::to_string(dirflg) + ",0");
  return b.text();
}

struct Outcome {
  igestest::Result r;
  Surf surf;
};

Outcome translated(const std::string& name, const std::string& text) {
  igestest::ScratchDir dir(name);
  std::ofstream(dir / "in.igs", std::ios::binary) << text;
  Outcome out{igestest::translate(dir, dir / "in.igs"), {}};
  out.surf = firstSurf(igestest::slurp(dir / "out.lin"));
  return out;
}

}  // namespace

// A tabulated cylinder over a circle of radius 20 is the cylinder of radius 20;
// over a half circle it stays open.
TEST(IgesSwept, TabulatedCylinderOverArcs) {
  const struct {
    const char* arc;
    int kind;
  } cases[] = {{"0.,0.,0.,20.,0.,20.,0.", 2}, {"0.,0.,0.,20.,0.,-20.,0.", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arc);
    const Outcome t = translated("tab", tabulated(curve(100, c.arc), "20.,0.,30."));
    ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
    EXPECT_EQ(t.r.summary.leftOut(), 0) << t.r.trans;
    ASSERT_TRUE(t.surf.found);
    EXPECT_EQ(t.surf.kind, c.kind);
    EXPECT_EQ(t.surf.K2, 1);
    const size_t n = static_cast<size_t>(t.surf.K1 + 1);
    ASSERT_GE(n, 3u);
    for (size_t i = 0; i < n; ++i) {
      const Point& a = t.surf.P[i];
      const Point& b = t.surf.P[i + n];
      EXPECT_NEAR(std::hypot(a[0], a[1]), 20.0, 1e-4);
      EXPECT_NEAR(std::hypot(b[0], b[1]), 20.0, 1e-4);
      // Each ruling is a generator of the cylinder: same angle, 30 higher.
      EXPECT_NEAR(a[0], b[0], 1e-4);
      EXPECT_NEAR(a[1], b[1], 1e-4);
      EXPECT_NEAR(b[2] - a[2], 30.0, 1e-4);
    }
    // The directrix itself is no line of its own: only the outline is written.
    EXPECT_EQ(t.r.lin.lines.size(), 1u);
  }
}

// Over an ellipse x^2 + 4 y^2 = 400 (a conic arc) the cylinder is elliptic.
TEST(IgesSwept, TabulatedCylinderOverAConic) {
  igestest::Entity ellipse = curve(104, "1.,0.,4.,0.,0.,-400.,0.,20.,0.,20.,0.");
  ellipse.form = 1;
  const Outcome t = translated("conic", tabulated(ellipse, "20.,0.,-10."));
  ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
  ASSERT_TRUE(t.surf.found);
  EXPECT_EQ(t.surf.kind, 2);
  const size_t n = static_cast<size_t>(t.surf.K1 + 1);
  for (size_t i = 0; i < 2 * n; ++i) {
    const Point& p = t.surf.P[i];
    EXPECT_NEAR(std::sqrt(p[0] * p[0] / 400.0 + p[1] * p[1] / 100.0), 1.0, 1e-5) << i;
    EXPECT_NEAR(p[2], i < n ? 0.0 : -10.0, 1e-4);
  }
}

// A ruled surface between two coaxial circles is the cone through them: its
// rulings join points of equal angle, and every point of a ruling lies at the
// cone's radius for its height.
TEST(IgesSwept, RuledSurfaceBetweenCoaxialCirclesIsACone) {
  const Outcome t = translated("cone", ruled(curve(100, "0.,0.,0.,20.,0.,20.,0."), curve(100, "30.,0.,0.,10.,0.,10.,0."), 0));
  ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
  EXPECT_EQ(t.r.summary.leftOut(), 0) << t.r.trans;
  ASSERT_TRUE(t.surf.found);
  EXPECT_EQ(t.surf.kind, 2);
  const size_t n = static_cast<size_t>(t.surf.K1 + 1);
  for (size_t i = 0; i < n; ++i) {
    const Point& a = t.surf.P[i];
    const Point& b = t.surf.P[i + n];
    for (double v : {0.0, 0.25, 0.5, 1.0}) {
      const Point p{a[0] + v * (b[0] - a[0]), a[1] + v * (b[1] - a[1]), a[2] + v * (b[2] - a[2])};
      EXPECT_NEAR(std::hypot(p[0], p[1]), 20.0 - 10.0 * p[2] / 30.0, 1e-4) << i << " " << v;
    }
  }
}

// Two line rails: four corners, the second line's ends exchanged by the
// direction flag.
TEST(IgesSwept, RuledSurfaceDirectionFlag) {
  for (int dirflg : {0, 1}) {
    const Outcome t = translated("lines", ruled(curve(110, "0.,0.,0.,10.,0.,0."), curve(110, "0.,5.,2.,10.,5.,2."), dirflg));
    ASSERT_TRUE(t.surf.found) << t.r.trans;
    ASSERT_EQ(t.surf.P.size(), 4u);
    EXPECT_EQ(t.surf.K1, 1);
    const Point second = dirflg == 0 ? Point{0, 5, 2} : Point{10, 5, 2};
    for (size_t q = 0; q < 3; ++q) EXPECT_NEAR(t.surf.P[2][q], second[q], 1e-6) << dirflg;
  }
}

// Entities that cannot be built: their message, no surface, one loss each.
TEST(IgesSwept, RefusedEntitiesAreNamed) {
  const igestest::Entity circle = curve(100, "0.,0.,0.,20.,0.,20.,0.");
  const igestest::Entity point = curve(116, "1.,2.,3.");
  igestest::Entity ellipse = curve(104, "1.,0.,4.,0.,0.,-400.,0.,20.,0.,20.,0.");
  ellipse.form = 1;
  const struct {
    const char* name;
    std::string text;
    const char* message;
    int type;
  } cases[] = {
      {"directrix of a type not read", tabulated(point, "0.,0.,1."), "type of directrix of 122 116", 122},
      {"generatrix of no length", tabulated(circle, "20.,0.,0."), "TABULATED CYLINDER OF NO AREA", 122},
      {"fields missing", [] {
         igestest::IgesBuilder b;
         b.add(122, "1,0.");
         return b.text();
       }(), "READING ERROR ON P RECORD", 122},
      {"first rail a conic arc", ruled(ellipse, circle, 0), "type of first curve of 118 104", 118},
      {"second rail of a type not read", ruled(circle, point, 0), "type of second curve of 118 116", 118},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome t = translated("bad", c.text);
    EXPECT_EQ(t.r.IFAIL, 0);
    EXPECT_EQ(t.r.summary.surfaces, 0);
    EXPECT_GE(t.r.summary.leftOut(), 1) << t.r.trans;
    EXPECT_NE(t.r.trans.find(c.message), std::string::npos) << t.r.trans;
    EXPECT_NE(t.r.trans.find("LEFT OUT: ENTITY OF TYPE " + std::to_string(c.type)), std::string::npos) << t.r.trans;
  }
}

// Rails of different point counts are both brought to the larger count at equal
// arc-length spacing: a line against a half circle.
TEST(IgesSwept, RailsOfDifferentCountsResampled) {
  const Outcome t = translated("resample", ruled(curve(110, "0.,-20.,0.,0.,20.,0."),
                                                 curve(100, "5.,0.,0.,20.,0.,-20.,0."), 0));
  ASSERT_TRUE(t.surf.found) << t.r.trans;
  const size_t n = static_cast<size_t>(t.surf.K1 + 1);
  ASSERT_GT(n, 2u);
  for (size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(t.surf.P[i][1], -20.0 + 40.0 * static_cast<double>(i) / static_cast<double>(n - 1), 1e-3) << i;
    EXPECT_NEAR(std::hypot(t.surf.P[i + n][0], t.surf.P[i + n][1]), 20.0, 0.5) << i;  // on the arc's chords
    EXPECT_NEAR(t.surf.P[i + n][2], 5.0, 1e-4);
  }
  EXPECT_NEAR(t.surf.P[n][0], 20.0, 1e-4);
  EXPECT_NEAR(t.surf.P[2 * n - 1][0], -20.0, 1e-4);
}

// A trimmed surface over a tabulated cylinder, bounded by its natural outline.
TEST(IgesSwept, TabulatedCylinderUnderATrimmedSurface) {
  igestest::IgesBuilder b;
  const int d = b.add(curve(100, "0.,0.,0.,20.,0.,20.,0."));
  igestest::Entity cyl;
  cyl.type = 122;
  cyl.params = std::to_string(d) + ",20.,0.,30.";
  cyl.subord = 1;
  const int c = b.add(cyl);
  b.add(144, std::to_string(c) + ",0,0,0");
  const Outcome t = translated("trimmed", b.text());
  ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
  EXPECT_EQ(t.r.summary.leftOut(), 0) << t.r.trans;
  ASSERT_TRUE(t.surf.found);
  for (const Point& p : t.surf.P) EXPECT_NEAR(std::hypot(p[0], p[1]), 20.0, 1e-4);
}

// Composite curves (102) as directrix, rail and generatrix: their members
// chained in order, a member given against the chain turned.
TEST(IgesSwept, CompositeCurvesChained) {
  {
    SCOPED_TRACE("tabulated cylinder over two half circles");
    igestest::IgesBuilder b;
    const int a1 = b.add(curve(100, "0.,0.,0.,20.,0.,-20.,0."));
    const int a2 = b.add(curve(100, "0.,0.,0.,-20.,0.,20.,0."));
    const int comp = b.add(curve(102, "2," + std::to_string(a1) + "," + std::to_string(a2)));
    b.add(122, std::to_string(comp) + ",20.,0.,30.");
    const Outcome t = translated("comp-tab", b.text());
    ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
    EXPECT_EQ(t.r.summary.leftOut(), 0) << t.r.trans;
    ASSERT_TRUE(t.surf.found);
    EXPECT_EQ(t.surf.kind, 2);
    const size_t n = static_cast<size_t>(t.surf.K1 + 1);
    EXPECT_EQ(n, 81u);  // 41 + 41 points, the shared one once
    for (size_t i = 0; i < 2 * n; ++i) EXPECT_NEAR(std::hypot(t.surf.P[i][0], t.surf.P[i][1]), 20.0, 1e-4) << i;
  }
  {
    SCOPED_TRACE("surface of revolution of a line and a slanted line given backwards");
    igestest::IgesBuilder b;
    const int axis = b.add(curve(110, "0.,0.,0.,0.,0.,1."));
    const int l1 = b.add(curve(110, "20.,0.,0.,20.,0.,10."));
    const int l2 = b.add(curve(110, "30.,0.,20.,20.,0.,10."));
    const int comp = b.add(curve(102, "2," + std::to_string(l1) + "," + std::to_string(l2)));
    b.add(120, std::to_string(axis) + "," + std::to_string(comp) + ",0.,6.2831853");
    const Outcome t = translated("comp-rev", b.text());
    ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
    ASSERT_TRUE(t.surf.found);
    for (int j = 0; j <= 20; ++j)
      for (int i = 0; i <= 8; ++i) {
        const Point p = t.surf.at(t.surf.U0 + (t.surf.U1 - t.surf.U0) * i / 8.0, t.surf.V0 + (t.surf.V1 - t.surf.V0) * j / 20.0);
        EXPECT_NEAR(std::hypot(p[0], p[1]), p[2] <= 10 ? 20.0 : 20.0 + (p[2] - 10.0), 1e-4) << i << " " << j;
      }
  }
  {
    SCOPED_TRACE("ruled surface between a two-line rail and a line");
    igestest::IgesBuilder b;
    const int l1 = b.add(curve(110, "0.,0.,0.,4.,0.,0."));
    const int l2 = b.add(curve(110, "4.,0.,0.,10.,0.,0."));
    const int comp = b.add(curve(102, "2," + std::to_string(l1) + "," + std::to_string(l2)));
    const int rail = b.add(curve(110, "0.,5.,2.,10.,5.,2."));
    b.add(118, std::to_string(comp) + "," + std::to_string(rail) + ",0,0");
    const Outcome t = translated("comp-ruled", b.text());
    ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
    ASSERT_TRUE(t.surf.found);
    const size_t n = static_cast<size_t>(t.surf.K1 + 1);
    ASSERT_EQ(n, 5u);  // each line member its start, midpoint and end, the joint once
    for (size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(t.surf.P[i][0], 2.5 * static_cast<double>(i), 1e-5);
      EXPECT_NEAR(t.surf.P[i + n][0], 2.5 * static_cast<double>(i), 1e-5);
      EXPECT_NEAR(t.surf.P[i + n][2], 2.0, 1e-6);
    }
  }
}

// A composite curve that contains itself is refused after a bounded descent.
TEST(IgesSwept, CompositeCurveCycleRefused) {
  igestest::IgesBuilder b;
  const int line = b.add(curve(110, "0.,0.,0.,10.,0.,0."));
  // DE 3 names itself as its second member.
  const int comp = b.add(curve(102, "2," + std::to_string(line) + ",3"));
  ASSERT_EQ(comp, 3);
  b.add(122, std::to_string(comp) + ",0.,0.,5.");
  const Outcome t = translated("comp-cycle", b.text());
  EXPECT_EQ(t.r.IFAIL, 0);
  EXPECT_EQ(t.r.summary.surfaces, 0);
  EXPECT_GE(t.r.summary.leftOut(), 1) << t.r.trans;
  EXPECT_NE(t.r.trans.find("NESTED MORE THAN 8 DEEP"), std::string::npos) << t.r.trans;
  EXPECT_NE(t.r.trans.find("LEFT OUT: ENTITY OF TYPE 122"), std::string::npos) << t.r.trans;
}

// Trimmed surfaces over a tabulated cylinder and a surface of revolution whose
// loop is given only in the entity's own parameters: u a share of the
// directrix (122) or the generatrix parameter (120), v the share of the
// generatrix (122) or the angle (120). The loop is placed through the entity's
// curves and projected onto the converted surface.
TEST(IgesSwept, ParameterSpaceLoopsPlacedByTheEntity) {
  const struct {
    const char* name;
    bool revolution;
    float u0, u1, v0, v1;  // the loop's rectangle
    double a0, a1;          // the angles it spans
    double radiusTol;
  } cases[] = {
      // The half circle's parameter is its angle: shares 0.25 .. 0.75 are 45 .. 135 degrees.
      {"tabulated cylinder over a half circle", false, 0.25f, 0.75f, 0.2f, 0.8f, M_PI / 4, 3 * M_PI / 4, 0.02},
      {"surface of revolution of a line", true, 0.2f, 0.8f, 1.0f, 2.0f, 1.0, 2.0, 1e-4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::IgesBuilder b;
    int sde = 0;
    if (c.revolution) {
      const int axis = b.add(curve(110, "0.,0.,0.,0.,0.,1."));
      const int gen = b.add(curve(110, "20.,0.,0.,20.,0.,30."));
      sde = b.add(curve(120, std::to_string(axis) + "," + std::to_string(gen) + ",0.,6.2831853"));
    } else {
      const int arc = b.add(curve(100, "0.,0.,0.,20.,0.,-20.,0."));
      sde = b.add(curve(122, std::to_string(arc) + ",20.,0.,30."));
    }
    const float p[4][2] = {{c.u0, c.v0}, {c.u1, c.v0}, {c.u1, c.v1}, {c.u0, c.v1}};
    std::string members;
    for (int i = 0; i < 4; ++i) {
      std::ostringstream o;
      o << p[i][0] << "," << p[i][1] << ",0.," << p[(i + 1) % 4][0] << "," << p[(i + 1) % 4][1] << ",0.";
      members += "," + std::to_string(b.add(curve(110, o.str())));
    }
    const int loop = b.add(curve(102, "4" + members));
    const int on = b.add(curve(142, "1," + std::to_string(sde) + "," + std::to_string(loop) + ",0,1"));
    b.add(144, std::to_string(sde) + ",1,0," + std::to_string(on));
    const Outcome t = translated("uv-loop", b.text());
    ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
    EXPECT_EQ(t.r.summary.leftOut(), 0) << t.r.trans;
    ASSERT_EQ(t.r.lin.lines.size(), 2u) << t.r.trans;
    const auto& loop3d = t.r.lin.lines[0].pts;
    ASSERT_GE(loop3d.size(), 5u);
    double lo = 1e9, hi = -1e9, zlo = 1e9, zhi = -1e9;
    for (const auto& q : loop3d) {
      EXPECT_NEAR(std::hypot(q[0], q[1]), 20.0, c.radiusTol);
      const double a = std::atan2(q[1], q[0]);
      lo = std::min(lo, a), hi = std::max(hi, a), zlo = std::min(zlo, q[2]), zhi = std::max(zhi, q[2]);
    }
    EXPECT_NEAR(lo, c.a0, 2e-3);
    EXPECT_NEAR(hi, c.a1, 2e-3);
    EXPECT_NEAR(zlo, 6.0, 1e-3);
    EXPECT_NEAR(zhi, 24.0, 1e-3);
  }
}

// Rulings join points of equal share of the rails' parameters: a line against
// a B-spline rail whose first half of parameters covers only 2 of its 10 units.
TEST(IgesSwept, RulingsFollowTheRailsParameters) {
  const Outcome t = translated(
      "ruled-param", ruled(curve(110, "0.,0.,0.,10.,0.,0."),
                           curve(126, "2,1,1,0,1,0,0.,0.,0.5,1.,1.,1.,1.,1.,0.,5.,2.,2.,5.,2.,10.,5.,2.,0.,1.,0.,0.,1."), 0));
  ASSERT_EQ(t.r.summary.surfaces, 1) << t.r.trans;
  ASSERT_TRUE(t.surf.found);
  const size_t n = static_cast<size_t>(t.surf.K1 + 1);
  ASSERT_GE(n, 3u);
  for (size_t i = 0; i < n; ++i) {
    const double share = t.surf.P[i][0] / 10.0;
    EXPECT_NEAR(t.surf.P[i + n][0], share <= 0.5 ? 4.0 * share : 2.0 + 16.0 * (share - 0.5), 1e-3) << i;
  }
}
