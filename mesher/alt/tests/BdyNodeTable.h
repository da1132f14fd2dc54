// A node table for the boundary-node tests: fixed storage that refuses nodes beyond its
// capacity with the mesher's message, and the mesher's own polyline division.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

#include "alt/BdyEdgeMeshing.h"
#include "geom/EdgeGeom.h"

namespace pellum::alt::test {

struct BdyNodeTable {
  std::vector<float> xyz;
  int count = 0;
  int capacity;
  explicit BdyNodeTable(int cap) : xyz(3 * static_cast<std::size_t>(cap)), capacity(cap) {}
  const float* at(int id) const { return &xyz[3 * static_cast<std::size_t>(id - 1)]; }
  BdyNodeServices services() {
    BdyNodeServices s;
    s.addNodeChk = [this](const float* p, int& id, int& status) {
      if (count == capacity) {
        std::puts("No. of nodes in the file exceeds the limit");
        status = 2;
        return;
      }
      std::copy(p, p + 3, &xyz[3 * static_cast<std::size_t>(count++)]);
      id = count;
      status = 0;
    };
    s.dividePoly = [](const float* pts, const float* t, int n, int pieces, float* out, int& status) {
      pellum::DIVIDE_POLY(pts, t, n, pieces, out, status);
    };
    return s;
  }
};

}  // namespace pellum::alt::test
