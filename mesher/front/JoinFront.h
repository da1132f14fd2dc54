// Joining the newest row node to the front when a row runs into its own
// loop or row: the newest node s is joined to the nearest front node t
// (a quadrilateral or a triangle across a gap of three front edges, a
// merge across a smaller gap, a merge that cuts the front in two across a
// larger one), or the row's last element is collapsed onto the front; the
// loops that remain are appended to the new-loop lists as completed new
// loops, each with the hole loops of its group that lie inside it.
//
// The closed front list is list[1 .. n] (entry n is followed by entry 1);
// positions of that list are 1-based.
#pragma once

#include "MeshSurf.h"
#include "SurfaceHost.h"

#include <vector>

namespace pellum::front {

// ELM_NEXT_NODE: in the first element of a (in a's element list order) in
// which b is a neighbour of a, a's other neighbour; 0 when there is none.
int ELM_NEXT_NODE(SurfaceHost& h, int a, int b);

// CUT_CROSS_FRONT: 1 when the (u, v) segment from the node at position t to
// either list neighbour of position i1 crosses a front segment of the run
// between the finding positions g and l; 0 otherwise.  Front segments that
// share a node with the tested segment only touch it and do not count.
int CUT_CROSS_FRONT(SurfaceHost& h, const std::vector<int>& list, int n, int t, int i1, int g,
                    int l);

// Whether the (u, v) edges from the list neighbours of position i1 to the
// node at position t (the edges that joining the node at i1 into it makes)
// cross a segment of the front list that shares no node with them.  The
// join to the crossed edge takes its other end when the nearer end's edges
// cross the front and the other end's do not.
bool joinCrossesFront(SurfaceHost& h, const std::vector<int>& list, int n, int i1, int t);

// FRONT_IN_TRIANGLES: whether front nodes lie inside the (u, v) triangles
// (nPrev, m, b) and (nNext, m, b), b the node at position best: 0 neither,
// 1 only the first, 2 only the second, 3 both.
int FRONT_IN_TRIANGLES(SurfaceHost& h, int nNext, int nPrev, int m, int best,
                       const std::vector<int>& list, int n);

// COLLAPSE_ROW_END: turns the one element of the newest node s into a
// triangle (or deletes it), merges s into a chosen front node and stores
// the front, cut there, as up to two new loops.  (f, g) and (hk, l) are the
// rung's and the row edge's findings (kind, position).  Returns 1 when the
// case was not handled (the caller goes on), 0 when the loops were stored,
// 2 when a work list was full (the surface is given up).
int COLLAPSE_ROW_END(SurfaceHost& h, surf::FrontLists& fl, const std::vector<int>& list, int n,
                     int i1, int s, int f, int g, int hk, int l);

// JOIN_FRONT_NODE: joins the newest node s (at position i1) to the front
// node found at position i2 (or the next one, whichever is nearer); kind is
// the kind of the finding acted on (1 the row, 2 the loop).  The completed
// new loops that remain are appended to the new-loop lists.  With a point
// (pu, pv) given (hasPoint), the target is the end of the crossed edge
// nearer to the surface point there instead of the one nearer to s.
// A finding whose position lies outside the list counts as none.  Returns
// 0 done, 1 a hand-over whose s, i1 or i2 names no place in the list, 2 a
// work list or the element table was full.
int JOIN_FRONT_NODE(SurfaceHost& h, surf::FrontLists& fl, const std::vector<int>& list, int n,
                    int i1, int& s, int kind, int i2, int f, int g, int hk, int l,
                    bool hasPoint = false, float pu = 0, float pv = 0);

// A loop `from` that a split leaves passing one node twice, once round a
// hole (the part between the two passes runs against the fronts' turn, the
// rest with it), while the hole lies inside the other loop `to` of the
// split, which passes that node too: the hole's ring moves over to `to` at
// that node, so that the hole stays with the front that encloses it and is
// never stored as a region of its own.  Loops of a hole being advanced are
// left as they are.  Returns whether the ring moved.
bool moveRingToEnclosingLoop(SurfaceHost& h, const surf::FrontLists& fl, std::vector<int>& from,
                             std::vector<int>& to);

// Appends the closed loop `nodes` (first node not repeated) to the new-loop
// lists with the (u, v) of its nodes, tags it from the loop being advanced
// and takes along the holes of that loop's group that lie inside it.  A
// loop of fewer than three nodes is dropped.  Returns 0, or 2 when a work
// list was full (the line "WORK LIST FULL IN <routine>, SKIP SURFACE n" is
// written to the message file).
int storeFrontLoop(SurfaceHost& h, surf::FrontLists& fl, std::vector<int> nodes,
                   const char* routine);

}  // namespace pellum::front
