// Region triangulation of flat regions: conforming, boundary kept, Euler characteristic
// and area exact, nothing inverted, and a smallest angle near gmsh's Delaunay mesh of
// the same boundary; bad boundaries give a message and no mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GmshMsh.h"
#include "Peers.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "TestSurfaces.h"
#include "alt/RegionTrian.h"

using namespace pellum::alt;

namespace {

using Pt = std::array<double, 2>;
using Loop = std::vector<Pt>;

// A polygon's corners sampled at spacing about h (corners kept).
Loop polygon(const std::vector<Pt>& corners, double h) {
  Loop l;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Pt a = corners[i], b = corners[(i + 1) % corners.size()];
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b[0] - a[0], b[1] - a[1]) / h)));
    for (int k = 0; k < n; ++k) l.push_back({a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n});
  }
  return l;
}

Loop circle(double cx, double cy, double r, int n) {
  Loop l;
  for (int k = 0; k < n; ++k) l.push_back({cx + r * std::cos(2 * M_PI * k / n), cy + r * std::sin(2 * M_PI * k / n)});
  return l;
}

// A stadium (slot) from (x0, y) to (x1, y) of radius r.
Loop slot(double x0, double x1, double y, double r, double h) {
  Loop l;
  const int na = std::max(4, static_cast<int>(M_PI * r / h)), ns = std::max(1, static_cast<int>((x1 - x0) / h));
  for (int k = 0; k < ns; ++k) l.push_back({x0 + (x1 - x0) * k / ns, y - r});
  for (int k = 0; k < na; ++k) {
    const double a = -M_PI / 2 + M_PI * k / na;
    l.push_back({x1 + r * std::cos(a), y + r * std::sin(a)});
  }
  for (int k = 0; k < ns; ++k) l.push_back({x1 - (x1 - x0) * k / ns, y + r});
  for (int k = 0; k < na; ++k) {
    const double a = M_PI / 2 + M_PI * k / na;
    l.push_back({x0 + r * std::cos(a), y + r * std::sin(a)});
  }
  return l;
}

double shoelace(const Loop& l) {
  double s = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    const Pt a = l[i], b = l[(i + 1) % l.size()];
    s += a[0] * b[1] - b[0] * a[1];
  }
  return std::fabs(0.5 * s);
}

// The node table of a test and the boundary handed to the triangulation.
struct Region {
  std::vector<std::array<float, 3>> xyz{{0, 0, 0}};  // node 0 unused
  std::vector<Loop> loops;
  RegionBoundary b;
  int capacity = 1 << 30;
  explicit Region(std::vector<Loop> ls) : loops(std::move(ls)) {
    for (const Loop& l : loops) {
      const int first = static_cast<int>(xyz.size());
      for (const Pt& p : l) {
        b.nodes.push_back(static_cast<int>(xyz.size()));
        xyz.push_back({float(p[0]), float(p[1]), 0});
      }
      b.nodes.push_back(first);
      b.loopEnds.push_back(static_cast<int>(b.nodes.size()));
    }
    b.coordinates = [this](int n) { return xyz[n].data(); };
    b.addNodeChk = [this](const float* p, int& id, int& status) {
      status = static_cast<int>(xyz.size()) > capacity ? 2 : 0;
      if (status != 0) return;
      xyz.push_back({p[0], p[1], p[2]});
      id = static_cast<int>(xyz.size()) - 1;
    };
    b.moveNode = [this](int n, const float* p) { xyz[n] = {p[0], p[1], p[2]}; };
    b.addElmChk = [this](const int* n, int kind, int part, int nnod, int& status) {
      status = static_cast<int>(elements.size()) >= elementCapacity ? 1 : 0;
      if (status == 0) elements.push_back({n[0], n[1], n[2], kind, part, nnod});
    };
    b.elementRoom = [this] { return elementCapacity - static_cast<int>(elements.size()); };
  }
  // The element table: three nodes, kind, part, node count.
  std::vector<std::array<int, 6>> elements;
  int elementCapacity = 1 << 30;
  int boundaryCount() const { return b.loopEnds.back() - static_cast<int>(loops.size()); }
};

double triangleMinAngleDeg(const std::vector<std::array<double, 3>>& pts, const std::array<int, 3>& t) {
  double best = 180;
  for (int k = 0; k < 3; ++k) {
    const auto &a = pts[t[k]], &b = pts[t[(k + 1) % 3]], &c = pts[t[(k + 2) % 3]];
    const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
    best = std::min(best, std::acos(std::clamp((ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy)), -1.0, 1.0)) * 180 / M_PI);
  }
  return best;
}

