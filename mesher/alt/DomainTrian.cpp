/*
 * Meshes one surface by triangulating its (u, v) domain. Grid cells spaced by arc length are
 * refined by a split tree, and the resulting points, thinned near the trimmed boundary, become
 * interior nodes. The boundary loops are triangulated first in a normalised square, the interior
 * nodes are inserted, and triangles outside the region are dropped. Swap and pairing passes then
 * improve the mesh before its triangles and quadrilaterals go to the element table. The order
 * matters: sampling sets the tolerances used by the boundary tests, and the passes expect vertices
 * mapped back to (u, v).
 */
#include "alt/DomainTrian.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"
#include "alt/BdySegmentList.h"
#include "alt/DiagonalSwaps.h"
#include "alt/GridSwaps.h"
#include "alt/GeomTests.h"
#include "alt/ParamTriangulation.h"
#include "alt/SplitTree.h"
#include "alt/SurfaceParms.h"
#include "alt/TriaKernel2d.h"
#include "alt/TriaPairing.h"

namespace pellum::alt {

namespace {

// Parameter distance below which a point counts as lying on a side of the box; it serves both the
// collapsed side and the sampling.
constexpr float kOffSide = 0.0001f;
// Cap on grid cells in each direction, before any splitting.
constexpr int kMaxCells = 500;
constexpr int kMaxPasses = 10;

[[noreturn]] void outOfMemory(const char* message) {
  altFputs(message);
  altExit(1);
}

// Everything the call builds, released on every way out.
struct DomainWork {
  BinomialTable bin;
  DataPointIndex points;        // sorted data-point list: the interior nodes to be
  DataPoint* loose = nullptr;   // corners outside the list, per cell
  SplitValues values;           // distinct u and v values with their counts
  BdySegmentTree segmentTree;
  BdySegmentList byU, byV;
  TriaList2d* list = nullptr;
  TriaVert2d* vertices = nullptr;
  // Deleted one by one in the destructor, so these must not also be linked into vertices.
  TriaVert2d* corners[3] = {};

