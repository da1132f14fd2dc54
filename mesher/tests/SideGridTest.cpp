// The grid the mesh check files sides in: a side lying just across a cell boundary from
// a point is found within its reach, each side once; a side too long to file is found
// from everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "run/SideGrid.h"

using pellum::SideGrid;

namespace {

bool has(const std::vector<std::size_t>& ids, std::size_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// Two sides 0.1 apart on either side of the boundary y = 1 between cells of 1: each is
// found from the other's middle within a quarter of its length, not within a fiftieth.
TEST(SideGrid, ASideAcrossACellBoundaryIsFoundWithinReach) {
  SideGrid grid(1.0);
  grid.add(0, {0.1, 0.95, 0.5}, {0.9, 0.95, 0.5});
  grid.add(1, {0.1, 1.05, 0.5}, {0.9, 1.05, 0.5});
  grid.add(2, {0.1, 2.5, 0.5}, {0.9, 2.5, 0.5});
  EXPECT_EQ(grid.near({0.5, 0.95, 0.5}, 0.2), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(grid.near({0.5, 1.05, 0.5}, 0.2), (std::vector<std::size_t>{0, 1}));
  EXPECT_FALSE(has(grid.near({0.5, 0.95, 0.5}, 0.016), 1));
  // Across a corner of the grid, below zero.
  SideGrid corner(1.0);
  corner.add(7, {-0.05, -0.05, 0.0}, {-0.05, -0.05, 0.8});
  EXPECT_TRUE(has(corner.near({0.05, 0.05, 0.4}, 0.2), 7));
}

// A side over more cells than are filed (a long border beside short ones) is found from
// any point; a side filed in many cells comes once, the sides in increasing order.
TEST(SideGrid, LongSidesAreFoundOnceFromEveryPoint) {
  SideGrid grid(1.0);
  grid.add(5, {0, 0, 0}, {3.5, 3.5, 3.5});
  grid.add(3, {0, 0, 0}, {40, 40, 40});
  grid.add(4, {0.2, 0.2, 0.2}, {0.3, 0.3, 0.3});
  EXPECT_EQ(grid.near({0.25, 0.25, 0.25}, 0.5), (std::vector<std::size_t>{3, 4, 5}));
  EXPECT_EQ(grid.near({39, 39, 39}, 0), (std::vector<std::size_t>{3}));
  EXPECT_EQ(grid.near({3.2, 3.2, 3.2}, 0), (std::vector<std::size_t>{3, 5}));
}
