/*
 * Fills the loop arrays side by side from corners in (u, v), making a host node for each point,
 * and then runs the mesher's preparation on them.
 */
#include "LoopBuilder.h"

namespace pellum::testing {

int buildLoop(TestHost& h, LoopArrays& a, int first, const std::vector<Corner2>& corners,
              const std::vector<int>& counts)
{
    int p = first;
    const int nc = int(corners.size());
    for (int k = 0; k < nc; ++k) {
        const Corner2 c0 = corners[k], c1 = corners[(k + 1) % nc];
        for (int i = 0; i < counts[k]; ++i) {
            // f stays below 1, so a side leaves its end corner to the next side; four sides of 2
            // segments fill 8 positions.
            const float f = float(i) / float(counts[k]);
            const float u = c0.u + f * (c1.u - c0.u), v = c0.v + f * (c1.v - c0.v);
            a.ids[p] = h.boundaryNode(u, v);
            a.u[p] = u;
            a.v[p] = v;
            ++p;
        }
    }
    a.ids[p] = a.ids[first];
    a.u[p] = a.u[first];
    a.v[p] = a.v[first];
    return p;
}

int prepareLoop(TestHost& h, LoopArrays& a, int first, int end, float size)
{
    // The closing repeat is left out of the preparation.
    int last = end - 1, sharp = 0;
    float longest = 0, total = 0;
    PREP_LOOP(h, a, first, last, sharp, size, 0, 1, 1, longest, total);
    a.copy(first, last + 1);
    return last + 1;
}

}  // namespace pellum::testing