  DomainWork() = default;
  // A copy would release the same lists a second time.
  DomainWork(const DomainWork&) = delete;
  DomainWork& operator=(const DomainWork&) = delete;
  ~DomainWork() {
    // Some of these lists are already freed during the call, so this relies on the free functions
    // leaving the pointer empty.
    free_value_list(points.list);
    free_value_list(loose);
    free_value_list(values.u);
    free_value_list(values.v);
    free_bdy_segment_list(byU);
    free_bdy_segment_list(byV);
    free_tria_list2d(list);
    free_tria_vert_2d_list(vertices);
    for (TriaVert2d*& c : corners) delete c, c = nullptr;
  }
};

// The surface's untrimmed parameter rectangle from its clamped knot vectors.
DefinitionRange definitionRange(const NurbsSurface& s) {
  // In a clamped knot vector the valid range runs from knot p to knot n + 1, where n is the
  // highest control point index: p = 3 and n = 5 give U[3] to U[6].
  return DefinitionRange{s.U[s.p], s.U[s.n + 1], s.V[s.q], s.V[s.m + 1]};
}

// Value of the degenerate side (1: v = V0, 2: u = U0, 3: v = V1, 4: u = U1).
float sideValue(const DefinitionRange& r, int side) {
  switch (side) {
    case 1: return r.v0;
    case 2: return r.u0;
    case 3: return r.v1;
    default: return r.u1;
  }
}

// Boundary nodes on the collapsed side take the parameter along the side from the
// loop neighbour that lies farther off the side; gives the last such node (or -1).
int fixDegenerateSide(int side, float value, const int* nodes, int nloops, const int* loopEnds,
                      float* u, float* v) {
  // On a collapsed side every parameter along it maps to the same point, so the stored value can
  // be replaced by one that suits the neighbouring boundary. The change is made in the caller's
  // arrays, and a node treated later sees the values already replaced.
  float* across = side == 1 || side == 3 ? v : u;
  float* along = side == 1 || side == 3 ? u : v;
  int pole = -1, first = 0;
  for (int l = 0; l < nloops; ++l) {
    const int last = loopEnds[l] - 1;
    const bool closed = last > first && nodes[first] == nodes[last];
    // loopEnds holds the index after each loop's last entry. Loops of fewer than three entries are
    // passed over.
    for (int i = first; i <= last && last - first >= 2; ++i) {
      if (std::fabs(across[i] - value) >= kOffSide) continue;
      pole = nodes[i];
      // A closed loop repeats its first node at the end, and the wrap must step over that repeat:
      // with entries 0 to 4, the one before 0 is 3 and the one after 4 is 1.
      const int prev = i > first ? i - 1 : (closed ? last - 1 : last);
      const int next = i < last ? i + 1 : (closed ? first + 1 : first);
      const float dPrev = std::fabs(across[prev] - across[i]);
      const float dNext = std::fabs(across[next] - across[i]);
      // The neighbour farther off the side carries a meaningful parameter. With the side at v = 0,
      // the previous node at v = 0.3 and the next at v = 0, u comes from the previous node. A tie
      // goes to the next.
      along[i] = dNext < dPrev ? along[prev] : along[next];
    }
    first = loopEnds[l];
  }
  return pole;
}

int cellCount(float length, float es) {
  // Rounds to the nearest whole number of cells: length 10 with es 3 gives 3. The result is at
  // least 1, so a border line of no length still gets one cell, and the cap is applied before the
  // conversion to int.
  const double n = std::floor(static_cast<double>(length) / es + 0.5);
  if (!(n >= 1.0)) return 1;  // also a NaN length
  return n > kMaxCells ? kMaxCells : static_cast<int>(n);
}

void addValue(ParameterValue*& list, int& count, float value) {
  if (!add_distinct_parameter_value(list, count, value))
    outOfMemory("mesh_surfs_via_dom_trian ...:  not enough memory!\n");
}

// The settings of one surface's sampling.
struct Sampling {
  // Both pointers are borrowed from the running call.
  const SurfaceHandles* h = nullptr;
  const DomainTables* t = nullptr;
  DefinitionRange range;
  bool trimmed = false;
  int degenerate = 0;
  int pole = -1;
  // These and the search box below are filled only after the cells are split. On a trimmed surface
  // clearOfBoundary must not run before that.
  float uTol = 0, vTol = 0, bdyDist = 0;
  double lower[3] = {}, upper[3] = {};

