// The domain triangulation of whole curved surfaces through its entry, with the node
// and element tables kept here: a quarter cylinder, a saddle, a quarter cone whose
// apex side collapses, and a bent plate with a hole cut by trim lines.  The meshes must
// conform to the boundary loops, keep one orientation, cover the analytic area within
// 1 % and keep their nodes on the surface; full tables, the grid count clamps and the
// quad-split binding are checked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSurfaces.h"
#include "alt/DomainTrian.h"

using namespace pellum::alt;
using pellum::alt::test::TestSurface;

namespace {

using Vec3 = std::array<float, 3>;
using UvPoint = std::pair<float, float>;

// The mesher's node and element tables as the driver would bind them: ids from 1,
// quadrilaterals stored as two triangles across their other diagonal when quadSplit.
struct Tables {
  std::vector<Vec3> xyz;
  std::vector<std::vector<int>> elements;
  std::vector<std::string> messages;
  std::size_t nodeCapacity = 1000000, elementCapacity = 1000000;
  bool quadSplit = true;
  int quads = 0;

  int node(const Vec3& p) {
    xyz.push_back(p);
    return static_cast<int>(xyz.size());
  }
  const float* at(int id) const { return xyz.at(static_cast<std::size_t>(id - 1)).data(); }

  DomainTables bind() {
    DomainTables t;
    t.coordinates = [this](int id) { return at(id); };
    t.nodeCount = [this] { return static_cast<int>(xyz.size()); };
    t.addNode = [this](const float* p, int& id, int& status) {
      status = 0;
      if (xyz.size() >= nodeCapacity) {
        messages.push_back("No. of nodes exceeds the limit");
        status = 2;
        return;
      }
      id = node({p[0], p[1], p[2]});
    };
    t.addElmChk = [this](const int* n, int kind, int, int nnod, int& status) {
      status = 0;
      const std::size_t needed = nnod == 4 && quadSplit ? 2 : 1;
      if (kind != 4 || elements.size() + needed > elementCapacity) {
        messages.push_back("No. of elems exceeds the limit");
        status = 1;
        return;
      }
      if (nnod == 3) {
        elements.push_back({n[0], n[1], n[2]});
      } else if (quadSplit) {
        ++quads;
        elements.push_back({n[0], n[1], n[3]});
        elements.push_back({n[2], n[3], n[1]});
      } else {
        ++quads;
        elements.push_back({n[0], n[1], n[2], n[3]});
      }
    };
    return t;
  }
};

// A surface with its exact geometry: distance of a point to it and its unit normal
// (in the direction of Su x Sv) at a point on it.
struct Shape {
  std::unique_ptr<TestSurface> surface;
  std::function<float(const Vec3&)> distance;
  std::function<Vec3(const Vec3&)> normal;
  double area = 0;
};

// Closed loops in (u, v), each corner list walked with `steps` points per side; the
// boundary nodes are the surface points there.  A pole, when given, is one node for
// every loop point on it.
struct Loops {
  std::vector<int> nodes, ends;
  std::vector<float> u, v;
  std::set<std::pair<int, int>> segments;  // (from, to) node ids in loop order

  void add(Tables& tables, const TestSurface& s, const std::vector<UvPoint>& corners,
           const std::vector<int>& steps, const std::function<bool(float, float)>& onPole = nullptr) {
    const int first = static_cast<int>(nodes.size());
    int pole = 0;
    for (std::size_t c = 0; c < corners.size(); ++c) {
      const UvPoint a = corners[c], b = corners[(c + 1) % corners.size()];
      for (int k = 0; k < steps[c]; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(steps[c]);
        const float pu = a.first + f * (b.first - a.first), pv = a.second + f * (b.second - a.second);
        if (onPole && onPole(pu, pv) && pole != 0 && nodes.back() == pole) continue;
        Vec3 p;
        s.evaluate(pu, pv, p.data());
        int id = 0;
        if (onPole && onPole(pu, pv)) id = pole == 0 ? (pole = tables.node(p)) : pole;
        else id = tables.node(p);
        nodes.push_back(id), u.push_back(pu), v.push_back(pv);
      }
    }
    nodes.push_back(nodes[first]), u.push_back(u[first]), v.push_back(v[first]);
    ends.push_back(static_cast<int>(nodes.size()));
    for (std::size_t i = first + 1; i < nodes.size(); ++i)
      if (nodes[i - 1] != nodes[i]) segments.insert({nodes[i - 1], nodes[i]});
  }
};

Vec3 sub(const float* a, const float* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec3& a) { return std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]); }

