/*
 * Cleans sampled boundary lines held as a linked list, each line a doubly linked chain of points.
 * The two filter functions copy their arrays into such a list, run the passes on it, and write
 * points out only once the result is known to fit. The passes treat the list as closed, so the
 * last line is followed by the first. They share one scratch field, the points' flag: points near
 * a neighbouring line are flagged, the flagged run is cut off, and the flags are cleared before
 * the next junction is looked at.
 */
#include "alt/TrimLineFilter.h"

#include <algorithm>
#include <cmath>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"

namespace pellum::alt {

namespace {

constexpr float kFoldPair = 0.965926f;   // cos 15 degrees
constexpr float kFoldShort = 0.707169f;  // about cos 45 degrees
constexpr float kFoldSharp = 0.939693f;  // cos 20 degrees
constexpr float kTinyAngle = 0.99863f;   // cos 3 degrees
// Points this close count as one, since they give no usable direction. endCosine skips such points
// with the same limit that unitTowards tests, so the point it stops at is far enough away.
constexpr float kDistinct = 0.001f;

float distance(const BoundarySpt* a, const BoundarySpt* b) {
  return std::sqrt((a->x - b->x) * (a->x - b->x) + (a->y - b->y) * (a->y - b->y) + (a->z - b->z) * (a->z - b->z));
}

// The limit itself counts as near for the short-line pass and as far for the seaming pass.
bool near(float d, float limit, bool strict) { return strict ? d < limit : d <= limit; }

// Flags the line's points from its next-to-last backwards (never its first) that lie near
// the other line, up to the first that does not.
void flagFromBack(SptEdge* line, const SptEdge* other, float limit, float box, bool strict) {
  if (line->last == nullptr) return;
  // The last point is the junction itself and the first belongs to the line's other junction, so
  // neither is flagged. Stopping at the first far point keeps the flags one unbroken run, which
  // cutFlaggedBack relies on.
  for (BoundarySpt* p = line->last->prev; p != nullptr && p != line->first; p = p->prev) {
    if (!near(spt_to_spt_edge_distance(p, other, box), limit, strict)) return;
    p->flag = 1;
  }
}

// The same from the line's second point on (never its last).
void flagFromFront(SptEdge* line, const SptEdge* other, float limit, float box, bool strict) {
  if (line->first == nullptr) return;
  for (BoundarySpt* p = line->first->next; p != nullptr && p != line->last; p = p->next) {
    if (!near(spt_to_spt_edge_distance(p, other, box), limit, strict)) return;
    p->flag = 1;
  }
}

// Needs at least two points: the new end is written to without a test.
void dropLast(SptEdge* line) {
  BoundarySpt* old = line->last;
  line->last = old->prev;
  line->last->next = nullptr;
  delete old;
}

void dropFirst(SptEdge* line) {
  BoundarySpt* old = line->first;
  line->first = old->next;
  line->first->prev = nullptr;
  delete old;
}

// Releases the flagged tail of the line (its first point stays); true when anything went.
bool cutFlaggedBack(SptEdge* line) {
  // The end point never carries a flag of its own, so the point before it decides whether there is
  // anything to cut.
  if (line->last == nullptr || line->last->prev == nullptr || line->last->prev->flag == 0) return false;
  // The unflagged end goes first, then the flagged points behind it. With points 0 to 4 and flags
  // on 2 and 3, points 4, 3 and 2 go and 1 becomes the end. Were 1 flagged too, it would still
  // stay, so that the line keeps two points.
  dropLast(line);
  while (line->last->flag != 0 && line->last->prev != nullptr && line->last->prev != line->first) dropLast(line);
  return true;
}

// Mirror of cutFlaggedBack: the line's last two points stay, even when the run of flags reaches
// them.
bool cutFlaggedFront(SptEdge* line) {
  if (line->first == nullptr || line->first->next == nullptr || line->first->next->flag == 0) return false;
  dropFirst(line);
  while (line->first->flag != 0 && line->first->next != nullptr && line->first->next != line->last) dropFirst(line);
  return true;
}

// The links and the flag are left alone, so the point keeps its place in its own line.
void takeValues(BoundarySpt* to, const BoundarySpt* from) {
  to->x = from->x, to->y = from->y, to->z = from->z, to->u = from->u, to->v = from->v;
}

// Unit vector from p to q into d; false when they lie within 0.001.
bool unitTowards(const BoundarySpt* p, const BoundarySpt* q, float* d) {
  d[0] = q->x - p->x, d[1] = q->y - p->y, d[2] = q->z - p->z;
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (len < kDistinct) return false;
  for (int k = 0; k < 3; ++k) d[k] /= len;
  return true;
}

// The cosine between the way from p along its line (walking by step) and the way from p
// to the other end q; false when a vector cannot be formed.
bool endCosine(const BoundarySpt* p, const BoundarySpt* q, bool backwards, float& cosine) {
  const BoundarySpt* r = backwards ? p->prev : p->next;
  while (r != nullptr && distance(r, p) <= kDistinct) r = backwards ? r->prev : r->next;
  float d[3], g[3];
  if (r == nullptr || !unitTowards(p, r, d) || !unitTowards(p, q, g)) return false;
  // Near -1 the line runs straight on towards q; near 1 q lies back along the line.
  cosine = d[0] * g[0] + d[1] * g[1] + d[2] * g[2];
  return true;
}

BoundarySpt* surfacePointAt(const SurfacePoint& surface, float u, float v) {
  float xyz[3];
  surface(u, v, xyz);
  return creat_boundary_spt(xyz[0], xyz[1], xyz[2], u, v);
}

// A new line from pa through two points on the surface at a third and two thirds of the
// (u, v) way to pb; nullptr when memory runs out.
SptEdge* joiningLine(const SurfacePoint& surface, const BoundarySpt* pa, const BoundarySpt* pb) {
  SptEdge* line = creat_spt_edge();
  if (line == nullptr) return nullptr;
  // The ends are copies because each line deletes its own points; sharing one with a neighbour
  // would free it twice.
  BoundarySpt* pts[4] = {copy_boundary_spt(pa), nullptr, nullptr, nullptr};
  for (int k = 1; k <= 2; ++k)
    pts[k] = surfacePointAt(surface, pa->u + (pb->u - pa->u) * k / 3.0f, pa->v + (pb->v - pa->v) * k / 3.0f);
  pts[3] = copy_boundary_spt(pb);
  for (BoundarySpt* p : pts) {
    if (p == nullptr) {
      // Deleting a null entry is harmless, and nothing has been appended yet, so the points are
      // not owned by the line.
      for (BoundarySpt* q : pts) delete q;
      delete line;
      return nullptr;
    }
  }
  for (BoundarySpt* p : pts) append_boundary_spt(line, p);
  return line;
}

// Joins A's new end to B's new start after their flagged points were cut; the joining
// line when one was made.  False when memory runs out.
bool joinEnds(const SurfacePoint& surface, float size, SptEdge* a, SptEdge* b, SptEdge*& made) {
  made = nullptr;
  BoundarySpt* pa = a->last;
  BoundarySpt* pb = b->first;
  float cA = 0, cB = 0;
  // Without a direction the two ends coincide, or one line has no distinct second point; moving
  // one end onto the other closes the junction without a new point.
  if (!endCosine(pa, pb, true, cA)) {
    takeValues(pa, pb);
  } else if (!endCosine(pb, pa, false, cB)) {
    takeValues(pb, pa);
  } else if (cA > -0.866f && cB > -0.866f) {
    // -0.866 is the cosine of 150 degrees, so here both lines would have to turn by more than 30
    // degrees to reach the other end. A gap of at most 0.8 size (0.4 for size 0.5) is closed by
    // moving the end with the lower cosine, the one that turns less.
    if (distance(pa, pb) <= 0.8f * size) {
      if (cA > cB)
        takeValues(pb, pa);
      else
        takeValues(pa, pb);
    } else {
      made = joiningLine(surface, pa, pb);
      if (made == nullptr) return false;
      // The new line goes between a and its successor. When a is the last line, the new one
      // becomes the last and still leads to b through the closed order.
      made->next = a->next;
      a->next = made;
    }
  } else {
    // At least one line runs nearly straight towards the other's end, so that line is extended by
    // one point. With cA = -0.95 and cB = -0.2, pb is copied and appended to a; with the values
    // exchanged, pa is put in front of b.
    BoundarySpt* copy = copy_boundary_spt(cA > cB ? pa : pb);
    if (copy == nullptr) return false;
    if (cA > cB)
      prepend_boundary_spt(b, copy);
    else
      append_boundary_spt(a, copy);
  }
  return true;
}

// One line per run of points [from, to] (zero-based, both included), appended to the list.
bool appendLine(const float* xyz, const float* u, const float* v, int from, int to, SptEdge*& first,
                SptEdge*& tail) {
  SptEdge* line = creat_spt_edge();
  if (line == nullptr) return false;
  (tail != nullptr ? tail->next : first) = line;
  // The line is linked before its points are made, so that after a failure below the caller frees
  // the half-filled line with the rest of the list.
  tail = line;
  for (int k = from; k <= to; ++k) {
    BoundarySpt* p = creat_boundary_spt(xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2], u[k], v[k]);
    if (p == nullptr) return false;
    append_boundary_spt(line, p);
  }
  return true;
}

// Prints the message, releases the lines and sets the error flag.
void giveUp(const char* message, SptEdge*& first, int& error) {
  altFputs(message);
  free_spt_edge_list(first);
  error = 1;
}

void writePoint(const BoundarySpt* p, int at, float* xyz, float* u, float* v) {
  xyz[3 * at] = p->x, xyz[3 * at + 1] = p->y, xyz[3 * at + 2] = p->z;
  u[at] = p->u, v[at] = p->v;
}

}  // namespace