  // The nodes on the border come from the boundary loops, so a sample on a side of the box must
  // not become an interior node as well.
  bool offSides(float u, float v) const {
    const NurbsSurface& s = *h->shape;
    return u - s.umin >= kOffSide && s.umax - u >= kOffSide && v - s.vmin >= kOffSide &&
           s.vmax - v >= kOffSide;
  }
  bool inside(float u, float v) const { return !trimmed || t->uvInside(u, v); }
};

// Grid cells refined by the split tree; their inner corners fill the data-point list.
// Gives the smallest leaf edge lengths and widths.
SplitExtremes splitGridCells(const Sampling& s, const SurfaceHandles& h, DomainWork& w,
                             const float* ug, int nu, const float* vg, int nv,
                             const SplitRules& rules) {
  SplitExtremes e;
  // Starting values for the minima that every measured cell can lower.
  e.uLengthMin = e.vLengthMin = e.uExtentMin = e.vExtentMin = 1000000.0f;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      // Corners run round the cell from its lowest u and v: (i, j), (i + 1, j), (i + 1, j + 1),
      // (i, j + 1).
      const float cu[4] = {ug[i], ug[i + 1], ug[i + 1], ug[i]};
      const float cv[4] = {vg[j], vg[j], vg[j + 1], vg[j + 1]};
      DataPoint* corner[4];
      for (int k = 0; k < 4; ++k) {
        // A usable corner goes through the index, so neighbouring cells share one point and it may
        // become a node. The others are needed only to judge this cell and go to the loose list.
        if (s.inside(cu[k], cv[k]) && s.offSides(cu[k], cv[k])) {
          corner[k] = find_or_insert_data_point(h, w.points, cu[k], cv[k]);
        } else {
          float xyz[3];
          h.point(cu[k], cv[k], xyz);
          corner[k] = creat_data_point(cu[k], cv[k], xyz);
          if (corner[k] != nullptr) push_front_cell(w.loose, corner[k]);
        }
        if (corner[k] == nullptr) outOfMemory("mesh_surfs_via_dom_trian ...:  not enough memory!\n");
      }
      SplitCell* cell = creat_tree_node(corner, ug[i], ug[i + 1], vg[j], vg[j + 1]);
      if (cell == nullptr) altExit(1);
      split_surf_domain(h, cell, w.points, w.loose, 1, rules, w.values);
      get_max_and_min_distance(cell, e);
      // The tree goes before the loose points its cells were built on. Emptying that list per cell
      // bounds its size, while the indexed points stay for the mesh.
      free_split_tree(cell);
      free_value_list(w.loose);
      // Returns with extremes that cover only part of the grid, so the caller has to look at
      // values.full before using them.
      if (w.values.full) return e;
    }
  return e;
}

// Whether a sample at (u, v) with surface point P keeps clear of the trimmed boundary.
bool clearOfBoundary(const Sampling& s, const DomainWork& w, const float* P, float u, float v) {
  if (!s.trimmed) return true;
  const float d = get_the_distance_to_3d_boundary(&w.segmentTree, s.t->coordinates, s.range, P, u,
                                                  v, s.bdyDist, s.lower, s.upper);
  // Written as a negation so that a NaN distance counts as too close.
  if (!(d > s.bdyDist)) return false;
  // The lists by u and v exist only for a surface with a collapsed side, so this test must stay
  // behind the check of degenerate.
  return s.degenerate != 1 ||
         too_close_to_bdy(w.byU, w.byV, s.range, u, v, s.uTol, s.vTol, 1, s.pole) != 1;
}

void buildBoundarySearch(Sampling& s, DomainWork& w, const int* nodes, int nloops,
                         const int* loopEnds, const float* u, const float* v) {
  float lo[3], hi[3];
  loops_3d_box(s.t->coordinates, nodes, nloops, loopEnds, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  if (!make_bdy_segment_tree(w.segmentTree, lo, hi)) outOfMemory("mesh_surfs_via_dom_trian: no enough memory.\n");
  fill_bdy_segment_tree(w.segmentTree, s.t->coordinates, nodes, nloops, loopEnds, u, v);
  // The search box is the loops' box widened by 10 on every side, while the tree itself is built
  // on the box as it is.
  for (int k = 0; k < 3; ++k) s.lower[k] = lo[k] - 10.0, s.upper[k] = hi[k] + 10.0;
  if (s.degenerate != 1) return;
  build_bdy_segment_list1(w.byU, nodes, nloops, loopEnds, u, v, 0);
  build_bdy_segment_list1(w.byV, nodes, nloops, loopEnds, u, v, 1);
  sort_bdy_segment_list(w.byU);
  sort_bdy_segment_list(w.byV);
}

void removeCloseDataPoints(const Sampling& s, DomainWork& w) {
  // Works through the address of the link, so removing the first point needs no special case.
  for (DataPoint** link = &w.points.list; *link != nullptr;) {
    DataPoint* p = *link;
    const float P[3] = {p->x, p->y, p->z};
    if (clearOfBoundary(s, w, P, p->u, p->v)) {
      link = &p->next;
    } else {
      *link = p->next;
      delete p;
    }
  }
  // The points were unlinked directly in the list, not through the index, so it has to be rebuilt
  // before addGridPoints looks up or inserts points.
  if (!w.points.rebuild()) outOfMemory("mesh_surfs_via_dom_trian: no enough memory.\n");
}

void addGridPoints(const Sampling& s, DomainWork& w) {
  // Crosses every distinct u with every distinct v, including the values added by splitting: 4
  // values of u and 3 of v give 12 places. This carries a line refined in one cell across the
  // whole domain.
  for (const ParameterValue* a = w.values.u; a != nullptr; a = a->next)
    for (const ParameterValue* b = w.values.v; b != nullptr; b = b->next) {
      const float u = a->value, v = b->value;
      // The tests that need no surface point come first, which saves evaluations for places that
      // drop out anyway.
      if (has_data_point(w.points, u, v) || !s.offSides(u, v) || !s.inside(u, v)) continue;
      float P[3];
      s.h->point(u, v, P);
      if (clearOfBoundary(s, w, P, u, v)) insert_into_sorted_data_point_list(w.points, u, v, P);
    }
}

// A zero-filled array of count + 10 floats.
std::vector<float> gridArray(int count) {
  try {
    return std::vector<float>(static_cast<std::size_t>(count) + 10, 0.0f);
  } catch (const std::bad_alloc&) {
    outOfMemory("mesh_surfs_via_dom_trian: no enough memory.\n");
  }
}

std::vector<float> sortedLines(const ParameterValue* list, int count) {
  std::vector<float> g = gridArray(count);
  int k = 0;
  for (; list != nullptr && k < count; list = list->next) g[k++] = list->value;
  // Sorts only the filled part. The zeros behind it are padding and would otherwise mix with the
  // lines.
  std::sort(g.begin(), g.begin() + k);
  return g;
}

// Grid lines and their band arrays.
struct GridArrays {
  std::vector<float> u, v, uUpper, uLower, vUpper, vLower;
  GridLines lines;
};

GridArrays makeGrid(const SplitValues& values) {
  GridArrays g;
  g.u = sortedLines(values.u, values.uCount);
  g.v = sortedLines(values.v, values.vCount);
  g.uUpper = gridArray(values.uCount), g.uLower = gridArray(values.uCount);
  g.vUpper = gridArray(values.vCount), g.vLower = gridArray(values.vCount);
  // The lines point into the vectors' own storage. Returning g keeps that storage, but a copy of
  // the struct would still point into the original, and none of the vectors may be resized
  // afterwards.
  g.lines = GridLines{g.u.data(), g.v.data(), g.uUpper.data(), g.uLower.data(),
                      g.vUpper.data(), g.vLower.data(), values.uCount, values.vCount};
  return g;
}

template <class Fill>
void setBands(GridArrays& g, Fill fill) {
  fill(g.lines.nu, g.u.data(), g.uUpper.data(), g.uLower.data());
  fill(g.lines.nv, g.v.data(), g.vUpper.data(), g.vLower.data());
}

// Runs a pass again while it swaps, at most kMaxPasses times in all.
template <class Pass>
void repeatPass(Pass pass) {
  for (int k = 0; k < kMaxPasses; ++k) {
    bool changed = false;
    // A failing pass ends only its own repetition; the passes after it still run.
    if (pass(changed) < 0 || !changed) return;
  }
}

// Marks the inside of the boundary loops; false when the flood fill left a triangle
// unmarked or disagrees with a constrained edge.
bool markRegion(TriaList2d& list) {
  mark_region_triangles2d(list);
  for (const TriaElem2d* t = list.first; t != nullptr; t = t->next) {
    if (t->region < 0) return false;
    for (int j = 0; j < 3; ++j) {
      const TriaElem2d* n = t->nb[j];
      // Regions must differ across a constrained side and agree across a free one. An inside
      // triangle next to an outside one over an unconstrained side therefore fails the whole
      // marking.
      if (n != nullptr && (n->region != t->region) != (t->cons[j] != 0)) return false;
    }
  }
  return true;
}

// An id of 0 or below stands for no mesh node, so such a triangle cannot be entered.
bool allNodes(const TriaElem2d* t) {
  return t->v[0]->node > 0 && t->v[1]->node > 0 && t->v[2]->node > 0;
}

// Enters t as a triangle (nodes in its vertex order, the last repeated); false when
// the element table is full.
bool enterTriangle(const TriaElem2d* t, int part, const AddElmChk& add) {
  const int nodes[4] = {t->v[0]->node, t->v[1]->node, t->v[2]->node, t->v[2]->node};
  int status = 0;
  add(nodes, 4, part, 3, status);
  return status != 1;
}

// The triangles, then the pairs as quadrilaterals; false when the element table filled.
bool enterElements(DomainMesh& mesh, int part, const AddElmChk& add) {
  // Single triangles go first, while the partner links are still complete; the second loop uses
  // the links up.
  for (const TriaElem2d* t = mesh.list->first; t != nullptr; t = t->next)
    if (!mesh.has_partner(t) && allNodes(t) && !enterTriangle(t, part, add)) return false;
  for (TriaElem2d* t = mesh.list->first; t != nullptr; t = t->next) {
    TriaElem2d* p = mesh.partner(t);
    if (p == nullptr) continue;
    // Both directions are erased at once, so the walk finds no partner when it later reaches the
    // other triangle and the pair is not entered twice.
    mesh.partners.erase(t);
    mesh.partners.erase(p);
    const int i = neighbour_index(t, p);
    const TriaVert2d* opposite = i < 0 ? nullptr : vertex_across(t, i);
    if (opposite == nullptr || opposite->node <= 0 || !allNodes(t) || !allNodes(p)) {
      // Not a quadrilateral: both stay triangles.
      for (const TriaElem2d* s : {static_cast<const TriaElem2d*>(t), static_cast<const TriaElem2d*>(p)})
        if (allNodes(s) && !enterTriangle(s, part, add)) return false;
      continue;
    }
    // Walks round the quadrilateral with the shared side as its diagonal: for i = 0 the order is
    // V0, the partner's opposite vertex, V1, V2.
    const int nodes[4] = {t->v[i]->node, opposite->node, t->v[(i + 1) % 3]->node, t->v[(i + 2) % 3]->node};
    int status = 0;
    add(nodes, 4, part, 4, status);
    if (status == 1) return false;
  }
  return true;
}

void improve(DomainMesh& mesh, GridArrays& g, const GridSwapSetting& setting,
             const SurfaceHandles& h, const NurbsForm& form, float es, float chordTol) {
  const int surf = h.surface, pole = setting.pole;
  // The surface number is ignored because h already stands for one surface. The lambda holds h by
  // reference and serves only inside this call.
  const SurfaceEval eval = [&h](int, float u, float v, float* p) { h.point(u, v, p); };
  // setting refers to the same band arrays as g, so refilling them here changes what the grid
  // passes see. Each refill must come before the passes meant to use it.
  setBands(g, set_half_bands);
  repeatPass([&](bool& c) { return swap_long_edges_by_chord(mesh, eval, surf, es, chordTol, pole, c); });
  repeatPass([&](bool& c) { return swap_across_grid_lines(mesh, setting, c); });
  repeatPass([&](bool& c) { return swap_obtuse_corners(mesh, surf, form, pole, c); });
  // Pairing this early shields the rectangles: the later length pass does not swap a side with a
  // paired neighbour.
  pair_grid_rectangles(mesh, 0.02f, pole);
  setBands(g, set_quarter_bands);
  for (const float limit : {15.0f, 5.0f})
    repeatPass([&](bool& c) {
      return swap_by_grid_span(mesh, eval, surf, setting, chordTol, limit, -0.766044f, c);
    });
  repeatPass([&](bool& c) { return swap_long_edges(mesh, es, pole, c); });
  setBands(g, set_third_bands);
  pair_grid_rectangles(mesh, 0.02f, pole);
  struct Round {
    float cosine;
    std::initializer_list<float> qualities;
  };
  // The cosines correspond to 3, 5, 8 and 13 degrees. Each round starts again at the highest
  // quality and works down, so strict pairs are made before looser ones can take their triangles.
  const Round rounds[] = {{0.99863f, {0.9f, 0.8f, 0.6f, 0.3f, 0.03f}},
                          {0.996195f, {0.9f, 0.8f, 0.6f, 0.4f, 0.1f}},
                          {0.990268f, {0.9f, 0.8f, 0.6f, 0.4f, 0.2f}},
                          {0.97437f, {0.9f, 0.8f, 0.6f, 0.3f}}};
  for (const Round& r : rounds)
    for (const float q : r.qualities) pair_triangles_by_quality(mesh, g.lines, q, r.cosine, pole);
}

// Why a surface ends without elements, on the console.
void leftWithout(int surf, const char* why) {
  altPrintf("mesh_surfs_via_dom_trian: surface %d left without elements (%s)\n", surf, why);
}

}  // namespace

// Failures are reported in different ways. A full element table sets error to 1; a node that
// cannot be added or inserted, or a failed region marking, sets stop to 2. The other early returns
// leave both flags as they were. Nodes and elements entered before a failure are not taken back
// here.
void mesh_surfs_via_dom_trian(const SurfaceHandles& handles, int surf, int part, const int* nodes,
                              int nloops, const int* loopEnds, float* u, float* v,
                              const float* /*segLengths*/, const int* /*segCounts*/,
                              float chordTol, float normalCos, float es, float minSize,
                              int& error, int& stop, const DomainTables& t) {
  const NurbsSurface* shape = handles.shape;
  const NurbsNet* net = handles.net;
  // The net must hold three floats for each of its (n + 1)(m + 1) points, so n = m = 3 needs 48.
  // Weights are asked for only on a rational surface.
  if (shape == nullptr || shape->U == nullptr || shape->V == nullptr || net == nullptr ||
      net->xyz.size() < 3u * (net->n + 1) * (net->m + 1) ||
      (shape->rational && net->weights.size() < std::size_t(net->n + 1) * (net->m + 1)))
    return;
  if (nloops < 0 || (nloops > 0 && (nodes == nullptr || loopEnds == nullptr || u == nullptr || v == nullptr))) {
    leftWithout(surf, "no boundary loops");
    return;
  }
  if (!t.coordinates || !t.addNode || !t.nodeCount || !t.addElmChk || !t.isoLines ||
      (t.trimUv && !t.uvInside)) {
    leftWithout(surf, "mesher tables not given");
    return;
  }
  // The negated form also turns away a NaN size.
  if (!(es >= 0.00001f)) {
    leftWithout(surf, "element size below 0.00001");
    return;
  }
  // Declared ahead of all the lists it holds, so each return below releases them.
  DomainWork w;
  // A private copy takes the surface number and the binomial table, leaving the caller's handles
  // unchanged. The table belongs to w and lives as long as the copy is in use.
  SurfaceHandles h = handles;
  h.surface = surf;
  if (shape->rational) {
    allocate_memory_for_bin(1, w.bin);
    fill_binomial_table(1, w.bin);
    h.bin = &w.bin;
  } else {
    h.bin = nullptr;
  }
  Sampling s;
  s.h = &h, s.t = &t;
  s.range = definitionRange(*shape);
  int side = 0;
  find_degenerate_side(net, s.degenerate, side);

  std::vector<float> trimU, trimV;
  std::vector<int> trimEnds;
  // Trim lines are optional. A successful query without any loop leaves the surface untrimmed, so
  // every sample passes the inside test.
  if (t.trimUv) {
    if (!t.trimUv(trimU, trimV, trimEnds)) {
      altFputs("mesh_surfs_via_dom_trian: error in getting trim lines\n");
      return;
    }
    s.trimmed = !trimEnds.empty();
  }
  if (s.degenerate == 1)
    s.pole = fixDegenerateSide(side, sideValue(s.range, side), nodes, nloops, loopEnds, u, v);

  // Grid over the trimmed box, spaced by arc length along the longer border lines.
  float lu = 0, vat = shape->vmin, lv = 0, uat = shape->umin;
  t.isoLines(lu, vat, lv, uat);
  const int nu = cellCount(lu, es), nv = cellCount(lv, es);
  float *fu = nullptr, *fv = nullptr;
  get_surface_param(h.point, shape->umin, shape->umax, shape->vmin, shape->vmax, nu, vat, nv, uat, fu, fv);
  // The fractions are mapped into the trimmed box: 0.25 between 2 and 6 gives 3. The first and
  // last lines take the box limits directly, so rounding cannot move them off the border.
  std::vector<float> ug(nu + 1), vg(nv + 1);
  for (int i = 0; i <= nu; ++i)
    ug[i] = i == 0 ? shape->umin : i == nu ? shape->umax : shape->umin + (shape->umax - shape->umin) * fu[i];
  for (int j = 0; j <= nv; ++j)
    vg[j] = j == 0 ? shape->vmin : j == nv ? shape->vmax : shape->vmin + (shape->vmax - shape->vmin) * fv[j];
  // The fraction arrays come back owned by this call.
  delete[] fu;
  delete[] fv;
  // The coarse lines enter first, and splitting adds its own values to the same lists, so the
  // final grid contains both.
  for (const float x : ug) addValue(w.values.u, w.values.uCount, x);
  for (const float x : vg) addValue(w.values.v, w.values.vCount, x);

  SplitRules rules{chordTol, normalCos, es, minSize, nullptr};
  if (s.trimmed) rules.inside = [&t](float a, float b) { return t.uvInside(a, b) ? 1 : 0; };
  const SplitExtremes e = splitGridCells(s, h, w, ug.data(), nu, vg.data(), nv, rules);
  if (w.values.full) {
    leftWithout(surf, "more split cells than the node table takes");
    return;
  }
  // Tolerances follow the smallest leaf cell, with lower limits against vanishing ones. Shortest
  // edges of 2 and 3 give a boundary distance of 0.5; a shortest edge of 0.2 would give 0.05 and
  // is raised to 0.1.
  s.uTol = std::max(0.33f * e.uExtentMin, 0.00001f);
  s.vTol = std::max(0.33f * e.vExtentMin, 0.00001f);
  s.bdyDist = std::max(0.25f * std::min(e.uLengthMin, e.vLengthMin), 0.1f);

  if (s.trimmed) {
    buildBoundarySearch(s, w, nodes, nloops, loopEnds, u, v);
    // The split tree placed its points before the boundary search existed, so they are thinned
    // now. Grid points added next are tested as they come.
    removeCloseDataPoints(s, w);
  }
  addGridPoints(s, w);
  GridArrays grid = makeGrid(w.values);
  // The grid holds its own copy of the values by now, and the boundary search has served its last
  // sample.
  free_value_list(w.values.u);
  free_value_list(w.values.v);
  free_bdy_segment_list(w.byU);
  free_bdy_segment_list(w.byV);
  w.segmentTree.destroy();

  // The boundary, constrained, in the normalised square.
  BoundaryLoops loops;
  const int total = nloops > 0 ? loopEnds[nloops - 1] : 0;
  loops.ends.assign(loopEnds, loopEnds + nloops);
  loops.nodes.assign(nodes, nodes + total);
  loops.u.assign(u, u + total);
  loops.v.assign(v, v + total);
  // The normalised square is based on the loops' own parameter box, not on the surface's.
  float umin = 1e30f, umax = -1e30f, vmin = 1e30f, vmax = -1e30f;
  for (int i = 0; i < total; ++i) {
    umin = std::min(umin, u[i]), umax = std::max(umax, u[i]);
    vmin = std::min(vmin, v[i]), vmax = std::max(vmax, v[i]);
  }
  int failed = 0;
  w.list = triangulate_surf_via_bdy_params(w.vertices, loops, umin, umax, vmin, vmax, w.corners, failed);
  // The caller receives the loop parameters as the triangulation left them, even when it failed.
  // The arrays must therefore not have grown beyond total.
  std::copy(loops.u.begin(), loops.u.end(), u);
  std::copy(loops.v.begin(), loops.v.end(), v);
  if (w.list == nullptr || failed != 0) {
    leftWithout(surf, "boundary triangulation failed");
    return;
  }

  // Interior nodes.
  const float scale = std::max(umax - umin, vmax - vmin);
  // Both directions are divided by the longer extent, which keeps proportions: with u from 0 to 4
  // and v from 0 to 2, the point (2, 1) becomes (0.5, 0.25).
  for (const DataPoint* p = w.points.list; p != nullptr; p = p->next) {
    const float x = (p->u - umin) / scale, y = (p->v - vmin) / scale;
    int id = 0, status = 0;
    // A node table already at the limit is handled like a refused node.
    if (t.nodeCount() >= kMaxDomainNodes) status = 2;
    else {
      const float xyz[3] = {p->x, p->y, p->z};
      t.addNode(xyz, id, status);
    }
    if (status != 0) {
      stop = 2;
      return;
    }
    TriaVert2d* vert = create_tria_vert_2d(x, y, x, y, id, 0.0f);
    if (vert == nullptr) {
      altFputs("mesh_surfs_via_dom_trian: not enough menory\n");
      return;
    }
    // Linked before the insertion, so the vertex is released with the others even if inserting it
    // fails.
    push_tria_vert_2d(w.vertices, vert);
    if (insert_bdy_vertex2d(*w.list, vert) == nullptr) {
      altPrintf("mesh_surfs_via_dom_trian: node %d could not be inserted\n", id);
      stop = 2;
      return;
    }
  }

  if (!markRegion(*w.list)) {
    altFputs("mesh_surfs_via_dom_trian: region marking failed\n");
    stop = 2;
    return;
  }
  for (TriaElem2d* tr = w.list->first; tr != nullptr;) {
    // The successor is read first because the triangle may be deleted.
    TriaElem2d* next = tr->next;
    if (tr->region != 1) delete_tria_elem2d(*w.list, tr);
    tr = next;
  }
  // Undoes the normalisation. From here x and y are the (u, v) that the swap passes evaluate the
  // surface with, while px and py keep the position in the square.
  for (TriaVert2d* p = w.vertices; p != nullptr; p = p->next)
    p->x = umin + p->px * scale, p->y = vmin + p->py * scale;
  // A triangle left with a vertex that is not a mesh node means the region was not closed off by
  // real nodes, so the surface is given up before any element is entered.
  for (const TriaElem2d* tr = w.list->first; tr != nullptr; tr = tr->next)
    if (!allNodes(tr)) {
      leftWithout(surf, "a triangle without node");
      return;
    }

  DomainMesh mesh;
  // The mesh only borrows the list; w still releases it.
  mesh.list = w.list;
  mesh.nodes = t.coordinates;
  GridSwapSetting setting{grid.lines, s.degenerate, side, s.range, s.pole};
  const NurbsForm form{shape, net, h.bin};
  improve(mesh, grid, setting, h, form, es, chordTol);
  if (!enterElements(mesh, part, t.addElmChk)) {
    error = 1;
    altFputs("Number of elems exceeds NASIZE\n");
  }
}

}  // namespace pellum::alt
