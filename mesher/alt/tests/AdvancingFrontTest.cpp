// The advancing-front mesher through its entry on curved surfaces made here, with the
// node and element tables kept in the test: the mesh must conform (every inner edge in
// two triangles, the boundary edges exactly the loop segments), turn one way about the
// surface normal, keep its nodes on the surface and cover the surface's area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <array>
#include <vector>

#include "TestSurfaces.h"
#include "alt/AdvancingFront.h"
#include "alt/FrontSurface.h"

using namespace pellum::alt;
using pellum::alt::test::TestSurface;

namespace {

// A test surface with what the checks know of its shape.
struct Shape {
  std::unique_ptr<TestSurface> surface;
  std::function<float(const float*)> offSurface;           // distance of a point from it
  std::function<void(const float*, float*)> normalAt;      // unit normal near a point (Su x Sv)
  double area = 0;                                         // analytic area, 0: integrate
};

// Rational quadratic arc of angle span about the origin starting at angle a0, radius 1:
// the three control points (x, y) and weights.
void arc(double a0, double span, double (*P)[2], double* w) {
  const double a1 = a0 + span, h = std::cos(span / 2);
  P[0][0] = std::cos(a0), P[0][1] = std::sin(a0);
  P[2][0] = std::cos(a1), P[2][1] = std::sin(a1);
  P[1][0] = std::cos(a0 + span / 2) / h, P[1][1] = std::sin(a0 + span / 2) / h;
  w[0] = w[2] = 1, w[1] = h;
}

// S(u, v) = (a u, a v, c ((u - 1/2)^2 - (v - 1/2)^2)), biquadratic.
Shape saddle(float a, float c) {
  Shape s;
  s.surface = std::make_unique<TestSurface>();
  TestSurface& t = *s.surface;
  t.U = t.V = {0, 0, 0, 1, 1, 1};
  t.shape.n = t.shape.p = t.shape.m = t.shape.q = 2;
  t.shape.U = t.U.data(), t.shape.V = t.V.data();
  t.net.n = t.net.m = 2;
  const float b[3] = {0.25f, -0.25f, 0.25f};
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j) t.net.xyz.insert(t.net.xyz.end(), {a * i / 2, a * j / 2, c * (b[i] - b[j])});
  const auto zx = [a, c](const float* p) { return 2 * c * (p[0] / a - 0.5f) / a; };
  const auto zy = [a, c](const float* p) { return -2 * c * (p[1] / a - 0.5f) / a; };
  s.offSurface = [a, c](const float* p) {
    const float x = p[0] / a - 0.5f, y = p[1] / a - 0.5f;
    return std::fabs(p[2] - c * (x * x - y * y));
  };
  s.normalAt = [zx, zy](const float* p, float* n) {
    n[0] = -zx(p), n[1] = -zy(p), n[2] = 1;
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + 1);
    for (int i = 0; i < 3; ++i) n[i] /= l;
  };
  return s;
}

// The quarter cylinder of TestSurfaces.h: radius R about z, height H.
Shape cylinder(float R, float H) {
  Shape s;
  s.surface = test::quarterCylinder(R, H);
  s.offSurface = [R](const float* p) { return std::fabs(std::hypot(p[0], p[1]) - R); };
  s.normalAt = [](const float* p, float* n) {  // Su x Sv points outward
    const float l = std::hypot(p[0], p[1]);
    n[0] = p[0] / l, n[1] = p[1] / l, n[2] = 0;
  };
  s.area = M_PI / 2 * R * H;
  return s;
}

