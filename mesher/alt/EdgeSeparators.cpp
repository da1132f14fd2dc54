/*
 * Finds where along a boundary edge the neighbouring mate changes and turns those places into cut
 * points on the edge. find_edge_separators first marks rough changes between consecutive samples,
 * each carrying the mate seen there. establish_edge_se then places each change exactly, trying the
 * ends of the mates, then their corners, then refined points between the samples. The accepted
 * position is projected to the surface and becomes either an existing edge point or a new one
 * appended to the shared point table. Separators must be handled in edge order, since each is
 * checked against the one accepted before it.
 */
#include "alt/EdgeSeparators.h"

#include <algorithm>
#include <new>

#include <cmath>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"
#include "alt/BdySeparation.h"
#include "alt/EdgeMates.h"
#include "alt/SurfBdyMeasures.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

namespace {

}  // namespace

Separator* creat_separator(int mateBefore, int mateAfter, int number, SamplePoint* before,
                           SamplePoint* after) {
  Separator* s = creat_bdy_record<Separator>("creat_separator: out of memory\n");
  if (s != nullptr) *s = Separator{mateBefore, mateAfter, number, before, after, nullptr};
  return s;
}

EdgeSeparator* creat_edge_separator(int mateBefore, int mateAfter, int walkPoint, int cutPoint,
                                    PointData* newPoint) {
  EdgeSeparator* s = creat_bdy_record<EdgeSeparator>("creat_edge_separator: out of memory\n");
  if (s != nullptr) *s = EdgeSeparator{mateBefore, mateAfter, walkPoint, 0, cutPoint, newPoint, nullptr};
  return s;
}

RefinedPoint* creat_refined_sample_point(const float* xyz, float dist) {
  RefinedPoint* r = creat_bdy_record<RefinedPoint>("creat_sample_point: no enough menory\n");
  if (r == nullptr) return nullptr;
  std::copy(xyz, xyz + 3, r->xyz);
  r->dist = dist;
  return r;
}

void free_separator_list(SeparatorList& list) {
  free_value_list(list.first);
  list.count = 0;
}

void free_refined_sublist(RefinedList& list) {
  free_value_list(list.first);
  list.count = 0;
}

namespace {

// The caller holds tail, which must start null with an empty list; the first record then becomes
// list.first.
template <class Record>
void appendRecord(ListHeader<Record>& list, Record*& tail, Record* r) {
  (tail == nullptr ? list.first : tail->next) = r;
  tail = r;
  ++list.count;
}

// Half of x, held between 0.001 and 0.2: x = 0.1 gives 0.05, x = 1 gives 0.2.
float clampedStretch(float x) { return std::max(std::min(0.5f * x, 0.2f), 0.001f); }

// Takes the first or last refined point between s1 and s2 that counts as close to m, and its foot
// on e. Close is relative to the stretch itself: at most the mean distance plus half the mean
// absolute deviation. Distances 0.1, 0.2, 0.9, 1.2 have mean 0.6 and deviation 0.45, so the
// threshold is 0.825 and the last close point is the one at 0.2. Status 1 marks a result.
ChangePoint closeRefinedPoint(bool last, const SurfBdyEdge* e, const SurfBdyEdge* m,
                              SamplePoint* s1, SamplePoint* s2, const BdyPointTable& pts,
                              const SurfaceEval& surface) {
  ChangePoint cp;
  if (e == nullptr) return cp;
  RefinedList list;
  set_up_refined_sublist(e->surf, s1, s2, m, list, pts, surface);
  if (list.first == nullptr) return cp;
  double mean = 0, dev = 0;
  for (const RefinedPoint* r = list.first; r != nullptr; r = r->next) mean += r->dist;
  mean /= list.count;
  for (const RefinedPoint* r = list.first; r != nullptr; r = r->next) dev += std::fabs(r->dist - mean);
  dev /= list.count;
  auto threshold = static_cast<float>(mean + 0.5 * dev);
  const RefinedPoint* found = nullptr;
  // The threshold rises by 0.05 a round until some point passes, for at most 101 rounds.
  for (int k = 0; k <= 100 && found == nullptr; ++k, threshold += 0.05f)
    for (const RefinedPoint* r = list.first; r != nullptr; r = r->next)
      if (r->dist <= threshold) {
        found = r;
        // Without the break the scan runs on, so found ends up as the latest close point in the
        // chain.
        if (!last) break;
      }
  if (found != nullptr) {
    std::copy(found->xyz, found->xyz + 3, cp.point);
    cp.dist = nearest_segment_on_edge(found->xyz, e, cp.foot, cp.first, cp.second, pts);
    cp.status = 1;
  }
  free_refined_sublist(list);
  return cp;
}

}  // namespace