struct Outcome {
  double area = 0;
  double worstNodeDistance = 0;
  double worstCentroidDistance = 0;
  int elements = 0, interiorNodes = 0;
};

// Conformity, orientation, area and closeness of the mesh in tables; triangles and
// quadrilaterals alike.
Outcome checkMesh(const Tables& tables, const Shape& shape, const Loops& loops, int firstNode,
                  float chordTol) {
  Outcome o;
  std::map<std::pair<int, int>, int> directed;
  int facing = 0;
  for (const auto& e : tables.elements) {
    const std::size_t n = e.size();
    std::set<int> distinct(e.begin(), e.end());
    EXPECT_EQ(distinct.size(), n) << "element with a repeated node";
    for (std::size_t i = 0; i < n; ++i) ++directed[{e[i], e[(i + 1) % n]}];
    Vec3 c{0, 0, 0};
    for (int id : e)
      for (int k = 0; k < 3; ++k) c[k] += tables.at(id)[k] / static_cast<float>(n);
    o.worstCentroidDistance = std::max<double>(o.worstCentroidDistance, shape.distance(c));
    // Fan area and normal about the first node.
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const Vec3 a = cross(sub(tables.at(e[i]), tables.at(e[0])), sub(tables.at(e[i + 1]), tables.at(e[0])));
      o.area += 0.5 * norm(a);
      const Vec3 g = shape.normal(c);
      const double cosine = (a[0] * g[0] + a[1] * g[1] + a[2] * g[2]) / norm(a);
      EXPECT_GT(std::fabs(cosine), 0.5) << "element standing askew to the surface";
      facing += cosine > 0 ? 1 : -1;
      if (i == 1) {
        EXPECT_GT(norm(a), 0.0);
      }
    }
  }
  o.elements = static_cast<int>(tables.elements.size());
  int fan = 0;
  for (const auto& e : tables.elements) fan += static_cast<int>(e.size()) - 2;
  EXPECT_EQ(std::abs(facing), fan) << "elements facing both ways";
  std::set<std::pair<int, int>> boundary;
  for (const auto& [edge, count] : directed) {
    EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice one way";
    if (!directed.count({edge.second, edge.first})) boundary.insert(edge);
  }
  // The free edges are the loops' segments, run against the loops (clockwise elements).
  std::set<std::pair<int, int>> expected;
  for (const auto& [a, b] : loops.segments) expected.insert({b, a});
  EXPECT_EQ(boundary, expected);
  for (std::size_t id = 1; id <= tables.xyz.size(); ++id)
    o.worstNodeDistance = std::max<double>(o.worstNodeDistance, shape.distance(tables.xyz[id - 1]));
  EXPECT_LE(o.worstNodeDistance, chordTol);
  o.interiorNodes = static_cast<int>(tables.xyz.size()) - firstNode;
  return o;
}

Shape cylinder(float R, float H) {
  Shape s;
  s.surface = pellum::alt::test::quarterCylinder(R, H);
  s.distance = [R](const Vec3& p) { return std::fabs(std::hypot(p[0], p[1]) - R); };
  s.normal = [](const Vec3& p) {
    const float r = std::hypot(p[0], p[1]);
    return Vec3{-p[0] / r, -p[1] / r, 0};  // Su x Sv points at the axis
  };
  s.area = M_PI / 2 * R * H;
  return s;
}

// z = h (x / L - 1/2)(y / L - 1/2) over [0, L]^2: a bilinear patch.
Shape saddle(float L, float h) {
  Shape s;
  s.surface = std::make_unique<TestSurface>();
  TestSurface& t = *s.surface;
  t.U = t.V = {0, 0, 1, 1};
  t.shape.n = t.shape.p = t.shape.m = t.shape.q = 1;
  t.shape.U = t.U.data(), t.shape.V = t.V.data();
  t.net.n = t.net.m = 1;
  t.net.xyz = {0, 0, h / 4, 0, L, -h / 4, L, 0, -h / 4, L, L, h / 4};
  const auto f = [L, h](float x, float y) { return h * (x / L - 0.5f) * (y / L - 0.5f); };
  s.distance = [f](const Vec3& p) { return std::fabs(p[2] - f(p[0], p[1])); };
  s.normal = [L, h](const Vec3& p) {
    const float fx = h / L * (p[1] / L - 0.5f), fy = h / L * (p[0] / L - 0.5f);
    const float n = std::sqrt(1 + fx * fx + fy * fy);
    return Vec3{-fx / n, -fy / n, 1 / n};
  };
  const int N = 1000;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      const double fx = h / L * ((j + 0.5) / N - 0.5), fy = h / L * ((i + 0.5) / N - 0.5);
      s.area += std::sqrt(1 + fx * fx + fy * fy) * L * L / (double(N) * N);
    }
  return s;
}

