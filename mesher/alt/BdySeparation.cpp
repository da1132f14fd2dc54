/*
 * Splits a surface boundary edge into pieces with one mate each and keeps the edge chain, edge
 * table and search tree in step with the result. separate_boundary asks establish_edge_se for the
 * cuts, walks the edge's cells once to build the pieces, joins the two ends of a lone loop if they
 * match, then relinks chain, table and tree. Two-point pieces gain surface points on the way. The
 * chord routines work along a (u, v) line: they sample it, pick the piece nearest a target and
 * tune a ratio until the surface point fits.
 */
#include "alt/BdySeparation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"
#include "alt/SamplePoints.h"
#include "alt/SurfBdyMeasures.h"

namespace pellum::alt {

// Feeds the mismatch between wanted and achieved ratio back into t until they differ by at most
// 0.006 or 50 rounds pass; the last t is then used as it is. A ratio outside 0 to 1 comes back
// unchanged.
void refine_chord_ratio(int surf, const float* a, const float* b, float ua, float va, float ub,
                        float vb, double& ratio, const SurfaceEval& surface) {
  const double r0 = ratio;
  if (r0 < 0 || r0 > 1) return;
  double t = r0;
  for (int k = 0; k < 50; ++k) {
    float s[3];
    surface(surf, static_cast<float>(ua + t * (ub - ua)), static_cast<float>(va + t * (vb - va)), s);
    const double as = bdy_distance3(a, s), sb = bdy_distance3(s, b);
    if (!(as + sb > 0)) break;
    const double achieved = as / (as + sb);
    if (std::fabs(r0 - achieved) <= 0.006) break;
    // The step is scaled by the room left on its side, which keeps t between 0 and 1. With r0 =
    // 0.4 and 0.5 achieved at t = 0.4, t moves by -0.1 * 0.4 to 0.36.
    t += r0 >= achieved ? (r0 - achieved) * (1 - t) : (r0 - achieved) * t;
  }
  ratio = t;
}

// a and b must not refer to elements of s, because s is refilled before they are copied into its
// ends.
void nearest_chord_piece(int surf, const ChordSample& a, const ChordSample& b, int n, const float* target,
                         const char* outOfMemory, const SurfaceEval& surface, std::vector<ChordSample>& s,
                         int& piece, float* foot, int& code) {
  double* t = get_parameters_for_split_points(surf, a.p, b.p, a.u, a.v, b.u, b.v, n, surface);
  try {
    s.assign(static_cast<std::size_t>(n) + 1, ChordSample{});
  } catch (const std::bad_alloc&) {
    delete[] t;
    altFputs(outOfMemory);
    altExit(1);
  }
  s.front() = a;
  s.back() = b;
  for (std::size_t i = 1; i < static_cast<std::size_t>(n); ++i) {
    s[i].u = static_cast<float>(a.u + t[i] * (b.u - a.u));
    s[i].v = static_cast<float>(a.v + t[i] * (b.v - a.v));
    surface(surf, s[i].u, s[i].v, s[i].p);
  }
  delete[] t;
  // If no piece lies nearer than 1e8, piece stays 0, code stays -1 and foot is not written.
  float best = 1e8f;
  piece = 0;
  code = -1;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    float f[3];
    int c = 0;
    const float d = project_point_to_segment(target, s[i].p, s[i + 1].p, f, c);
    if (d < best) {
      best = d, piece = static_cast<int>(i), code = c;
      std::copy(f, f + 3, foot);
    }
  }
}