SamplePoint* last_sample_point(SamplePoint* s) {
  while (s != nullptr && s->next != nullptr) s = s->next;
  return s;
}

// Walks the samples and records a separator where the mate changes, provided the stretch d since
// the last one is longer than a. Take x = 1, so a = 0.2, steps of 0.15 and mates 4, 4, 4, 7: at
// the 7, d = 0.45 and a separator 4 to 7 is made.
void find_edge_separators(SamplePoint* samples, SeparatorList& separators, int& singleMate,
                          float x) {
  clear_list_header(separators);
  singleMate = -1;
  if (samples == nullptr || samples->next == nullptr) return;
  const float a = clampedStretch(x);
  Separator* tail = nullptr;
  SamplePoint* q = samples;
  int b = samples->mate, c = samples->number;
  float d = 0;
  for (SamplePoint* r = samples->next; r != nullptr; q = r, r = r->next) {
    d += r->seg_len;
    if (r->mate != b) {
      if (d > a) {
        Separator* s = creat_separator(b, r->mate, c, q, r);
        if (s == nullptr) {
          altFputs("find_edge_separators ...: out of memory\n");
          altExit(1);
        }
        appendRecord(separators, tail, s);
        // The new stretch is measured from q, the sample before the change, so it already contains
        // the step to r.
        d = r->seg_len;
      } else if (tail != nullptr) {
        // A change after too short a stretch makes no separator of its own; the previous one now
        // leads to the newer mate. With a = 0.2, a change from 7 to 9 at d = 0.19 turns 4 to 7
        // into 4 to 9.
        tail->mate_after = r->mate;
      }
    }
    b = r->mate;
    // Samples with a negative number leave c alone, so a separator carries the last non-negative
    // number at or before q.
    if (r->number >= 0) c = r->number;
  }
  // With no separator the last sample's mate stands for the whole edge, even if short stretches of
  // other mates came earlier.
  if (separators.first == nullptr) singleMate = b;
}

// Lists the samples from s1 to s2 inclusive, plus surface points between samples that are far
// apart, each with its distance to m. If memory runs out the list keeps what was added so far.
void set_up_refined_sublist(int surf, SamplePoint* s1, SamplePoint* s2, const SurfBdyEdge* m,
                            RefinedList& list, const BdyPointTable& pts,
                            const SurfaceEval& surface) {
  clear_list_header(list);
  if (s1 == nullptr || s1->next == nullptr || s2 == nullptr || s2 == s1) return;
  RefinedPoint* tail = nullptr;
  const auto add = [&](const float* p) {
    RefinedPoint* r = creat_refined_sample_point(p, point_to_edge_distance(p, m, 5.0f, pts));
    if (r == nullptr) {
      altFputs("set_up_refined_sublist: out of menory\n");
      return false;
    }
    appendRecord(list, tail, r);
    return true;
  };
  if (!add(s1->xyz)) return;
  for (SamplePoint *p = s1, *t = s1->next; t != nullptr; p = t, t = t->next) {
    const float len = bdy_distance3(p->xyz, t->xyz);
    // Pieces are about 2 long at most: len 5 gives n = 3 and two added points, len 1.9 gives n = 1
    // and none.
    const int n = 1 + static_cast<int>(len / 2.0f);
    if (n > 1) {
      double* par = get_parameters_for_split_points(surf, p->xyz, t->xyz, p->u, p->v, t->u, t->v, n, surface);
      for (int i = 1; i < n; ++i) {
        float q[3];
        // Interpolates in (u, v) and evaluates the surface, so the added point lies on the surface
        // and not on the chord.
        surface(surf, static_cast<float>(p->u + (t->u - p->u) * par[i]), static_cast<float>(p->v + (t->v - p->v) * par[i]), q);
        if (!add(q)) {
          delete[] par;
          return;
        }
      }
      delete[] par;
    }
    if (!add(t->xyz) || t == s2) return;
  }
}

