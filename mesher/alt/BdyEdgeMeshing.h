// Turning surface boundary edges into mesh nodes: an edge's polyline divided into pieces
// of about the element size whose points are put on the surface, end nodes shared with
// the neighbour surfaces around a vertex, and an edge taking over the nodes of its
// already divided mate.  Point data of a point that became a node hold minus its id.
#pragma once

#include <functional>
#include <vector>

#include "alt/MeshTables.h"
#include "alt/SurfBdyRecords.h"
#include "alt/SurfaceEval.h"

namespace pellum::alt {

// The mesher's node table and polyline division as the edge meshers reach them.  The
// node table's storage must stay where it is: BdyPointTable::nodes points into it, and
// the edge meshers raise BdyPointTable::nodeCount to every node they make.
struct BdyNodeServices {
  AddNodeChk addNodeChk;
  // DIVIDE_POLY: the parameters of the ends of `pieces` equal-length pieces of the
  // polyline pts (n points with parameters t); out holds pieces + 1 values.
  std::function<void(const float* pts, const float* t, int n, int pieces, float* out,
                     int& status)> dividePoly;
};

// What both edge meshers work on: the records of the stage, the node services and the
// current surface (its evaluation and trimmed box u min, u max, v min, v max).
struct BdyEdgeMeshing {
  EdgeTable& table;
  BdyPointTable& pts;
  const BdyNodeServices& nodes;
  const SurfaceEval& surface;
  const float* uvBox;
};

inline constexpr int EDGE_WORK_POINTS = 5000;
inline constexpr int MAX_EDGE_PIECES = 500;

// The caller's polyline buffers of mesh_boundary_edge, reused from edge to edge.
struct EdgeWorkArrays {
  std::vector<float> xyz = std::vector<float>(3 * EDGE_WORK_POINTS);
  std::vector<float> u = std::vector<float>(EDGE_WORK_POINTS);
  std::vector<float> v = std::vector<float>(EDGE_WORK_POINTS);
};

// 1 when b runs opposite to a (b's last point at least as near to a's first point as
// b's first point), 0 when along; -1 when an edge or an end cell is missing.
int edge_orientation(const SurfBdyEdge* a, const SurfBdyEdge* b, const BdyPointTable& pts);

// Divides edge e into pieces of about es and makes its nodes; m is its mate (or nullptr),
// r its orientation to e.  error 0 done, 1 bad edge, 2 node table full, 3 out of memory.
void mesh_boundary_edge(SurfBdyEdge* e, SurfBdyEdge* m, EdgeWorkArrays& work, float es, int r,
                        int& error, const BdyEdgeMeshing& ctx);

// Gives edge e the nodes of its divided mate m (orientation r); error 0, 1 or 3 as above.
void mesh_boundary_edge_using_its_mate(SurfBdyEdge* e, SurfBdyEdge* m, int r, int& error,
                                       const BdyEdgeMeshing& ctx);

// The (u, v) of the point of the surface curve between boundary points a and b (with
// their parameters) nearest to x; n pieces in the first pass.
void get_parameter_on_segment(int surf, const float* a, const float* b, float ua, float va,
                              float ub, float vb, const float* x, float& u, float& v, int n,
                              const SurfaceEval& surface, const float* uvBox);

// The first and last edge of a's edge chain.
SurfBdyEdge* loop_first_edge(SurfBdyEdge* a);
SurfBdyEdge* loop_last_edge(SurfBdyEdge* a);

// The node at the vertex of a's last end (forward) or first end (backward) found on the
// neighbour surfaces through the chain and mates, or 0; e and m end the walk.  steps is
// shared by the walk's calls and stops it above 10.
int find_vertex_node(SurfBdyEdge* a, const SurfBdyEdge* e, const SurfBdyEdge* m,
                     const float* p, bool forward, int& steps, const BdyEdgeMeshing& ctx);

// Writes node `to` over node `from` in the ends of the mates around the vertex of a's
// last end (forward) or first end (backward).
void rename_vertex_node(SurfBdyEdge* a, const SurfBdyEdge* e, const SurfBdyEdge* m, int from,
                        int to, bool forward, const EdgeTable& table);

// Distance from x to segment a-b and the fraction t of its foot along it.
float segment_fraction_distance(const float* x, const float* a, const float* b, float& t);
// The segment (from 0) of the polyline nearest to x and the fraction of the foot on it.
int locate_point_on_edge(const float* x, const std::vector<const float*>& polyline, float& t);

}  // namespace pellum::alt
