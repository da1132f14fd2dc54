/*
 * Moves front-made nodes inside the surface toward the centre of their neighbours, one at a time,
 * over repeated sweeps. smooth_interior_nodes gives each node with loop 0 a record, hangs the
 * triangles around it on that record, runs the sweeps and frees the rings. The interior field of
 * the front table links a node to its record during the run and is -1 again afterwards. Order
 * matters within a visit: ring_quality_before stores the old shapes in the ring, and
 * ring_quality_accept compares the new ones with them.
 */
#include "alt/NodeSmoothing.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/BdySegmentList.h"
#include "alt/FrontSurface.h"
#include "alt/GeomTests.h"
#include "alt/Nurbs.h"
#include "alt/SurfElemOps.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

constexpr float kGoodShape = 0.99f;
constexpr int kSweeps = 20;

// Shared state of one run. It holds references to the caller's arguments, so it must not outlive
// smooth_interior_nodes.
struct Smoothing {
  const SurfaceHandles& h;
  FrontNodeEntry* table;
  int size;
  const NodeCoordinates& xyz;
  const MoveNode& moveNode;
  std::vector<InternalNodeRecord> records;

  InternalNodeRecord* record_of(const ElemNode* n) {
    // Boundary nodes and indices beyond the table have no record; the final comparison with the
    // record's own node rejects an index that leads to another node's slot.
    if (n == nullptr || n->loop != 0 || n->index < 0 || n->index >= size) return nullptr;
    const int r = table[n->index].interior;
    return r >= 0 && r < static_cast<int>(records.size()) && records[r].node == n ? &records[r] : nullptr;
  }
};

int count_interior_nodes(FrontNodeEntry* table, int size) {
  int count = 0;
  for (int i = 0; i < size; ++i) {
    // Clearing every slot, boundary ones too, keeps record_of from following a stale index.
    table[i].interior = -1;
    if (table[i].node != nullptr && table[i].node->loop == 0) ++count;
  }
  return count;
}

