// Boundary lines of real surfaces: a plane, an exact NURBS cylinder (closed in u) and
// cone, and a trimmed plate with holes.  Corners fall on line ends, the lines of a loop
// chain up and close, holes run against the outline, and the sample counts follow the
// control-point counts and the number of boundary lines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "BoundaryCylinder.h"
#include "alt/SurfaceBoundaryLines.h"

using namespace pellum::alt;

namespace {

using UV = std::array<float, 2>;

std::vector<float> uniformKnots(int k, int degree) {
  std::vector<float> knots(degree + 1, 0.0f);
  for (int i = 1; i <= k - degree; ++i) knots.push_back(float(i) / (k - degree + 1));
  knots.insert(knots.end(), degree + 1, 1.0f);
  return knots;
}

// x = 10 u, y = 10 v with k1 + 1 by k2 + 1 control points of degree 1.
BoundarySurface plane(int k1, int k2) {
  BoundarySurface s;
  s.number = s.count = 1;
  s.k1 = k1, s.k2 = k2, s.m1 = s.m2 = 1;
  s.uKnots = uniformKnots(k1, 1), s.vKnots = uniformKnots(k2, 1);
  s.net.n = k1, s.net.m = k2;
  for (int i = 0; i <= k1; ++i)
    for (int j = 0; j <= k2; ++j) s.net.xyz.insert(s.net.xyz.end(), {10.0f * i / k1, 10.0f * j / k2, 0.0f});
  return s;
}

constexpr float kRadius = 2.0f, kHeight = 3.0f;

// A full circle of radius 2 in u, height 3 in v; the top row shrunk to the axis makes a
// cone.
BoundarySurface cylinder(bool cone) {
  return pellum::alt::test::rational_cylinder(kRadius, kHeight, cone);
}

// The plane trimmed by (u, v) curves after as many 3-D lines (one more, so that the
// box is the outer boundary).
BoundarySurface trimmed(const std::vector<std::vector<UV>>& curves) {
  BoundarySurface s = plane(1, 1);
  const int lines3d = static_cast<int>(curves.size()) + 1;
  for (int l = 0; l < lines3d; ++l) {
    s.linePoints.insert(s.linePoints.end(), {0, 0, 0, 1, 0, 0});
    s.lineEnds.push_back(static_cast<int>(s.linePoints.size() / 3));
  }
  for (const auto& c : curves) {
    for (const UV& p : c) s.linePoints.insert(s.linePoints.end(), {p[0], p[1], 0});
    s.lineEnds.push_back(static_cast<int>(s.linePoints.size() / 3));
  }
  s.boundaryLines = static_cast<int>(s.lineEnds.size());
  s.paramCurves = 1;
  return s;
}

std::vector<UV> square(float cu, float cv, float half) {
  return {{cu - half, cv - half}, {cu + half, cv - half}, {cu + half, cv + half}, {cu - half, cv + half}, {cu - half, cv - half}};
}

std::vector<UV> circle(float cu, float cv, float r, int segments) {
  std::vector<UV> c;
  for (int k = 0; k <= segments; ++k) {
    const double a = 2 * M_PI * (k % segments) / segments;
    c.push_back({float(cu + r * std::cos(a)), float(cv + r * std::sin(a))});
  }
  return c;
}

UV uvAt(const BoundaryLineSet& set, int i) { return {set.u[i], set.v[i]}; }

bool sameUV(UV a, UV b, float tol = 1e-5f) { return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol; }

// Checks of every loop of a set: its lines chain up and the last ends where the first
// starts; every point lies on the surface; every corner is some line's end and no line
// passes through one.  Gives each loop's signed (u, v) area.
std::map<int, double> checkLoops(const BoundarySurface& s, const BoundaryLineSet& set, const std::vector<UV>& corners,
                                 int minSegments) {
  std::map<int, std::vector<int>> loops;
  for (int l = 0; l < set.lineCount(); ++l) loops[set.loopIds[l]].push_back(l);
  std::map<int, double> areas;
  for (const auto& [id, lines] : loops) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const int l = lines[k], next = lines[(k + 1) % lines.size()];
      if (k + 1 < lines.size()) {
        EXPECT_EQ(next, l + 1) << "loop " << id << " is not consecutive";
      }
      EXPECT_GE(set.lineEnds[l] - set.lineStart(l) - 1, minSegments) << "line " << l;
      const int last = set.lineEnds[l] - 1, first = set.lineStart(next);
      EXPECT_TRUE(sameUV(uvAt(set, last), uvAt(set, first))) << "loop " << id << " breaks after line " << l;
      for (int i = set.lineStart(l); i < set.lineEnds[l]; ++i) {
        if (i < last) areas[id] += 0.5 * (double(set.u[i]) * set.v[i + 1] - double(set.u[i + 1]) * set.v[i]);
        float p[3];
        surface_point(s, set.u[i], set.v[i], p);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(set.xyz[3 * i + c], p[c], 1e-4) << i;
        if (i == set.lineStart(l) || i == last) continue;
        for (const UV& corner : corners) EXPECT_FALSE(sameUV(uvAt(set, i), corner)) << "corner inside line " << l;
      }
    }
  }
  for (const UV& corner : corners) {
    bool atEnd = false;
    for (int l = 0; l < set.lineCount(); ++l) atEnd = atEnd || sameUV(uvAt(set, set.lineStart(l)), corner);
    EXPECT_TRUE(atEnd) << "corner " << corner[0] << " " << corner[1] << " starts no line";
  }
  return areas;
}

