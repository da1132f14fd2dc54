/*
 * Measures how well two boundary edges coincide at their ends and settles from that which edges
 * are mates. Edges name mates by number in the EdgeTable, where the entry of a cut edge holds a
 * list of children. decide_unique_edge_mate leaves a mate with children alone, so
 * choose_proper_edge_mates has to replace it by one child first. The last two functions serve the
 * separator search: one picks a single mate from its candidates, the other measures positions
 * along an edge.
 */
#include "alt/EdgeMates.h"

#include <algorithm>

#include "alt/AltConsole.h"
#include "alt/SurfBdyMeasures.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

float end_match_distance(const float* e1, const float* e2, const float* f1, const float* f2) {
  const float d[4] = {bdy_distance3(e1, f1), bdy_distance3(e1, f2), bdy_distance3(e2, f1),
                      bdy_distance3(e2, f2)};
  // The closest pair of ends fixes the relative direction, and the other two ends then decide the
  // result. With e from 0 to 10 and f from 10 to 1 on a line, d is {10, 1, 0, 9}, so k = 2 and the
  // result is d[1] = 1.
  int k = 0;
  for (int i = 1; i < 4; ++i)
    if (d[i] < d[k]) k = i;
  return std::max(d[k], d[3 - k]);  // d0 pairs with d3, d1 with d2
}

float edge_end_match_distance(const SurfBdyEdge* e, const SurfBdyEdge* f, const BdyPointTable& pts) {
  return end_match_distance(pts.at(e->first->data->number), pts.at(e->last->data->number),
                            pts.at(f->first->data->number), pts.at(f->last->data->number));
}

void choose_proper_edge_mates(SurfBdyEdge* edge, EdgeTable& table, double tol,
                              const BdyPointTable& pts) {
  if (edge == nullptr) {
    altFputs("choose_proper_edge_mates: edge is null\n");
    return;
  }
  if (edge->mate < 0) return;
  const bool inTable = edge->mate < MAX_EDGE_NUM;
  const EdgeTableEntry* mate = inTable ? &table.entries[static_cast<std::size_t>(edge->mate)] : nullptr;
  // The mate is still a whole edge, so there is nothing to replace.
  if (mate != nullptr && mate->edge != nullptr && mate->children == nullptr) return;
  if (mate == nullptr || (mate->edge == nullptr && mate->children == nullptr)) {
    altFputs("choose_proper_edge_mates: edge and its childen are null!\n");
    return;
  }
  if (edge->first == nullptr) return;  // no ends to match
  SurfBdyEdge* winner = nullptr;
  float best = 100000000.0f;
  for (const IntNumber* c = mate->children; c != nullptr; c = c->next) {
    if (c->value == -1) continue;
    const SurfBdyEdge* child = table.edge(c->value);
    if (c->value < 0 || c->value >= MAX_EDGE_NUM ||
        table.entries[static_cast<std::size_t>(c->value)].parent != edge->mate) {
      altFputs("choose_proper_edge_mates: child's parent is not mate!\n");
      continue;
    }
    // Only a piece that already names this edge back may win, which keeps the relation mutual.
    if (child == nullptr || child->mate != edge->edge_num || child->first == nullptr) continue;
    const float score = edge_end_match_distance(edge, child, pts);
    if (score < best) {
      best = score;
      winner = table.edge(c->value);
    }
  }
  edge->mate = winner != nullptr && best <= tol && winner->mate == edge->edge_num ? winner->edge_num : -1;
}

void decide_unique_edge_mate(SurfBdyEdge* edge, EdgeTable& table, const BdyPointTable& pts) {
  if (edge == nullptr) {
    altFputs("decide_unique_edge_mate: edge is null\n");
    return;
  }
  if (edge->mate < 0) return;
  if (edge->mate < MAX_EDGE_NUM && table.entries[static_cast<std::size_t>(edge->mate)].children != nullptr) {
    altPrintf("decide_unique_edge: edge mate is parent in edge/surf:%d %d\n", edge->edge_num, edge->surf);
    return;
  }
  SurfBdyEdge* m = table.edge(edge->mate);
  if (m == nullptr || m->first == nullptr || edge->first == nullptr) {
    edge->mate = -1;  // a mate that is no edge cannot be matched
    return;
  }
  if (m->mate == edge->edge_num) return;
  // The mate already forms a mutual pair with a third edge; that pair is kept and this edge gives
  // way.
  if (const SurfBdyEdge* third = table.edge(m->mate); third != nullptr && third->mate == m->edge_num) {
    edge->mate = -1;
    return;
  }
  // A tenth of the shorter edge, at most 0.01: lengths 0.05 and 2 give 0.005, lengths 1 and 2 give
  // 0.01.
  const float limit = std::min(0.1f * std::min(edge->length, m->length), 0.01f);
  if (edge_end_match_distance(edge, m, pts) < limit) {
    m->mate = edge->edge_num;
  } else {
    // Both sides are cleared, so neither edge keeps a one-sided mate.
    edge->mate = -1;
    m->mate = -1;
  }
}

int choose_single_mate(const SeparatorList* separators, const EdgeTable& table,
                       const SurfBdyEdge* edge, double tol, const BdyPointTable& pts) {
  if (separators == nullptr || separators->first == nullptr || edge == nullptr || edge->first == nullptr)
    return -1;
  IntNumber* mates = nullptr;
  for (const Separator* s = separators->first; s != nullptr; s = s->next)
    for (int m : {s->mate_before, s->mate_after})
      if (has_int_number(mates, m) == 0) {
        IntNumber* cell = creat_int_number(m);
        if (cell != nullptr) add_int_number(mates, cell);
      }
  int best = -1;
  float bestScore = 100000000.0f;
  for (const IntNumber* c = mates; c != nullptr; c = c->next) {
    const SurfBdyEdge* cand = table.edge(c->value);
    if (cand == nullptr || cand->first == nullptr || cand->last == nullptr) continue;
    // Matching ends only admit a candidate; the score is its largest distance from the edge, so of
    // two edges sharing both ends the one that follows this edge more closely wins.
    if (!(edge_end_match_distance(edge, cand, pts) < tol)) continue;
    const float score = max_distance_to_edge(cand, edge, static_cast<float>(tol), pts);
    if (score < bestScore) {
      bestScore = score;
      best = c->value;
    }
  }
  free_value_list(mates);
  return bestScore < tol ? best : -1;
}

// Sums the segments before pd, then adds the straight distance from pd to g, so g should lie on
// the segment that starts at pd. For points at 0, 3 and 7 on a line, pd the second and g at 5, the
// result is 3 + 2 = 5. The last point starts no segment and leaves flag at 1.
float length_along_edge_to_point(const SurfBdyEdge* edge, const PointData* pd, const float* g,
                                 int& flag, const BdyPointTable& pts) {
  flag = 1;
  if (edge == nullptr || edge->first == nullptr || pd == nullptr || pd == edge->last->data) return 0.0f;
  float sum = 0.0f;
  for (const SurfBdyPoint* c = edge->first; c != nullptr; c = c->next) {
    const float* p = pts.at(c->data->number);
    // Records are compared by address, so pd must be the edge's own record and not a copy with the
    // same number.
    if (c->data == pd) {
      flag = 0;
      return sum + bdy_distance3(p, g);
    }
    if (c->next != nullptr) sum += bdy_distance3(p, pts.at(c->next->data->number));
  }
  return 0.0f;
}

}  // namespace pellum::alt
