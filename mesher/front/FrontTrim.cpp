// Trimming of a front loop before its row: triangles cut off at sharp
// points, and the closing of the front at two adjacent corners.
#include "FrontGeom.h"
#include "FrontRows.h"

#include <cmath>
#include <utility>

namespace pellum::front {

int GeneralFront::closeCornerPair(surf::FrontLists&, LoopArrays&, int, int&, int, int& result)
{
    result = 0;
    return 0;
}

int GeneralFront::cutEars(surf::FrontLists& f, int first, int& last)
{
    const int k = f.ifront;
    // The region lies left of a loop running counter-clockwise; holes run
    // the other way round.
    float area = 0;
    for (int p = first; p <= last; ++p) {
        const int q = p == last ? first : p + 1;
        area += f.front.u[p] * f.front.v[q] - f.front.u[q] * f.front.v[p];
    }
    const bool outer = f.fgroup[k] <= 0;
    // Angles as on the surface.
    float su = 1, sv = 1;
    parameterScales(h_, f, {k}, su, sv);
    const float sense = (area >= 0) == outer ? 1.0f : -1.0f;
    const int endAll = f.frontEnd[f.nfront];
    const float cos60 = 0.5f;
    bool cut = true;
    while (cut && last - first + 1 > 4) {
        cut = false;
        for (int p = first; p <= last && last - first + 1 > 4; ++p) {
            const int a = p == first ? last : p - 1, c = p == last ? first : p + 1;
            const float au = (f.front.u[a] - f.front.u[p]) * su, av = (f.front.v[a] - f.front.v[p]) * sv;
            const float cu = (f.front.u[c] - f.front.u[p]) * su, cv = (f.front.v[c] - f.front.v[p]) * sv;
            const float la = std::hypot(au, av), lc = std::hypot(cu, cv);
            if (la <= 0 || lc <= 0) continue;
            const float cosv = (au * cu + av * cv) / (la * lc);
            const float turn = sense * (cu * av - cv * au);  // > 0: the region's angle is below 180
            if (cosv < cos60 || turn <= 0) continue;
            // The ear may hold no other front point and its new side may cross no front side.
            bool free = true;
            for (int q = 1; q <= endAll && free; ++q) {
                const int id = f.front.ids[q];
                if (id == f.front.ids[a] || id == f.front.ids[p] || id == f.front.ids[c]) continue;
                if (pointInTriangle(f.front.u[q], f.front.v[q], f.front.u[a], f.front.v[a],
                                    f.front.u[p], f.front.v[p], f.front.u[c], f.front.v[c]))
                    free = false;
            }
            for (int kk = 1; kk <= f.nfront && free; ++kk) {
                const int fa = kk == 1 ? 1 : f.frontEnd[kk - 1] + 1, fe = f.frontEnd[kk];
                for (int q = fa; q < fe && free; ++q) {
                    const int i0 = f.front.ids[q], i1 = f.front.ids[q + 1];
                    const int ia = f.front.ids[a], ic = f.front.ids[c];
                    if (i0 == ia || i0 == ic || i1 == ia || i1 == ic) continue;
                    if (segmentsCross(f.front.u[a], f.front.v[a], f.front.u[c], f.front.v[c],
                                      f.front.u[q], f.front.v[q], f.front.u[q + 1], f.front.v[q + 1]))
                        free = false;
                }
            }
            if (!free) continue;
            int nodes[3] = {f.front.ids[a], f.front.ids[p], f.front.ids[c]};
            if (!outer) std::swap(nodes[1], nodes[2]);
            // Elements run the way of the group's outer loop.
            const int el = h_.addElm(nodes, 3, f.part);
            if (el == 0) return 3;
            h_.linkElm(nodes, 3, el, 0);
            for (int q = p; q < last; ++q) f.front.copy(q + 1, q);
            --last;
            cut = true;
        }
    }
    return 0;
}

}  // namespace pellum::front
