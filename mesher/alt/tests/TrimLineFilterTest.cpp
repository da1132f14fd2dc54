// Trim-line filtering on hand-made loops in the plane x = u, y = v of a gently curved
// surface: clean loops pass unchanged, a slit and a zig-zag are removed, a tiny-angle
// junction is closed by a joining line on the surface.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "alt/TrimLineFilter.h"

using namespace pellum::alt;

namespace {

float bump(float u, float v) { return 0.01f * u * v; }

const SurfacePoint kSurface = [](float u, float v, float* xyz) {
  xyz[0] = u, xyz[1] = v, xyz[2] = bump(u, v);
};

using UV = std::array<float, 2>;

// Lines given by their (u, v) points; consecutive lines share their end point.
struct TrimLines {
  std::vector<float> xyz, u, v;
  std::vector<int> starts;
  explicit TrimLines(const std::vector<std::vector<UV>>& lines) {
    for (const auto& line : lines) {
      for (std::size_t k = starts.empty() ? 0 : 1; k < line.size(); ++k) add(line[k]);
      if (starts.empty()) starts.push_back(1);
      starts.push_back(static_cast<int>(u.size()));
    }
  }
  void add(UV p) {
    xyz.insert(xyz.end(), {p[0], p[1], bump(p[0], p[1])});
    u.push_back(p[0]);
    v.push_back(p[1]);
  }
};

struct Filtered {
  std::vector<UV> uv;
  std::vector<std::array<float, 3>> xyz;
  int changed = -1, error = -1;
};

Filtered filter(const TrimLines& t, float size = 1.0f, int capacity = 1000) {
  std::vector<float> xyz(3 * capacity), u(capacity), v(capacity);
  int count = 0;
  Filtered f;
  filter_trimming_lines(kSurface, t.xyz.data(), t.u.data(), t.v.data(), t.starts.data(),
                        static_cast<int>(t.starts.size()), size, xyz.data(), u.data(), v.data(), capacity, count,
                        f.changed, f.error);
  for (int i = 0; i < count; ++i) {
    f.uv.push_back({u[i], v[i]});
    f.xyz.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
  }
  return f;
}

std::vector<UV> run(UV a, UV b, int pieces) {
  std::vector<UV> l;
  for (int k = 0; k <= pieces; ++k) l.push_back({a[0] + (b[0] - a[0]) * k / pieces, a[1] + (b[1] - a[1]) * k / pieces});
  return l;
}

std::vector<UV> concat(std::vector<UV> a, const std::vector<UV>& b) {
  a.insert(a.end(), b.begin() + 1, b.end());
  return a;
}

}  // namespace

TEST(TrimLineFilter, CleanLoopsPassUnchanged) {
  const std::vector<std::vector<std::vector<UV>>> cases = {
      // a rectangle of four lines with right-angle corners
      {run({0, 0}, {10, 0}, 5), run({10, 0}, {10, 5}, 5), run({10, 5}, {0, 5}, 5), run({0, 5}, {0, 0}, 5)},
      // five lines, two of them running on straight
      {run({0, 0}, {4, 0}, 4), run({4, 0}, {10, 0}, 3), run({10, 0}, {10, 5}, 5), run({10, 5}, {0, 5}, 5),
       run({0, 5}, {0, 0}, 1)},
  };
  for (const auto& lines : cases) {
    const TrimLines t(lines);
    const Filtered f = filter(t);
    EXPECT_EQ(f.error, 0);
    EXPECT_EQ(f.changed, 0);
    ASSERT_EQ(f.uv.size(), t.u.size());
    for (std::size_t i = 0; i < f.uv.size(); ++i) EXPECT_EQ(f.uv[i], (UV{t.u[i], t.v[i]}));
  }
}

TEST(TrimLineFilter, RemovesSlitAndZigZag) {
  // A slit out along x = 5 and back within 0.05, in a rectangle of five lines.
  const std::vector<UV> bottomLeft = run({0, 0}, {5, 0}, 5), bottomRight = run({5, 0}, {10, 0}, 5),
                        rest = concat(concat(run({10, 0}, {10, 5}, 5), run({10, 5}, {0, 5}, 5)), run({0, 5}, {0, 0}, 5));
  const std::vector<UV> out = run({5, 0}, {5, 3}, 6), back = concat(run({5, 3}, {5.05f, 0.5f}, 5), run({5.05f, 0.5f}, {5, 0}, 1));
  const Filtered slit = filter(TrimLines({bottomLeft, out, back, bottomRight, rest}));
  EXPECT_EQ(slit.changed, 1);
  const TrimLines rectangle({bottomLeft, bottomRight, rest});
  ASSERT_EQ(slit.uv.size(), rectangle.u.size());
  for (std::size_t i = 0; i < slit.uv.size(); ++i) EXPECT_EQ(slit.uv[i], (UV{rectangle.u[i], rectangle.v[i]}));

  // A short line folding back along its predecessor and forward again.
  const Filtered zig = filter(TrimLines({run({0, 0}, {10, 0}, 10), run({10, 0}, {8, 0.05f}, 1),
                                         concat(run({8, 0.05f}, {12, 0.1f}, 4), run({12, 0.1f}, {12, 5}, 4)),
                                         concat(run({12, 5}, {0, 5}, 6), run({0, 5}, {0, 0}, 5))}));
  EXPECT_EQ(zig.error, 0);
  EXPECT_EQ(zig.changed, 1);
  // Along the bottom the points now only move on: (0..6, 0), (8, 0.05), (9..12, ...).
  std::size_t i = 1;
  for (; i < zig.uv.size() && zig.uv[i][1] < 1.0f; ++i) EXPECT_GT(zig.uv[i][0], zig.uv[i - 1][0]) << i;
  EXPECT_EQ(i, 12u);
  EXPECT_EQ(zig.uv[7], (UV{8, 0.05f}));
}

