// A small mesh in the mesher's own tables for the quality tests: nodes and shell
// elements made by hand, the quality criteria of a size mode, and the node-to-element map.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quality/NodeElmMap.h"
#include "base/MesherState.h"

namespace pellum::test {

struct QMesh {
  // Uniform size mode 0 (or variable size 1) with the given minimum and maximum size.
  explicit QMesh(float sizeMin = 0.1f, float sizeMax = 100.0f, int mode = 0);
  ~QMesh();
  int node(float x, float y, float z = 0.0f, int attr = 0);
  int elm(const std::vector<int>& nodes, int part = 1);
  std::vector<int> nodes(int e) const;
  bool live(int e) const;
  int liveCount() const;
  void buildMap();
  // The message file's text so far.
  std::string messages();

  std::unique_ptr<Mesher> m;
  NodeElmMap map;
  char* mbuf = nullptr;
  std::size_t msize = 0;
};

// Same node set, any order.
bool sameNodes(std::vector<int> a, std::vector<int> b);

}  // namespace pellum::test