// A quarter of the cone with apex (0, 0, H) over the circle of radius R in z = 0: v runs
// from the apex (the side v = 0 shrinks to it) to the circle, u around.
Shape quarterCone(float R, float H) {
  Shape s;
  s.surface = std::make_unique<TestSurface>();
  TestSurface& t = *s.surface;
  t.U = {0, 0, 0, 1, 1, 1};
  t.V = {0, 0, 1, 1};
  t.shape.n = 2, t.shape.p = 2, t.shape.m = 1, t.shape.q = 1, t.shape.rational = true;
  t.shape.U = t.U.data(), t.shape.V = t.V.data();
  t.net.n = 2, t.net.m = 1;
  const float xy[3][2] = {{R, 0}, {R, R}, {0, R}}, w[3] = {1, float(M_SQRT1_2), 1};
  for (int i = 0; i <= 2; ++i) {
    t.net.xyz.insert(t.net.xyz.end(), {0, 0, H, xy[i][0], xy[i][1], 0});
    t.net.weights.insert(t.net.weights.end(), {w[i], w[i]});
  }
  allocate_memory_for_bin(2, t.bin);
  fill_binomial_table(2, t.bin);
  const float slant = std::hypot(R, H);
  s.distance = [R, H, slant](const Vec3& p) {
    return std::fabs(std::hypot(p[0], p[1]) - R * (H - p[2]) / H) * H / slant;
  };
  s.normal = [R, H](const Vec3& p) {
    const float r = std::hypot(p[0], p[1]);
    Vec3 g{p[0] / r, p[1] / r, R / H};
    const float n = static_cast<float>(norm(g));
    return Vec3{-g[0] / n, -g[1] / n, -g[2] / n};
  };
  s.area = M_PI / 4 * R * slant;
  return s;
}

// S(u, v) = (a u, b v, c u^2) with the area of the hole u, v within r of (1/2, 1/2) taken off.
Shape plateWithHole(float a, float b, float c, float r) {
  Shape s;
  s.surface = pellum::alt::test::bentPlate(a, b, c);
  s.distance = [a, c](const Vec3& p) { return std::fabs(p[2] - c * (p[0] / a) * (p[0] / a)); };
  s.normal = [a, b, c](const Vec3& p) {
    const float u = p[0] / a;
    Vec3 g{-2 * c * u * b, 0, a * b};
    const float n = static_cast<float>(norm(g));
    return Vec3{g[0] / n, g[1] / n, g[2] / n};
  };
  const int N = 200000;
  for (int i = 0; i < N; ++i) {
    const double u = (i + 0.5) / N, d = u - 0.5;
    const double jacobian = b * std::sqrt(double(a) * a + 4.0 * c * c * u * u);
    const double chord = std::fabs(d) < r ? 2 * std::sqrt(r * r - d * d) : 0.0;
    s.area += jacobian * (1.0 - chord) / N;
  }
  return s;
}

// Runs the entry on the surface inside the loops; untrimmed unless trim loops are given.
struct DomainRun {
  Tables tables;
  Loops loops;
  int error = 0, stop = 0, firstNode = 0;
  std::string console;
};

struct Setting {
  float es = 2, chordTol = 0.1f, normalCos = 0.866025f;
  float minSize = 0;  // 0: the element size, as the driver passes it
  // Trim loops in (u, v): the first bounds the region (counter-clockwise), the others
  // are holes (clockwise); none for an untrimmed surface.
  const std::vector<std::vector<UvPoint>>* trims = nullptr;
};

bool insidePolygon(const std::vector<UvPoint>& poly, float u, float v) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto [ui, vi] = poly[i];
    const auto [uj, vj] = poly[j];
    if ((vi > v) != (vj > v) && u < (uj - ui) * (v - vi) / (vj - vi) + ui) in = !in;
  }
  return in;
}

