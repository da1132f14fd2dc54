/*
 * Shortens a front loop by repeatedly replacing a narrow corner with a triangle, until no corner
 * qualifies or the loop is closed. Each pass first handles loops of up to four vertices, then
 * looks for one corner to cut, and compacts the loop before starting over. The loop arrays and
 * last are shared by all passes, so positions found in one pass do not hold in the next.
 */
#include "Ears.h"

#include "NodeMerge.h"
#include "PatchCore.h"
#include "SharpCorners.h"
#include "store/VecUtil.h"

#include <vector>

namespace pellum::front {

namespace {

// Compared with the dot product of two unit vectors, so a larger product means an angle below 30
// degrees.
constexpr float kCos30 = 0.8660253f;

}  // namespace

int CUT_EARS(SurfaceHost& h, int ns, LoopArrays& a, int first, int& last, int part, float size,
             int loop)
{
    if (ns < 1) return 0;
    for (;;) {
        if (last <= first + 1) return 0;
        if (last == first + 2) {
            if (loop > 1) return 0;
            const int t[3] = {a.ids[first], a.ids[first + 1], a.ids[first + 2]};
            int dealt = 0;
            CHECK_TRI(h, ns, t, dealt, part, size);
            // A nonzero dealt means CHECK_TRI has settled the triangle, and no element is added
            // here.
            if (dealt == 0 && addLinked(h, t, 3, part) == 0) return patch::kErrElemFull;
            last = first;
            return 0;
        }
        if (last == first + 3) {
            if (loop > 1) return 0;
            const int q[4] = {a.ids[first], a.ids[first + 1], a.ids[first + 2], a.ids[first + 3]};
            // The quad is stored first because CHECK_QUAD takes its element number.
            const int e = addLinked(h, q, 4, part);
            if (e == 0) return patch::kErrElemFull;
            int r = 0;
            CHECK_QUAD(h, ns, 4, e, size, r);
            last = first;
            return 0;
        }
        std::vector<int> corners;
        for (int i = first; i <= last; ++i)
            if (a.cls[i] == 1) corners.push_back(i);
        if (corners.empty()) return 0;
        bool cut = false;
        for (const int j : corners) {
            if (a.cls[j] <= 0) continue;
            const int jm = liveNeighbour(a, first, last, j, -1);
            const int jp = liveNeighbour(a, first, last, j, 1);
            // Without two distinct neighbours there is no triangle to cut, so the whole call ends.
            if (jm == jp || jm == j || jp == j) return 0;
            const float* P = h.xyz(a.ids[j]);
            const float d = vec::dist3(h.xyz(a.ids[jm]), h.xyz(a.ids[jp]));
            float va[3], vb[3], la = 0, lb = 0;
            vec::sub3(h.xyz(a.ids[jm]), P, va);
            vec::sub3(h.xyz(a.ids[jp]), P, vb);
            vec::unitv3(va, la);
            vec::unitv3(vb, lb);
            if (vec::dot3(va, vb) < kCos30) continue;
            // With size 1 and two edges of length 2 at 30 degrees, d is about 1.04: above the 0.8
            // of mode 0, but below the 1.6 of the other modes.
            const float limit = h.sizeMode() == 0 ? 0.8f * size : 0.4f * (la + lb);
            if (!(d < limit)) continue;
            const int t[3] = {a.ids[j], a.ids[jp], a.ids[jm]};
            if (addLinked(h, t, 3, part) == 0) return patch::kErrElemFull;
            // Class 0 marks the vertex as cut off for the compaction below.
            a.cls[j] = 0;
            cut = true;
            break;
        }
        if (!cut) return 0;
        COMPACT_LOOP(h, a, first, last, size, h.surfFlag(ns), ns);
    }
}

}  // namespace pellum::front