void get_parameter_and_projected_point(int surf, const float* a, const float* b, float ua,
                                       float va, float ub, float vb, const float* target,
                                       float* q, float& u, float& v, int chords,
                                       const SurfaceEval& surface, const float* uvBox) {
  // A chord without length in (u, v) or in space cannot be divided, so its start is the answer,
  // with its parameters left unclamped.
  if ((std::fabs(ua - ub) < 1e-6f && std::fabs(va - vb) < 1e-6f) || bdy_distance3(a, b) < 0.0001f) {
    std::copy(a, a + 3, q);
    u = ua;
    v = va;
    return;
  }
  ua = std::clamp(ua, uvBox[0], uvBox[1]);
  ub = std::clamp(ub, uvBox[0], uvBox[1]);
  va = std::clamp(va, uvBox[2], uvBox[3]);
  vb = std::clamp(vb, uvBox[2], uvBox[3]);
  ChordSample A{{a[0], a[1], a[2]}, ua, va}, B{{b[0], b[1], b[2]}, ub, vb};
  int n = std::max(chords, 2);
  std::vector<ChordSample> s;
  float d1 = 0, d2 = 0;
  // Each pass narrows the chord to the piece nearest target. The first uses n pieces and later
  // ones 10, with three passes at most, so 4 chords can end in one piece out of 4 * 10 * 10 = 400.
  for (int pass = 1;;) {
    float nearest[3] = {};
    int kept = 0, keptCode = -1;
    nearest_chord_piece(surf, A, B, n, target, "get_parameter_and_projected_point ...: out of memory\n", surface, s,
                        kept, nearest, keptCode);
    const ChordSample& start = s[static_cast<std::size_t>(kept)];
    const ChordSample& end = s[static_cast<std::size_t>(kept) + 1];
    const ChordSample* result = nullptr;
    // Codes -10 and -1 take the piece's start and 1 its end; with other codes the foot snaps to an
    // end less than 0.002 away.
    if (keptCode == -10 || keptCode == -1) {
      result = &start;
    } else if (keptCode == 1) {
      result = &end;
    } else {
      d1 = bdy_distance3(nearest, start.p);
      d2 = bdy_distance3(nearest, end.p);
      if (d1 < 0.002f) result = &start;
      else if (d2 < 0.002f) result = &end;
    }
    if (result != nullptr) {
      std::copy(result->p, result->p + 3, q);
      u = result->u;
      v = result->v;
      return;
    }
    // A and B are copies because start and end refer into s, which the next pass refills.
    A = start;
    B = end;
    if (d1 + d2 > 0.005f && ++pass <= 3) {
      n = 10;
      continue;
    }
    break;
  }
  // Both distances are at least 0.002 here, as a closer foot has already returned, so the divisor
  // cannot be zero.
  double r = d1 / (d1 + d2);
  refine_chord_ratio(surf, A.p, B.p, A.u, A.v, B.u, B.v, r, surface);
  u = static_cast<float>(A.u + r * (B.u - A.u));
  v = static_cast<float>(A.v + r * (B.v - A.v));
  surface(surf, u, v, q);
}

namespace {

// Reorders the box from min, max pairs for each axis to three minima followed by three maxima, the
// layout used for tree keys.
void edgeKey(const SurfBdyEdge* e, double* key) {
  for (int i = 0; i < 3; ++i) key[i] = e->box[2 * i], key[i + 3] = e->box[2 * i + 1];
}

[[noreturn]] void separateBoundaryOutOfMemory() {
  altFputs("separate_boundary ...: out of memory\n");
  altExit(1);
}

SurfBdyPoint* newCell(PointData* data) {
  SurfBdyPoint* c = creat_surf_bdy_point(data);
  if (c == nullptr) separateBoundaryOutOfMemory();
  return c;
}

// Puts a new cell for data in front of next (when there is one) and gives it.
SurfBdyPoint* restBefore(SurfBdyPoint* next, PointData* data) {
  if (next == nullptr) return nullptr;
  SurfBdyPoint* c = newCell(data);
  c->next = next;
  next->prev = c;
  return c;
}

void widenBox(float* box, const float* p) {
  for (int i = 0; i < 3; ++i) box[2 * i] = std::min(box[2 * i], p[i]), box[2 * i + 1] = std::max(box[2 * i + 1], p[i]);
}

}  // namespace

void refine_boundary_edge(SurfBdyEdge* edge, int& pointCount, BdyPointTable& pts,
                          const SurfaceEval& surface) {
  // Only an edge of exactly two directly linked cells is refined, so an edge that already gained
  // points is left alone.
  if (edge == nullptr || edge->num_of_points != 2 || edge->first == nullptr || edge->first->next != edge->last) return;
  const PointData* a = edge->first->data;
  const PointData* b = edge->last->data;
  const float* pa = pts.at(a->number);
  const float* pb = pts.at(b->number);
  double* t = get_parameters_for_split_points(edge->surf, pa, pb, a->u, a->v, b->u, b->v, 4, surface);
  float sum = 0, prev[3] = {pa[0], pa[1], pa[2]};
  for (int k = 1; k <= 3; ++k) {
    const auto u = static_cast<float>(a->u + t[k] * (b->u - a->u));
    const auto v = static_cast<float>(a->v + t[k] * (b->v - a->v));
    float p[3];
    surface(edge->surf, u, v, p);
    if (pointCount > MAX_BDY_POINT_NUM - 1) {
      altFputs("refine_boundary_edge: the number of points exceeds limit\n");
      delete[] t;
      return;
    }
    PointData* d = creat_point_data(pointCount, u, v);
    SurfBdyPoint* c = d == nullptr ? nullptr : creat_surf_bdy_point(d);
    if (c == nullptr) {
      delete d;
      altFputs("refine_boundary_edge: out of memory\n");
      delete[] t;
      return;
    }
    pts.set(pointCount, p);
    c->prev = edge->last->prev;
    c->next = edge->last;
    c->prev->next = c;
    edge->last->prev = c;
    widenBox(edge->box, p);
    sum += bdy_distance3(prev, p);
    std::copy(p, p + 3, prev);
    ++pointCount;
    ++edge->num_of_points;
  }
  delete[] t;
  edge->length = sum + bdy_distance3(prev, pb);
}

