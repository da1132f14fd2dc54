/*
 * Builds a four-corner bilinear test surface and samples its boundary loop into paired 3D and UV
 * polylines.
 */
#include "EdgeRun.h"

namespace pellum::test {

LinSurface bilinearPatch(int id, const std::array<std::array<double, 3>, 4>& corners,
                         const std::vector<std::array<double, 2>>& loop, int perPiece) {
  LinSurface s;
  s.id = id;
  s.pcf = 1;
  s.uknots = {0, 0, 1, 1};
  s.vknots = {0, 0, 1, 1};
  // Corners run u first: [1] lies at u=1, v=0 and [2] at u=0, v=1, matching the blend weights in
  // add, so they do not go around the perimeter.
  s.cps = {corners[0], corners[1], corners[2], corners[3]};
  std::vector<std::array<double, 3>> l3, luv;
  auto add = [&](double u, double v) {
    std::array<double, 3> p{};
    for (int k = 0; k < 3; ++k)
      p[static_cast<std::size_t>(k)] = (1 - u) * (1 - v) * corners[0][static_cast<std::size_t>(k)] +
                                       u * (1 - v) * corners[1][static_cast<std::size_t>(k)] +
                                       (1 - u) * v * corners[2][static_cast<std::size_t>(k)] +
                                       u * v * corners[3][static_cast<std::size_t>(k)];
    l3.push_back(p);
    luv.push_back({u, v, 0});
  };
  for (std::size_t i = 0; i + 1 < loop.size(); ++i)
    for (int j = 0; j < perPiece; ++j) {
      // f stops short of 1 (perPiece 2 gives 0 and 0.5), so joints between pieces are not
      // duplicated.
      const double f = static_cast<double>(j) / perPiece;
      add(loop[i][0] + f * (loop[i + 1][0] - loop[i][0]), loop[i][1] + f * (loop[i + 1][1] - loop[i][1]));
    }
  // Adds the end point the loop above leaves out; loop must not be empty here.
  add(loop.back()[0], loop.back()[1]);
  // Both lists share indices: entry i is the same sample in space and in UV.
  s.lines = {l3, luv};
  return s;
}

}  // namespace pellum::test
