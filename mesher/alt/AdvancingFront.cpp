/*
 * Meshes one surface by closing front segments one at a time. The boundary loops fill a heap, a
 * hash table and two box trees; each turn pops a segment, derives its frame, chooses an apex and
 * adds a triangle, which updates those same structures through FrontStructures. When the heap is
 * empty, swaps and smoothing improve the triangle list before it is written out. FrontRun owns the
 * working storage, so an early return needs no cleanup beyond a pending offset node. Failures are
 * split: error ends the job, while fallback asks for another mesher.
 */
#include "alt/AdvancingFront.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/AngleSwaps.h"
#include "alt/ApexChoice.h"
#include "alt/FrontAdvance.h"
#include "alt/FrontSurface.h"
#include "alt/GeomTests.h"
#include "alt/InitialFront.h"
#include "alt/NodeSmoothing.h"
#include "alt/SurfElemOutput.h"
#include "alt/SurfaceBoxes.h"
#include "alt/ValenceSwaps.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

void set_up_segment_data(const SurfaceHandles& h, const NodeCoordinates& xyz, ElemNode* a,
                         ElemNode* b, const SurfElem* behind, FrontSegmentData& s, float* D,
                         int& error) {
  error = 0;
  // The whole record is reset here, so whatever the caller adds, such as length and t, must be set
  // after this call.
  s = FrontSegmentData{};
  s.a = a, s.b = b;
  const float* pa = a != nullptr ? xyz(a->node) : nullptr;
  const float* pb = b != nullptr ? xyz(b->node) : nullptr;
  if (pa == nullptr || pb == nullptr) {
    error = 1;
    return;
  }
  for (int i = 0; i < 3; ++i) {
    s.pa[i] = pa[i], s.pb[i] = pb[i];
    s.m[i] = 0.5f * (pa[i] + pb[i]);
    D[i] = pb[i] - pa[i];
  }
  // These are the values left behind if no reference normal can be found: status -1 and fold 1,
  // with error still 0. The caller then carries on, and second_ideal_point refuses such a segment.
  s.nrefStatus = -1;
  s.fold = 1;
  // The end normals are averaged only when both ends carry geometry and the normals roughly agree;
  // for unit vectors 0.34202 is the cosine of 70 degrees. Opposed normals would average to almost
  // nothing, which the normalising step also catches, and the surface normal is then used instead.
  if (a->geometry == 1 && b->geometry == 1 && v3::dot(a->normal, b->normal) > 0.34202f) {
    for (int i = 0; i < 3; ++i) s.nref[i] = 0.5f * (a->normal[i] + b->normal[i]);
    if (normalise3(s.nref, 0.002f) == 1) s.nrefStatus = 1;
  }
  if (s.nrefStatus == -1) {
    int err = 0;
    get_surface_unit_normal(*h.shape, h.net, h.bin, 0.5 * (a->u + b->u), 0.5 * (a->v + b->v),
                            s.nref, err, 0.002f);
    if (err != 0) return;
    s.nrefStatus = 1;
  }
  s.fold = 0;
  if (behind == nullptr) return;
  const float* p0 = xyz(behind->node[0]->node);
  const float* p1 = xyz(behind->node[1]->node);
  const float* p2 = xyz(behind->node[2]->node);
  float e1[3], e2[3], n[3];
  v3::sub(p2, p0, e1);
  v3::sub(p1, p0, e2);
  // A triangle with a vanishing side or area has no usable normal, so it counts as not folded.
  if (normalise3(e1, 0.002f) != 1 || normalise3(e2, 0.002f) != 1) return;
  v3::cross(e1, e2, n);
  if (normalise3(n, 0.002f) != 1) return;
  // Both vectors have unit length here, so the flag is set when they are about 125 degrees or more
  // apart. Swapping the operands of the cross product above would flip the sign and invert the
  // test.
  if (v3::dot(n, s.nref) <= -0.573576f) s.fold = 1;
}

void widen_front_box(const float* box, float size, double* low, double* high) {
  // A size of 15 widens by 21.3, while a size of 5 would give 7.1 and is raised to 10.
  const float d = std::fmax(1.42f * size, 10.0f);
  for (int i = 0; i < 3; ++i) low[i] = box[i] - d, high[i] = box[i + 3] + d;
}

