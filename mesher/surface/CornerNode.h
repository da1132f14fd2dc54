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

}  // namespace pellum
