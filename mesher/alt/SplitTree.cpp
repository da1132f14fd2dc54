#include "alt/SplitTree.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "alt/AltExit.h"

namespace pellum::alt {

namespace {

constexpr float kSameParameter = 0.00001f;
constexpr int kDeepestLevel = 500;

[[noreturn]] void outOfMemory(const char* message) {
  std::printf("%s\n", message);
  altExit(1);
}

// Places a new point in order; the listed point when one is equal.
DataPoint* placeInList(DataPoint*& list, DataPoint* p, bool& added) {
  added = false;
  DataPoint** link = &list;
  for (; *link != nullptr; link = &(*link)->next) {
    const int c = compare_data_points((*link)->u, (*link)->v, p->u, p->v, kSameParameter);
    if (c == 0) return *link;
    if (c == 1) break;
  }
  p->next = *link;
  *link = p;
  added = true;
  return p;
}

}  // namespace

DataPoint* creat_data_point(float u, float v, const float* xyz) {
  DataPoint* p = new (std::nothrow) DataPoint;
  if (p == nullptr) {
    std::printf("creat_data_point: not enough menory\n");
    return nullptr;
  }
  p->u = u, p->v = v;
  p->x = xyz[0], p->y = xyz[1], p->z = xyz[2];
  return p;
}

SplitCell* creat_tree_node(DataPoint* const* corners, float ua, float ub, float va, float vb) {
  SplitCell* c = new (std::nothrow) SplitCell;
  if (c == nullptr) {
    std::printf("creat_tree_node: not enough menory\n");
    return nullptr;
  }
  for (int i = 0; i < 4; ++i) c->corner[i] = corners[i];
  c->ua = ua, c->ub = ub, c->va = va, c->vb = vb;
  return c;
}

int compare_data_points(float listedU, float listedV, float u, float v, float tolerance) {
  if (std::fabs(u - listedU) <= tolerance) {
    if (std::fabs(v - listedV) <= tolerance) return 0;
    return v < listedV ? 1 : -1;
  }
  return u < listedU ? 1 : -1;
}

DataPoint* find_or_insert_data_point(const SurfaceHandles& h, DataPoint*& list, float u, float v) {
  for (DataPoint* p = list; p != nullptr; p = p->next)
    if (compare_data_points(p->u, p->v, u, v, kSameParameter) == 0) return p;
  float xyz[3];
  h.point(u, v, xyz);
  DataPoint* p = creat_data_point(u, v, xyz);
  if (p == nullptr) return nullptr;
  bool added = false;
  placeInList(list, p, added);
  return p;
}

void insert_into_sorted_data_point_list(DataPoint*& list, float u, float v, const float* xyz) {
  DataPoint* p = creat_data_point(u, v, xyz);
  if (p == nullptr) outOfMemory("insert_into_sorted_data_point_list: no enough memory");
  bool added = false;
  placeInList(list, p, added);
  if (!added) delete p;
}

DataPoint* find_data_point(DataPoint* list, float u, float v) {
  for (; list != nullptr; list = list->next)
    if (std::fabs(list->u - u) <= 0.0001f && std::fabs(list->v - v) <= 0.0001f) return list;
  return nullptr;
}

int has_data_point(DataPoint* list, float u, float v) { return find_data_point(list, u, v) ? 1 : 0; }

float vector_length3(const float* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

int edge_needs_split(const SurfaceHandles& h, const DataPoint* a, const DataPoint* b,
                     const SplitRules& rules) {
  const float d[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
  const float L = vector_length3(d);
  if (L == 0.0f) return 0;
  if (L > 1.1f * rules.elementSize) return 1;
  if (L < 1.6f * rules.minimumSize) return 0;
  float na[3], nb[3];
  int ea = 0, eb = 0;
  get_surface_unit_normal(*h.shape, h.net, h.bin, a->u, a->v, na, ea, 0.05f);
  get_surface_unit_normal(*h.shape, h.net, h.bin, b->u, b->v, nb, eb, 0.05f);
  if (ea == 0 && eb == 0 && na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2] < rules.normalCosine) return 1;
  const float t[3] = {d[0] / L, d[1] / L, d[2] / L};
  for (float f : {0.5f, 0.75f, 0.25f}) {
    float s[3];
    h.point(a->u + f * (b->u - a->u), a->v + f * (b->v - a->v), s);
    const float w[3] = {s[0] - a->x, s[1] - a->y, s[2] - a->z};
    const float along = w[0] * t[0] + w[1] * t[1] + w[2] * t[2];
    const float off[3] = {w[0] - along * t[0], w[1] - along * t[1], w[2] - along * t[2]};
    const float dev = vector_length3(off);
    if ((dev > 0.7f && L < 50.0f) || (dev > 1.2f && L < 100.0f) || dev > rules.chordTolerance) return 1;
  }
  return 0;
}

int get_split_direction(const SurfaceHandles& h, const SplitCell* cell, const SplitRules& rules) {
  DataPoint* const* c = cell->corner;
  const bool u = edge_needs_split(h, c[0], c[1], rules) || edge_needs_split(h, c[3], c[2], rules);
  const bool v = edge_needs_split(h, c[0], c[3], rules) || edge_needs_split(h, c[1], c[2], rules);
  return (u ? 1 : 0) + (v ? 2 : 0);
}

namespace {

// A new corner: in the sorted list when inside the trimmed region and off the sides of
// the trimmed box, otherwise a point of its own on the loose chain.
DataPoint* newCorner(const SurfaceHandles& h, DataPoint*& list, DataPoint*& loose, float u, float v,
                     const SplitRules& rules) {
  const NurbsSurface& s = *h.shape;
  const float e = 0.0001f;
  const bool offSides = u - s.umin >= e && s.umax - u >= e && v - s.vmin >= e && s.vmax - v >= e;
  DataPoint* p = nullptr;
  if (offSides && (!rules.inside || rules.inside(u, v) == 1)) {
    p = find_or_insert_data_point(h, list, u, v);
  } else {
    float xyz[3];
    h.point(u, v, xyz);
    p = creat_data_point(u, v, xyz);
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
  if (cell == nullptr) {
    std::printf("split_surf_domain ...: input tree ptr = NULL\n");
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
    values.cells += dir == 3 ? 4 : 2;
    if (values.cells > kSplitCellLimit) {
      if (!values.full) std::printf("split_surf_domain: more than %ld cells\n", kSplitCellLimit);
      values.full = true;
      return;
    }
    const float um = (c->ua + c->ub) / 2, vm = (c->va + c->vb) / 2;
    if (dir & 1) addCutValue(values.u, values.uCount, um);
    if (dir & 2) addCutValue(values.v, values.vCount, vm);
    DataPoint* const* k = c->corner;
    const char* cellFailure = "split_surf_domain: tnptr = null!";
    if (dir == 1) {
      DataPoint* lo = newCorner(h, list, loose, um, c->va, rules);
      DataPoint* hi = newCorner(h, list, loose, um, c->vb, rules);
      c->child[0] = child(k[0], lo, hi, k[3], c->ua, um, c->va, c->vb, cellFailure);
      c->child[1] = child(lo, k[1], k[2], hi, um, c->ub, c->va, c->vb, cellFailure);
    } else if (dir == 2) {
      DataPoint* lo = newCorner(h, list, loose, c->ua, vm, rules);
      DataPoint* hi = newCorner(h, list, loose, c->ub, vm, rules);
      c->child[2] = child(k[0], k[1], hi, lo, c->ua, c->ub, c->va, vm, cellFailure);
      c->child[3] = child(lo, hi, k[2], k[3], c->ua, c->ub, vm, c->vb, cellFailure);
    } else {
      const char* quadFailure = "divide_domain_via_curvature: tnptr = null!";
      DataPoint* s0 = newCorner(h, list, loose, um, c->va, rules);
      DataPoint* w = newCorner(h, list, loose, c->ua, vm, rules);
      DataPoint* m = newCorner(h, list, loose, um, vm, rules);
      DataPoint* e = newCorner(h, list, loose, c->ub, vm, rules);
      DataPoint* n = newCorner(h, list, loose, um, c->vb, rules);
      c->child[0] = child(k[0], s0, m, w, c->ua, um, c->va, vm, quadFailure);
      c->child[1] = child(s0, k[1], e, m, um, c->ub, c->va, vm, quadFailure);
      c->child[2] = child(m, e, k[2], n, um, c->ub, vm, c->vb, quadFailure);
      c->child[3] = child(w, m, n, k[3], c->ua, um, vm, c->vb, quadFailure);
    }
    for (int i = 3; i >= 0; --i)
      if (c->child[i] != nullptr) stack.emplace_back(c->child[i], lev + 1);
  }
}

void get_max_and_min_distance(const SplitCell* tree, SplitExtremes& e) {
  if (tree == nullptr) {
    std::printf("get_max_and_min_distance ... : input tree ptr = NULL\n");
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
    for (SplitCell* k : c->child)
      if (k != nullptr) stack.push_back(k);
    delete c;
  }
  tree = nullptr;
}

}  // namespace pellum::alt
