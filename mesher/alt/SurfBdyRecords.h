// The records of the boundary-node stage: the boundary point table, point data, surface
// boundary edges with their doubly linked point cells, the edge table and edge chains,
// and the operations that make, link, split and release them.  A point number of 0 or
// more names a row of the boundary point table; a negative number -n names mesh node n.
#pragma once

#include <new>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

inline constexpr int MAX_EDGE_NUM = 60000;
inline constexpr int MAX_BDY_POINT_NUM = 600000;

struct PointData {
  int number = 0;
  float u = 0, v = 0;
};

struct SurfBdyPoint {
  PointData* data = nullptr;
  SurfBdyPoint* prev = nullptr;
  SurfBdyPoint* next = nullptr;
};

struct SurfBdyEdge {
  int surf = 0;
  int edge_num = 0;
  int num_of_points = 0;
  int start_kink = 0;
  int mate = -1;
  int meshed = 0;
  int first_node = -1;
  int last_node = -1;
  float box[6] = {};  // x min, x max, y min, y max, z min, z max
  float length = 0;
  SurfBdyPoint* first = nullptr;
  SurfBdyPoint* last = nullptr;
  SurfBdyEdge* prev = nullptr;
  SurfBdyEdge* next = nullptr;
};

// The boundary points (x, y, z per point number) and the mesh nodes that negative
// numbers name.  Reading a number outside both stops the program: it is a broken record.
struct BdyPointTable {
  std::vector<float> xyz = std::vector<float>(3 * static_cast<std::size_t>(MAX_BDY_POINT_NUM));
  const float* nodes = nullptr;  // node n at nodes[3 (n - 1)]
  int nodeCount = 0;

  const float* at(int number) const;
  // Stores a boundary point; false when the number is outside the table.
  bool set(int number, const float* p);
};

struct EdgeTableEntry {
  SurfBdyEdge* edge = nullptr;
  int parent = -1;
  IntNumber* children = nullptr;
};

struct EdgeTable {
  std::vector<EdgeTableEntry> entries = std::vector<EdgeTableEntry>(MAX_EDGE_NUM);
  EdgeTable() = default;
  EdgeTable(const EdgeTable&) = delete;
  EdgeTable& operator=(const EdgeTable&) = delete;
  ~EdgeTable();

  // The edge of a number, nullptr for a number outside the table or a retired edge.
  SurfBdyEdge* edge(int number) const;
};

// A zero-filled record of the boundary stage, or nullptr after the message (a console
// line) when memory runs out.
template <class Record>
Record* creat_bdy_record(const char* message) {
  auto* r = new (std::nothrow) Record{};
  if (r == nullptr) altFputs(message);
  return r;
}

// Constructors: nullptr after their message when memory runs out.
SurfBdyEdge* creat_surf_bdy_edge(int surf, int edgeNum, float length);
PointData* creat_point_data(int number, float u, float v);
SurfBdyPoint* creat_surf_bdy_point(PointData* data);

void append_surf_bdy_point(SurfBdyEdge* edge, SurfBdyPoint* cell);
void remove_surf_bdy_point(SurfBdyEdge* edge, SurfBdyPoint* cell);
// Releases the chain's edges, their cells and each point data once.
void free_surf_bdy_edge_chain(SurfBdyEdge* first);
int number_in_int_list(const IntNumber* list, int number);
int find_edge_chain_index(int surfCount, const int* surfNumbers, const int* lastChain, int surf,
                          SurfBdyEdge* const* chainHeads, const SurfBdyEdge* edge);

// Point count, box and length of the edge from its cells.
void set_edge_measures(SurfBdyEdge* edge, const BdyPointTable& pts);

// Cuts the edge at the point of number split (>= 0), or at newPoint inserted after the
// cell of number preceding (split < 0), into two new edges numbered from edgeCounter.
void separate_a_edge(int& edgeCounter, SurfBdyEdge* edge, EdgeTable& table, int split,
                     int preceding, PointData* newPoint, SurfBdyEdge*& firstPiece,
                     SurfBdyEdge*& secondPiece, const BdyPointTable& pts);

// Removes a zig-zag of path length at most lengthLimit from the start of the edge.
void remove_start_kinks(SurfBdyEdge* edge, float lengthLimit, const BdyPointTable& pts);

inline float bdy_dot3(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
float bdy_distance3(const float* a, const float* b);
// Unit vector from a to b when they lie farther apart than tol; false otherwise.
bool bdy_unit_from_to(const float* a, const float* b, float tol, float* out);

}  // namespace pellum::alt