TEST(TrimLineFilter, TinyAngleJunctionGetsJoiningLineOnSurface) {
  // B leaves A's end within a degree of coming back along it, then turns away; after the
  // cut the ends lie 2.2 apart, more than 0.8 x size, and the gap continues neither line.
  const TrimLines t({{{0, 0}, {8, 0}, {9, 0}, {10, 0}}, {{10, 0}, {9, 0.01f}, {9, 2}, {11, 3}}});
  const Filtered f = filter(t, 0.1f);
  EXPECT_EQ(f.error, 0);
  EXPECT_EQ(f.changed, 1);
  ASSERT_EQ(f.uv.size(), 6u);
  const std::vector<UV> want = {{0, 0}, {8, 0}, {8 + 1 / 3.0f, 2 / 3.0f}, {8 + 2 / 3.0f, 4 / 3.0f}, {9, 2}, {11, 3}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(f.uv[i][0], want[i][0], 1e-5) << i;
    EXPECT_NEAR(f.uv[i][1], want[i][1], 1e-5) << i;
    EXPECT_NEAR(f.xyz[i][2], bump(f.uv[i][0], f.uv[i][1]), 1e-6) << i;
  }
  // A larger size moves the end with the larger cosine instead.
  const Filtered moved = filter(t, 4.0f);
  EXPECT_EQ(moved.changed, 1);
  EXPECT_EQ(moved.uv.size(), 3u);
  // Too small an output buffer: an error, nothing written.
  const Filtered full = filter(t, 0.1f, 5);
  EXPECT_EQ(full.error, 1);
  EXPECT_TRUE(full.uv.empty());
}

TEST(TrimLineFilter, UntrimmedBoundaries) {
  // One loop passes untouched; two loops with a tiny-angle junction are seamed and the
  // joining line becomes a third loop, every flag then 1.
  const TrimLines one({run({0, 0}, {10, 0}, 5), run({10, 0}, {10, 5}, 5)});
  std::vector<float> xyz = one.xyz, u = one.u, v = one.v;
  std::vector<int> ends = {static_cast<int>(u.size())}, flags = {0};
  int loops = 1, error = -1;
  filter_untrimmed_surface_boundaries(kSurface, 1.0f, xyz.data(), u.data(), v.data(), ends.data(), loops, flags.data(),
                                      100, 10, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(u, one.u);

  const std::vector<UV> a = {{0, 0}, {8, 0}, {9, 0}, {10, 0}}, b = {{10, 0}, {9, 0.01f}, {9, 2}, {11, 3}};
  std::vector<float> pu, pv, pxyz;
  for (const auto* line : {&a, &b})
    for (const UV& p : *line) pu.push_back(p[0]), pv.push_back(p[1]), pxyz.insert(pxyz.end(), {p[0], p[1], bump(p[0], p[1])});
  pu.resize(20), pv.resize(20), pxyz.resize(60);
  std::vector<int> twoEnds = {4, 8, 0}, twoFlags = {0, 0, 0};
  loops = 2;
  filter_untrimmed_surface_boundaries(kSurface, 0.1f, pxyz.data(), pu.data(), pv.data(), twoEnds.data(), loops,
                                      twoFlags.data(), 20, 2, error);
  EXPECT_EQ(error, 1) << "three loops do not fit two";
  EXPECT_EQ(loops, 2);
  filter_untrimmed_surface_boundaries(kSurface, 0.1f, pxyz.data(), pu.data(), pv.data(), twoEnds.data(), loops,
                                      twoFlags.data(), 20, 3, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(loops, 3);
  EXPECT_EQ(twoEnds, (std::vector<int>{2, 6, 8}));
  EXPECT_EQ(twoFlags, (std::vector<int>{1, 1, 1}));
  EXPECT_NEAR(pu[3], 8 + 1 / 3.0f, 1e-5);
}
