// Corner node placement: a new node next to a loop vertex, at a target
// distance, in the direction that divides the corner angle in a given ratio.
#pragma once

#include "SurfaceHost.h"

namespace pellum {

struct CornerNodeIn {
    const float* e1;  // unit (u, v) directions along the two loop edges
    float l1;
    const float* e2;
    float l2;
    const float* t1;  // unit 3-D directions along the same edges
    float L1;
    const float* t2;
    float L2;
    float size, size2;
    int sizeMode;
    float uc, vc;      // (u, v) of the vertex
    int node;          // the vertex's node id
    int useStep;
    int cls;           // vertex class
    float ratio;
    int angMode;       // 1: angle ratio; otherwise equal angles to both edges
    int ncorner;
};

// CORNER_NODE: status 0 placed (u, v, p set), 1 failed; step in and out.
void CORNER_NODE(SurfaceHost& h, int ns, const CornerNodeIn& in, float& step, float& uNew,
                 float& vNew, float pNew[3], int& status);

// OFFSET_POINT of the row placement of the patch meshers: the point inside the
// surface opposite loop point j (u, v, ids 1-based) at distance d, placed by
// CORNER_NODE between the loop edges before (tPrev, ePrev) and after (t, e)
// the point, halving their angle.  Returns the error flag (1: no point).
int OFFSET_POINT(SurfaceHost& h, int ns, const float* tPrev, float lenPrev, const float* t,
                 float len, const float* ePrev, float lenPrev3, const float* e, float len3,
                 float dUV, float d, const float* u, const float* v, const int* ids, int j,
                 int bend, float& uOut, float& vOut, float* pOut);

}  // namespace pellum
