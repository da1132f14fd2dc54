/*
 * Files sides by the grid cells their bounding boxes touch and collects the candidates near a
 * point from those cells. add and near both turn coordinates into cells through index, so they
 * agree on every boundary. The result holds candidates only; the caller measures the true
 * distance.
 */
#include "run/SideGrid.h"

#include <algorithm>
#include <cmath>

namespace pellum {

// Rounds down rather than towards zero: with cells of 1, -0.5 lies in cell -1, not 0.
long long SideGrid::index(double x) const { return static_cast<long long>(std::floor(x / cell_)); }

void SideGrid::add(std::size_t id, const Point& a, const Point& b) {
  if (!(cell_ > 0)) return;
  Cell lo, hi;
  for (std::size_t k = 0; k < 3; ++k) {
    lo[k] = index(std::min(a[k], b[k]));
    hi[k] = index(std::max(a[k], b[k]));
  }
  // Multiplied as doubles, since long spans could overflow an integer. A box of 4 by 4 by 4 cells
  // is still filed; 5 by 4 by 4 goes to wide_.
  if (double(hi[0] - lo[0] + 1) * double(hi[1] - lo[1] + 1) * double(hi[2] - lo[2] + 1) > double(kMaxCells)) {
    wide_.push_back(id);
    return;
  }
  for (long long x = lo[0]; x <= hi[0]; ++x)
    for (long long y = lo[1]; y <= hi[1]; ++y)
      for (long long z = lo[2]; z <= hi[2]; ++z) cells_[{x, y, z}].push_back(id);
}

std::vector<std::size_t> SideGrid::near(const Point& p, double reach) const {
  std::vector<std::size_t> out = wide_;
  if (!(cell_ > 0)) return out;
  // A negative reach, or one that is not a number, counts as 0.
  if (!(reach > 0)) reach = 0;
  Cell lo, hi;
  for (std::size_t k = 0; k < 3; ++k) {
    lo[k] = index(p[k] - reach);
    hi[k] = index(p[k] + reach);
  }
  // A reach wider than the filed sides' extent looks in the cells there are.
  const double looks = double(hi[0] - lo[0] + 1) * double(hi[1] - lo[1] + 1) * double(hi[2] - lo[2] + 1);
  if (looks > double(cells_.size())) {
    for (const auto& [c, ids] : cells_)
      if (c[0] >= lo[0] && c[0] <= hi[0] && c[1] >= lo[1] && c[1] <= hi[1] && c[2] >= lo[2] && c[2] <= hi[2])
        out.insert(out.end(), ids.begin(), ids.end());
  } else {
    for (long long x = lo[0]; x <= hi[0]; ++x)
      for (long long y = lo[1]; y <= hi[1]; ++y)
        for (long long z = lo[2]; z <= hi[2]; ++z) {
          const auto it = cells_.find({x, y, z});
          if (it != cells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
  }
  // A side filed in several cells is met several times; unique needs the sorting first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace pellum
