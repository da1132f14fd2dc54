// Clean-up of the triangles of all surfaces after each surface was meshed by itself:
// nearby free-boundary nodes merged (small gaps between surfaces closed), short edges
// collapsed, vertices at obtuse corners removed and their rings re-triangulated, diagonals
// of triangle pairs swapped, and triangles that hang on nothing deleted.  Only live
// three-node shells (kind 4) take part; tolerances scale with the element size ES.
#pragma once

#include <vector>

#include "alt/ModelMesh.h"

namespace pellum::alt {

inline constexpr int CLEANUP_MAP_NODES = 250000;     // node ids the map covers
inline constexpr int CLEANUP_MARKED_ELEMENTS = 250000;  // element numbers that can be marked

// Cleans elements first..last (list[first..last] when listFlag is not 0, list indexed
// from 0).  error 0 done, 1 failed (out of memory, or the last ring re-triangulation
// could not make its triangles).  Nodes above the map's 250000 ids take no part (one
// console line says so).
void clean_mesh_for_whole_model(const ModelMesh& mesh, const int* list, int first, int last,
                                int listFlag, int nodeCount, float es, int& error);

// m passes (1 to 3) of the free-boundary merge over node ids 1..nodeCount.
void merge_free_boundary_nodes(int m, const ModelMesh& mesh, float es, int nodeCount,
                               int& error);

// 1 when every edge at the node is shared by two or more of its triangles; 0 for a
// boundary node, a node without triangles or a list holding a triangle without the node.
void is_interior_node(const ModelMesh& mesh, const std::vector<int>* elms, int node,
                      int& result, int& error);

// 1 when no triangle around a or b (other than those holding both) turns its normal by
// 45 degrees or more when its node a or b goes to p.
int check_edge_collapse(const ModelMesh& mesh, int a, int b, const float* p);

// Collapses edge a-b: kind 0 at the midpoint (b goes), 1 onto a, 2 onto b.
void merge_nodes(const ModelMesh& mesh, int a, int b, int kind);

}  // namespace pellum::alt