double minAngleDeg(const std::vector<std::array<double, 3>>& pts, const std::vector<std::array<int, 3>>& tris) {
  double best = 180;
  for (const auto& t : tris) best = std::min(best, triangleMinAngleDeg(pts, t));
  return best;
}

// gmsh's Delaunay mesh of the same boundary nodes: its smallest angle.
double gmshMinAngle(const Region& r) {
  testsupport::TempDir dir("region");
  std::ofstream geo(dir / "r.geo");
  geo << "Mesh.Algorithm = 5;\nMesh.MeshSizeExtendFromBoundary = 1;\n";
  int p = 0, line = 0;
  std::vector<int> loopIds;
  for (const Loop& l : r.loops) {
    const int first = p + 1;
    for (std::size_t i = 0; i < l.size(); ++i) {
      const Pt a = l[i], prev = l[(i + l.size() - 1) % l.size()], next = l[(i + 1) % l.size()];
      const double h = 0.5 * (std::hypot(a[0] - prev[0], a[1] - prev[1]) + std::hypot(a[0] - next[0], a[1] - next[1]));
      ++p;
      geo << "Point(" << p << ") = {" << float(a[0]) << ", " << float(a[1]) << ", 0, " << h << "};\n";
    }
    std::vector<int> lines;
    for (std::size_t i = 0; i < l.size(); ++i) {
      const int a = first + static_cast<int>(i), b = i + 1 == l.size() ? first : a + 1;
      ++line;
      geo << "Line(" << line << ") = {" << a << ", " << b << "};\nTransfinite Curve{" << line << "} = 2;\n";
      lines.push_back(line);
    }
    geo << "Curve Loop(" << loopIds.size() + 1 << ") = {";
    for (std::size_t i = 0; i < lines.size(); ++i) geo << (i ? ", " : "") << lines[i];
    geo << "};\n";
    loopIds.push_back(static_cast<int>(loopIds.size()) + 1);
  }
  geo << "Plane Surface(1) = {";
  for (std::size_t i = 0; i < loopIds.size(); ++i) geo << (i ? ", " : "") << loopIds[i];
  geo << "};\n";
  geo.close();
  const auto run = testsupport::runProgram({testsupport::gmshProgram(), (dir / "r.geo").string(), "-2", "-format",
                                            "msh22", "-o", (dir / "r.msh").string()});
  EXPECT_TRUE(run.ok()) << run.describe();
  testsupport::GmshMsh msh;
  std::string error;
  EXPECT_TRUE(testsupport::readGmshMsh2(dir / "r.msh", msh, error)) << error;
  std::map<int, int> index;
  std::vector<std::array<double, 3>> pts;
  for (std::size_t i = 0; i < msh.nodeIds.size(); ++i) index[msh.nodeIds[i]] = static_cast<int>(i), pts.push_back(msh.xyz[i]);
  std::vector<std::array<int, 3>> tris;
  for (std::size_t e = 0; e < msh.types.size(); ++e)
    if (msh.types[e] == 2) tris.push_back({index[msh.elements[e][0]], index[msh.elements[e][1]], index[msh.elements[e][2]]});
  return minAngleDeg(pts, tris);
}

struct Shape {
  const char* name;
  std::vector<Loop> loops;
  // How far below gmsh's smallest angle ours may lie.  The star (tips of 38.3 degrees,
  // boundary spacing s = 0.796) loses 11 degrees beside each tip, and the frontal
  // insertion gives no other answer there: a point is only wanted in a triangle with an
  // edge longer than 1.5 times the mean spacing of its corners (1.194), and the
  // triangle of the tip's first neighbour on one arm and first and second neighbours on
  // the other has edges 0.522, 0.796 and 1.086, so it is accepted as it stands from the
  // first cycle; a candidate lands only in the triangle that made it or further in, so
  // none reaches it.  Its 27.0 degrees are the best of both diagonals of that symmetric
  // quadrilateral, the valence swaps only choose between them, and smoothing moves
  // inner nodes only.  gmsh's smallest angle (38.2) is the tip's own.  Every triangle
  // beyond the 5 degree margin must be such a boundary-only triangle.
  double angleMargin = 5.0;
};

std::vector<Shape> shapes() {
  std::vector<Pt> star;
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 ? 4 : 10, a = M_PI / 2 + M_PI * k / 5;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return {
      {"plate", {polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 1)}},
      {"plate with holes",
       {polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 0.8), circle(5, 5, 2, 16), circle(14, 5, 2.5, 20)}},
      {"L-shape with holes",
       {polygon({{0, 0}, {20, 0}, {20, 8}, {8, 8}, {8, 20}, {0, 20}}, 1), circle(4, 4, 1.5, 12),
        circle(14, 4, 1.5, 12), circle(4, 14, 1.5, 12)}},
      {"star", {polygon(star, 0.8)}, 12.0},
      {"slot", {polygon({{0, 0}, {30, 0}, {30, 12}, {0, 12}}, 1), slot(8, 22, 6, 2, 0.7)}},
  };
}

