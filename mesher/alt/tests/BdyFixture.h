// Boundary edges for the boundary-stage tests: polylines stored in a point table and
// registered in an edge table; the fixture releases every chain it made.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "alt/SurfBdyRecords.h"
#include "alt/SurfaceEval.h"

namespace pellum::alt::test {

using P3 = std::array<float, 3>;

// The plane z = 0 with (u, v) = (x, y), and a parameter box that clamps nothing.
extern const SurfaceEval kPlaneUv;
extern const float kWideUvBox[4];

struct BdyFixture {
  std::unique_ptr<BdyPointTable> pts = std::make_unique<BdyPointTable>();
  std::unique_ptr<EdgeTable> table = std::make_unique<EdgeTable>();
  int pointCount = 0;
  int edgeCount = 0;
  std::vector<SurfBdyEdge*> chains;

  BdyFixture() = default;
  BdyFixture(const BdyFixture&) = delete;
  BdyFixture& operator=(const BdyFixture&) = delete;
  ~BdyFixture();

  // An edge of its own chain through the points; u runs with the point index, v = 0
  // unless uv gives the parameters.
  SurfBdyEdge* edge(int surf, const std::vector<P3>& points,
                    const std::vector<std::array<float, 2>>& uv = {});
  // Adds a chain made elsewhere (pieces of a split) to what the fixture releases.
  void own(SurfBdyEdge* chain) { chains.push_back(chain); }
};

}  // namespace pellum::alt::test
