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
};

// Kind 0 none, 1 the row being built, 2 the current loop, 3 a finished row,
// 4 another front loop; pos the crossed segment's start, loop its loop or
// row; (u, v) and pointSet only when the nearer second crossing was taken.
struct EdgeCrossing {
    int kind = 0, pos = 0, loop = 0;
    float u = 0, v = 0;
    bool pointSet = false;
};

void FIND_EDGE_CROSSING(const CrossLists& c, EdgeCrossing& out);

}  // namespace pellum::front