TEST(RegionTrian, FlatRegions) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    Region r(s.loops);
    std::vector<std::array<int, 3>> tris;
    ASSERT_TRUE(triangulate_region(r.b, tris));
    ASSERT_FALSE(tris.empty());
    // Conforming: inner edges twice, boundary edges once and exactly the loops' segments.
    std::map<std::pair<int, int>, int> edges;
    std::set<int> used;
    double area = 0;
    int sign = 0;
    for (const auto& t : tris) {
      const auto &a = r.xyz[t[0]], &b = r.xyz[t[1]], &c = r.xyz[t[2]];
      const double cr = (double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(b[1]) - a[1]) * (double(c[0]) - a[0]);
      ASSERT_NE(cr, 0.0);
      const int sg = cr > 0 ? 1 : -1;
      if (sign == 0) sign = sg;
      ASSERT_EQ(sg, sign) << "inverted element";
      area += 0.5 * std::fabs(cr);
      for (int k = 0; k < 3; ++k) {
        used.insert(t[k]);
        edges[{std::min(t[k], t[(k + 1) % 3]), std::max(t[k], t[(k + 1) % 3])}]++;
      }
    }
    std::set<std::pair<int, int>> boundary;
    int start = 0;
    for (int end : r.b.loopEnds) {
      for (int i = start; i + 1 < end; ++i)
        boundary.insert({std::min(r.b.nodes[i], r.b.nodes[i + 1]), std::max(r.b.nodes[i], r.b.nodes[i + 1])});
      start = end;
    }
    for (const auto& [e, n] : edges) ASSERT_EQ(n, boundary.count(e) ? 1 : 2) << e.first << "-" << e.second;
    for (const auto& e : boundary) ASSERT_EQ(edges.count(e), 1u);
    for (int n = 1; n <= r.boundaryCount(); ++n) ASSERT_TRUE(used.count(n)) << "boundary node " << n;
    const int V = static_cast<int>(used.size()), E = static_cast<int>(edges.size()), F = static_cast<int>(tris.size());
    EXPECT_EQ(V - E + F, 1 - (static_cast<int>(s.loops.size()) - 1));
    // The nodes are floats: the exact area of the float polygon.
    double expected = 0;
    for (std::size_t l = 0; l < s.loops.size(); ++l) {
      Loop f;
      for (const Pt& p : s.loops[l]) f.push_back({double(float(p[0])), double(float(p[1]))});
      expected += (l == 0 ? 1 : -1) * shoelace(f);
    }
    EXPECT_NEAR(area, expected, 1e-6 * expected);
    EXPECT_GT(V, r.boundaryCount());  // interior points were added
    // The valence swaps leave most interior nodes with six elements, none below 4 or above 8.
    std::map<int, int> valence;
    for (const auto& t : tris)
      for (int k = 0; k < 3; ++k) valence[t[k]]++;
    int interior = 0, six = 0;
    for (const auto& [n, count] : valence) {
      if (n <= r.boundaryCount()) continue;
      ++interior, six += count == 6 ? 1 : 0;
      EXPECT_TRUE(count >= 4 && count <= 8) << "node " << n << " valence " << count;
    }
    EXPECT_GE(six, 0.75 * interior);
    std::vector<std::array<double, 3>> pts;
    for (const auto& p : r.xyz) pts.push_back({p[0], p[1], p[2]});
    const double ours = minAngleDeg(pts, tris);
    if (testsupport::missingPeer(testsupport::Peer::Gmsh).empty()) {
      const double theirs = gmshMinAngle(r);
      EXPECT_GE(ours, theirs - s.angleMargin) << "gmsh " << theirs;
      for (const auto& t : tris) {
        if (triangleMinAngleDeg(pts, t) >= theirs - 5.0) continue;
        EXPECT_TRUE(t[0] <= r.boundaryCount() && t[1] <= r.boundaryCount() && t[2] <= r.boundaryCount())
            << "a triangle with inner nodes of " << triangleMinAngleDeg(pts, t) << " degrees";
      }
      std::printf("%s: smallest angle %.1f, gmsh %.1f, %d nodes\n", s.name, ours, theirs, V);
    }
  }
}