void second_ideal_point(const SurfaceHandles& h, const float* t, double midU, double midV,
                        const float* M, const float* midPoint, const float* nref, int nrefStatus,
                        double height, double& u, double& v, float* point, int& failed) {
  // Failure is assumed until the end, and the early returns leave u, v and point untouched, so
  // callers must test failed before reading them.
  failed = 1;
  if (nrefStatus == -1 || height < 0.00001) return;
  float w[3];
  // The sideways direction is perpendicular to both the reference normal and the segment; it
  // vanishes when those two are parallel.
  v3::cross(nref, t, w);
  if (normalise3(w, 0.001f) != 1) return;
  float P[3];
  for (int i = 0; i < 3; ++i) P[i] = static_cast<float>(M[i] + height * w[i]);
  float pu = 0, pv = 0;
  int err = 0;
  project_point_to_surface(h, P, midU, midV, midPoint, point, pu, pv, err);
  u = pu, v = pv;
  failed = 0;
}

namespace {

// Everything one surface's front is made of, freed whatever way the run ends.
struct FrontRun {
  // A failed allocation leaves null here, which the mesher tests before using the heap.
  std::unique_ptr<FrontHeap> heap{new (std::nothrow) FrontHeap};
  std::vector<FrontNodeEntry> table;
  // Number of table entries in use, and the count the destructor frees. The front functions
  // advance the count in FrontStructures, so it has to be copied back here after each step, before
  // any return.
  int fill = 0;
  // Set only once init_front_heap has succeeded, so that the destructor does not release a heap
  // that was never set up.
  bool heapMade = false;
  SegmentHashTable hash;
  FrontSegmentTree segmentTree;
  Front3dSegmentTree segment3dTree;
  SurfElem* list = nullptr;
  BinomialTable bin;

  ~FrontRun() {
    segmentTree.destroy();
    segment3dTree.destroy();
    free_segment_hash_table(hash);
    if (!table.empty()) free_front_node_table(table.data(), fill);
    if (heapMade) free_front_heap(*heap);
    free_surf_elem_list(list);
  }
};

// The surface's definition range from its knot vectors.
DefinitionRange definitionRange(const NurbsSurface& s) {
  // The range runs from knot p to knot n + 1, n being the last control point index. With p = 3, n
  // = 3 and knots 0 0 0 0 1 1 1 1 it is U[3] = 0 to U[4] = 1.
  return DefinitionRange{s.U[s.p], s.U[s.n + 1], s.V[s.q], s.V[s.m + 1]};
}

// Angle swaps repeated while they change something, at most ten passes.
void angleSwaps(SurfElem* list, int pole, float angle, float cosLimit, const NodeCoordinates& xyz) {
  for (int pass = 0; pass < 10; ++pass) {
    int changed = 0;
    swap_by_angles(list, pole, angle, cosLimit, changed, xyz);
    if (changed == 0) return;
  }
}

// How the apex search ended for one segment.
enum class Outcome { Apex, Error, Failed, None };

// The order matters: error and failed are tested before kind, so an apex kind left in the record
// does not hide a failure.
Outcome outcomeOf(const ApexChoice& c) {
  if (c.error != 0) return Outcome::Error;
  if (c.failed != 0) return Outcome::Failed;
  return c.kind == ApexKind::None ? Outcome::None : Outcome::Apex;
}

// The apex of one segment: the first attempt, then the second ideal point or the wider
// search alone.
Outcome chooseApex(const FrontApexContext& c, const FrontSegmentData& s, ApexChoice& choice) {
  // The first attempt also fills in the midpoint and height that the second ideal point is built
  // from, so it has to run first. Only one retry follows, and its outcome is final.
  choose_front_apex(c, s, choice);
  if (outcomeOf(choice) != Outcome::None) return outcomeOf(choice);
  double u = 0, v = 0;
  float point[3];
  int failed = 0;
  second_ideal_point(*c.h, s.t, choice.midU, choice.midV, s.m, choice.mid, s.nref, s.nrefStatus,
                     choice.height, u, v, point, failed);
  if (failed == 0 && param_in_surface_box(*c.h, u, v) == 1)
    choose_apex_at_second_ideal_point(c, s, u, v, choice);
  else
    choose_apex_by_wider_search(c, s, choice);
  return outcomeOf(choice);
}

}  // namespace