const std::vector<UV> kBoxCorners = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

TEST(SurfaceBoundaryLines, SideSampleCounts) {
  const std::vector<std::array<int, 2>> cases = {{1, 26}, {4, 26}, {20, 101}, {22, 101}, {25, 101}, {30, 121}, {49, 197}, {50, 200}, {60, 200}};
  for (const auto& [k, points] : cases) EXPECT_EQ(side_sample_count(k) + 1, points) << "K " << k;
}

TEST(SurfaceBoundaryLines, PlaneSidesRunAroundTheBox) {
  const BoundarySurface s = plane(4, 22);
  std::vector<float> xyz(3 * 30), u(30), v(30);
  ASSERT_EQ(ISO_LINE_UV(s, 26, 0, 0.5f, xyz.data(), u.data(), v.data()), 26);
  for (int i = 0; i < 26; ++i) {
    EXPECT_NEAR(xyz[3 * i], 10 * u[i], 1e-5);
    EXPECT_NEAR(xyz[3 * i + 1], 5.0f, 1e-5);
  }
  EXPECT_EQ(u[25], 1.0f);
  EXPECT_EQ(ISO_LINE_UV(s, 1, 0.3f, 0.7f, xyz.data(), u.data(), v.data()), 1);
  EXPECT_NEAR(xyz[1], 7.0f, 1e-5);

  BoundaryLineSet set;
  UNTRIMMED_SIDES(s, set);
  ASSERT_EQ(set.lineCount(), 4);
  const int counts[4] = {26, 101, 26, 101};
  for (int l = 0; l < 4; ++l) EXPECT_EQ(set.lineEnds[l] - set.lineStart(l), counts[l]);
  for (int l = 0; l < 4; ++l) EXPECT_TRUE(sameUV(uvAt(set, set.lineStart(l)), kBoxCorners[l])) << l;
  EXPECT_GT(checkLoops(s, set, kBoxCorners, 25)[1], 0.0) << "counter-clockwise";

  BoundaryLineSet outline;
  BOX_OUTLINE(s, outline);
  EXPECT_EQ(outline.pointCount(), 1 + 25 + 100 + 25 + 100);
  EXPECT_TRUE(sameUV(uvAt(outline, 0), uvAt(outline, outline.pointCount() - 1)));

  BoundarySurface missing = s;
  missing.number = 2;
  UNTRIMMED_SIDES(missing, set);
  EXPECT_EQ(set.lineCount(), 0);
  EXPECT_EQ(ISO_LINE_UV(missing, 26, 0, 0, xyz.data(), u.data(), v.data()), 0);
}

TEST(SurfaceBoundaryLines, CylinderSeamAndConeApex) {
  const BoundarySurface cyl = cylinder(false);
  BoundaryLineSet set;
  UNTRIMMED_SIDES(cyl, set);
  ASSERT_EQ(set.lineCount(), 4);
  // Side 1 is the base circle: on the radius, ending exactly on its first point.
  for (int i = 0; i < set.lineEnds[0]; ++i)
    EXPECT_NEAR(std::hypot(set.xyz[3 * i], set.xyz[3 * i + 1]), kRadius, 1e-5) << i;
  const int last = set.lineEnds[0] - 1;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(set.xyz[3 * last + c], set.xyz[c]);
  EXPECT_EQ(set.lineEnds[0], side_sample_count(8) + 1);
  checkLoops(cyl, set, {}, 25);

  // The apex side is left out; the other three still chain into one closed loop.
  const BoundarySurface cone = cylinder(true);
  UNTRIMMED_SIDES(cone, set);
  ASSERT_EQ(set.lineCount(), 3);
  for (int l = 0; l < 3; ++l) {
    const int end = set.lineEnds[l] - 1, next = set.lineStart((l + 1) % 3);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(set.xyz[3 * end + c], set.xyz[3 * next + c], 1e-5) << l;
  }
}