TEST(RegionTrian, NewNodesLieOnTheSurface) {
  // z = c (x / a)^2 over a by b: nearly flat, so the region method meshes it.
  const float a = 20, bw = 10, c = 0.2f;
  const auto bent = pellum::alt::test::bentPlate(a, bw, c);
  const SurfaceHandles h = bent->handles();
  for (const bool project : {true, false}) {
    Region r({polygon({{0, 0}, {a, 0}, {a, bw}, {0, bw}}, 1)});
    for (std::size_t n = 1; n < r.xyz.size(); ++n) r.xyz[n][2] = c * (r.xyz[n][0] / a) * (r.xyz[n][0] / a);
    if (project) r.b.surface = &h;
    std::vector<std::array<int, 3>> tris;
    ASSERT_TRUE(triangulate_region(r.b, tris));
    float worst = 0;
    for (std::size_t n = r.boundaryCount() + 1; n < r.xyz.size(); ++n) {
      const auto& p = r.xyz[n];
      worst = std::max(worst, std::fabs(p[2] - c * (p[0] / a) * (p[0] / a)));
    }
    if (project)
      EXPECT_LT(worst, 0.004f);  // the projection's stopping distance
    else
      EXPECT_GT(worst, 0.02f);  // left in the plane of the first corner
  }
}

// The table-facing entry: the same triangles as the direct call, appended as elements;
// a region the element table cannot hold appends nothing and sets status 1; a region
// that cannot be meshed appends nothing and leaves status alone.
TEST(RegionTrian, EntryAppendsTheRegionWhole) {
  const std::vector<Loop> loops{polygon({{0, 0}, {12, 0}, {12, 8}, {0, 8}}, 1), circle(6, 4, 2, 14)};
  Region direct(loops);
  std::vector<std::array<int, 3>> tris;
  ASSERT_TRUE(triangulate_region(direct.b, tris));
  const auto enter = [](Region& r, int& status) {
    int stop = 0;
    mesh_surf_via_region_trian(3, 7, r.b.nodes.data(), static_cast<int>(r.b.loopEnds.size()), r.b.loopEnds.data(),
                               nullptr, nullptr, 1.0f, status, stop, r.b);
  };
  Region entry(loops);
  int status = -5;
  enter(entry, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(entry.xyz, direct.xyz);
  ASSERT_EQ(entry.elements.size(), tris.size());
  for (std::size_t e = 0; e < tris.size(); ++e)
    EXPECT_EQ(entry.elements[e], (std::array<int, 6>{tris[e][0], tris[e][1], tris[e][2], 4, 7, 3}));

  Region full(loops);
  full.elementCapacity = static_cast<int>(tris.size()) - 1;
  status = 0;
  testing::internal::CaptureStdout();
  enter(full, status);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "mesh_surf_via_region_trian: " + std::to_string(tris.size()) + " elements, room for " +
                std::to_string(tris.size() - 1) + "\n");
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(full.elements.empty());

  Region bow({{{0, 0}, {10, 10}, {10, 0}, {5, 2}, {0, 10}}});
  status = -5;
  testing::internal::CaptureStdout();
  enter(bow, status);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, -5);
  EXPECT_TRUE(bow.elements.empty());
}

TEST(RegionTrian, BadBoundaries) {
  // A bow tie crosses itself; so does a hole through the outer loop.
  Region bow({{{0, 0}, {10, 10}, {10, 0}, {5, 2}, {0, 10}}});
  Region through({polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1), circle(10.3, 5.5, 2, 12)});
  std::vector<std::array<int, 3>> tris;
  for (Region* r : {&bow, &through}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(triangulate_region(r->b, tris));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "triangulate_region: the boundary crosses itself\n");
  }
  // Two boundary nodes at one place: the boundary folds onto itself there.
  Region twin({polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1)});
  twin.xyz[6] = twin.xyz[5];
  testing::internal::CaptureStdout();
  EXPECT_FALSE(triangulate_region(twin.b, tris));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "triangulate_region: the boundary crosses itself\n");
  // 60,000 edges: over the loop capacity.
  Region big({circle(0, 0, 1000, 60000)});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(triangulate_region(big.b, tris));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "triangulate_region: 60001 boundary nodes, more than 3000\n");
  // A full node table.
  Region full({polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1)});
  full.capacity = 45;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(triangulate_region(full.b, tris));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("node table full"), std::string::npos);
  // Too few nodes.
  Region two({{{0, 0}, {1, 0}}});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(triangulate_region(two.b, tris));
  testing::internal::GetCapturedStdout();
  // Loop ends that do not grow.
  Region backwards({polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1), circle(5, 5, 2, 8)});
  backwards.b.loopEnds = {backwards.b.loopEnds[1], backwards.b.loopEnds[0]};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(triangulate_region(backwards.b, tris));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("triangulate_region: loop 2 ends at"), std::string::npos);
}

}  // namespace