bool insideTrims(const std::vector<std::vector<UvPoint>>& trims, float u, float v) {
  if (!insidePolygon(trims[0], u, v)) return false;
  for (std::size_t k = 1; k < trims.size(); ++k)
    if (insidePolygon(trims[k], u, v)) return false;
  return true;
}

// The longer border lines of the unit box, measured by sampling the surface.
void isoLinesOf(const TestSurface& s, float& lu, float& vat, float& lv, float& uat) {
  const auto length = [&](bool alongU, float at) {
    float total = 0, prev[3], p[3];
    for (int k = 0; k <= 400; ++k) {
      const float t = k / 400.0f;
      s.evaluate(alongU ? t : at, alongU ? at : t, p);
      if (k > 0) total += std::sqrt((p[0] - prev[0]) * (p[0] - prev[0]) + (p[1] - prev[1]) * (p[1] - prev[1]) + (p[2] - prev[2]) * (p[2] - prev[2]));
      std::copy(p, p + 3, prev);
    }
    return total;
  };
  const float u0 = length(true, 0), u1 = length(true, 1), v0 = length(false, 0), v1 = length(false, 1);
  lu = std::max(u0, u1), vat = u1 > u0 ? 1.0f : 0.0f;
  lv = std::max(v0, v1), uat = v0 > v1 ? 0.0f : 1.0f;
}

void mesh(DomainRun& run, const TestSurface& s, const Setting& set, int part = 7,
          std::function<void(DomainTables&)> tweak = nullptr) {
  run.firstNode = static_cast<int>(run.tables.xyz.size());
  DomainTables t = run.tables.bind();
  t.isoLines = [&s](float& lu, float& vat, float& lv, float& uat) { isoLinesOf(s, lu, vat, lv, uat); };
  if (set.trims != nullptr) {
    const std::vector<std::vector<UvPoint>> trims = *set.trims;
    t.trimUv = [trims](std::vector<float>& u, std::vector<float>& v, std::vector<int>& ends) {
      for (const auto& line : trims) {
        for (const auto& [a, b] : line) u.push_back(a), v.push_back(b);
        u.push_back(line[0].first), v.push_back(line[0].second);
        ends.push_back(static_cast<int>(u.size()));
      }
      return true;
    };
    t.uvInside = [trims](float u, float v) { return insideTrims(trims, u, v); };
  }
  if (tweak) tweak(t);
  const SurfaceHandles h = s.handles();
  const int nloops = static_cast<int>(run.loops.ends.size());
  testing::internal::CaptureStdout();
  mesh_surfs_via_dom_trian(h, 3, part, run.loops.nodes.data(), nloops, run.loops.ends.data(),
                           run.loops.u.data(), run.loops.v.data(), nullptr, nullptr,
                           set.chordTol, set.normalCos, set.es, set.minSize > 0 ? set.minSize : set.es, run.error, run.stop, t);
  run.console = testing::internal::GetCapturedStdout();
}

const std::vector<UvPoint> kUnitBox{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// n points on the circle of radius r about (cu, cv), counter-clockwise or clockwise.
std::vector<UvPoint> circle(float cu, float cv, float r, int n, bool ccw) {
  std::vector<UvPoint> p;
  for (int k = 0; k < n; ++k) {
    const float a = (ccw ? 2.0f : -2.0f) * float(M_PI) * k / n;
    p.emplace_back(cu + r * std::cos(a), cv + r * std::sin(a));
  }
  return p;
}

// The saddle's area inside the trim loops, by the midpoint rule.
double saddleArea(float L, float h, const std::vector<std::vector<UvPoint>>& trims) {
  const int N = 1500;
  double area = 0;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      const float u = (i + 0.5f) / N, v = (j + 0.5f) / N;
      if (!insideTrims(trims, u, v)) continue;
      const double fx = h / L * (v - 0.5), fy = h / L * (u - 0.5);
      area += std::sqrt(1 + fx * fx + fy * fy) * L * L / (double(N) * N);
    }
  return area;
}

struct Case {
  const char* name;
  std::function<Shape()> shape;
  std::vector<UvPoint> outer;  // the outer boundary loop, counter-clockwise
  std::vector<int> steps;      // boundary points per side of the outer loop
  Setting setting;
  bool pole = false;           // v = 0 shrinks to one node
};

