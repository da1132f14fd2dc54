// The domain split tree: parameter cells of a surface cut in u, in v or in both until
// their edges are short enough in space, the normal turns little along them and the
// surface keeps close to their chords.  Cell corners are data points; those inside the
// trimmed region go into one list sorted by (u, v).
#pragma once

#include <functional>

#include "alt/SurfaceHandles.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

struct DataPoint {
  float u = 0, v = 0;
  float x = 0, y = 0, z = 0;
  DataPoint* next = nullptr;
};

// Corners at (ua, va), (ub, va), (ub, vb), (ua, vb).  A cut in u fills children 0 and 1
// (lower, upper u half), a cut in v children 2 and 3 (lower, upper v half), a cut in
// both all four quadrants in corner order.
struct SplitCell {
  DataPoint* corner[4] = {};
  float ua = 0, ub = 0, va = 0, vb = 0;
  SplitCell* child[4] = {};
};

struct SplitRules {
  float chordTolerance = 0;
  float normalCosine = 0;  // the normals at an edge's ends may not turn further
  float elementSize = 0;
  float minimumSize = 0;
  // 1 when (u, v) lies inside the trimmed region; none when the surface has no trim lines.
  std::function<int(float u, float v)> inside;
};

// Cells one surface's split may make: a surface needing more needs more nodes than
// the node table holds.
constexpr long kSplitCellLimit = 200000;

// Values cut at, and how many were added; the cells made so far for the surface, and
// whether the split stopped at kSplitCellLimit.
struct SplitValues {
  ParameterValue* u = nullptr;
  ParameterValue* v = nullptr;
  int uCount = 0, vCount = 0;
  long cells = 0;
  bool full = false;
};

// Largest and smallest 3-D lengths of the leaves' u- and v-direction edges and of their
// parameter extents.
struct SplitExtremes {
  float uLengthMax = 0, uLengthMin = 0, vLengthMax = 0, vLengthMin = 0;
  float uExtentMax = 0, uExtentMin = 0, vExtentMax = 0, vExtentMin = 0;
};

DataPoint* creat_data_point(float u, float v, const float* xyz);
SplitCell* creat_tree_node(DataPoint* const* corners, float ua, float ub, float va, float vb);
// Refines the cell and its new children, deepest level 500 (the first call gives 1).
// Past kSplitCellLimit cells in values it stops, with its message, and sets values.full.
// Corners that do not enter the sorted list are chained on loose; the caller frees them.
void split_surf_domain(const SurfaceHandles& h, SplitCell* cell, DataPoint*& list, DataPoint*& loose,
                       int level, const SplitRules& rules, SplitValues& values);
int edge_needs_split(const SurfaceHandles& h, const DataPoint* a, const DataPoint* b,
                     const SplitRules& rules);
// 0 none, 1 cut in u, 2 cut in v, 3 both.
int get_split_direction(const SurfaceHandles& h, const SplitCell* cell, const SplitRules& rules);
void get_max_and_min_distance(const SplitCell* tree, SplitExtremes& e);
void free_split_tree(SplitCell*& tree);

// The listed point at (u, v), or a new one evaluated there and inserted in order;
// nullptr when memory ran out.
DataPoint* find_or_insert_data_point(const SurfaceHandles& h, DataPoint*& list, float u, float v);
void insert_into_sorted_data_point_list(DataPoint*& list, float u, float v, const float* xyz);
int compare_data_points(float listedU, float listedV, float u, float v, float tolerance);
DataPoint* find_data_point(DataPoint* list, float u, float v);
int has_data_point(DataPoint* list, float u, float v);
float vector_length3(const float* a);

}  // namespace pellum::alt
