// The conforming boundary nodes of all selected surfaces at once: every surface's
// boundary sampled into lines and cut into edges, the edges of neighbouring surfaces
// separated at each other's ends and paired as mates, every pair divided once and the
// division shared, and the result written loop by loop as node ids with their (u, v).
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "alt/BdyEdgeMeshing.h"
#include "alt/BoundarySurface.h"

namespace pellum::alt {

inline constexpr int MAX_EDGE_CHAINS = 10000;

// What the boundary-node generation reaches of the mesher.
struct BdyNodeModel {
  // The surface of a number as the mesher holds it (LOAD_SURF makes it current);
  // nullptr for a number that is no surface.
  std::function<const BoundarySurface*(int surf)> surface;
  // MSGOUT: one line to the message file (and the console when echo is on).
  std::function<void(const char* text)> msgout;
  BdyNodeServices nodes;        // ADD_NODE_CHK and DIVIDE_POLY
  const float* nodeXyz = nullptr;  // the node table's coordinates, node n at 3 (n - 1)
  std::function<int()> nodeCount;
  // FILTERLNS2 (u, v, a zeroed work array, x y z, line ends, line count, tolerance,
  // level): thins the lines in place; used above 1000 surfaces, may be left empty.
  std::function<void(float* u, float* v, float* w, float* xyz, int* lineEnds, int lineCount,
                     float tolerance, int level)> filterLines;
};

// BDYNOD: per surface list position the zero-based index of its last line; per line the
// one-based index of its last node; per node its id, u and v.
struct BdyNodTables {
  std::vector<int> surfaceLastLine;
  std::vector<int> lineLastNode;
  std::vector<int> nodeIds;
  std::vector<float> u, v;
};

// surfaces and boxes (x min, x max, y min, y max, z min, z max) are shortened in place
// when a surface is dropped; modelBox in the same order.  error 0 done, 1 failed, 2 the
// node table is full.
void generate_bdy_nodes(BdyNodTables& out, std::vector<int>& surfaces,
                        std::vector<std::array<float, 6>>& boxes, const float* modelBox, float es,
                        int printFlag, int& error, const BdyNodeModel& model);

// The flatness of a surface (check_surface_flatness) on its own net: 1 flat, 0 not.
int bdy_surface_flatness(const BoundarySurface& s);

}  // namespace pellum::alt
