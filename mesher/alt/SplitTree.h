// The domain split tree: parameter cells of a surface cut in u, in v or in both until
// their edges are short enough in space, the normal turns little along them and the
// surface keeps close to their chords.  Cell corners are data points; those inside the
// trimmed region go into one list sorted by (u, v).
#pragma once

#include <functional>
#include <limits>
#include <vector>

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

// The sorted data-point list with an index beside it.  The list stays the record of the
// order; the index cuts it into runs of consecutive points, each with the bounds of its
// (u, v), and keeps a tree of those bounds, so a search visits only the runs that come
// near the point sought and still meets the listed points in list order.  Points taken
// out of the list behind the index's back need a rebuild.
class DataPointIndex {
 public:
  DataPoint* list = nullptr;

  // Indexes the list as it stands (after points were taken out of it, for instance);
  // false when memory ran out, the index then unchanged.
  bool rebuild();

  // Where a search ended: the point found, its run and place in the run; without a point,
  // the end of the list.
  struct Place {
    DataPoint* point = nullptr;
    int run = 0, at = 0;
  };
  // The first listed point for which match(p) holds, among the runs whose bounds meet
  // [ulo, uhi] x [vlo, vhi]; match must hold for no point outside that box.
  template <class Match>
  Place first(double ulo, double uhi, double vlo, double vhi, Match match) const;
  // Links p into the list in front of the place found, or at the end; false, with p not
  // linked, when memory ran out.
  bool insert(const Place& before, DataPoint* p);

 private:
  static constexpr float kNone = std::numeric_limits<float>::infinity();
  // Bounds of the points' (u, v); a coordinate that is not a number widens nothing (no
  // search stops at such a point: it equals nothing and nothing sorts before it).
  struct Bounds {
    float ulo = kNone, uhi = -kNone, vlo = kNone, vhi = -kNone;
    void widen(const DataPoint* p);
    void widen(const Bounds& b);
    bool meets(const double* box) const {
      return uhi >= box[0] && ulo <= box[1] && vhi >= box[2] && vlo <= box[3];
    }
  };
  struct Run {
    std::vector<DataPoint*> points;  // never empty
    Bounds box;
  };
  std::vector<Run> runs_;
  std::vector<Bounds> tree_;  // node 1 the root, node k's children 2k and 2k + 1, run r's leaf leaves_ + r
  int leaves_ = 0;

  void fillTree();
  void refresh(int run);
  bool cut(int run);
  template <class Match>
  bool visit(int node, int lo, int hi, const double* box, Match& match, Place& found) const;
};

template <class Match>
inline DataPointIndex::Place DataPointIndex::first(double ulo, double uhi, double vlo,
                                                   double vhi, Match match) const {
  const double box[4] = {ulo, uhi, vlo, vhi};
  Place found;
  if (runs_.empty() || !visit(1, 0, leaves_, box, match, found)) {
    found.point = nullptr;
    found.run = runs_.empty() ? 0 : static_cast<int>(runs_.size()) - 1;
    found.at = runs_.empty() ? 0 : static_cast<int>(runs_.back().points.size());
  }
  return found;
}

// Runs lo..hi-1 under the node, in order, those whose bounds miss the box left out.
template <class Match>
inline bool DataPointIndex::visit(int node, int lo, int hi, const double* box, Match& match,
                                  Place& found) const {
  if (lo >= static_cast<int>(runs_.size()) || !tree_[node].meets(box)) return false;
  if (hi - lo == 1) {
    const std::vector<DataPoint*>& run = runs_[lo].points;
    for (std::size_t k = 0; k < run.size(); ++k)
      if (match(run[k])) {
        found = Place{run[k], lo, static_cast<int>(k)};
        return true;
      }
    return false;
  }
  const int mid = (lo + hi) / 2;
  return visit(2 * node, lo, mid, box, match, found) || visit(2 * node + 1, mid, hi, box, match, found);
}

DataPoint* creat_data_point(float u, float v, const float* xyz);
SplitCell* creat_tree_node(DataPoint* const* corners, float ua, float ub, float va, float vb);
// Refines the cell and its new children, deepest level 500 (the first call gives 1).
// Past kSplitCellLimit cells in values it stops, with its message, and sets values.full.
// Corners that do not enter the sorted list are chained on loose; the caller frees them.
void split_surf_domain(const SurfaceHandles& h, SplitCell* cell, DataPointIndex& points, DataPoint*& loose,
                       int level, const SplitRules& rules, SplitValues& values);
// The same on a bare list, indexed for this one call.
void split_surf_domain(const SurfaceHandles& h, SplitCell* cell, DataPoint*& list, DataPoint*& loose,
                       int level, const SplitRules& rules, SplitValues& values);
int edge_needs_split(const SurfaceHandles& h, const DataPoint* a, const DataPoint* b,
                     const SplitRules& rules);
// 0 none, 1 cut in u, 2 cut in v, 3 both.
int get_split_direction(const SurfaceHandles& h, const SplitCell* cell, const SplitRules& rules);
void get_max_and_min_distance(const SplitCell* tree, SplitExtremes& e);
void free_split_tree(SplitCell*& tree);

// The listed point at (u, v), or a new one evaluated there and inserted in order;
// nullptr when memory ran out.  The forms on a bare list index it for the one call.
DataPoint* find_or_insert_data_point(const SurfaceHandles& h, DataPointIndex& points, float u, float v);
DataPoint* find_or_insert_data_point(const SurfaceHandles& h, DataPoint*& list, float u, float v);
void insert_into_sorted_data_point_list(DataPointIndex& points, float u, float v, const float* xyz);
void insert_into_sorted_data_point_list(DataPoint*& list, float u, float v, const float* xyz);
int compare_data_points(float listedU, float listedV, float u, float v, float tolerance);
DataPoint* find_data_point(const DataPointIndex& points, float u, float v);
DataPoint* find_data_point(DataPoint* list, float u, float v);
int has_data_point(const DataPointIndex& points, float u, float v);
int has_data_point(DataPoint* list, float u, float v);
float vector_length3(const float* a);

}  // namespace pellum::alt