bool alloc_internal_node_records(std::vector<InternalNodeRecord>& records, int count) {
  try {
    records.resize(static_cast<std::size_t>(count));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Uses the same test as count_interior_nodes, so r stays below the size the records were given.
void fill_internal_node_records(Smoothing& s) {
  int r = 0;
  for (int i = 0; i < s.size; ++i) {
    ElemNode* n = s.table[i].node;
    if (n == nullptr || n->loop != 0) continue;
    s.records[r] = InternalNodeRecord{n, nullptr, 1, 0};
    s.table[i].interior = r++;
  }
}

bool set_up_internal_node_record(Smoothing& s, SurfElem* list) {
  for (SurfElem* e = list; e != nullptr; e = e->next)
    for (int k = 0; k < 3; ++k) {
      InternalNodeRecord* r = s.record_of(e->node[k]);
      if (r == nullptr) continue;
      // With k = 0 the side runs from node[2] to node[1], against the element's own order. In a
      // closed, evenly turned ring each neighbour is then first in exactly one side, which
      // ring_centroid and activate_ring rely on.
      PolySeg* p = create_poly_seg_ptr(e->node[(k + 2) % 3], e->node[(k + 1) % 3], e);
      // Sides already linked stay in their records; the caller frees them after this failure too.
      if (p == nullptr) {
        altFputs("set_up_internal_node_record: out of memory.\n");
        return false;
      }
      p->next = r->ring;
      r->ring = p;
      ++r->count;
    }
  return true;
}

void free_internal_node_records(Smoothing& s) {
  for (InternalNodeRecord& r : s.records)
    while (r.ring != nullptr) {
      PolySeg* next = r.ring->next;
      delete r.ring;
      r.ring = next;
    }
  s.records.clear();
  for (int i = 0; i < s.size; ++i) s.table[i].interior = -1;
}

// The points of the ring side, when both its nodes are numbered.
bool side_points(const PolySeg* p, const NodeCoordinates& xyz, const float*& A, const float*& B) {
  if (p->first == nullptr || p->second == nullptr || p->first->node < 1 || p->second->node < 1) return false;
  A = xyz(p->first->node), B = xyz(p->second->node);
  return A != nullptr && B != nullptr;
}

// The ring's shapes with the node at P, stored in the ring; good is 1 when all reach
// 0.99.  False for a ring node without a number.
bool ring_quality_before(InternalNodeRecord& r, const float* P, float& worst, int& good,
                         const NodeCoordinates& xyz) {
  worst = 1.0f, good = 1;
  for (PolySeg* p = r.ring; p != nullptr; p = p->next) {
    const float *A = nullptr, *B = nullptr;
    if (!side_points(p, xyz, A, B)) return good = 0, false;
    // Overwrites the shape kept from the last visit, since neighbours may have moved meanwhile.
    triangle_shape_quality(A, P, B, p->quality, p->minCos);
    worst = std::min(worst, p->minCos);
    if (p->quality < kGoodShape) good = 0;
  }
  return true;
}

bool ring_centroid(const InternalNodeRecord& r, float* T, const NodeCoordinates& xyz) {
  T[0] = T[1] = T[2] = 0;
  // Sums only the first node of each side, so a neighbour shared by two triangles counts once.
  // r.count must not be 0; smooth_interior_node tests it before the call.
  for (const PolySeg* p = r.ring; p != nullptr; p = p->next) {
    if (p->first == nullptr || p->first->node < 1) return false;
    const float* a = xyz(p->first->node);
    if (a == nullptr) return false;
    for (int i = 0; i < 3; ++i) T[i] += a[i];
  }
  for (int i = 0; i < 3; ++i) T[i] /= static_cast<float>(r.count);
  return true;
}

int ring_orientation_ok(const InternalNodeRecord& r, const float* T, float u, float v,
                        const NodeCoordinates& xyz) {
  for (const PolySeg* p = r.ring; p != nullptr; p = p->next) {
    const float *A = nullptr, *B = nullptr;
    if (!side_points(p, xyz, A, B)) return 0;
    const ElemNode *a = p->first, *b = p->second;
    float n[3];
    bool reference = false;
    if (a->geometry == 1 && b->geometry == 1) {
      // Two opposed normals cancel and fail to normalise; the side then has no reference direction
      // and only the parameter-plane test below applies.
      for (int i = 0; i < 3; ++i) n[i] = 0.5f * (a->normal[i] + b->normal[i]);
      reference = normalise3(n, 0.001f) == 1;
    } else if (a->geometry == 1 || b->geometry == 1) {
      const float* m = a->geometry == 1 ? a->normal : b->normal;
      std::copy_n(m, 3, n);
      reference = true;
    }
    if (reference) {
      float d[3];
      if (unit_difference(B, A, d, 0.001f) != 1 || triangle_normal_agrees(n, d, A, T) != 1) return 0;
    }
    // Zero and very slightly negative areas pass, so rounding on a triangle that is flat in the
    // parameter plane does not block the move.
    if (signed_area_2d(a->u, a->v, b->u, b->v, u, v) <= -0.00001f) return 0;
  }
  return 1;
}

void activate_ring(Smoothing& s, const InternalNodeRecord& r) {
  // A neighbour's ring contains the moved node, so a neighbour at rest must be looked at again.
  for (const PolySeg* p = r.ring; p != nullptr; p = p->next)
    if (InternalNodeRecord* q = s.record_of(p->first); q != nullptr && q->active == 0) q->active = 1;
}

// Moves the node of r toward the centre of its ring when that pays; true when it moved.
bool smooth_interior_node(Smoothing& s, InternalNodeRecord& r) {
  ElemNode* n = r.node;
  if (r.active == 0 || n == nullptr || n->loop != 0 || r.ring == nullptr || n->node < 1) return false;
  const float* P = s.xyz(n->node);
  if (P == nullptr) return false;
  float worst = 1.0f;
  int good = 0;
  // A ring with only good shapes puts the node to rest until a moving neighbour wakes it through
  // activate_ring.
  if (ring_quality_before(r, P, worst, good, s.xyz) && good == 1) {
    r.active = 0;
    return false;
  }
  float T[3], Tp[3], u = 0, v = 0;
  int error = 0;
  if (r.count <= 0 || !ring_centroid(r, T, s.xyz)) return false;
  project_point_to_surface(s.h, T, n->u, n->v, P, Tp, u, v, error);
  if (error != 0 || ring_orientation_ok(r, Tp, u, v, s.xyz) != 1) return false;
  int allGood = 0;
  if (ring_quality_accept(r, Tp, worst, allGood, s.xyz) != 1) return false;
  // Moves under 0.001 are dropped; otherwise tiny corrections could keep the sweeps going to their
  // limit.
  if (std::sqrt(dist_squared3(Tp, P)) < 0.001f) return false;
  if (allGood == 1) r.active = 0;
  s.moveNode(n->node, Tp);
  // ring_orientation_ok reads these parameters when a neighbour is visited, so they must follow
  // the move.
  n->u = u, n->v = v;
  int err = 0;
  float normal[3];
  if (s.h.shape != nullptr) get_surface_unit_normal(*s.h.shape, s.h.net, s.h.bin, u, v, normal, err, 0.002f);
  if (s.h.shape != nullptr && err == 0) {
    std::copy_n(normal, 3, n->normal);
    n->geometry = 1;
  } else {
    // Without a normal at the new place the old one must not serve as a reference; geometry 0
    // makes ring_orientation_ok ignore it.
    n->geometry = 0;
  }
  activate_ring(s, r);
  return true;
}

void smoothing_sweeps(Smoothing& s) {
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    bool moved = false;
    // A neighbour woken further on in the records is visited in this same sweep, an earlier one in
    // the next.
    for (InternalNodeRecord& r : s.records)
      if (r.active != 0 && smooth_interior_node(s, r)) moved = true;
    if (!moved) return;
  }
}

}  // namespace

