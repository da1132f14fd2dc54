/*
 * Keeps each surface boundary edge as a doubly linked list of cells, where a cell points at a
 * point data record and BdyPointTable::at turns that record's number into coordinates. Appending
 * and removing cells maintain only the links and the point count; box and length come from
 * measureCells, which set_edge_measures, the split and the kink removal share. A split moves the
 * old edge's cells into new edges entered in the edge table and lets the two cells at the cut
 * share one data record, so release goes by distinct data, not by cell.
 */
#include "alt/SurfBdyRecords.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"
#include "alt/GeomTests.h"

namespace pellum::alt {

// Nodes count from 1, so -5 reads from offset 3 * (5 - 1) = 12. A number in neither range ends the
// program, so callers get no null to test for.
const float* BdyPointTable::at(int number) const {
  if (number >= 0 && number < MAX_BDY_POINT_NUM) return &xyz[3 * static_cast<std::size_t>(number)];
  if (number < 0 && nodes != nullptr && -number <= nodeCount)
    return &nodes[3 * static_cast<std::size_t>(-number - 1)];
  altPrintf("boundary point number %d is outside the point table and the nodes\n", number);
  altExit(1);
}

bool BdyPointTable::set(int number, const float* p) {
  if (number < 0 || number >= MAX_BDY_POINT_NUM) return false;
  std::copy(p, p + 3, &xyz[3 * static_cast<std::size_t>(number)]);
  return true;
}

// Releases only the child lists; the edges are not deleted here and have to be released through
// their chains.
EdgeTable::~EdgeTable() {
  for (EdgeTableEntry& e : entries) free_value_list(e.children);
}

SurfBdyEdge* EdgeTable::edge(int number) const {
  if (number < 0 || number >= MAX_EDGE_NUM) return nullptr;
  return entries[static_cast<std::size_t>(number)].edge;
}

float bdy_distance3(const float* a, const float* b) {
  const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return std::sqrt(bdy_dot3(d, d));
}

// out is overwritten even when the result is false, so it may be used as a direction only after a
// true result.
bool bdy_unit_from_to(const float* a, const float* b, float tol, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = b[i] - a[i];
  return normalise3(out, tol) == 1;
}

// Fields not set here keep the record's defaults, so mate, first_node and last_node start at -1,
// not 0.
SurfBdyEdge* creat_surf_bdy_edge(int surf, int edgeNum, float length) {
  auto* e = creat_bdy_record<SurfBdyEdge>("creat_surf_bdy_edge: no enough menory\n");
  if (e == nullptr) return nullptr;
  e->surf = surf;
  e->edge_num = edgeNum;
  e->length = length;
  return e;
}

PointData* creat_point_data(int number, float u, float v) {
  auto* p = creat_bdy_record<PointData>("creat_point_data: no enough menory\n");
  if (p != nullptr) *p = PointData{number, u, v};
  return p;
}

SurfBdyPoint* creat_surf_bdy_point(PointData* data) {
  auto* c = creat_bdy_record<SurfBdyPoint>("creat_surf_bdy_point: no enough menory\n");
  if (c == nullptr) return nullptr;
  c->data = data;
  return c;
}

// The cell's old links are overwritten, so it must not be in another list. Box and length are left
// as they were until set_edge_measures runs.
void append_surf_bdy_point(SurfBdyEdge* edge, SurfBdyPoint* cell) {
  if (edge == nullptr || cell == nullptr) return;
  cell->next = nullptr;
  cell->prev = edge->last;
  if (edge->last != nullptr)
    edge->last->next = cell;
  else
    edge->first = cell;
  edge->last = cell;
  ++edge->num_of_points;
}

// Deletes the cell's point data along with the cell, so no other cell may still use that data.
// Length and box are not updated.
void remove_surf_bdy_point(SurfBdyEdge* edge, SurfBdyPoint* cell) {
  if (edge == nullptr || cell == nullptr || edge->first == nullptr) return;
  if (cell == edge->first && cell == edge->last) {
    edge->first = edge->last = nullptr;
  } else if (cell == edge->first) {
    edge->first = cell->next;
    edge->first->prev = nullptr;
  } else if (cell == edge->last) {
    edge->last = cell->prev;
    edge->last->next = nullptr;
  } else {
    if (cell->prev == nullptr || cell->next == nullptr) return;  // not a cell of this list
    cell->prev->next = cell->next;
    cell->next->prev = cell->prev;
  }
  --edge->num_of_points;
  delete cell->data;
  delete cell;
}

void free_surf_bdy_edge_chain(SurfBdyEdge* first) {
  // Neighbouring cells (and the two ends of a split) share point data: gather, then
  // release each record once.
  std::vector<PointData*> data;
  for (SurfBdyEdge* e = first; e != nullptr;) {
    for (SurfBdyPoint* c = e->first; c != nullptr;) {
      SurfBdyPoint* next = c->next;
      if (c->data != nullptr) data.push_back(c->data);
      delete c;
      c = next;
    }
    SurfBdyEdge* next = e->next;
    delete e;
    e = next;
  }
  // Sorting the pointers brings equal ones together, which unique needs to drop the repeats;
  // without it shared data would be deleted twice.
  std::sort(data.begin(), data.end());
  data.erase(std::unique(data.begin(), data.end()), data.end());
  for (PointData* d : data) delete d;
}

int number_in_int_list(const IntNumber* list, int number) {
  return has_int_number(const_cast<IntNumber*>(list), number);
}

// lastChain[s] is the inclusive index of surface s's last chain head, and its first follows the
// previous surface's last. With lastChain {2, 4} the second surface owns heads 3 and 4, so an edge
// found in chain 4 gives 4 - 3 = 1.
int find_edge_chain_index(int surfCount, const int* surfNumbers, const int* lastChain, int surf,
                          SurfBdyEdge* const* chainHeads, const SurfBdyEdge* edge) {
  for (int s = 0; s < surfCount; ++s) {
    if (surfNumbers[s] != surf) continue;
    const int begin = s == 0 ? 0 : lastChain[s - 1] + 1;
    for (int k = begin; k <= lastChain[s]; ++k)
      for (const SurfBdyEdge* e = chainHeads[k]; e != nullptr; e = e->next)
        if (e == edge) return k - begin;
    return -1;
  }
  return -1;
}

namespace {

// Count, box and length over the cells from a to b inclusive (a walk to the end of the
// list when b is not on it).
void measureCells(const SurfBdyPoint* a, const SurfBdyPoint* b, const BdyPointTable& pts,
                  int& count, float* box, float& length) {
  count = 0;
  length = 0;
  const float* prev = nullptr;
  for (const SurfBdyPoint* c = a; c != nullptr; c = c->next) {
    const float* p = pts.at(c->data->number);
    if (count == 0) {
      for (int i = 0; i < 3; ++i) box[2 * i] = box[2 * i + 1] = p[i];
    } else {
      for (int i = 0; i < 3; ++i) box[2 * i] = std::min(box[2 * i], p[i]), box[2 * i + 1] = std::max(box[2 * i + 1], p[i]);
      length += bdy_distance3(prev, p);
    }
    prev = p;
    ++count;
    if (c == b) break;
  }
}

[[noreturn]] void separateOutOfMemory() {
  altFputs("separate_a_edge ...: out of memory\n");
  altExit(1);
}

// The piece takes the current counter as its number and table slot, and the old edge's number as
// its parent. The outer links of first and last are cut here, since they may still lead into the
// other piece.
SurfBdyEdge* makePiece(int& edgeCounter, const SurfBdyEdge* edge, EdgeTable& table,
                       SurfBdyPoint* first, SurfBdyPoint* last, const BdyPointTable& pts) {
  if (edgeCounter >= MAX_EDGE_NUM) {
    altFputs("separate_a_edge ...: num_of_edges exceeds MAX_EDGE_NUM\n");
    altExit(1);
  }
  SurfBdyEdge* piece = creat_surf_bdy_edge(edge->surf, edgeCounter, 0.0f);
  if (piece == nullptr) separateOutOfMemory();
  piece->start_kink = edge->start_kink;
  piece->first = first;
  piece->last = last;
  first->prev = nullptr;
  last->next = nullptr;
  measureCells(first, last, pts, piece->num_of_points, piece->box, piece->length);
  table.entries[static_cast<std::size_t>(edgeCounter)] = EdgeTableEntry{piece, edge->edge_num, nullptr};
  ++edgeCounter;
  return piece;
}

}  // namespace

void set_edge_measures(SurfBdyEdge* edge, const BdyPointTable& pts) {
  if (edge == nullptr) return;
  if (edge->first == nullptr) {
    edge->num_of_points = 0;
    edge->length = 0;
    return;
  }
  measureCells(edge->first, edge->last, pts, edge->num_of_points, edge->box, edge->length);
}

// The old edge is left allocated but without cells, and its own table entry is not changed. The
// pieces are linked to each other only, not into the old edge's chain. For an insertion newPoint
// must be non-null with its coordinates already in pts, because makePiece measures with them.
void separate_a_edge(int& edgeCounter, SurfBdyEdge* edge, EdgeTable& table, int split,
                     int preceding, PointData* newPoint, SurfBdyEdge*& firstPiece,
                     SurfBdyEdge*& secondPiece, const BdyPointTable& pts) {
  firstPiece = secondPiece = nullptr;
  if (edge == nullptr || edge->first == nullptr) return;
  const int pieces = split >= 0 ? 2 : 1;  // the second piece of an insertion comes later
  // Two new numbers must fit: a split at counter 59999 would need 60000 as well and stops here,
  // before any link has changed.
  if (edgeCounter + pieces - 1 >= MAX_EDGE_NUM) {
    altFputs("separate_a_edge ...: num_of_edges exceeds MAX_EDGE_NUM\n");
    altExit(1);
  }
  SurfBdyPoint* cut = nullptr;
  const int target = split >= 0 ? split : preceding;
  // A cut at either end would leave a piece of a single point, so nothing happens and both results
  // stay null.
  if (split >= 0 && (edge->first->data->number == split || edge->last->data->number == split)) return;
  for (SurfBdyPoint* c = edge->first; c != nullptr; c = c->next)
    if (c->data->number == target) {
      cut = c;
      break;
    }
  if (cut == nullptr) return;

  // rest must be read before an insertion redirects cut->next, or the cells behind the cut would
  // be lost.
  SurfBdyPoint* rest = cut->next;
  SurfBdyPoint* firstLast = cut;
  PointData* startData = cut->data;
  if (split < 0) {
    if (rest != nullptr && edgeCounter + 1 >= MAX_EDGE_NUM) {
      altFputs("separate_a_edge ...: num_of_edges exceeds MAX_EDGE_NUM\n");
      altExit(1);
    }
    SurfBdyPoint* end = creat_surf_bdy_point(newPoint);
    if (end == nullptr) separateOutOfMemory();
    cut->next = end;
    end->prev = cut;
    firstLast = end;
    startData = newPoint;
  }
  SurfBdyPoint* start = nullptr;
  // The second piece opens with a cell of its own on the same data as the first piece's last cell,
  // as one cell cannot be linked into two lists.
  if (rest != nullptr) {
    start = creat_surf_bdy_point(startData);
    if (start == nullptr) separateOutOfMemory();
    start->next = rest;
    rest->prev = start;
  }
  SurfBdyPoint* edgeFirst = edge->first;
  SurfBdyPoint* edgeLast = edge->last;
  edge->first = edge->last = nullptr;  // the cells now belong to the pieces
  edge->num_of_points = 0;

  if (rest == nullptr) {
    // An insertion after the last cell: the new point closes the one piece but adds
    // neither to its box nor to its length.
    firstPiece = makePiece(edgeCounter, edge, table, edgeFirst, firstLast, pts);
    measureCells(edgeFirst, cut, pts, firstPiece->num_of_points, firstPiece->box, firstPiece->length);
    ++firstPiece->num_of_points;
    return;
  }
  firstPiece = makePiece(edgeCounter, edge, table, edgeFirst, firstLast, pts);
  secondPiece = makePiece(edgeCounter, edge, table, start, edgeLast, pts);
  firstPiece->next = secondPiece;
  secondPiece->prev = firstPiece;
}

// Each pass looks for the first sharp bend near the start and deletes the cells after the first
// one up to and including the bend, so the first point then joins the cell behind it. Passes
// repeat on the shortened edge until no bend is found, the path to it exceeds lengthLimit, or
// three or fewer points remain.
void remove_start_kinks(SurfBdyEdge* edge, float lengthLimit, const BdyPointTable& pts) {
  if (edge == nullptr) return;
  bool removed = false;
  for (int pass = 0; pass < 10000; ++pass) {
    if (edge->first == nullptr || edge->last == nullptr || edge->num_of_points <= 3) break;
    const float* p0 = pts.at(edge->first->data->number);
    SurfBdyPoint* c1 = edge->first->next;
    // Points within 0.001 of the start are skipped because they give no reliable direction.
    while (c1 != nullptr && c1 != edge->last && bdy_distance3(p0, pts.at(c1->data->number)) <= 0.001f)
      c1 = c1->next;
    if (c1 == nullptr || c1 == edge->last) break;
    const float* anchor = pts.at(c1->data->number);
    float ref[3];
    if (!bdy_unit_from_to(anchor, p0, 0.0001f, ref)) break;
    // Walk on from c1 until the path bends by more than 40 degrees.
    SurfBdyPoint* kink = nullptr;
    for (SurfBdyPoint* cur = c1; cur != nullptr && kink == nullptr;) {
      SurfBdyPoint* found = cur->next;
      while (found != nullptr && bdy_distance3(anchor, pts.at(found->data->number)) <= 0.001f)
        found = found->next;
      if (found == nullptr) break;
      float w[3];
      bdy_unit_from_to(anchor, pts.at(found->data->number), 0.0001f, w);
      // ref points backwards, so going straight on gives -1. A turn of 30 degrees gives -0.866 and
      // the walk continues; one of 60 degrees gives -0.5, above -0.766, and marks cur.
      if (bdy_dot3(w, ref) > -0.766044f && cur != edge->first && cur != edge->last) {
        kink = cur;
      } else {
        for (int i = 0; i < 3; ++i) ref[i] = -w[i];
        cur = found;
      }
    }
    if (kink == nullptr) break;
    float path = 0;
    for (SurfBdyPoint* c = edge->first; c != kink; c = c->next)
      path += bdy_distance3(pts.at(c->data->number), pts.at(c->next->data->number));
    if (path > lengthLimit) break;  // the same kink would be found on every further pass
    edge->start_kink = 1;
    // The kink is neither the first nor the last cell, so both end cells, whose data a split may
    // share with another edge, survive. The next cell is read before removal frees c.
    for (SurfBdyPoint* c = edge->first->next; c != nullptr;) {
      SurfBdyPoint* next = c->next;
      const bool last = c == kink;
      remove_surf_bdy_point(edge, c);
      removed = true;
      if (last) break;
      c = next;
    }
  }
  // Only the length is stored again: remove_surf_bdy_point has kept the count, and the edge's box
  // is left as it was.
  if (removed) {
    float box[6];
    int count = 0;
    measureCells(edge->first, edge->last, pts, count, box, edge->length);
  }
}

}  // namespace pellum::alt
