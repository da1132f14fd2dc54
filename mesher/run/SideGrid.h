// Sides of a mesh filed in a grid of cubic cells, to find the sides passing near a point
// without looking at every side.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <vector>

namespace pellum {

class SideGrid {
 public:
  using Point = std::array<double, 3>;

  // A grid of cells with edges of length cell (no cells where it is not above zero).
  explicit SideGrid(double cell) : cell_(cell) {}

  double cell() const { return cell_; }

  // Files side id, running from a to b, in every cell its box touches; a side reaching
  // over more than kMaxCells cells is kept apart and found from every point.
  void add(std::size_t id, const Point& a, const Point& b);

  // The sides filed in the cells that the box of half-width reach round p touches, each
  // once and in increasing order: every side that passes within reach of p is among them.
  std::vector<std::size_t> near(const Point& p, double reach) const;

  static constexpr long long kMaxCells = 64;

 private:
  using Cell = std::array<long long, 3>;
  long long index(double x) const;

  double cell_;
  std::map<Cell, std::vector<std::size_t>> cells_;
  std::vector<std::size_t> wide_;
};

}  // namespace pellum