TEST(DomainTrian, CurvedSurfacesMeshConformingWithTheirArea) {
  static const std::vector<std::vector<UvPoint>> hole{kUnitBox, circle(0.5f, 0.5f, 0.2f, 40, false)};
  static const std::vector<std::vector<UvPoint>> panel{circle(0.5f, 0.5f, 0.45f, 64, true),
                                                       circle(0.55f, 0.45f, 0.15f, 24, false)};
  const Case cases[] = {
      {"quarter cylinder", [] { return cylinder(10, 20); }, kUnitBox, {8, 10, 8, 10}, {2.0f, 0.1f}},
      // Cells of 6 refined by the chord tolerance across the curvature down to 1.6 x 0.5.
      {"cylinder by chord", [] { return cylinder(10, 20); }, kUnitBox, {24, 6, 24, 6},
       {6.0f, 0.05f, 0.866025f, 0.5f}},
      {"saddle", [] { return saddle(20, 8); }, kUnitBox, {10, 10, 10, 10}, {2.0f, 0.1f}},
      {"quarter cone", [] { return quarterCone(10, 12); }, kUnitBox, {8, 12, 8, 12}, {1.5f, 0.1f}, true},
      {"plate with a hole", [] { return plateWithHole(20, 10, 3, 0.2f); }, kUnitBox, {10, 6, 10, 6},
       {1.5f, 0.1f, 0.866025f, 0, &hole}},
      {"trimmed saddle panel",
       [] {
         Shape s = saddle(20, 8);
         s.area = saddleArea(20, 8, panel);
         return s;
       },
       panel[0], std::vector<int>(64, 1), {1.2f, 0.1f, 0.866025f, 0, &panel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shape shape = c.shape();
    for (const bool split : {true, false}) {
      SCOPED_TRACE(split ? "quads split" : "quads kept");
      DomainRun run;
      run.tables.quadSplit = split;
      const auto onPole = [&c](float, float v) { return c.pole && v == 0.0f; };
      run.loops.add(run.tables, *shape.surface, c.outer, c.steps, onPole);
      if (c.setting.trims != nullptr)
        for (std::size_t k = 1; k < c.setting.trims->size(); ++k) {
          const auto& line = (*c.setting.trims)[k];
          run.loops.add(run.tables, *shape.surface, line, std::vector<int>(line.size(), 1));
        }
      mesh(run, *shape.surface, c.setting);
      EXPECT_EQ(run.error, 0);
      EXPECT_EQ(run.stop, 0);
      EXPECT_EQ(run.console, "");
      ASSERT_FALSE(run.tables.elements.empty());
      const Outcome o = checkMesh(run.tables, shape, run.loops, run.firstNode, c.setting.chordTol);
      EXPECT_NEAR(o.area, shape.area, 0.01 * shape.area);
      EXPECT_LE(o.worstCentroidDistance, c.setting.chordTol);
      EXPECT_GT(o.interiorNodes, 0);
      EXPECT_GT(run.tables.quads, 0) << "no pair became a quadrilateral";
      std::printf("%-20s %-5s elements %5d quads %4d interior nodes %4d area %.2f of %.2f "
                  "worst centroid %.3f\n",
                  c.name, split ? "split" : "kept", o.elements, run.tables.quads, o.interiorNodes,
                  o.area, shape.area, o.worstCentroidDistance);
      // The boundary (u, v) are left normalised.
      for (float x : run.loops.u) EXPECT_TRUE(x >= 0.0f && x <= 1.0f);
      if (c.pole) {
        // The apex takes the u of its farther loop neighbour, (1, 1/12) on both ends.
        EXPECT_FLOAT_EQ(run.loops.u.front(), 1.0f);
        EXPECT_FLOAT_EQ(run.loops.u.back(), 1.0f);
      }
      if (c.pole && !split) {
        const int pole = run.loops.nodes[0];
        for (const auto& e : run.tables.elements)
          if (e.size() == 4) {
            EXPECT_EQ(std::count(e.begin(), e.end(), pole), 0) << "quad at the pole";
          }
      }
    }
  }
}

TEST(DomainTrian, FullTablesStopWithTheirFlags) {
  const Shape shape = cylinder(10, 20);
  const TestSurface& s = *shape.surface;
  // Element table full: error 1 and the message, the error flag kept set.
  {
    DomainRun run;
    run.tables.elementCapacity = 20;
    run.loops.add(run.tables, s, kUnitBox, {8, 10, 8, 10});
    mesh(run, s, {});
    EXPECT_EQ(run.error, 1);
    EXPECT_EQ(run.stop, 0);
    EXPECT_EQ(run.console, "Number of elems exceeds NASIZE\n");
    EXPECT_LE(run.tables.elements.size(), 20u);
    EXPECT_EQ(run.tables.messages, std::vector<std::string>{"No. of elems exceeds the limit"});
  }
  // Node table full while the interior nodes go in: stop 2, no element.
  {
    DomainRun run;
    run.loops.add(run.tables, s, kUnitBox, {8, 10, 8, 10});
    run.tables.nodeCapacity = run.tables.xyz.size() + 5;
    run.error = 1;  // not cleared on entry
    mesh(run, s, {});
    EXPECT_EQ(run.stop, 2);
    EXPECT_EQ(run.error, 1);
    EXPECT_TRUE(run.tables.elements.empty());
    EXPECT_EQ(run.tables.xyz.size(), run.tables.nodeCapacity);
  }
  // The node table at its 500000 rows already: stop 2 before any node is added.
  {
    DomainRun run;
    run.loops.add(run.tables, s, kUnitBox, {8, 10, 8, 10});
    const std::size_t before = run.tables.xyz.size();
    mesh(run, s, {}, 7, [](DomainTables& t) { t.nodeCount = [] { return kMaxDomainNodes; }; });
    EXPECT_EQ(run.stop, 2);
    EXPECT_EQ(run.tables.xyz.size(), before);
    EXPECT_TRUE(run.tables.elements.empty());
  }
  // Trim lines that cannot be fetched: the message, nothing meshed, no flag.
  {
    DomainRun run;
    run.loops.add(run.tables, s, kUnitBox, {8, 10, 8, 10});
    mesh(run, s, {}, 7, [](DomainTables& t) {
      t.trimUv = [](std::vector<float>&, std::vector<float>&, std::vector<int>&) { return false; };
      t.uvInside = [](float, float) { return true; };
    });
    EXPECT_EQ(run.console, "mesh_surfs_via_dom_trian: error in getting trim lines\n");
    EXPECT_TRUE(run.tables.elements.empty());
    EXPECT_EQ(run.error + run.stop, 0);
  }
  // A loop crossing itself cannot be triangulated: no elements, and the console says so.
  {
    DomainRun run;
    run.loops.add(run.tables, s, {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {3, 3, 3, 3});
    mesh(run, s, {});
    EXPECT_TRUE(run.tables.elements.empty());
    EXPECT_NE(run.console.find("mesh_surfs_via_dom_trian: surface 3 left without elements"), std::string::npos)
        << run.console;
  }
}

// A flat strip 1000 long and 4 wide at element size 1.99: 503 cells along u clamp to 500
// (499 inner grid points on the middle v-line, 2.0 apart, too short to split); a strip
// 1 wide in u at element size 3 gets one cell across and no inner point.
TEST(DomainTrian, GridCountsClampToOneAndFiveHundred) {
  struct Strip {
    float a, b, es;
    int stepsU, stepsV;
    int interior;
  };
  for (const Strip& st : {Strip{1000, 4, 1.99f, 500, 2, 499}, Strip{1, 100, 3.0f, 1, 34, 0}}) {
    SCOPED_TRACE(st.a);
    auto plane = pellum::alt::test::planeSurface(st.a, st.b);
    Shape shape;
    shape.distance = [](const Vec3& p) { return std::fabs(p[2]); };
    shape.normal = [](const Vec3&) { return Vec3{0, 0, -1}; };
    DomainRun run;
    run.loops.add(run.tables, *plane, kUnitBox, {st.stepsU, st.stepsV, st.stepsU, st.stepsV});
    mesh(run, *plane, {st.es, 0.1f});
    EXPECT_EQ(run.error + run.stop, 0);
    const Outcome o = checkMesh(run.tables, shape, run.loops, run.firstNode, 0.001f);
    EXPECT_EQ(o.interiorNodes, st.interior);
    EXPECT_NEAR(o.area, double(st.a) * st.b, 1e-3 * st.a * st.b);
  }
}

}  // namespace
