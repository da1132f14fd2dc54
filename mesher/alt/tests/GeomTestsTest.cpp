// The shared geometric tests on figures with known answers.
#include <gtest/gtest.h>

#include <cmath>

#include "alt/GeomTests.h"

using namespace pellum::alt;

namespace {

// Checks geometric helpers on figures small enough to work out by hand, mostly in the z = 0 plane.
// Orientation is tested by reversing the vertex order or the normal while the figure stays put,
// and degenerate figures sit beside ones that pass. The tests share no state, but within a test
// some arrays are written by one call and reused by later ones.
TEST(GeomTests, TriangleQualityFacesTheNormal) {
  const float n[3] = {0, 0, 1}, a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  const float c[3] = {0.5f, std::sqrt(3.0f) / 2, 0}, flat[3] = {2, 0, 0};
  EXPECT_NEAR(triangle_quality3(a, b, c, n), 1.0f, 1e-5f);
  EXPECT_NEAR(triangle_quality3(b, a, c, n), -1.0f, 1e-5f);
  EXPECT_EQ(triangle_quality3(a, b, flat, n), 0.0f);
  const float right[3] = {0, 1, 0};
  // Matches 4 sqrt(3) area / (sum of squared sides): area 0.5 and squares 1 + 1 + 2 give 0.866.
  EXPECT_NEAR(triangle_quality3(a, b, right, n), 2 * std::sqrt(3.0f) / 4, 1e-5f);
}

TEST(GeomTests, QuadCornersAndApexChecks) {
  const float n[3] = {0, 0, 1};
  const float A[3] = {1, 1, 0}, B[3] = {1, 0, 0}, C[3] = {0, 0, 0}, D[3] = {0, 1, 0},
              E[3] = {0.3f, 0.3f, 0};
  const float down[3] = {0, 0, -1};
  // A, B, C, D run clockwise seen from +z, so the downward normal is the one that fits. E lies on
  // C's side of B-D, which keeps the angle B-E-D facing A at about 136 degrees.
  EXPECT_EQ(check_quad_corners(down, A, B, C, D, E), 1);
  EXPECT_EQ(check_quad_corners(n, A, B, C, D, E), -1);
  const float onDiagonal[3] = {0.5f, 0.5f, 0};  // B, E, D in line: a 180 degree corner
  EXPECT_EQ(check_quad_corners(down, A, B, C, D, onDiagonal), -1);
  // Apex over the segment B-C, O on the other side.
  const float b[3] = {0, 0, 0}, o[3] = {0.5f, -1, 0}, c[3] = {1, 0, 0};
  float x[3] = {0.5f, 0.8f, 0.3f};
  const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(check_projected_apex(n, b, o, c, x, uv), 1);
  EXPECT_FLOAT_EQ(x[2], 0.0f);  // projected in place
  // A fresh copy, since the call above flattened x.
  float x2[3] = {0.5f, 0.8f, 0.3f};
  EXPECT_EQ(check_projected_apex(down, b, o, c, x2, uv), -1);  // wrong side for this normal
  const double iso[4][2] = {{0, 0}, {0, 0.5}, {1, 1}, {0, 1}};  // P0, P1, P3 share u
  float x3[3] = {0.5f, 0.8f, 0.0f};
  EXPECT_EQ(check_projected_apex(n, b, o, c, x3, iso), -1);
  // Unit vectors from b and from c to o: (0.5, -1) / sqrt(1.25) = (0.447, -0.894) for e1. The last
  // call below swaps only the final two arguments of this kind, and that alone turns the answer to
  // -1.
  const float e1[3] = {0.447214f, -0.894427f, 0}, e2[3] = {-0.447214f, -0.894427f, 0};
  EXPECT_EQ(check_projected_apex_with_edges(n, b, o, c, x3, e1, e2, e1, e2, uv, 0.9), 1);
  EXPECT_EQ(check_projected_apex_with_edges(n, b, o, c, x3, e1, e2, e1, e2, iso, 0.9), -1);
  EXPECT_EQ(check_projected_apex_with_edges(n, b, o, c, x3, e1, e2, e2, e1, uv, 0.9), -1);
}

TEST(GeomTests, EdgeChordOnAPlaneAndACylinder) {
  const SurfacePoint plane = [](float u, float v, float* p) { p[0] = u, p[1] = v, p[2] = 0; };
  const float A[3] = {0, 0, 0}, B[3] = {10, 0, 0};
  const double uvA[2] = {0, 0}, uvB[2] = {10, 0};
  float h = 1.0f;
  EXPECT_EQ(check_edge_chord(plane, A, B, uvA, uvB, h), 2);
  // Radius 10, a quarter arc: the middle bulges 10 (1 - cos 45 deg) = 2.93 from the chord.
  const SurfacePoint cylinder = [](float u, float v, float* p) {
    p[0] = 10 * std::cos(u), p[1] = 10 * std::sin(u), p[2] = v;
  };
  const float P[3] = {10, 0, 0}, Q[3] = {0, 10, 0};
  const double uvP[2] = {0, 0}, uvQ[2] = {M_PI / 2, 0};
  // The bulge of 2.93 exceeds 2 (answer 1), is only just below 3 (answer 0) and is well below 4
  // (answer 2).
  for (const auto& [hh, answer] : {std::pair{2.0f, 1}, {3.0f, 0}, {4.0f, 2}}) {
    h = hh;
    EXPECT_EQ(check_edge_chord(cylinder, P, Q, uvP, uvQ, h), answer) << hh;
  }
  EXPECT_EQ(check_edge_chord(plane, A, A, uvA, uvA, h), 0);
}

TEST(GeomTests, BandsAndSmallUtilities) {
  const float two[2] = {0, 1};
  float up[5], low[5];
  // With two lines the bands stay at 0.0005; a quarter of the gap would be 0.25.
  set_quarter_bands(2, two, up, low);
  EXPECT_EQ(up[0], 0.0005f);
  EXPECT_EQ(low[1], 0.0005f);
  const float g[5] = {0, 0.1f, 0.3f, 0.4f, 1};
  set_quarter_bands(5, g, up, low);
  EXPECT_NEAR(up[1], 0.05f, 1e-6f);   // min(0.25 * 0.2, 0.9 * 0.1)
  EXPECT_NEAR(low[1], 0.025f, 1e-6f);  // min(0.25 * 0.1, 0.9 * 0.2)
  // All five lines lie in [0, 1]: more than four.
  EXPECT_EQ(count_lines_in_band(5, 2, g, two, up, low, up, low, 0, 1, 0, 0.5), 3);
  EXPECT_EQ(count_lines_in_band(5, 2, g, two, up, low, up, low, 0.05, 0.35, 0, 0.5), 0);
  // On a tie the later index wins.
  EXPECT_EQ(index_of_largest3(1, 3, 3), 2);
  EXPECT_EQ(index_of_largest3(5, 3, 3), 0);
  float v[5] = {1, 5, 3, 5, -1};
  sort_floats_descending(v, 5);
  for (int i = 0; i < 4; ++i) EXPECT_GE(v[i], v[i + 1]);
  float w[2] = {3, 4};
  int status = 0;
  normalise2d(w, status, 0);
  EXPECT_EQ(status, 1);
  EXPECT_FLOAT_EQ(w[0], 0.6f);
  float t[2] = {0.005f, 0};
  normalise2d(t, status, 0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(t[0], 0.005f);
  const float lo[4] = {0, 0, 0, 0}, hi[4] = {1, 1, 1, 1}, qlo[4] = {1, 0, 0, 0},
              qhi[4] = {2, 2, 2, 2}, far[4] = {1.1f, 0, 0, 0};
  // The first pair only touches, at 1 in the first coordinate, and still counts as overlapping.
  EXPECT_EQ(boxes_overlap4(lo, hi, qlo, qhi), 1);
  EXPECT_EQ(boxes_overlap4(lo, hi, far, qhi), -1);
  const float ax1[3] = {0, 1, 0}, ax2[3] = {0, 0, 1}, o[3] = {1, 2, 3}, p[3] = {5, 4, 7};
  float x = 0, y = 0, back[3];
  to_plane_coordinates(p, ax1, ax2, o, x, y);
  // p - o is (4, 2, 4), giving 2 along ax1 and 4 along ax2. The 4 across the plane is dropped, so
  // the way back yields o's own 1 in x, not 5.
  EXPECT_FLOAT_EQ(x, 2);
  EXPECT_FLOAT_EQ(y, 4);
  from_plane_coordinates(x, y, ax1, ax2, o, back);
  EXPECT_FLOAT_EQ(back[0], 1);
  EXPECT_FLOAT_EQ(back[2], 7);
}

}  // namespace