int remove_folded_line_pairs(SptEdge*& first, int& count) {
  int removed = 0;
  SptEdge* before = nullptr;
  SptEdge* a = first;
  // A pair goes only while more than three lines are left: with a count of 4 one pair may go,
  // leaving 2, and the walk ends.
  while (a != nullptr && count > 3 && count_spt_edges(first) >= 3) {
    SptEdge* b = next_spt_edge_closed(a, first);
    // The distance is tested both ways because a short line can lie close to a long one whose far
    // part runs elsewhere. The start of a must also meet the end of b, so that taking both out
    // leaves a gap below 0.1.
    const bool pair = fold_cosine(a, b) >= kFoldPair && fold_cosine(b, a) >= kFoldPair && a->first != nullptr &&
                      b->last != nullptr && distance(a->first, b->last) < 0.1f &&
                      max_spt_edge_distance(a, b, 2.0f) < 0.3f && max_spt_edge_distance(b, a, 2.0f) < 0.3f;
    if (!pair) {
      before = a;
      a = a->next;
      continue;
    }
    count -= 2;
    removed += 2;
    if (a == first) {
      first = b->next;
      free_spt_edge(a);
      free_spt_edge(b);
      a = first;
    } else if (b == first) {
      // Here a is the last line and b the first, so the pair lies across the closing junction. The
      // walk has advanced to reach a, which is why before is set, and nothing is left to visit.
      first = b->next;
      before->next = nullptr;
      free_spt_edge(a);
      free_spt_edge(b);
      break;
    } else {
      before->next = b->next;
      free_spt_edge(a);
      free_spt_edge(b);
      a = before->next;
    }
  }
  return removed;
}