// A quarter turn of the sphere of radius R between the elevations e0 and e1 (radians),
// u around z, v along the meridian; e1 = pi / 2 makes the side v = 1 a pole.
Shape sphereZone(float R, double e0, double e1) {
  Shape s;
  s.surface = std::make_unique<TestSurface>();
  TestSurface& t = *s.surface;
  t.U = t.V = {0, 0, 0, 1, 1, 1};
  t.shape.n = t.shape.p = t.shape.m = t.shape.q = 2, t.shape.rational = true;
  t.shape.U = t.U.data(), t.shape.V = t.V.data();
  t.net.n = t.net.m = 2;
  double C[3][2], wc[3], M[3][2], wm[3];
  arc(0, M_PI / 2, C, wc);
  arc(e0, e1 - e0, M, wm);
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j) {
      t.net.xyz.insert(t.net.xyz.end(), {float(R * M[j][0] * C[i][0]), float(R * M[j][0] * C[i][1]),
                                         float(R * M[j][1])});
      t.net.weights.push_back(float(wc[i] * wm[j]));
    }
  allocate_memory_for_bin(2, t.bin);
  fill_binomial_table(2, t.bin);
  s.offSurface = [R](const float* p) { return std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - R); };
  s.normalAt = [](const float* p, float* n) {  // Su x Sv points outward
    const float l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int i = 0; i < 3; ++i) n[i] = p[i] / l;
  };
  s.area = M_PI / 2 * R * R * (std::sin(e1) - std::sin(e0));
  return s;
}

// A boundary loop in (u, v), traversed so that the surface to mesh lies on its left.
using UvLoop = std::vector<std::pair<float, float>>;

UvLoop rectangleLoop(float u0, float v0, float u1, float v1, int nu, int nv) {
  UvLoop l;
  for (int i = 0; i < nu; ++i) l.push_back({u0 + (u1 - u0) * i / nu, v0});
  for (int j = 0; j < nv; ++j) l.push_back({u1, v0 + (v1 - v0) * j / nv});
  for (int i = nu; i > 0; --i) l.push_back({u0 + (u1 - u0) * i / nu, v1});
  for (int j = nv; j > 0; --j) l.push_back({u0, v0 + (v1 - v0) * j / nv});
  return l;
}

// A hole: a circle turned clockwise.
UvLoop circleHole(float uc, float vc, float r, int n) {
  UvLoop l;
  for (int i = 0; i < n; ++i) {
    const double a = -2 * M_PI * i / n;
    l.push_back({float(uc + r * std::cos(a)), float(vc + r * std::sin(a))});
  }
  return l;
}

bool insideLoops(const std::vector<UvLoop>& loops, float u, float v) {
  bool in = false;
  for (const UvLoop& l : loops)
    for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
      const auto [ui, vi] = l[i];
      const auto [uj, vj] = l[j];
      if ((vi > v) != (vj > v) && u < (uj - ui) * (v - vi) / (vj - vi) + ui) in = !in;
    }
  return in;
}

struct Figures {
  int elements = 0;
  double minAngle = 180, areaError = 0;
};

// One run of the mesher on a surface inside the loops, with the tables in vectors.
struct MeshRun {
  const Shape& shape;
  SurfaceHandles h;
  std::vector<float> xyz = std::vector<float>(3);  // node 0 unused
  std::vector<std::array<int, 3>> elements;
  std::vector<int> ids, ends, counts;
  std::vector<float> u, v, lengths;
  std::vector<UvLoop> loops;
  int error = -1, stop = -1, fallback = -1;
  FrontTables tables;

  MeshRun(const Shape& s, std::vector<UvLoop> l) : shape(s), h(s.surface->handles()), loops(std::move(l)) {
    xyz.reserve(3 * 40000);
    tables.coordinates = [this](int node) { return &xyz[3 * node]; };
    tables.addNode = [this](const float* p, int& node, int& status) {
      xyz.insert(xyz.end(), p, p + 3);
      node = static_cast<int>(xyz.size() / 3) - 1;
      status = 0;
    };
    tables.addElmChk = [this](const int* n, int kind, int part, int nnod, int& status) {
      EXPECT_EQ(kind, 4);
      EXPECT_EQ(part, 7);
      EXPECT_EQ(nnod, 3);
      EXPECT_EQ(n[3], n[2]);
      elements.push_back({n[0], n[1], n[2]});
      status = 0;
    };
    tables.moveNode = [this](int node, const float* p) { std::copy_n(p, 3, &xyz[3 * node]); };
    for (const UvLoop& loop : loops) {
      const int first = static_cast<int>(ids.size());
      for (auto [a, b] : loop) {
        float p[3];
        h.point(a, b, p);
        xyz.insert(xyz.end(), p, p + 3);
        ids.push_back(static_cast<int>(xyz.size() / 3) - 1), u.push_back(a), v.push_back(b);
      }
      ids.push_back(ids[first]), u.push_back(u[first]), v.push_back(v[first]);
      for (size_t k = first; k + 1 < ids.size(); ++k)
        lengths.push_back(std::sqrt(dist2(ids[k], ids[k + 1])));
      ends.push_back(static_cast<int>(ids.size()));
      counts.push_back(static_cast<int>(lengths.size()));
    }
  }