PolySeg* create_poly_seg_ptr(ElemNode* first, ElemNode* second, SurfElem* elem) {
  PolySeg* p = new (std::nothrow) PolySeg;
  if (p == nullptr) {
    altFputs("create_poly_seg_ptr: out of memory\n");
    return nullptr;
  }
  p->first = first, p->second = second, p->elem = elem;
  return p;
}

void triangle_shape_quality(const float* P0, const float* P1, const float* P2, float& quality,
                            float& minCos) {
  quality = 0, minCos = -1;
  float a[3], b[3], c[3];
  v3::sub(P2, P0, a);
  v3::sub(P2, P1, b);
  v3::cross(a, b, c);
  const float cc = v3::dot(c, c);
  // A cross product shorter than 0.00001 counts as degenerate and keeps quality 0 and cosine -1.
  if (cc < 1e-10f) return;
  float e20[3], e10[3], e01[3], e21[3], e02[3], e12[3];
  if (unit_difference(P2, P0, e20, 0.001f) != 1 || unit_difference(P1, P0, e10, 0.001f) != 1 ||
      unit_difference(P0, P1, e01, 0.001f) != 1 || unit_difference(P2, P1, e21, 0.001f) != 1 ||
      unit_difference(P0, P2, e02, 0.001f) != 1 || unit_difference(P1, P2, e12, 0.001f) != 1)
    return;
  // The smallest cosine belongs to the largest angle.
  minCos = std::min({v3::dot(e20, e10), v3::dot(e01, e21), v3::dot(e02, e12)});
  const float sum = dist_squared3(P1, P0) + dist_squared3(P2, P0) + dist_squared3(P2, P1);
  if (sum < 1e-9f) return;
  // The cross product's length is twice the area. Three sides of 1 give 3.4641 * 0.8660 / 3 = 1; a
  // right triangle with legs of 1 gives 3.4641 * 1 / 4 = 0.866.
  quality = 3.4641016f * std::sqrt(cc) / sum;
}

int ring_quality_accept(const InternalNodeRecord& r, const float* P, float worstOld, int& allGood,
                        const NodeCoordinates& xyz) {
  allGood = 1;
  int up = 0, down = 0, improved = 0, worsened = 0;
  float sum = 0, worstNew = 1.0f;
  for (const PolySeg* p = r.ring; p != nullptr; p = p->next) {
    const float *A = nullptr, *B = nullptr;
    if (!side_points(p, xyz, A, B)) return 0;
    float q = 0, c = 0;
    triangle_shape_quality(A, P, B, q, c);
    if (q < kGoodShape) allGood = 0;
    const float diff = q - p->quality;
    // An unchanged triangle counts as up. Changes of 0.3, 0.1, -0.45 and -0.1 give improved 1,
    // worsened 1 and a mean of -0.0375, which passes if the angles do.
    if (diff >= 0) {
      ++up;
      if (diff >= 0.25f) ++improved;
    } else {
      ++down;
      if (diff <= -0.4f) ++worsened;
    }
    sum += diff;
    worstNew = std::min(worstNew, c);
  }
  const int n = up + down;
  if (n == 0) return 0;
  const float mean = sum / static_cast<float>(n);
  return up > 0 && improved >= worsened && (worstNew >= -0.707169f || worstOld <= -0.173648f) &&
                 mean >= -0.4f
             ? 1
             : 0;
}

void smooth_interior_nodes(const SurfaceHandles& h, SurfElem* list, FrontNodeEntry* table, int size,
                           int& error, const NodeCoordinates& xyz, const MoveNode& moveNode) {
  error = 0;
  // A missing table or callback leaves the mesh untouched and error 0.
  if (table == nullptr || size <= 0 || !xyz || !moveNode) return;
  size = std::min(size, kFrontNodeLimit);
  const int count = count_interior_nodes(table, size);
  if (count == 0) return;
  Smoothing s{h, table, size, xyz, moveNode, {}};
  if (!alloc_internal_node_records(s.records, count)) return;
  fill_internal_node_records(s);
  if (set_up_internal_node_record(s, list))
    smoothing_sweeps(s);
  else
    error = 1;
  free_internal_node_records(s);
}

}  // namespace pellum::alt