int remove_short_folded_lines(SptEdge*& first, int& count) {
  int removed = 0;
  if (first == nullptr || count <= 3) return 0;
  float limit = 0.5f;
  // The walk starts with the last line as predecessor, so the first line is judged like the
  // others.
  SptEdge* p = last_spt_edge(first);
  SptEdge* m = first;
  while (m != nullptr && count > 3) {
    const bool mLast = m->next == nullptr;
    SptEdge* n = next_spt_edge_closed(m, first);
    bool cut = false;
    const float c1 = fold_cosine(p, m), c2 = fold_cosine(m, n);
    if (c1 >= kFoldShort && c2 >= kFoldShort) {
      if (std::max(c1, c2) < kFoldSharp) limit = 0.3f;
      const float dP = max_spt_edge_distance(m, p, 2.0f), dN = max_spt_edge_distance(m, n, 2.0f);
      if (dP < limit || dN < limit) {
        // The short line m is dropped on the side it lies closer to. That neighbour loses its
        // points along m, and its new end is moved onto the other neighbour's end, so the two
        // still meet once m is gone.
        if (dN <= dP) {
          flagFromFront(n, m, limit, 2.0f, false);
          cut = cutFlaggedFront(n);
          if (cut) takeValues(n->first, p->last);
        } else {
          flagFromBack(p, m, limit, 2.0f, false);
          cut = cutFlaggedBack(p);
          if (cut) takeValues(p->last, n->first);
        }
        // Cleared whether or not a cut was made, because a flag left here would be read as part of
        // a later cut.
        clear_spt_flags(n);
        clear_spt_flags(p);
      }
    }
    if (cut) {
      if (m == first)
        first = m->next;
      else
        p->next = m->next;
      free_spt_edge(m);
      --count;
      ++removed;
      // When m was the last line, n is the first one, already visited. Otherwise p stays and n is
      // judged against it next.
      if (mLast) break;
      m = n;
      continue;
    }
    if (mLast) break;
    p = m;
    m = m->next;
  }
  return removed;
}

