// Diagonal swaps by length, chord and corner angle on hand-built quadrilaterals.
#include <gtest/gtest.h>

#include <cmath>

#include "DomainFixture.h"
#include "TestSurfaces.h"
#include "alt/DiagonalSwaps.h"

using namespace pellum::alt;
using pellum::alt::test::conformityFault;
using pellum::alt::test::DomainFixture;

namespace {

// Two clockwise triangles (X, Z, Y) and (Z, X, K) sharing the side X-Z; the vertex
// indices are X 0, Z 1, Y 2, K 3.
void twoTriangles(DomainFixture& f) {
  f.triangle(0, 1, 2);
  f.triangle(1, 0, 3);
  f.link();
}

// A rhombus with diagonal X-Z of length L along u and Y-K of length M along v.
void rhombus(DomainFixture& f, float L, float M) {
  f.vertex(-L / 2, 0), f.vertex(L / 2, 0), f.vertex(0, -M / 2), f.vertex(0, M / 2);
  twoTriangles(f);
}

TEST(DiagonalSwaps, LengthRules) {
  struct Case {
    float L, M;
    bool swapped;
  };
  const Case cases[] = {
      {1.5f, 0.5f, false},   // exactly 1.5 s stays
      {1.51f, 1.05f, true},  // slightly longer, other diagonal below 1.1 s
      {1.6f, 1.2f, false},   // not long enough for the 1.42 s rule
      {1.8f, 1.4f, true},    // above 1.7 s, other below 1.42 s
      {1.8f, 1.45f, false},
      {2.5f, 2.2f, true},    // above 2 s, other below 0.9 L
      {2.5f, 2.3f, false},
  };
  const SurfaceEval flat = [](int, float u, float v, float* p) { p[0] = u, p[1] = v, p[2] = 0; };
  for (const Case& c : cases) {
    for (const bool byChord : {false, true}) {
      DomainFixture f;
      rhombus(f, c.L, c.M);
      bool changed = false;
      const int rc = byChord ? swap_long_edges_by_chord(f.mesh, flat, 1, 1.0f, 0.01f, -1, changed)
                             : swap_long_edges(f.mesh, 1.0f, -1, changed);
      EXPECT_EQ(rc, 1);
      EXPECT_EQ(changed, c.swapped) << c.L << " " << c.M;
      EXPECT_EQ(f.hasSide(2, 3), c.swapped) << c.L << " " << c.M;
      EXPECT_EQ(conformityFault(f.mesh), "");
    }
  }
}

TEST(DiagonalSwaps, FlatParameterTriangleRefusedAndPartnersKept) {
  // X, Y and K share u: the new triangle (Y, K, X) would be flat in (u, v) although the
  // quadrilateral is a good rhombus in space.
  DomainFixture f;
  f.vertex(0, 0, -1.25f, 0, 0), f.vertex(2, 0, 1.25f, 0, 0);
  f.vertex(0, -1, 0, -1, 0), f.vertex(0, 1, 0, 1, 0);
  twoTriangles(f);
  bool changed = true;
  EXPECT_EQ(swap_long_edges(f.mesh, 1.0f, -1, changed), 1);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(f.hasSide(0, 1));

  DomainFixture p;
  rhombus(p, 2.5f, 1.0f);
  p.mesh.link_partners(p.at(0), p.at(1));
  EXPECT_EQ(swap_long_edges(p.mesh, 1.0f, -1, changed), 1);
  EXPECT_FALSE(changed);
}

TEST(DiagonalSwaps, SliverOnALineSwapsItsLongestSide) {
  DomainFixture f;
  f.vertex(0, 0, 0, 0, 0), f.vertex(2, 0, 2, 0, 0);
  f.vertex(1, -0.1f, 1, 0, 0);  // on the line X-Z in space
  f.vertex(1, 1, 1, 1, 0);
  twoTriangles(f);
  bool changed = false;
  EXPECT_EQ(swap_long_edges(f.mesh, 100.0f, -1, changed), 1);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(f.hasSide(2, 3));
  EXPECT_EQ(conformityFault(f.mesh), "");
}

TEST(DiagonalSwaps, ChordViolatingDiagonalOnCurvedSurface) {
  // z = u^2 bulges along u and is straight along v: X-Z (along u) leaves the surface
  // by 0.09 / sqrt(2), Y-K (along v) not at all.
  const auto plate = pellum::alt::test::bentPlate(1, 1, 1);
  const SurfaceEval surface = [&](int, float u, float v, float* p) { plate->evaluate(u, v, p); };
  struct Case {
    float tol;
    bool swapped;
  };
  for (const Case c : {Case{0.0f, true}, Case{0.025f, true}, Case{0.05f, false}}) {
    DomainFixture f;
    for (const auto& uv : {std::array<float, 2>{0.2f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.44f}, {0.5f, 0.56f}}) {
      float p[3];
      plate->evaluate(uv[0], uv[1], p);
      f.vertex(uv[0], uv[1], p[0], p[1], p[2]);
    }
    twoTriangles(f);
    int exceeds = 0;
    const float d = chord_deviation(surface, 1, f.mesh.xyz(f.v(0)), f.mesh.xyz(f.v(1)),
                                    &f.v(0)->x, &f.v(1)->x, c.tol, exceeds);
    EXPECT_NEAR(d, 0.09f / std::sqrt(2.0f), 0.002f);
    bool changed = false;
    EXPECT_EQ(swap_long_edges_by_chord(f.mesh, surface, 1, 10.0f, c.tol, -1, changed), 1);
    EXPECT_EQ(changed, c.swapped) << c.tol;
    EXPECT_EQ(f.hasSide(2, 3), c.swapped) << c.tol;
    EXPECT_EQ(conformityFault(f.mesh), "");
  }
}

TEST(DiagonalSwaps, ObtuseCornerSwappedOnlyWhenAskew) {
  // A 157-degree corner at Y facing a 67-degree corner at K, on the plane z = 0.
  const auto plane = pellum::alt::test::planeSurface(1, 1);
  const NurbsForm form{&plane->shape, &plane->net, nullptr};
  const float uv[4][2] = {{0.2f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.44f}, {0.5f, 0.95f}};
  struct Case {
    const char* what;
    float tilt;  // the nodes lie in a plane turned by this angle about the u axis
    bool swapped;
  };
  for (const Case c : {Case{"flat", 0.0f, false}, Case{"turned 40", 40.0f, false},
                       Case{"turned 60", 60.0f, true}, Case{"facing away", 180.0f, false}}) {
    DomainFixture f;
    const float a = c.tilt * 3.14159265f / 180;
    for (const auto& p : uv) f.vertex(p[0], p[1], p[0], p[1] * std::cos(a), p[1] * std::sin(a));
    twoTriangles(f);
    float z = 0;
    ASSERT_TRUE(corner_cosine(f.mesh, f.at(0), 2, z));
    EXPECT_LT(z, -0.866f);
    bool changed = false;
    EXPECT_EQ(swap_obtuse_corners(f.mesh, 1, form, -1, changed), 1);
    EXPECT_EQ(changed, c.swapped) << c.what;
    EXPECT_EQ(f.hasSide(2, 3), c.swapped) << c.what;
    EXPECT_EQ(conformityFault(f.mesh), "");
  }
  // The corner at the pole node is left alone.
  DomainFixture f;
  for (const auto& p : uv) f.vertex(p[0], p[1], p[0], p[1] * 0.5f, p[1] * 0.866f);
  twoTriangles(f);
  bool changed = false;
  EXPECT_EQ(swap_obtuse_corners(f.mesh, 1, form, 2, changed), 1);
  EXPECT_FALSE(changed);
}

TEST(DiagonalSwaps, ConstrainedSideEndsThePass) {
  DomainFixture f;
  rhombus(f, 2.5f, 1.0f);
  f.at(0)->cons[0] = f.at(1)->cons[0] = 1;
  bool changed = true;
  EXPECT_EQ(swap_long_edges(f.mesh, 1.0f, -1, changed), -1);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(f.hasSide(0, 1));
}

}  // namespace