void separate_boundary(int& edgeCount, int& pointCount, SurfBdyEdge*& chainHead,
                       SurfBdyEdge* prev, SurfBdyEdge*& current, SurfBdyEdge* next,
                       SamplePoint* samples, SurfBdySegmentTree& tree, EdgeTable& table,
                       double v, double cornerTol, double nearDist, int& headReplaced,
                       int& status, BdyPointTable& pts, const SurfaceEval& surface,
                       const float* uvBox) {
  headReplaced = status = 0;
  SurfBdyEdge* e = current;
  if (e == nullptr || e->first == nullptr) return;
  const int splitNum = e->edge_num, lastOld = edgeCount - 1;
  EdgeSeparatorList list;
  int single = -1, err = 0;
  establish_edge_se(list, single, samples, e, pointCount, table, static_cast<float>(v), err,
                    static_cast<float>(cornerTol), static_cast<float>(nearDist), pts, surface, uvBox);
  std::vector<PointData*> unused;  // new points of separators that cut nothing
  const auto releaseList = [&] {
    for (PointData* d : unused) delete d;
    free_value_list(list.first);
    list.count = 0;
  };
  for (EdgeSeparator* s = list.first; s != nullptr; s = s->next)
    if (s->new_point != nullptr) unused.push_back(s->new_point);
  if (err != 0) {
    status = 1;
    releaseList();
    return;
  }
  if (list.first == nullptr) {
    if (single >= 0) e->mate = single;
    return;
  }

  std::vector<SurfBdyEdge*> pieces;
  IntNumber* children = nullptr;
  IntNumber* childrenTail = nullptr;
  // Turns the cells first to last into an edge numbered edgeCount and appends it to pieces and to
  // the child list. The count goes up last because the same number serves the edge, the child and
  // the table slot.
  const auto makePiece = [&](SurfBdyPoint* first, SurfBdyPoint* last, int mate) {
    if (edgeCount >= MAX_EDGE_NUM) {
      altFputs("separate_boundary ...: num_of_edges exceeds MAX_EDGE_NUM\n");
      altExit(1);
    }
    SurfBdyEdge* piece = creat_surf_bdy_edge(e->surf, edgeCount, 0.0f);
    IntNumber* child = piece == nullptr ? nullptr : creat_int_number(edgeCount);
    if (child == nullptr) separateBoundaryOutOfMemory();
    first->prev = nullptr;
    last->next = nullptr;
    piece->first = first;
    piece->last = last;
    set_edge_measures(piece, pts);
    if (mate >= 0) piece->mate = mate;
    if (pieces.empty()) piece->start_kink = e->start_kink;
    table.entries[static_cast<std::size_t>(edgeCount)] = EdgeTableEntry{piece, splitNum, nullptr};
    if (piece->num_of_points == 2) refine_boundary_edge(piece, pointCount, pts, surface);
    (childrenTail == nullptr ? children : childrenTail->next) = child;
    childrenTail = child;
    if (!pieces.empty()) {
      pieces.back()->next = piece;
      piece->prev = pieces.back();
    }
    pieces.push_back(piece);
    ++edgeCount;
  };
  const auto used = [&](const PointData* d) { unused.erase(std::remove(unused.begin(), unused.end(), d), unused.end()); };

  SurfBdyPoint* p = e->first;
  SurfBdyPoint* eLast = e->last;
  const EdgeSeparator* lastSeparator = nullptr;
  // p is the first cell of what is still uncut. A separator whose cell is not found is skipped,
  // and its stretch becomes part of the next piece.
  for (const EdgeSeparator* s = list.first; s != nullptr; s = s->next) {
    lastSeparator = s;
    if (p == nullptr) continue;
    SurfBdyPoint* end = nullptr;
    SurfBdyPoint* rest = nullptr;
    if (s->cut_point >= 0) {
      SurfBdyPoint* c = p->next;
      // A cell repeating P's point (the end of a closed loop) does not end the piece.
      while (c != nullptr && (c->data->number != s->cut_point || c->data->number == p->data->number)) c = c->next;
      if (c == nullptr) continue;
      end = c;
      // Both pieces need the cut point, so the rest begins with a second cell for the same data:
      // 1-2-3-4 cut at 3 gives 1-2-3 and 3-4.
      rest = restBefore(c->next, c->data);
      if (c == eLast) eLast = nullptr;
    } else if (s->new_point == nullptr) {
      continue;
    } else {
      SurfBdyPoint* c = p;
      // The new point follows p directly for a first_segment of 1, otherwise the cell numbered
      // walk_point. With cells 1-2-3, walk_point 2 and new point 9 the pieces are 1-2-9 and 9-3.
      if (s->first_segment != 1)
        while (c != nullptr && c->data->number != s->walk_point) c = c->next;
      if (c == nullptr) continue;
      SurfBdyPoint* oldNext = c->next;
      end = newCell(s->new_point);
      c->next = end;
      end->prev = c;
      rest = restBefore(oldNext, s->new_point);
      used(s->new_point);
    }
    makePiece(p, end, s->mate_before);
    p = rest;
  }
  if (p != nullptr && eLast != nullptr) makePiece(p, eLast, lastSeparator->mate_after);

  // A loop of this edge alone, cut at its start: its first and last piece join again
  // through the loop's starting point when they have one mate.
  SurfBdyEdge* first = pieces.front();
  // pieces is not empty here: if all separators were skipped, the call above made one piece of the
  // whole edge.
  SurfBdyEdge* last = pieces.back();
  if (e == chainHead && next == nullptr && first != last && first->mate == last->mate &&
      first->first->data == last->last->data) {
    // The loop's starting point has a cell in both pieces, so one is dropped and last's cells run
    // on into first's: pieces of 4 and 3 points join to 4 + 3 - 1 = 6.
    SurfBdyPoint* gone = first->first;
    last->last->next = gone->next;
    if (gone->next != nullptr) gone->next->prev = last->last;
    delete gone;
    first->first = last->first;
    for (int i = 0; i < 3; ++i)
      first->box[2 * i] = std::min(first->box[2 * i], last->box[2 * i]),
      first->box[2 * i + 1] = std::max(first->box[2 * i + 1], last->box[2 * i + 1]);
    first->num_of_points += last->num_of_points - 1;
    first->length += last->length;
    pieces.pop_back();
    pieces.back()->next = nullptr;
    // last holds the highest number given out, so clearing its slot, dropping the final child and
    // lowering edgeCount frees that number for reuse.
    table.entries[static_cast<std::size_t>(last->edge_num)] = EdgeTableEntry{};
    delete last;
    IntNumber** link = &children;
    while ((*link)->next != nullptr) link = &(*link)->next;
    delete *link;
    *link = nullptr;
    --edgeCount;
    last = pieces.back();
  }

  e->first = e->last = nullptr;  // its cells belong to the pieces now
  e->num_of_points = 0;
  EdgeTableEntry& entry = table.entries[static_cast<std::size_t>(splitNum)];
  // The split edge's number stays in the table without an edge and lists its pieces instead, so it
  // can still be followed to them.
  entry.edge = nullptr;
  free_value_list(entry.children);
  entry.children = children;
  if (e == chainHead) {
    chainHead = first;
    headReplaced = 1;
  } else if (prev != nullptr) {
    prev->next = first;
    first->prev = prev;
  }
  last->next = next;
  if (next != nullptr) next->prev = last;

  // Insertion waits until now because refining and joining change the boxes that the keys are made
  // from.
  for (SurfBdyEdge* piece : pieces) {
    if (piece->edge_num <= lastOld) continue;
    double key[6];
    edgeKey(piece, key);
    int terr = 0;
    tree.insert(key, piece->edge_num, terr);
    if (terr != 0) {
      altFputs("separate_boundary ...: errors appear in inserting into tree\n");
      status = 2;
      releaseList();
      current = last;
      return;
    }
  }
  double key[6];
  edgeKey(e, key);
  int terr = 0;
  tree.remove(key, splitNum, terr);
  // The split edge has left the chain and the table, so it is released even when the tree
  // did not find it (its tree item then names an empty table entry, which searches skip).
  delete e;
  current = last;
  releaseList();
}

}  // namespace pellum::alt
