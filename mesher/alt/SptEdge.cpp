/*
 * Builds temporary boundary lines point by point, frees them and measures how two of them lie to
 * each other. Allocation reports failure as null, which the append and prepend calls skip. Linking
 * overwrites a point's own prev and next, so a point may sit in one line at a time. The measures
 * only read the lines; the distance between lines is the worst of the single point distances.
 */
#include "alt/SptEdge.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "alt/AltConsole.h"
#include "alt/GeomTests.h"
#include "base/SegmentDistance.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

namespace {

constexpr float kNoDistance = 100000000.0f;
// Points no further apart than this count as one place when a direction is wanted, since dividing
// by so short a length would magnify rounding.
constexpr float kDistinct = 0.001f;

float distance(const BoundarySpt* a, const BoundarySpt* b) {
  return std::sqrt((a->x - b->x) * (a->x - b->x) + (a->y - b->y) * (a->y - b->y) + (a->z - b->z) * (a->z - b->z));
}

// Unit vector from p to q; false when q lies within 0.001 of p.
bool unitTowards(const BoundarySpt* p, const BoundarySpt* q, float* d) {
  d[0] = q->x - p->x, d[1] = q->y - p->y, d[2] = q->z - p->z;
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (len <= kDistinct) return false;
  for (int k = 0; k < 3; ++k) d[k] /= len;
  return true;
}

}  // namespace

BoundarySpt* creat_boundary_spt(float x, float y, float z, float u, float v) {
  BoundarySpt* p = new (std::nothrow) BoundarySpt;
  if (p == nullptr) {
    altFputs("creat_boundary_spt: no enough menory\n");
    return nullptr;
  }
  p->x = x, p->y = y, p->z = z, p->u = u, p->v = v;
  return p;
}

SptEdge* creat_spt_edge() {
  SptEdge* e = new (std::nothrow) SptEdge;
  if (e == nullptr) altFputs("creat_spt_edge: no enough menory\n");
  return e;
}

BoundarySpt* copy_boundary_spt(const BoundarySpt* p) { return creat_boundary_spt(p->x, p->y, p->z, p->u, p->v); }

void append_boundary_spt(SptEdge* line, BoundarySpt* p) {
  if (line == nullptr || p == nullptr) return;
  p->next = nullptr;
  // On an empty line last is null, so p gets no prev and becomes first as well. The old end must
  // be linked to p before last moves on.
  p->prev = line->last;
  (line->last != nullptr ? line->last->next : line->first) = p;
  line->last = p;
}

void prepend_boundary_spt(SptEdge* line, BoundarySpt* p) {
  if (line == nullptr || p == nullptr) return;
  p->prev = nullptr;
  p->next = line->first;
  (line->first != nullptr ? line->first->prev : line->last) = p;
  line->first = p;
}

void clear_spt_flags(SptEdge* line) {
  if (line == nullptr) return;
  for (BoundarySpt* p = line->first; p != nullptr; p = p->next) p->flag = 0;
}

void free_spt_edge(SptEdge* line) {
  if (line == nullptr) return;
  free_value_list(line->first);
  delete line;
}

void free_spt_edge_list(SptEdge*& first) {
  while (first != nullptr) {
    // The link is read before its line is deleted. The caller's pointer ends up null.
    SptEdge* next = first->next;
    free_spt_edge(first);
    first = next;
  }
}

int count_spt_edges(const SptEdge* first) {
  int n = 0;
  for (; first != nullptr; first = first->next) ++n;
  return n;
}

int count_boundary_spts(const SptEdge* line) {
  int n = 0;
  if (line != nullptr)
    for (const BoundarySpt* p = line->first; p != nullptr; p = p->next) ++n;
  return n;
}

SptEdge* last_spt_edge(SptEdge* first) {
  while (first != nullptr && first->next != nullptr) first = first->next;
  return first;
}

float fold_cosine(const SptEdge* a, const SptEdge* b) {
  if (a == nullptr || b == nullptr || a->last == nullptr || b->first == nullptr) return 0.0f;
  const BoundarySpt* p = a->last;
  // Points coinciding with the junction are stepped over, so a doubled end point does not hide the
  // direction. Both walks measure from a's last point.
  const BoundarySpt* back = p->prev;
  while (back != nullptr && distance(back, p) <= kDistinct) back = back->prev;
  const BoundarySpt* on = b->first->next;
  while (on != nullptr && distance(on, p) <= kDistinct) on = on->next;
  float db[3], df[3];
  if (back == nullptr || on == nullptr || !unitTowards(p, back, db) || !unitTowards(p, on, df)) return 0.0f;
  return db[0] * df[0] + db[1] * df[1] + db[2] * df[2];
}

float spt_to_spt_edge_distance(const BoundarySpt* p, const SptEdge* line, float box) {
  float best = kNoDistance;
  if (p == nullptr || line == nullptr) return best;
  const float h = 1.5f * box;
  const float pt[3] = {p->x, p->y, p->z};
  for (const BoundarySpt* a = line->first; a != nullptr && a->next != nullptr; a = a->next) {
    const BoundarySpt* b = a->next;
    // A miss on one axis is enough to skip: with box 2, h is 3, and a segment from x = 4 to x = 6
    // is passed over for a point at x = 0.
    if (std::min(a->x, b->x) > p->x + h || std::max(a->x, b->x) < p->x - h || std::min(a->y, b->y) > p->y + h ||
        std::max(a->y, b->y) < p->y - h || std::min(a->z, b->z) > p->z + h || std::max(a->z, b->z) < p->z - h)
      continue;
    const float pa[3] = {a->x, a->y, a->z}, pb[3] = {b->x, b->y, b->z};
    best = std::min(best, point_segment_distance3d(pt, pa, pb));
  }
  return best;
}

float max_spt_edge_distance(const SptEdge* a, const SptEdge* b, float box) {
  if (count_boundary_spts(a) < 2 || count_boundary_spts(b) < 2) return kNoDistance;
  // One-sided: points of b far from a go unnoticed. A single point of a with no segment near
  // enough raises the result to 100000000.0.
  float worst = 0.0f;
  for (const BoundarySpt* p = a->first; p != nullptr; p = p->next)
    worst = std::max(worst, spt_to_spt_edge_distance(p, b, box));
  return worst;
}

}  // namespace pellum::alt