void seam_tiny_angles(const SurfacePoint& surface, float size, SptEdge*& first, int& changed, int& error) {
  changed = 0;
  error = 0;
  if (count_spt_edges(first) < 2) return;
  // For size 0.2 the snap distance is 0.03; from a size of about 0.47 on it stays at 0.07.
  const float snap = std::min(0.07f, 0.15f * size);
  // Joining lines are walked in turn, but no more of them than there were lines, so that
  // a junction that keeps folding back cannot keep the walk going.
  int joinsToWalk = count_spt_edges(first);
  for (SptEdge* a = first; a != nullptr;) {
    SptEdge* b = next_spt_edge_closed(a, first);
    SptEdge* after = a->next;
    if (a->last != nullptr && b->first != nullptr && fold_cosine(a, b) >= kTinyAngle) {
      // Both lines are flagged before either is cut, so each is measured against the other's full
      // course.
      flagFromBack(a, b, snap, 1.0f, true);
      flagFromFront(b, a, snap, 1.0f, true);
      const bool cutA = cutFlaggedBack(a);
      const bool cutB = cutFlaggedFront(b);
      clear_spt_flags(a);
      clear_spt_flags(b);
      if (cutA || cutB) {
        SptEdge* made = nullptr;
        if (!joinEnds(surface, size, a, b, made)) {
          altFputs("seam_tiny_angles: out of memory\n");
          error = 1;
          return;
        }
        // Walking the new line next tests its junction with b. Once the allowance is used up the
        // walk goes on from the line behind it, or ends if there is none.
        if (made != nullptr) after = joinsToWalk-- > 0 ? made : made->next;
        changed = 1;
      }
    }
    a = after;
  }
}