  float dist2(int a, int b) const {
    float d = 0;
    for (int i = 0; i < 3; ++i) d += (xyz[3 * a + i] - xyz[3 * b + i]) * (xyz[3 * a + i] - xyz[3 * b + i]);
    return d;
  }

  void run(float es, int limit = kFrontIterationLimit) {
    mesh_surf_via_advancing_front_limited(h, 1, 7, ids.data(), static_cast<int>(ends.size()),
                                          ends.data(), u.data(), v.data(), lengths.data(),
                                          counts.data(), es, error, stop, fallback, tables, limit);
  }

  // The surface's area inside the loops by the midpoint rule on an n x n grid.
  double integratedArea(int n) const {
    const NurbsSurface& s = *h.shape;
    const double du = (s.umax - s.umin) / n, dv = (s.vmax - s.vmin) / n;
    double area = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double a = s.umin + (i + 0.5) * du, b = s.vmin + (j + 0.5) * dv;
        if (!insideLoops(loops, float(a), float(b))) continue;
        float P[3], Su[3], Sv[3];
        int err = 0;
        surf_point_and_derivs(h, a, b, P, Su, Sv, err);
        const double c[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2],
                             Su[0] * Sv[1] - Su[1] * Sv[0]};
        area += std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) * du * dv;
      }
    return area;
  }

  // The checks every finished mesh must pass; its figures.
  Figures check(const char* name) {
    Figures f;
    EXPECT_EQ(error, 0) << name;
    EXPECT_EQ(stop, 0) << name;
    EXPECT_EQ(fallback, 0) << name;
    f.elements = static_cast<int>(elements.size());
    EXPECT_GT(f.elements, 0) << name;
    // Edges: each directed edge once, each undirected edge in one or two triangles.
    std::map<std::pair<int, int>, int> directed;
    for (const auto& e : elements)
      for (int k = 0; k < 3; ++k) ++directed[{e[k], e[(k + 1) % 3]}];
    std::set<std::pair<int, int>> boundary, segments;
    for (const auto& [d, count] : directed) {
      EXPECT_EQ(count, 1) << name << ": edge " << d.first << "-" << d.second << " twice one way";
      if (!directed.count({d.second, d.first})) boundary.insert(d);
    }
    for (size_t l = 0, start = 0; l < ends.size(); start = ends[l++])
      for (int k = static_cast<int>(start); k + 1 < ends[l]; ++k) segments.insert({ids[k + 1], ids[k]});
    // Triangles run A, apex, B on a segment A-B with the surface on its left: every
    // boundary edge is a loop segment taken backward, and every loop segment is one.
    EXPECT_EQ(boundary, segments) << name;
    // One orientation about the surface normal; nodes on the surface; angles and area.
    double area = 0;
    int against = 0;
    for (const auto& e : elements) {
      const float* p[3] = {&xyz[3 * e[0]], &xyz[3 * e[1]], &xyz[3 * e[2]]};
      float a[3], b[3], n[3], c[3], sn[3];
      for (int i = 0; i < 3; ++i)
        a[i] = p[1][i] - p[0][i], b[i] = p[2][i] - p[0][i], c[i] = (p[0][i] + p[1][i] + p[2][i]) / 3;
      n[0] = a[1] * b[2] - a[2] * b[1], n[1] = a[2] * b[0] - a[0] * b[2], n[2] = a[0] * b[1] - a[1] * b[0];
      const double twice = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      area += twice / 2;
      shape.normalAt(c, sn);
      if (n[0] * sn[0] + n[1] * sn[1] + n[2] * sn[2] >= 0) ++against;
      for (int k = 0; k < 3; ++k) {
        const float* o = p[k];
        const float* q = p[(k + 1) % 3];
        const float* r = p[(k + 2) % 3];
        double x[3], y[3];
        for (int i = 0; i < 3; ++i) x[i] = q[i] - o[i], y[i] = r[i] - o[i];
        const double cosine = (x[0] * y[0] + x[1] * y[1] + x[2] * y[2]) /
                              std::sqrt((x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) * (y[0] * y[0] + y[1] * y[1] + y[2] * y[2]));
        f.minAngle = std::min(f.minAngle, std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / M_PI);
      }
    }
    // Clockwise about the normal, as the front builds them.
    EXPECT_EQ(against, 0) << name << ": triangles turned against the others";
    for (size_t node = 1; node < xyz.size() / 3; ++node)
      EXPECT_LT(shape.offSurface(&xyz[3 * node]), 1e-3f) << name << ": node " << node;
    const double reference = shape.area > 0 ? shape.area : integratedArea(1500);
    f.areaError = std::fabs(area - reference) / reference;
    EXPECT_LT(f.areaError, 0.01) << name << ": area " << area << " against " << reference;
    std::printf("%s: %d triangles, smallest angle %.1f degrees, area error %.3f %%\n", name,
                f.elements, f.minAngle, 100 * f.areaError);
    return f;
  }
};

}  // namespace

