// The crossing search of a new row edge: which existing edge the edge from
// the row's last node G to a new node N crosses, in the (u, v) plane.
#pragma once

namespace pellum::front {

// The lists that the search reads (all 1-based).
struct CrossLists {
    // Front loops, one after the other; loop k ends at E[k] with its closing entry.
    const int* fid = nullptr;
    const float* fu = nullptr;
    const float* fv = nullptr;
    const int* E = nullptr;
    int nl = 0;
    int lp = 0;  // the loop being worked on
    int r = 0;   // front position where the new row starts
    // Rows laid so far: finished row j ends at R[j] (closed); the row being
    // built runs from R[nr] + 1 to nq.
    const int* qid = nullptr;
    const float* qu = nullptr;
    const float* qv = nullptr;
    const int* R = nullptr;
    int nq = 0, nr = 0;
    // The new node.
    float nu = 0, nv = 0;
    int nid = 0;
    int H = 0;  // front mode
    int t = 0;  // row state
    const int* loopLink = nullptr;
    const int* rowLink = nullptr;
    int w = 0;  // link of the current layer
    // Whether segments of sets 3 and 4 that share a node with the tested
    // segment are skipped (the row tests of new points test them all).
    bool skipSharedOther = true;
};

// Kind 0 none, 1 the row being built, 2 the current loop, 3 a finished row,
// 4 another front loop; pos the crossed segment's start, loop its loop or
// row; (u, v) and pointSet only when the nearer second crossing was taken.
struct EdgeCrossing {
    int kind = 0, pos = 0, loop = 0;
    float u = 0, v = 0;
    bool pointSet = false;
    float firstU = 0, firstV = 0;  // the first crossing's point (kind > 0)
};

void FIND_EDGE_CROSSING(const CrossLists& c, EdgeCrossing& out);

// The steps of the search, shared with the crossing tests of new row points.
// The tested segment runs to N = (nu, nv): in mode 2 the row edge from G (the
// row's last node, front(hi) while the row is empty), in mode 1 the rung
// from the side's front node P = front(r + 1) (front(r) when t > 0).  In
// mode 1 set 1 includes the row's last edge back to front(r) (not when
// t > 0) and set 2 skips its first edge, in place of the row edge's skips.
struct CrossHit {
    int kind = 0, pos = 0, loop = 0;
    float dist = 1.0e6f;  // squared (u, v) distance from the tested segment's start
    float u = 0, v = 0;   // the crossing point
};

// FIRST_CROSSING: the first crossing of each set k into best[k] (kind 0
// none); false when nothing is searched (r at the loop's end).
bool FIRST_CROSSING(const CrossLists& c, int mode, CrossHit best[5]);
// NEXT_CROSSING: the first crossing of the set (and loop) of given after
// its segment.
bool NEXT_CROSSING(const CrossLists& c, int mode, const CrossHit& given, CrossHit& out);
// NEARER_HIT: true when the start node of second's segment is at most as far
// from the tested segment's start as that of first's.
bool NEARER_HIT(const CrossLists& c, int mode, const CrossHit& first, const CrossHit& second);
// The node id of the tested segment's start.
int CROSS_START(const CrossLists& c, int mode);

}  // namespace pellum::front