TEST(SurfaceBoundaryLines, TrimmedPlateWithHoles) {
  struct Case {
    int holes;
    int segmentsPerSide;  // of every hole line
  };
  // One hole: a surface of at most 10 lines gets 30 extra points on each of the square's
  // four segments.  Ten holes: 21 lines, no extra points, and every one-segment side
  // gets three inner points.
  for (const Case c : {Case{1, 31}, Case{10, 4}}) {
    std::vector<std::vector<UV>> curves;
    std::vector<UV> corners = kBoxCorners;
    for (int h = 0; h < c.holes; ++h) {
      curves.push_back(square(0.1f + 0.09f * h, 0.5f, 0.02f));  // counter-clockwise, like the outline
      for (int k = 0; k < 4; ++k) corners.push_back(curves.back()[k]);
    }
    const BoundarySurface s = trimmed(curves);
    BoundaryLineSet set;
    TRIMMED_LINES(s, 1.0f, set);
    ASSERT_EQ(set.error, 0);
    ASSERT_EQ(set.lineCount(), 4 * (c.holes + 1));
    const std::map<int, double> areas = checkLoops(s, set, corners, 4);
    ASSERT_EQ(areas.size(), std::size_t(c.holes + 1));
    EXPECT_NEAR(areas.at(1), 1.0, 1e-5);
    for (int h = 2; h <= c.holes + 1; ++h) EXPECT_NEAR(areas.at(h), -0.0016, 1e-6) << "hole " << h << " runs clockwise";
    for (int l = 4; l < set.lineCount(); ++l) EXPECT_EQ(set.lineEnds[l] - set.lineStart(l) - 1, c.segmentsPerSide);
  }
}

TEST(SurfaceBoundaryLines, ExtraPointsOnTrimmingCurves) {
  // A 16-segment circle: 7 extra points a segment up to 10 boundary lines, 1 up to 20,
  // none beyond.
  const std::vector<std::array<int, 2>> cases = {{1, 129}, {5, 33}, {10, 17}};
  for (const auto& [curves, points] : cases) {
    std::vector<std::vector<UV>> c;
    for (int h = 0; h < curves; ++h) c.push_back(circle(0.1f + 0.09f * h, 0.5f, 0.03f, 16));
    const BoundarySurface s = trimmed(c);
    BoundaryLineSet set;
    TRIMMED_LINES(s, 1.0f, set);
    ASSERT_EQ(set.lineCount(), 4 + curves) << s.boundaryLines << " lines";
    for (int l = 4; l < set.lineCount(); ++l) EXPECT_EQ(set.lineEnds[l] - set.lineStart(l), points);
  }
}

TEST(SurfaceBoundaryLines, OversizedTrimmingIsRefused) {
  // 5001 points on one curve, and 1001 curves: the surface is dropped, nothing is kept.
  for (const auto& curves : {std::vector<std::vector<UV>>{circle(0.5f, 0.5f, 0.3f, 5000)},
                             std::vector<std::vector<UV>>(1001, std::vector<UV>{{0.5f, 0.5f}, {0.51f, 0.5f}})}) {
    const BoundarySurface s = trimmed(curves);
    BoundaryLineSet set;
    TRIMMED_LINES(s, 1.0f, set);
    EXPECT_EQ(set.error, 1);
    EXPECT_EQ(set.lineCount(), 0);
  }
  // A record whose line ends run past its points is no valid surface: no lines.
  BoundarySurface broken = trimmed({square(0.5f, 0.5f, 0.1f)});
  broken.lineEnds.back() += 5;
  BoundaryLineSet set;
  TRIMMED_LINES(broken, 1.0f, set);
  EXPECT_EQ(set.lineCount(), 0);
}

TEST(SurfaceBoundaryLines, SpikesOfPolylines) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 2>> points;
    int spike;
  };
  const Case cases[] = {
      {"straight", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, 0},
      {"right angle", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}, 0},
      {"thin spike", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0.03f}, {3, 0.06f}, {2, 0.06f}, {1, 0.5f}}, 5},
      {"spike tip doubled", {{0, 0}, {1, 0}, {3, 0}, {3.995f, 0.03f}, {4, 0.03f}, {3, 0.06f}, {2, 1}}, 4},
      {"turns back but wide", {{0, 0}, {1, 0}, {3, 0}, {10, 0}, {3, 0.15f}, {2, 1}}, 0},
      {"four points", {{0, 0}, {3, 0}, {4, 0.03f}, {3, 0.06f}}, 0},
  };
  for (const Case& c : cases) {
    // Points stored in reverse, so that the list's numbers differ from the positions.
    const int n = static_cast<int>(c.points.size());
    std::vector<float> xyz;
    for (int k = n - 1; k >= 0; --k) xyz.insert(xyz.end(), {c.points[k][0], c.points[k][1], 0.0f});
    std::vector<int> list;
    for (int k = 0; k < n; ++k) list.push_back(n - k);
    EXPECT_EQ(FIND_SPIKE(xyz.data(), list.data(), n), c.spike) << c.name;
  }
}
