// Hand-made triangle meshes in the advancing front's records: nodes in a node table and
// the front-node table, triangles in the element list with their neighbour links found
// from the shared edges, and checks of the result that do not use the code under test.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"
#include "alt/NodeSmoothing.h"
#include "meshcheck.h"

namespace pellum::alt::test {

struct FrontMesh {
  std::vector<float> xyz = {0, 0, 0};  // by node id; id 0 unused
  std::vector<ElemNode*> byId = {nullptr};
  std::vector<FrontNodeEntry> table = std::vector<FrontNodeEntry>(kFrontNodeLimit);
  int fill = 0;
  SurfElem* list = nullptr;
  int moves = 0;

  FrontMesh() = default;
  FrontMesh(const FrontMesh&) = delete;
  FrontMesh& operator=(const FrontMesh&) = delete;
  ~FrontMesh();

  // A node with its unit normal (geometry 1) when normal is given; gives its id.
  int node(const std::array<float, 3>& p, float u, float v, int loop, const float* normal = nullptr);
  // A triangle of node ids, at the head of the element list.
  SurfElem* tri(int a, int b, int c);
  // Neighbour links from the shared edges (each edge met once each way).
  void link();

  NodeCoordinates coordinates() const;
  MoveNode mover();

  // Broken neighbour links, empty when every link is answered by the neighbour.
  std::string brokenLinks() const;
  // The triangles as node-id triples turned to start at their smallest id.
  std::set<std::array<int, 3>> triangles() const;
  int count() const;
  // The mesh for the independent checker, node order kept.
  testing::MeshData data() const;
  // Sum of the signed (u, v) areas, positive for triangles clockwise in (u, v).
  double uvArea() const;
  // Number of triangles at each node id, counted from the element list.
  std::vector<int> trianglesAt() const;
};

// An n by m parallelogram of equilateral triangles of side h, nodes at
// i (h, 0) + j (h / 2, h sqrt(3) / 2); place maps (x, y) to the point, its (u, v) and
// normal.  Border nodes are on loop 1.  Triangles run clockwise about the normal.
struct Placement {
  std::array<float, 3> p;
  float u, v;
  std::array<float, 3> normal;
};
std::vector<std::vector<int>> equilateralPatch(FrontMesh& m, int n, int mcount, float h,
                                               const std::function<Placement(float x, float y)>& place);

// The mesh of the front records for the independent checker.
testing::MeshReport checkFront(const FrontMesh& m,
                               const std::function<double(const std::array<double, 3>&)>& surfDist = {});

}  // namespace pellum::alt::test
