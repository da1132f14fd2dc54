// The soundness check of a surface's new mesh on a quarter cylinder (radius 50, height 40):
// a grid mesh written as the meshers write it passes; turned, reversed, folded, flattened
// and stretched versions of it are each found for what they are.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "TestSurfaces.h"
#include "alt/Nurbs.h"
#include "alt/SurfMeshCheck.h"

using namespace pellum::alt;

namespace {

constexpr int kCells = 8;  // cells per direction: about 9.8 x 5 mm

struct GridMesh {
  const test::TestSurface* surface = nullptr;
  std::vector<std::array<float, 3>> xyz{{0, 0, 0}};  // by node id
  std::vector<std::array<int, 4>> elements;
  std::vector<NodeUv> boundary;
  int id(int i, int j) const { return 1 + i * (kCells + 1) + j; }
  std::array<float, 3> at(float u, float v) const {
    std::array<float, 3> p{};
    surface->evaluate(u, v, p.data());
    return p;
  }
  NodeCoordinates coordinates() const {
    return [this](int n) { return xyz[static_cast<std::size_t>(n)].data(); };
  }
};

// Triangles clockwise about Su x Sv, two a cell.
GridMesh gridOn(const test::TestSurface& s) {
  GridMesh g;
  g.surface = &s;
  for (int i = 0; i <= kCells; ++i)
    for (int j = 0; j <= kCells; ++j) {
      const float u = static_cast<float>(i) / kCells, v = static_cast<float>(j) / kCells;
      g.xyz.push_back(g.at(u, v));
      if (i == 0 || j == 0 || i == kCells || j == kCells) g.boundary.push_back({g.id(i, j), u, v});
    }
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      g.elements.push_back({g.id(i, j), g.id(i, j + 1), g.id(i + 1, j), 0});
      g.elements.push_back({g.id(i + 1, j), g.id(i, j + 1), g.id(i + 1, j + 1), 0});
    }
  return g;
}

}  // namespace

TEST(SurfMeshCheck, FindsEachFault) {
  const auto cyl = test::quarterCylinder(50, 40);
  struct Case {
    const char* name;
    std::function<void(GridMesh&)> change;
    float size;
    int turned, oneWay;  // turned -1: some
    bool off, folded, longEdges;  // some found
  };
  const Case cases[] = {
      {"the grid as written", [](GridMesh&) {}, 10, 0, 0, false, false, false},
      {"as quads", [](GridMesh& g) {
         g.elements.clear();
         for (int i = 0; i < kCells; ++i)
           for (int j = 0; j < kCells; ++j) g.elements.push_back({g.id(i, j), g.id(i, j + 1), g.id(i + 1, j + 1), g.id(i + 1, j)});
       }, 10, 0, 0, false, false, false},
      {"one triangle reversed", [](GridMesh& g) { std::swap(g.elements[20][0], g.elements[20][1]); }, 10,
       1, 3, false, false, false},
      {"the whole mesh reversed", [](GridMesh& g) {
         for (auto& e : g.elements) std::swap(e[0], e[1]);
       }, 10, 2 * kCells * kCells, 0, false, false, false},
      // An interior node moved along the surface past its neighbour: the triangles between
      // turn over and fold onto the others.
      {"a node moved past its neighbour", [](GridMesh& g) {
         g.xyz[static_cast<std::size_t>(g.id(4, 4))] = g.at(5.6f / kCells, 4.0f / kCells);
       }, 10, -1, 0, false, true, false},
      // The open side of the quarter closed by a fan across its chord plane.
      {"a fan across the opening", [](GridMesh& g) {
         const std::array<int, 4> fan[] = {{g.id(0, 0), g.id(kCells, 0), g.id(0, kCells), 0},
                                           {g.id(kCells, 0), g.id(kCells, kCells), g.id(0, kCells), 0}};
         g.elements.assign(std::begin(fan), std::end(fan));
       }, 10, 0, 0, true, false, true},
      {"edges over six sizes", [](GridMesh&) {}, 1, 0, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridMesh g = gridOn(*cyl);
    c.change(g);
    const SurfMeshFaults f = check_surface_mesh(cyl->handles(), g.coordinates(), g.elements, g.boundary, c.size);
    if (c.turned >= 0) {
      EXPECT_EQ(f.turned, c.turned);
    } else {
      EXPECT_GT(f.turned, 0);
    }
    EXPECT_EQ(f.oneWay, c.oneWay);
    EXPECT_EQ(f.offSurface > 0, c.off) << f.offSurface;
    EXPECT_EQ(f.folded > 0, c.folded) << f.folded;
    EXPECT_EQ(f.longEdges > 0, c.longEdges) << f.longEdges;
    EXPECT_EQ(f.any(), c.turned != 0 || c.oneWay > 0 || c.off || c.folded || c.longEdges);
  }
}
