/*
 * Refines a rectangle of surface parameters into a tree of cells, cutting a cell in u, v or both
 * while its sides are too long or stray too far from the surface. New corners inside the trimmed
 * region go into a list sorted by u and then v, where equal points are shared; the others go on a
 * loose chain. The list is paired with an index of runs of neighbouring points under a binary tree
 * of bounding boxes, which narrows searches and has to change together with the links. The
 * overloads on a bare list build that index for one call and hand back the list's head, which an
 * insertion may have moved. The finished tree can then be measured over its leaves and freed.
 */
#include "alt/SplitTree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"

namespace pellum::alt {

namespace {

constexpr float kSameParameter = 0.00001f;
// A cell deeper than this stays a leaf, whatever its sides ask for.
constexpr int kDeepestLevel = 500;

[[noreturn]] void outOfMemory(const char* message) {
  altPuts(message);
  altExit(1);
}

// Runs are cut in two when they reach kRunCut points; indexing a list fills them with
// kRunFill.
constexpr std::size_t kRunCut = 128;
constexpr std::size_t kRunFill = 64;

constexpr double kEndless = std::numeric_limits<double>::infinity();

}  // namespace

void DataPointIndex::Bounds::widen(const DataPoint* p) {
  if (p->u < ulo) ulo = p->u;
  if (p->u > uhi) uhi = p->u;
  if (p->v < vlo) vlo = p->v;
  if (p->v > vhi) vhi = p->v;
}

void DataPointIndex::Bounds::widen(const Bounds& b) {
  ulo = std::min(ulo, b.ulo), uhi = std::max(uhi, b.uhi);
  vlo = std::min(vlo, b.vlo), vhi = std::max(vhi, b.vhi);
}

// Everything is built in locals and swapped in at the end, so running out of memory leaves the old
// index untouched.
bool DataPointIndex::rebuild() {
  try {
    std::vector<Run> runs;
    for (DataPoint* p = list; p != nullptr; p = p->next) {
      if (runs.empty() || runs.back().points.size() >= kRunFill) runs.emplace_back();
      runs.back().points.push_back(p);
      runs.back().box.widen(p);
    }
    // The leaf count is a power of two no smaller than the run count, with the root at 1 and the
    // children of k at 2k and 2k + 1. For 130 points the runs hold 64, 64 and 2, which gives 4
    // leaves at indices 4 to 7 and a tree of 8 boxes.
    int leaves = 1;
    while (leaves < static_cast<int>(runs.size())) leaves *= 2;
    std::vector<Bounds> tree(2 * static_cast<std::size_t>(leaves));
    runs_.swap(runs);
    tree_.swap(tree);
    leaves_ = leaves;
  } catch (const std::bad_alloc&) {
    return false;
  }
  fillTree();
  return true;
}

void DataPointIndex::fillTree() {
  // Leaves beyond the last run keep the default box, and parents are joined from the bottom up so
  // that both children are ready first.
  std::fill(tree_.begin(), tree_.end(), Bounds{});
  for (std::size_t r = 0; r < runs_.size(); ++r) tree_[leaves_ + r] = runs_[r].box;
  for (int k = leaves_ - 1; k >= 1; --k) {
    tree_[k] = tree_[2 * k];
    tree_[k].widen(tree_[2 * k + 1]);
  }
}

// A change to one run affects just the boxes on the way from its leaf to the root, so the rest of
// the tree is left alone. The number of runs must be the same as when the tree was filled.
void DataPointIndex::refresh(int run) {
  int k = leaves_ + run;
  tree_[k] = runs_[run].box;
  for (k /= 2; k >= 1; k /= 2) {
    tree_[k] = tree_[2 * k];
    tree_[k].widen(tree_[2 * k + 1]);
  }
}

// Cuts a run in two halves; false, the run left whole, when memory ran out (that only
// costs time).
bool DataPointIndex::cut(int run) {
  std::vector<Bounds> tree;
  int leaves = leaves_;
  try {
    while (leaves < static_cast<int>(runs_.size()) + 1) leaves *= 2;
    // The allocations come before the old run is shortened, so a failure cannot lose points. The
    // larger tree needs no copied contents because it is refilled below.
    if (leaves != leaves_) tree.resize(2 * static_cast<std::size_t>(leaves));
    Run upper;
    const auto half = runs_[run].points.begin() + runs_[run].points.size() / 2;
    upper.points.assign(half, runs_[run].points.end());
    runs_.insert(runs_.begin() + run + 1, std::move(upper));
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::vector<DataPoint*>& lower = runs_[run].points;
  // Shrinking to size / 2 keeps exactly the points not copied to the upper half: 128 points become
  // 64 and 64, and 129 become 64 and 65.
  lower.resize(lower.size() / 2);
  for (const int r : {run, run + 1}) {
    // A box can be widened but not narrowed, so each half starts again from an empty one.
    runs_[r].box = Bounds{};
    for (const DataPoint* p : runs_[r].points) runs_[r].box.widen(p);
  }
  if (leaves != leaves_) tree_.swap(tree), leaves_ = leaves;
  // The runs after the cut have moved up by one leaf, so refreshing a single path would not do.
  fillTree();
  return true;
}

// Puts p in front of the given place, in the run and in the linked list. The run grows first,
// since that can fail; the links change only afterwards, so on false the list is as it was and p
// still belongs to the caller. With an empty index the place must be run 0, position 0.
bool DataPointIndex::insert(const Place& before, DataPoint* p) {
  try {
    if (runs_.empty()) {
      std::vector<Run> runs(1);
      runs[0].points.push_back(p);
      std::vector<Bounds> tree(2);
      runs_.swap(runs);
      tree_.swap(tree);
      leaves_ = 1;
    } else {
      std::vector<DataPoint*>& run = runs_[before.run].points;
      run.insert(run.begin() + before.at, p);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::vector<DataPoint*>& run = runs_[before.run].points;
  // Runs hold at least one point, so the predecessor of a run's first point is the last one of the
  // run before. Without a predecessor, the list's head is the link to change.
  DataPoint* prev = before.at > 0 ? run[before.at - 1]
                    : before.run > 0 ? runs_[before.run - 1].points.back()
                                     : nullptr;
  DataPoint*& link = prev != nullptr ? prev->next : list;
  p->next = link;
  link = p;
  runs_[before.run].box.widen(p);
  // A successful cut has already refilled the tree. After a failed one the run stays long, its
  // path is refreshed, and the next insertion there tries again.
  if (run.size() < kRunCut || !cut(before.run)) refresh(before.run);
  return true;
}

namespace {

// Half-width of the box round a point that holds every point a comparison within tol can
// match: the float difference compared lies within a rounding of the true one.
double reach(float tol) { return 2.0 * tol; }

// Places a new point in order, in front of the first listed point it does not sort
// after; the listed point when that one is equal.  nullptr when memory ran out.
DataPoint* placeInList(DataPointIndex& points, DataPoint* p, bool& added) {
  added = false;
  const float u = p->u, v = p->v;
  // The upper side of u and both sides of v are left open because the wanted point may lie
  // anywhere later in the order. Points with u below the lower limit sort before the new one and
  // can be passed over.
  const DataPointIndex::Place at =
      points.first(u - reach(kSameParameter), kEndless, -kEndless, kEndless, [u, v](const DataPoint* q) {
        return compare_data_points(q->u, q->v, u, v, kSameParameter) != -1;
      });
  if (at.point != nullptr && compare_data_points(at.point->u, at.point->v, u, v, kSameParameter) == 0)
    return at.point;
  if (!points.insert(at, p)) return nullptr;
  added = true;
  return p;
}

// The list indexed for a call on a bare list.
DataPointIndex indexed(DataPoint* list) {
  DataPointIndex points;
  points.list = list;
  if (!points.rebuild()) outOfMemory("insert_into_sorted_data_point_list: no enough memory");
  return points;
}

}  // namespace

DataPoint* creat_data_point(float u, float v, const float* xyz) {
  DataPoint* p = new (std::nothrow) DataPoint;
  if (p == nullptr) {
    altFputs("creat_data_point: not enough menory\n");
    return nullptr;
  }
  p->u = u, p->v = v;
  p->x = xyz[0], p->y = xyz[1], p->z = xyz[2];
  return p;
}

SplitCell* creat_tree_node(DataPoint* const* corners, float ua, float ub, float va, float vb) {
  SplitCell* c = new (std::nothrow) SplitCell;
  if (c == nullptr) {
    altFputs("creat_tree_node: not enough menory\n");
    return nullptr;
  }
  for (int i = 0; i < 4; ++i) c->corner[i] = corners[i];
  c->ua = ua, c->ub = ub, c->va = va, c->vb = vb;
  return c;
}

// Returns 0 for equal points, 1 when (u, v) sorts before the listed point and -1 when it sorts
// after. v decides once the u values agree within the tolerance: against a listed (0.500005, 0.7),
// the point (0.5, 0.2) gives 1 at tolerance 0.00001.
int compare_data_points(float listedU, float listedV, float u, float v, float tolerance) {
  if (std::fabs(u - listedU) <= tolerance) {
    if (std::fabs(v - listedV) <= tolerance) return 0;
    return v < listedV ? 1 : -1;
  }
  return u < listedU ? 1 : -1;
}

DataPoint* find_or_insert_data_point(const SurfaceHandles& h, DataPointIndex& points, float u, float v) {
  const double r = reach(kSameParameter);
  // Looking first saves the surface evaluation for a point already listed. It also means that
  // placeInList below finds no equal point, so p is either inserted or refused for lack of memory.
  const DataPointIndex::Place same = points.first(u - r, u + r, v - r, v + r, [u, v](const DataPoint* q) {
    return compare_data_points(q->u, q->v, u, v, kSameParameter) == 0;
  });
  if (same.point != nullptr) return same.point;
  float xyz[3];
  h.point(u, v, xyz);
  DataPoint* p = creat_data_point(u, v, xyz);
  if (p == nullptr) return nullptr;
  bool added = false;
  if (placeInList(points, p, added) == nullptr) {
    delete p;
    return nullptr;
  }
  return p;
}

DataPoint* find_or_insert_data_point(const SurfaceHandles& h, DataPoint*& list, float u, float v) {
  DataPointIndex points = indexed(list);
  DataPoint* p = find_or_insert_data_point(h, points, u, v);
  list = points.list;
  return p;
}

void insert_into_sorted_data_point_list(DataPointIndex& points, float u, float v, const float* xyz) {
  DataPoint* p = creat_data_point(u, v, xyz);
  if (p == nullptr) outOfMemory("insert_into_sorted_data_point_list: no enough memory");
  bool added = false;
  if (placeInList(points, p, added) == nullptr) {
    delete p;
    outOfMemory("insert_into_sorted_data_point_list: no enough memory");
  }
  // An equal point was already listed; it stays with its own coordinates and the new one is
  // dropped.
  if (!added) delete p;
}

void insert_into_sorted_data_point_list(DataPoint*& list, float u, float v, const float* xyz) {
  DataPointIndex points = indexed(list);
  insert_into_sorted_data_point_list(points, u, v, xyz);
  list = points.list;
}

// The tolerance here is ten times the one used for merging, so several listed points can match the
// same (u, v).
DataPoint* find_data_point(const DataPointIndex& points, float u, float v) {
  const double r = reach(0.0001f);
  return points
      .first(u - r, u + r, v - r, v + r,
             [u, v](const DataPoint* q) {
               return std::fabs(q->u - u) <= 0.0001f && std::fabs(q->v - v) <= 0.0001f;
             })
      .point;
}

DataPoint* find_data_point(DataPoint* list, float u, float v) { return find_data_point(indexed(list), u, v); }

int has_data_point(const DataPointIndex& points, float u, float v) {
  return find_data_point(points, u, v) ? 1 : 0;
}

int has_data_point(DataPoint* list, float u, float v) { return find_data_point(list, u, v) ? 1 : 0; }

float vector_length3(const float* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The order of the tests sets their priority: length above 1.1 element sizes splits at once, and
// length below 1.6 minimum sizes then rules out a split for shape. With an element size of 10 and
// a minimum of 2, a side of 11.5 is split, one of 3 is kept, and between 3.2 and 11 the normals
// and the chord decide.
int edge_needs_split(const SurfaceHandles& h, const DataPoint* a, const DataPoint* b,
                     const SplitRules& rules) {
  const float d[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
  const float L = vector_length3(d);
  // Sides collapsed to a point are kept whole, which also protects the division by L below.
  if (L == 0.0f) return 0;
  if (L > 1.1f * rules.elementSize) return 1;
  if (L < 1.6f * rules.minimumSize) return 0;
  float na[3], nb[3];
  int ea = 0, eb = 0;
  get_surface_unit_normal(*h.shape, h.net, h.bin, a->u, a->v, na, ea, 0.05f);
  get_surface_unit_normal(*h.shape, h.net, h.bin, b->u, b->v, nb, eb, 0.05f);
  // The normals count only when both could be computed; otherwise the decision falls to the chord
  // test.
  if (ea == 0 && eb == 0 && na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2] < rules.normalCosine) return 1;
  const float t[3] = {d[0] / L, d[1] / L, d[2] / L};
  // The middle is tried first, then the quarter points, which catch a side whose middle happens to
  // lie on the chord, as on an S-shaped curve.
  for (float f : {0.5f, 0.75f, 0.25f}) {
    float s[3];
    h.point(a->u + f * (b->u - a->u), a->v + f * (b->v - a->v), s);
    const float w[3] = {s[0] - a->x, s[1] - a->y, s[2] - a->z};
    const float along = w[0] * t[0] + w[1] * t[1] + w[2] * t[2];
    // Removing the part along the chord leaves the distance from its line, so uneven parameter
    // spacing alone does not cause a split.
    const float off[3] = {w[0] - along * t[0], w[1] - along * t[1], w[2] - along * t[2]};
    const float dev = vector_length3(off);
    // Short sides have fixed limits besides the chord tolerance: at length 40 a deviation of 0.8
    // splits even with a tolerance of 2, while at length 60 it does not.
    if ((dev > 0.7f && L < 50.0f) || (dev > 1.2f && L < 100.0f) || dev > rules.chordTolerance) return 1;
  }
  return 0;
}

// Bit 1 asks for a cut in u, bit 2 for one in v. Corners run (ua, va), (ub, va), (ub, vb), (ua,
// vb), so sides 0-1 and 3-2 run along u, and one long side of a pair is enough.
int get_split_direction(const SurfaceHandles& h, const SplitCell* cell, const SplitRules& rules) {
  DataPoint* const* c = cell->corner;
  const bool u = edge_needs_split(h, c[0], c[1], rules) || edge_needs_split(h, c[3], c[2], rules);
  const bool v = edge_needs_split(h, c[0], c[3], rules) || edge_needs_split(h, c[1], c[2], rules);
  return (u ? 1 : 0) + (v ? 2 : 0);
}

namespace {

// A new corner: in the sorted list when inside the trimmed region and off the sides of
// the trimmed box, otherwise a point of its own on the loose chain.
DataPoint* newCorner(const SurfaceHandles& h, DataPointIndex& points, DataPoint*& loose, float u, float v,
                     const SplitRules& rules) {
  const NurbsSurface& s = *h.shape;
  const float e = 0.0001f;
  const bool offSides = u - s.umin >= e && s.umax - u >= e && v - s.vmin >= e && s.vmax - v >= e;
  DataPoint* p = nullptr;
  if (offSides && (!rules.inside || rules.inside(u, v) == 1)) {
    p = find_or_insert_data_point(h, points, u, v);
  } else {
    float xyz[3];
    h.point(u, v, xyz);
    p = creat_data_point(u, v, xyz);
    // Loose points are not looked up first, so cells meeting at the same parameters may each have
    // their own.
    if (p != nullptr) push_front_cell(loose, p);
  }
  if (p == nullptr) outOfMemory("split_surf_domain ...:  not enough memory!");
  return p;
}

void addCutValue(ParameterValue*& list, int& count, float value) {
  if (!add_distinct_parameter_value(list, count, value)) outOfMemory("split_surf_domain ...:  not enough memory!");
}

SplitCell* child(DataPoint* c0, DataPoint* c1, DataPoint* c2, DataPoint* c3, float ua, float ub,
                 float va, float vb, const char* failure) {
  DataPoint* const corners[4] = {c0, c1, c2, c3};
  SplitCell* c = creat_tree_node(corners, ua, ub, va, vb);
  if (c == nullptr) outOfMemory(failure);
  return c;
}

}  // namespace

void split_surf_domain(const SurfaceHandles& h, SplitCell* cell, DataPoint*& list, DataPoint*& loose,
                       int level, const SplitRules& rules, SplitValues& values) {
  DataPointIndex points = indexed(list);
  split_surf_domain(h, cell, points, loose, level, rules, values);
  list = points.list;
}

void split_surf_domain(const SurfaceHandles& h, SplitCell* cell, DataPointIndex& points, DataPoint*& loose,
                       int level, const SplitRules& rules, SplitValues& values) {
  if (cell == nullptr) {
    altFputs("split_surf_domain ...: input tree ptr = NULL\n");
    return;
  }
  // Cells still to refine, with their levels; children go on in reverse so they are
  // refined in child order.
  std::vector<std::pair<SplitCell*, int>> stack{{cell, level}};
  while (!stack.empty()) {
    auto [c, lev] = stack.back();
    stack.pop_back();
    if (lev > kDeepestLevel) continue;
    const int dir = get_split_direction(h, c, rules);
    if (dir == 0) continue;
    // The count carries on over calls that share the same values. It is checked before children
    // are made, so at the limit this cell and those still waiting remain leaves of a complete
    // tree.
    values.cells += dir == 3 ? 4 : 2;
    if (values.cells > kSplitCellLimit) {
      if (!values.full) altPrintf("split_surf_domain: more than %ld cells\n", kSplitCellLimit);
      values.full = true;
      return;
    }
    const float um = (c->ua + c->ub) / 2, vm = (c->va + c->vb) / 2;
    if (dir & 1) addCutValue(values.u, values.uCount, um);
    if (dir & 2) addCutValue(values.v, values.vCount, vm);
    DataPoint* const* k = c->corner;
    const char* cellFailure = "split_surf_domain: tnptr = null!";
    // Children keep the corner order of their parent, which later cuts and the measuring rely on.
    // A cut in u fills slots 0 and 1, a cut in v slots 2 and 3, and a double cut goes round from
    // the low corner.
    if (dir == 1) {
      DataPoint* lo = newCorner(h, points, loose, um, c->va, rules);
      DataPoint* hi = newCorner(h, points, loose, um, c->vb, rules);
      c->child[0] = child(k[0], lo, hi, k[3], c->ua, um, c->va, c->vb, cellFailure);
      c->child[1] = child(lo, k[1], k[2], hi, um, c->ub, c->va, c->vb, cellFailure);
    } else if (dir == 2) {
      DataPoint* lo = newCorner(h, points, loose, c->ua, vm, rules);
      DataPoint* hi = newCorner(h, points, loose, c->ub, vm, rules);
      c->child[2] = child(k[0], k[1], hi, lo, c->ua, c->ub, c->va, vm, cellFailure);
      c->child[3] = child(lo, hi, k[2], k[3], c->ua, c->ub, vm, c->vb, cellFailure);
    } else {
      const char* quadFailure = "divide_domain_via_curvature: tnptr = null!";
      DataPoint* s0 = newCorner(h, points, loose, um, c->va, rules);
      DataPoint* w = newCorner(h, points, loose, c->ua, vm, rules);
      // The middle point is shared by the four children. For a cell from 0 to 1 in u and 0 to 2 in
      // v it lies at (0.5, 1), and child 2 covers 0.5 to 1 by 1 to 2.
      DataPoint* m = newCorner(h, points, loose, um, vm, rules);
      DataPoint* e = newCorner(h, points, loose, c->ub, vm, rules);
      DataPoint* n = newCorner(h, points, loose, um, c->vb, rules);
      c->child[0] = child(k[0], s0, m, w, c->ua, um, c->va, vm, quadFailure);
      c->child[1] = child(s0, k[1], e, m, um, c->ub, c->va, vm, quadFailure);
      c->child[2] = child(m, e, k[2], n, um, c->ub, vm, c->vb, quadFailure);
      c->child[3] = child(w, m, n, k[3], c->ua, um, vm, c->vb, quadFailure);
    }
    for (int i = 3; i >= 0; --i)
      if (c->child[i] != nullptr) stack.emplace_back(c->child[i], lev + 1);
  }
}

// Measures leaves only, with lengths taken straight between corners. The extremes are widened and
// not reset, so the caller must set their starting values and can gather several trees into one
// result.
void get_max_and_min_distance(const SplitCell* tree, SplitExtremes& e) {
  if (tree == nullptr) {
    altFputs("get_max_and_min_distance ... : input tree ptr = NULL\n");
    return;
  }
  const auto widen = [](float x, float& hi, float& lo) {
    if (x > hi) hi = x;
    if (x < lo) lo = x;
  };
  const auto distance = [](const DataPoint* a, const DataPoint* b) {
    const float d[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
    return vector_length3(d);
  };
  std::vector<const SplitCell*> stack{tree};
  while (!stack.empty()) {
    const SplitCell* c = stack.back();
    stack.pop_back();
    bool leaf = true;
    for (const SplitCell* k : c->child)
      if (k != nullptr) stack.push_back(k), leaf = false;
    if (!leaf) continue;
    DataPoint* const* k = c->corner;
    const int edges[4][3] = {{0, 1, 0}, {2, 3, 0}, {1, 2, 1}, {3, 0, 1}};  // ends, 1 for v
    for (const auto& ed : edges) {
      if (k[ed[0]] == nullptr || k[ed[1]] == nullptr) continue;
      const float d = distance(k[ed[0]], k[ed[1]]);
      if (ed[2] == 0) widen(d, e.uLengthMax, e.uLengthMin);
      else widen(d, e.vLengthMax, e.vLengthMin);
    }
    widen(c->ub - c->ua, e.uExtentMax, e.uExtentMin);
    widen(c->vb - c->va, e.vExtentMax, e.vExtentMin);
  }
}

void free_split_tree(SplitCell*& tree) {
  std::vector<SplitCell*> stack;
  if (tree != nullptr) stack.push_back(tree);
  while (!stack.empty()) {
    SplitCell* c = stack.back();
    stack.pop_back();
    // Children are noted before their parent is deleted, and the explicit stack keeps a deep tree
    // off the call stack. Corner points are shared between cells, so none is deleted here.
    for (SplitCell* k : c->child)
      if (k != nullptr) stack.push_back(k);
    delete c;
  }
  tree = nullptr;
}

}  // namespace pellum::alt