void mesh_surf_via_advancing_front(const SurfaceHandles& h, int surf, int part, int* nodes,
                                   int nloops, const int* loopEnds, float* u, float* v,
                                   const float* segLengths, const int* segCounts, float es,
                                   int& error, int& stop, int& fallback, const FrontTables& t) {
  mesh_surf_via_advancing_front_limited(h, surf, part, nodes, nloops, loopEnds, u, v, segLengths,
                                        segCounts, es, error, stop, fallback, t,
                                        kFrontIterationLimit);
}

void mesh_surf_via_advancing_front_limited(const SurfaceHandles& h, int, int part, int* nodes,
                                           int nloops, const int* loopEnds, float* u, float* v,
                                           const float* segLengths, const int* segCounts,
                                           float es, int& error, int& stop, int& fallback,
                                           const FrontTables& t, int iterationLimit) {
  error = 0, stop = 0, fallback = 0;
  int pole = -1;
  // No loops means nothing to mesh, which is reported as success with all flags 0.
  if (nloops <= 0) return;
  if (!t.coordinates || !t.addNode || !t.addElmChk || !t.moveNode) {
    altFputs("mesh_surf_via_advancing_front: the node and element tables are not bound\n");
    error = 1;
    return;
  }
  // A surface given up for any other cause than memory goes to the fallback mesher.
  const auto giveUp = [&fallback] { fallback = 1; };
  if (h.shape == nullptr || h.net == nullptr || h.net->xyz.empty() ||
      (h.shape->rational && h.net->weights.empty()))
    return giveUp();
  const NodeCoordinates& xyz = t.coordinates;
  const float size = es < 0.00001f ? 15.0f : es;

  FrontRun run;
  // A copy of the handles is changed, not the caller's. Its bin may point into run, so it must not
  // outlive run.
  SurfaceHandles hs = h;
  if (h.shape->rational && h.bin == nullptr) {
    allocate_memory_for_bin(1, run.bin);
    fill_binomial_table(1, run.bin);
    hs.bin = &run.bin;
  }
  int degenerate = 0, side = 0;
  // This precedes the building of the front because the corrected u and v are what
  // insert_boundary_segments reads. Without a degenerate side, pole stays -1.
  find_degenerate_side(hs.net, degenerate, side);
  if (degenerate == 1)
    fix_degenerate_side_params(nodes, nloops, loopEnds, u, v, side, definitionRange(*hs.shape), pole);

  float box[6];
  int err = 0;
  if (t.boundaryWord < 1 || t.boundaryLines % 2 == 1) {
    control_net_box(*hs.net, box);
  } else {
    get_min_max_box_from_surf_sect_pts(hs, size, box, err);
    if (err != 0) return giveUp();
  }

  if (run.heap == nullptr) {
    error = 1;
    return;
  }
  FrontHeap& heap = *run.heap;
  init_front_heap(heap, err);
  if (err != 0) {
    error = 1;
    return;
  }
  run.heapMade = true;
  // The table gets its full size once, because FrontStructures and the apex context keep raw
  // pointers into it; growing it later would leave them dangling.
  run.table.resize(kFrontNodeLimit);
  insert_boundary_segments(hs, xyz, heap, run.table.data(), run.fill, nodes, nloops, loopEnds, u,
                           v, segLengths, segCounts, err);
  if (err != 0) return giveUp();
  fill_segment_hash_table(run.hash, heap, err);
  if (err != 0) return giveUp();

  double boxLow[3], boxHigh[3];
  widen_front_box(box, size, boxLow, boxHigh);
  double region[8], region3d[12];
  const double uvLow[2] = {hs.shape->umin, hs.shape->vmin};
  const double uvHigh[2] = {hs.shape->umax, hs.shape->vmax};
  // Each region holds the low corner followed by the high one. For u and v from 0 to 1 the low
  // values are all -0.1 and the high values all 1.1. The 3-D box needs no margin, being widened
  // already.
  segmentRootRegion<2>(uvLow, uvHigh, 0.1, region, region + 4);
  segmentRootRegion<3>(boxLow, boxHigh, 0.0, region3d, region3d + 6);
  if (!run.segmentTree.init(region, region + 4) || !run.segment3dTree.init(region3d, region3d + 6))
    return giveUp();
  FrontStructures f{heap, run.hash, run.segmentTree, run.segment3dTree, run.table.data(),
                    run.fill, xyz, region, region3d};
  // A boundary off the surface's parameter box or its 3-D box would be lost by the trees.
  for (int k = 1; k <= heap.count; ++k)
    if (!front_keys_in_root_regions(f, heap.entry[k].a, heap.entry[k].b)) {
      altFputs("mesh_surf_via_advancing_front: boundary outside the surface box\n");
      return giveUp();
    }
  // Both trees store the one-based heap position k as payload, so a search hit leads straight back
  // to its heap entry.
  for (int k = 1; k <= heap.count; ++k) {
    double key[6];
    front_segment_key(heap.entry[k].a, heap.entry[k].b, key);
    run.segmentTree.insert(key, k, err);
    front_3d_segment_key(xyz, heap.entry[k].a, heap.entry[k].b, key);
    run.segment3dTree.insert(key, k, err);
    if (err != 0) return giveUp();
  }

  FrontApexContext c;
  c.h = &hs, c.heap = &heap, c.segmentTree = &run.segmentTree;
  c.segment3dTree = &run.segment3dTree, c.nodes = run.table.data(), c.coordinates = xyz;
  for (int i = 0; i < 3; ++i) c.boxLow[i] = boxLow[i], c.boxHigh[i] = boxHigh[i];
  c.degenerate = degenerate, c.side = side, c.pole = pole, c.size = size;

  int lastTri[3] = {-1, -1, -1};
  for (int it = 1; heap.count >= 1 && it <= iterationLimit; ++it) {
    // After the pop, e holds its own copy of the segment's ends, edge and the triangle behind it,
    // which the rest of the turn works from.
    const HeapEntry e = pop_front_segment(f, err);
    run.fill = f.fill;
    if (err != 0) return giveUp();
    FrontSegmentData s;
    float D[3];
    set_up_segment_data(hs, xyz, e.a, e.b, e.tri, s, D, err);
    if (err != 0) return giveUp();
    s.length = std::sqrt(v3::dot(D, D));
    for (int i = 0; i < 3; ++i) s.t[i] = D[i];
    normalise3(s.t, 0.001f);
    c.fill = f.fill;
    ApexChoice choice;
    const Outcome outcome = chooseApex(c, s, choice);
    // An offset apex is owned by this loop until it is deleted, so each way out after the choice
    // has to release it.
    if (outcome == Outcome::Error) {
      if (choice.kind == ApexKind::Offset) delete choice.offset;
      error = 1;
      return;
    }
    // Failed and None both go to the fallback; only Error counts as an internal failure.
    if (outcome != Outcome::Apex) {
      if (choice.kind == ApexKind::Offset) delete choice.offset;
      return giveUp();
    }
    int stuck = 0, failed = 0;
    if (choice.kind == ApexKind::Offset) {
      create_elem_and_advance_front(run.list, f, lastTri, it, *choice.offset, t.addNode, e.a, e.b,
                                    e.tri, e.edge, stuck, failed);
      delete choice.offset;
    } else {
      close_segment_with_front_node(run.list, f, lastTri, it, choice.node, e.a, e.b, e.tri,
                                    e.edge, stuck, failed);
    }
    run.fill = f.fill;
    if (stuck != 0) return giveUp();
    if (failed != 0) {
      error = 1;
      return;
    }
  }

  // A front still open at the iteration limit leaves part of the surface bare: the
  // surface goes to the fallback mesher whole rather than half meshed.
  if (heap.count > 0) return giveUp();
  // The first round of swaps runs before smoothing, on the mesh as the front left it; the second
  // uses other limits, since the moved nodes have changed the angles.
  angleSwaps(run.list, pole, 10.0f, -0.707169f, xyz);
  for (int pass : {3, 2, 1}) {
    swap_by_valence(run.list, pass, err, xyz);
    if (err != 0) return giveUp();
  }
  smooth_interior_nodes(hs, run.list, run.table.data(), run.fill, err, xyz, t.moveNode);
  if (err != 0) {
    error = 1;
    return;
  }
  angleSwaps(run.list, pole, 5.0f, -0.173648f, xyz);
  // Triangles reach the element table only here, so a surface given up earlier has added none of
  // them. The list itself is still freed by run.
  output_surf_elems(4, part, run.list, err, t.addElmChk);
  if (err != 0) error = 1;
}

}  // namespace pellum::alt