ChangePoint last_close_refined_point(const SurfBdyEdge* e, const SurfBdyEdge* m,
                                     SamplePoint* s1, SamplePoint* s2,
                                     const BdyPointTable& pts, const SurfaceEval& surface) {
  return closeRefinedPoint(true, e, m, s1, s2, pts, surface);
}

ChangePoint first_close_refined_point(const SurfBdyEdge* e, const SurfBdyEdge* m,
                                      SamplePoint* s1, SamplePoint* s2,
                                      const BdyPointTable& pts, const SurfaceEval& surface) {
  return closeRefinedPoint(false, e, m, s1, s2, pts, surface);
}

float nearest_foot_on_edge(const float* x, const SurfBdyEdge* edge, float* foot, float t,
                           const BdyPointTable& pts) {
  const SurfBdyPoint* segment = nullptr;
  return nearest_segment_in_cube(x, edge, 2.5f * t, foot, segment, pts);
}

namespace {

// The foot on e of the first point of m, walking from its first (or last) point, that
// lies within t of e.
int pointNearEdge(bool fromFirst, const SurfBdyEdge* e, const SurfBdyEdge* m, float* foot, float t,
                  const BdyPointTable& pts) {
  if (m == nullptr) return 0;
  for (const SurfBdyPoint* c = fromFirst ? m->first : m->last; c != nullptr; c = fromFirst ? c->next : c->prev) {
    float f[3];
    // The foot is copied out only on a hit; otherwise the caller's array stays as it was.
    if (nearest_foot_on_edge(pts.at(c->data->number), e, f, t, pts) <= t) {
      std::copy(f, f + 3, foot);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int first_point_near_edge(const SurfBdyEdge* e, const SurfBdyEdge* m, float* foot, float t,
                          const BdyPointTable& pts) {
  return pointNearEdge(true, e, m, foot, t, pts);
}

int last_point_near_edge(const SurfBdyEdge* e, const SurfBdyEdge* m, float* foot, float t,
                         const BdyPointTable& pts) {
  return pointNearEdge(false, e, m, foot, t, pts);
}

// Returns 100000000 and leaves foot untouched when no segment of the chain qualifies, so callers
// must test the distance before using foot.
float nearest_sample_chain_foot(const float* x, SamplePoint* s1, SamplePoint* s2, float* foot,
                                float t) {
  float best = 100000000.0f;
  if (s1 == nullptr || s1->next == nullptr || s1 == s2) return best;
  for (SamplePoint* a = s1; a != nullptr && a != s2 && a->next != nullptr; a = a->next) {
    const SamplePoint* b = a->next;
    if (!segment_box_meets_cube(a->xyz, b->xyz, x, 1.5f * t)) continue;
    float f[3];
    int code = 0;
    const float d = project_point_to_segment(x, a->xyz, b->xyz, f, code);
    // Feet on the first segment within 1.0 of s1 count only with projection code 1.
    if (a == s1 && code != 1 && bdy_distance3(f, s1->xyz) <= 1.0f) continue;
    if (d < best) {
      best = d;
      std::copy(f, f + 3, foot);
    }
  }
  return best;
}

// Looks for a bend of m that lies within t of the sample chain s1 to s2 and takes the one whose
// foot is nearest r. The two ends of m are not candidates, as a bend needs a point on either side.
// Status is 1 for a usable corner and -1 for one too far from e.
ChangePoint find_mate_corner(int mode, const float* r, const SurfBdyEdge* e, const SurfBdyEdge* m,
                             SamplePoint* s1, SamplePoint* s2, float t, const BdyPointTable& pts) {
  ChangePoint cp;
  if (s1 == nullptr || s1->next == nullptr || s2 == nullptr || s2 == s1 || m == nullptr ||
      m->num_of_points < 3 || e == nullptr)
    return cp;
  const std::vector<const float*> p = edge_point_coordinates(m, pts);
  // Points that coincide with the first are skipped, since they give no direction.
  std::size_t k = 1;
  while (k < p.size() && bdy_distance3(p[0], p[k]) <= 0.0001f) ++k;
  if (k >= p.size()) return cp;
  float ref[3];
  bdy_unit_from_to(p[k], p[0], 0.0001f, ref);
  float bestGap = 1000000000.0f, chainFoot[3] = {};
  const float* corner = nullptr;
  for (std::size_t c = k, i = k + 1; i < p.size(); ++i) {
    float fwd[3];
    if (!bdy_unit_from_to(p[c], p[i], 0.0001f, fwd)) continue;
    // ref points back along m and fwd ahead, so a straight run gives -1. The limit is cos 160
    // degrees: a turn of 30 degrees gives -0.866 and is a corner, a turn of 10 gives -0.985 and is
    // not.
    if (bdy_dot3(fwd, ref) > -0.939693f) {
      float f[3];
      if (nearest_sample_chain_foot(p[c], s1, s2, f, t) < t && bdy_distance3(f, r) < bestGap) {
        bestGap = bdy_distance3(f, r);
        corner = p[c];
        std::copy(f, f + 3, chainFoot);
      }
    }
    c = i;
    for (int j = 0; j < 3; ++j) ref[j] = -fwd[j];
  }
  if (corner == nullptr) return cp;
  const SamplePoint* chainEnd = mode == 1 ? s2 : s1;
  // The corner must be nearer to the change at r than to the far end of the chain, which is s2 in
  // mode 1 and s1 otherwise.
  if (!(bdy_distance3(chainEnd->xyz, chainFoot) > bdy_distance3(chainFoot, r))) return cp;
  std::copy(corner, corner + 3, cp.point);
  cp.dist = nearest_segment_on_edge(corner, e, cp.foot, cp.first, cp.second, pts);
  cp.status = cp.dist < 1.1f * t ? 1 : -1;
  return cp;
}

namespace {

[[noreturn]] void establishOutOfMemory() {
  altFputs("establish_edge_se ...: out of memory\n");
  altExit(1);
}

// The end of mate m that lies on e, chosen against the reference sample point.
ChangePoint mateEnd(const SurfBdyEdge* e, const SurfBdyEdge* m, const SamplePoint* ref,
                    float nearDist, const BdyPointTable& pts) {
  ChangePoint f, l;
  const float* mf = pts.at(m->first->data->number);
  const float* ml = pts.at(m->last->data->number);
  std::copy(mf, mf + 3, f.point);
  std::copy(ml, ml + 3, l.point);
  f.dist = nearest_segment_on_edge(mf, e, f.foot, f.first, f.second, pts);
  l.dist = nearest_segment_on_edge(ml, e, l.foot, l.first, l.second, pts);
  f.status = l.status = 1;
  const bool nearFirst = f.dist < nearDist, nearLast = l.dist < nearDist;
  const auto gap = [&](const float* foot) { return bdy_distance3(foot, ref->xyz); };
  float other[3];
  if (nearFirst && nearLast) return gap(f.foot) < gap(l.foot) ? f : l;
  // Only the first end is near e. It is refused if m, walked from its other end, comes near e at a
  // place closer to ref, because the change then belongs there and not at this end. The test order
  // matters: other is filled only when the walk returns 1.
  if (nearFirst && (last_point_near_edge(e, m, other, nearDist, pts) == 0 || gap(f.foot) < gap(other))) return f;
  if (nearLast && (first_point_near_edge(e, m, other, nearDist, pts) == 0 || gap(l.foot) < gap(other))) return l;
  return ChangePoint{};
}

}  // namespace

// Builds the list of edge separators for e, adding points to pts and advancing pointCounter as
// needed. When none results, singleMate names the mate for the whole edge. A full point table sets
// err to 1 and returns with the separators made so far still in list.
void establish_edge_se(EdgeSeparatorList& list, int& singleMate, SamplePoint* samples,
                       SurfBdyEdge* e, int& pointCounter, EdgeTable& table, float v, int& err,
                       float cornerTol, float nearDist, BdyPointTable& pts,
                       const SurfaceEval& surface, const float* uvBox) {
  err = 0;
  clear_list_header(list);
  singleMate = -1;
  if (samples == nullptr || samples->next == nullptr || e == nullptr) return;
  const float a = clampedStretch(v);
  SeparatorList seps;
  find_edge_separators(samples, seps, singleMate, v);
  if (seps.first == nullptr) return;
  if (e->first == nullptr || e->last == nullptr) {
    free_separator_list(seps);
    return;
  }
  const float* eFirst = pts.at(e->first->data->number);
  const float* eLast = pts.at(e->last->data->number);
  EdgeSeparator* tail = nullptr;
  float prevQ[3] = {};
  const PointData* prevPd = nullptr;
  SamplePoint* beforeStart = samples;  // where the next search of a mate before starts
  int lastMateAfter = -1;

  // Corner and refined-point results must not fall behind the previous edge separator.
  const auto inOrder = [&](const ChangePoint& cp) {
    // The first separator has nothing to be compared with.
    if (cp.status != 1 || tail == nullptr) return cp.status == 1;
    int f1 = 1, f0 = 1;
    const float l1 = length_along_edge_to_point(e, cp.first, cp.foot, f1, pts);
    const float l0 = length_along_edge_to_point(e, prevPd, prevQ, f0, pts);
    // Falling back by up to 0.002 is tolerated, and a length that cannot be measured does not
    // reject the point. With l0 = 3, l1 = 2.999 passes and l1 = 2.99 fails.
    return !(f1 == 0 && f0 == 0 && l1 + 0.002f < l0);
  };
  const auto byCorner = [&](int mode, const SurfBdyEdge* m, SamplePoint* r, SamplePoint* s1, SamplePoint* s2) {
    ChangePoint cp = find_mate_corner(mode, r->xyz, e, m, s1, s2, cornerTol, pts);
    if (cp.status != 1)
      cp = mode == 1 ? first_close_refined_point(e, m, s1, s2, pts, surface)
                     : last_close_refined_point(e, m, s1, s2, pts, surface);
    if (!inOrder(cp)) cp.status = -1;
    return cp;
  };

  for (Separator* s = seps.first; s != nullptr; s = s->next) {
    // Set before any skip, so after the loop it holds the mate behind the last separator, which
    // the fallback at the end needs.
    lastMateAfter = s->mate_after;
    const int L = s->mate_before, Rm = s->mate_after;
    const SurfBdyEdge* left = table.edge(L);
    const SurfBdyEdge* right = table.edge(Rm);
    if (L >= 0 && (left == nullptr || left->first == nullptr)) {
      altFputs("WARNING: left_edge_mate_ptr is null!\n");
      continue;
    }
    if (Rm >= 0 && (right == nullptr || right->first == nullptr)) {
      altFputs("WARNING: right_edge_mate_ptr is null!\n");
      continue;
    }
    if (left == nullptr && right == nullptr) continue;
    // The search for the right mate stops at the next change, beyond which another mate takes
    // over.
    SamplePoint* afterEnd = s->next != nullptr ? s->next->before : last_sample_point(samples);
    ChangePoint cp;
    if (left == nullptr) {
      cp = mateEnd(e, right, s->before, nearDist, pts);
      if (cp.status != 1) cp = byCorner(1, right, s->after, s->before, afterEnd);
    } else if (right == nullptr) {
      cp = mateEnd(e, left, s->after, nearDist, pts);
      if (cp.status != 1) cp = byCorner(-1, left, s->before, beforeStart, s->after);
    } else {
      const ChangePoint el = mateEnd(e, left, s->after, nearDist, pts);
      const ChangePoint er = mateEnd(e, right, s->before, nearDist, pts);
      // When both mates end here the end closer to e wins, the right one on a tie.
      if (el.status == 1 && er.status == 1) cp = er.dist <= el.dist ? er : el;
      else if (el.status == 1 || er.status == 1) cp = el.status == 1 ? el : er;
      else {
        const ChangePoint cl = byCorner(-1, left, s->before, beforeStart, s->after);
        const ChangePoint cr = byCorner(1, right, s->after, s->before, afterEnd);
        if (cl.status == 1 && cr.status == 1) cp = cl.dist <= cr.dist ? cl : cr;
        else cp = cl.status == 1 ? cl : cr;
      }
    }
    if (cp.status != 1 || cp.first == nullptr || cp.second == nullptr) continue;

    const float* pa = pts.at(cp.first->number);
    const float* pb = pts.at(cp.second->number);
    float q[3], qu = 0, qv = 0;
    get_parameter_and_projected_point(e->surf, pa, pb, cp.first->u, cp.first->v, cp.second->u, cp.second->v,
                                      cp.foot, q, qu, qv, 10, surface, uvBox);
    // A cut this close to an end of e would leave a piece no longer than a, so it is dropped.
    if (bdy_distance3(q, eFirst) <= a || bdy_distance3(q, eLast) <= a) continue;
    if (tail != nullptr && bdy_distance3(q, prevQ) <= a) {
      // Too close to the previous cut for a separate piece: that cut stays and takes over the mate
      // that follows this one.
      tail->mate_after = Rm;
      continue;
    }
    // walk is the edge point at which the cut segment starts; cut stays -1 unless the cut falls on
    // an existing point.
    int cut = -1, walk = cp.first->number;
    PointData* np = nullptr;
    // Within 0.001 of an existing point the edge is cut there, which avoids a near-duplicate
    // point.
    if (bdy_distance3(q, pa) < 0.001f) {
      cut = walk = cp.first->number;
    } else if (bdy_distance3(q, pb) < 0.001f) {
      cut = walk = cp.second->number;
    } else {
      if (pointCounter >= MAX_BDY_POINT_NUM) {
        altFputs("establish_edge_se ...: points exceeds limit\n");
        err = 1;
        free_separator_list(seps);
        return;
      }
      pts.set(pointCounter, q);
      np = creat_point_data(pointCounter, qu, qv);
      if (np == nullptr) establishOutOfMemory();
      // The counter moves on only after table row and record have both used its value, so the two
      // share one number.
      ++pointCounter;
    }
    EdgeSeparator* es = creat_edge_separator(L, Rm, walk, cut, np);
    if (es == nullptr) establishOutOfMemory();
    appendRecord(list, tail, es);
    std::copy(q, q + 3, prevQ);
    // Kept together with prevQ: inOrder measures the previous position along e from this pair.
    prevPd = cp.first;
    // The next search for a left mate starts behind this accepted cut; skipped separators do not
    // move it.
    beforeStart = s->after;
  }
  if (list.first == nullptr) {
    // Changes were seen but none gave a cut, so one mate is chosen for all of e. This must come
    // before seps is freed.
    singleMate = choose_single_mate(&seps, table, e, nearDist, pts);
    if (singleMate < 0) singleMate = lastMateAfter;
  }
  if (list.count > 1)
    for (EdgeSeparator* p = list.first; p->next != nullptr; p = p->next)
      if (p->next->walk_point == p->walk_point) p->next->first_segment = 1;
  free_separator_list(seps);
}

}  // namespace pellum::alt