void filter_trimming_lines(const SurfacePoint& surface, const float* xyz, const float* u, const float* v,
                           const int* starts, int nStarts, float size, float* outXyz, float* outU, float* outV,
                           int outCapacity, int& outCount, int& changed, int& error) {
  changed = 0;
  error = 0;
  outCount = 0;
  if (nStarts < 2) return;
  // Equal starts are accepted and give a line of one point. Falling starts would give a line
  // without points, and the output loop reads the first point of every line.
  for (int i = 0; i < nStarts; ++i)
    if (starts[i] < 1 || (i > 0 && starts[i] < starts[i - 1])) {
      altPrintf("filter_trimming_lines: line start %d is %d\n", i + 1, starts[i]);
      error = 1;
      return;
    }
  SptEdge* first = nullptr;
  SptEdge* tail = nullptr;
  // Starts 1, 5, 9 give points 0 to 4 and 4 to 8: the shared point is copied into both lines.
  for (int i = 0; i + 1 < nStarts; ++i)
    if (!appendLine(xyz, u, v, starts[i] - 1, starts[i + 1] - 1, first, tail))
      return giveUp("filter_trimmed_lines: out of memory\n", first, error);
  int count = nStarts - 1;
  if (count > 3) {
    if (remove_folded_line_pairs(first, count) > 0) changed = 1;
    if (count > 3 && remove_short_folded_lines(first, count) > 0) changed = 1;
  }
  int seamed = 0, seamError = 0;
  seam_tiny_angles(surface, size, first, seamed, seamError);
  if (seamError != 0) return giveUp("filter_trimming_lines: errors happen\n", first, error);
  if (seamed != 0) changed = 1;
  int total = 0;
  // Later lines leave out their first point, which repeats the end of the line before: lines of 5
  // and 4 points give 8. The output loop below must skip in the same way, or the capacity test
  // would not hold.
  for (const SptEdge* line = first; line != nullptr; line = line->next)
    total += count_boundary_spts(line) - (line == first ? 0 : 1);
  if (total > outCapacity) {
    altPrintf("filter_trimming_lines: %d points, more than %d\n", total, outCapacity);
    free_spt_edge_list(first);
    error = 1;
    return;
  }
  for (const SptEdge* line = first; line != nullptr; line = line->next)
    for (const BoundarySpt* p = line == first ? line->first : line->first->next; p != nullptr; p = p->next)
      writePoint(p, outCount++, outXyz, outU, outV);
  free_spt_edge_list(first);
}

void filter_untrimmed_surface_boundaries(const SurfacePoint& surface, float size, float* xyz, float* u, float* v,
                                         int* loopEnds, int& loopCount, int* loopFlags, int pointCapacity,
                                         int loopCapacity, int& error) {
  error = 0;
  for (int i = 0; i < loopCount; ++i)
    if (loopEnds[i] < (i == 0 ? 0 : loopEnds[i - 1])) {
      altPrintf("filter_untrimmed_surface_boundaries: loop %d ends at %d\n", i + 1, loopEnds[i]);
      error = 1;
      return;
    }
  SptEdge* first = nullptr;
  SptEdge* tail = nullptr;
  for (int i = 0; i < loopCount; ++i)
    if (!appendLine(xyz, u, v, i == 0 ? 0 : loopEnds[i - 1], loopEnds[i] - 1, first, tail)) {
      altFputs("filter_untrimmed_surface_boundaries: out of memory\n");
      free_spt_edge_list(first);
      altExit(1);
    }
  // No loops at all is reported as an error, without a message.
  if (first == nullptr) {
    error = 1;
    return;
  }
  int changed = 0;
  if (loopCount >= 2) {
    int seamError = 0;
    seam_tiny_angles(surface, size, first, changed, seamError);
    if (seamError != 0) return giveUp("filter_untrimmed_surface_boundaries: errors happen\n", first, error);
  }
  if (changed != 0) {
    int total = 0;
    // Unlike the trimming output, each line is written whole, so every point counts.
    for (const SptEdge* line = first; line != nullptr; line = line->next) total += count_boundary_spts(line);
    const int lines = count_spt_edges(first);
    if (total > pointCapacity || lines > loopCapacity) {
      altPrintf("filter_untrimmed_surface_boundaries: %d points in %d loops, more than %d or %d\n", total, lines,
                  pointCapacity, loopCapacity);
      free_spt_edge_list(first);
      error = 1;
      return;
    }
    // The lines hold copies, so the input arrays can be overwritten in place. Ends are running
    // totals: lines of 4 and 3 points give 4 and 7.
    int at = 0, i = 0;
    for (const SptEdge* line = first; line != nullptr; line = line->next, ++i) {
      for (const BoundarySpt* p = line->first; p != nullptr; p = p->next) writePoint(p, at++, xyz, u, v);
      loopEnds[i] = at;
    }
    if (lines != loopCount) {
      loopCount = lines;
      std::fill(loopFlags, loopFlags + lines, 1);
    }
  }
  free_spt_edge_list(first);
}

}  // namespace pellum::alt