TEST(AdvancingFrontMesher, CurvedSurfacesMeshConformingOnTheSurface) {
  {
    const Shape s = cylinder(10, 10);
    MeshRun r(s, {rectangleLoop(0, 0, 1, 1, 16, 10)});
    r.run(1.0f);
    r.check("quarter cylinder");
  }
  {
    const Shape s = cylinder(10, 10);
    MeshRun r(s, {rectangleLoop(0, 0, 1, 1, 64, 40)});
    r.run(0.25f);
    r.check("quarter cylinder, fine");
  }
  {
    const Shape s = saddle(10, 3);
    MeshRun r(s, {rectangleLoop(0, 0, 1, 1, 11, 11)});
    r.run(1.0f);
    r.check("saddle");
  }
  {
    const Shape s = sphereZone(10, 0.0, M_PI / 3);
    MeshRun r(s, {rectangleLoop(0, 0, 1, 1, 12, 10)});
    r.run(1.0f);
    r.check("spherical zone");
  }
  {
    Shape s = saddle(10, 3);
    NurbsSurface& box = s.surface->shape;
    box.umin = box.vmin = 0.1f, box.umax = box.vmax = 0.9f;
    MeshRun r(s, {rectangleLoop(0.1f, 0.1f, 0.9f, 0.9f, 10, 10), circleHole(0.5f, 0.5f, 0.15f, 12)});
    r.run(0.8f);
    r.check("trimmed saddle with a hole");
  }
}

TEST(AdvancingFrontMesher, DomeWithAPoleAndTheSampledBox) {
  // The side v = 1 of the net is the pole: its loop nodes collapse onto one node.
  const Shape s = sphereZone(10, M_PI / 6, M_PI / 2);
  UvLoop loop = rectangleLoop(0, 0, 1, 1, 12, 10);
  // One boundary node stands at the pole; the loop runs 0 -> u = 1 -> pole -> u = 0.
  UvLoop dome;
  for (auto [a, b] : loop)
    if (b < 1.0f) dome.push_back({a, b});
    else if (a == 1.0f) dome.push_back({0.5f, 1.0f});
  MeshRun d(s, {dome});
  d.tables.boundaryWord = 10, d.tables.boundaryLines = 4;
  d.h.isoLengths = [](float& lu, float& lv) { lu = float(M_PI / 2 * 10 * std::cos(M_PI / 6)), lv = float(M_PI / 3 * 10); };
  d.run(1.0f);
  d.check("dome with a pole");
  // The pole took the u of its loop neighbour across the side (the one after it).
  const size_t pole = std::find(d.v.begin(), d.v.end(), 1.0f) - d.v.begin();
  ASSERT_LT(pole, d.v.size());
  EXPECT_EQ(d.u[pole], 0.0f);
}

TEST(AdvancingFrontMesher, AStuckOrUnfinishedFrontAsksForTheFallbackAndWritesNothing) {
  const Shape s = cylinder(10, 10);
  struct Case {
    const char* name;
    bool reversed;  // the loop turned the wrong way: the front runs off the surface
    int limit;
    int segmentsMore;  // a loop whose segment count disagrees with its nodes
  };
  for (const Case& c : {Case{"reversed loop", true, kFrontIterationLimit, 0},
                        Case{"iteration limit", false, 5, 0},
                        Case{"counts disagree", false, kFrontIterationLimit, 1}}) {
    UvLoop loop = rectangleLoop(0, 0, 1, 1, 8, 6);
    if (c.reversed) std::reverse(loop.begin(), loop.end());
    MeshRun r(s, {loop});
    r.counts.back() += c.segmentsMore;
    r.lengths.resize(r.counts.back(), 1.0f);
    r.run(2.0f, c.limit);
    EXPECT_EQ(r.fallback, 1) << c.name;
    EXPECT_EQ(r.error, 0) << c.name;
    EXPECT_EQ(r.stop, 0) << c.name;
    EXPECT_TRUE(r.elements.empty()) << c.name;
  }
  // Tables left unbound fail the surface with an error.
  MeshRun unbound(s, {rectangleLoop(0, 0, 1, 1, 8, 6)});
  unbound.tables.moveNode = nullptr;
  testing::internal::CaptureStdout();
  unbound.run(2.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "mesh_surf_via_advancing_front: the node and element tables are not bound\n");
  EXPECT_EQ(unbound.error, 1);
  EXPECT_TRUE(unbound.elements.empty());
  // No loops: nothing to do, nothing asked.
  MeshRun none(s, {});
  none.run(2.0f);
  EXPECT_EQ(none.error + none.stop + none.fallback, 0);
  EXPECT_TRUE(none.elements.empty());
}

TEST(AdvancingFrontMesher, TheBoxIsWidenedByAtLeastTen) {
  const float box[6] = {-1, 0, 2, 3, 4, 5};
  double low[3], high[3];
  widen_front_box(box, 0.001f, low, high);
  EXPECT_DOUBLE_EQ(low[0], -11.0);
  EXPECT_DOUBLE_EQ(high[2], 15.0);
  widen_front_box(box, 20.0f, low, high);
  EXPECT_NEAR(low[1], -28.4, 1e-5);
  EXPECT_NEAR(high[0], 31.4, 1e-5);
}

TEST(AdvancingFrontMesher, DegenerateLoopsEndCleanly) {
  const Shape s = cylinder(10, 10);
  // A segment of no length in (u, v) has no surface midpoint: that fails the surface
  // (error); the other loops leave the front stuck (fallback).
  struct Case {
    const char* name;
    UvLoop loop;
    int error;
  };
  const std::vector<Case> cases = {
      {"one node", {{0.5f, 0.5f}}, 1},
      {"two nodes", {{0.2f, 0.5f}, {0.8f, 0.5f}}, 0},
      {"nodes on a line", {{0.1f, 0.5f}, {0.3f, 0.5f}, {0.5f, 0.5f}, {0.7f, 0.5f}}, 0},
      {"a node twice", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"self-crossing", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0},
  };
  for (const Case& c : cases) {
    MeshRun r(s, {c.loop});
    r.run(1.0f);
    EXPECT_EQ(r.stop, 0) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_EQ(r.fallback, 1 - c.error) << c.name;
    EXPECT_TRUE(r.elements.empty()) << c.name;
  }
}
