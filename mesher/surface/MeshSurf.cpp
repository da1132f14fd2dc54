#include "MeshSurf.h"
#include "LoopRoutines.h"
#include "PatchMesh.h"
#include "PatchMeshers.h"

#include <cstdio>

namespace pellum::surf {

void MESH_SURF(SurfaceHost& h, int ns, LoopArrays& a, int* loopEnd, int nloop,
               const float sizes[4], int sizeSwitch, int part, int& word15, int nodeMode,
               int& status, FrontRoute* route)
{
    status = 0;
    word15 = 0;
    if (ns <= 0) return;
    const float hsurf = sizeSwitch == 1 ? sizes[0] : 0.25f * (sizes[0] + sizes[1] + sizes[2] + sizes[3]);
    const int pcflag = h.surfFlag(ns);
    auto skip = [&](const char* why) {
        char line[80];
        std::snprintf(line, sizeof line, "SKIP SURFACE %5d %s", ns, why);
        h.msgout(line);
        status = 1;
    };
    if (nloop < 1 || nloop > 300) return skip("TOO MANY BOUNDARY LOOPS");

    // Prepare every boundary loop; later loops move down behind a shortened one.
    float totalLen = 0.0f;
    int count = 0;
    float segmax = 0.0f;
    for (int k = 1; k <= nloop; ++k) {
        const int first = k == 1 ? 1 : loopEnd[k - 1] + 1;
        int last = loopEnd[k] - 1;
        if (last > kLoopPositions - 1) return skip("BOUNDARY LIST FULL");
        const int oldEnd = loopEnd[k];
        int sharp = 0;
        float longest = 0.0f;
        PREP_LOOP(h, a, first, last, sharp, hsurf, pcflag, ns, 1, longest, totalLen);
        count += last - first + 1;
        segmax = k == 1 ? longest : std::max(segmax, longest);
        const int shift = oldEnd - (last + 1);
        if (shift > 0 && k < nloop) {
            for (int p = oldEnd + 1; p <= loopEnd[nloop]; ++p) {
                a.ids[p - shift] = a.ids[p];
                a.u[p - shift] = a.u[p];
                a.v[p - shift] = a.v[p];
            }
            for (int q = k + 1; q <= nloop; ++q) loopEnd[q] -= shift;
        }
        loopEnd[k] = last + 1;
        a.copy(first, last + 1);
    }
    h.segMax() = segmax;
    float& segref = h.segRef();
    if (count > 0 && segref < segmax)
        segref = totalLen / float(count);
    else
        segref = segmax;

    if (nloop == 1) {
        const int end = loopEnd[1];
        const int nv = end - 1;
        // A loop of at most six vertices is closed directly.
        if (nv <= 6) {
            patch::PatchCtx c{h, ns, part, hsurf, 0};
            patch::PatchLoop l;
            for (int p = 1; p <= nv; ++p) l.push(a.ids[p], a.u[p], a.v[p]);
            status = patch::MESH_SMALL_LOOP(c, l);
            return;
        }
        int sides = 0, nc0 = 0;
        PATCH_SIDES(a, 1, end, sides, nc0);
        if (sides == 2 && nc0 == 3) sides = 3;
        int ncorner = 0;
        for (int p = 1; p < end; ++p) ncorner += a.cls[p] <= 4;
        const bool small4 = nv < 10 && ncorner == 4;
        if ((pcflag == 0 && sides == 4) || small4) {
            float sz[4] = {sizes[0], sizes[1], sizes[2], sizes[3]};
            int last = end, giveup = 0, err = 0;
            patch::PATCH_MESH(h, ns, 1, last, a, sz, sizeSwitch, part, small4 && sides != 4 ? 1 : 0,
                              h.nodeOffset(), giveup, err);
            if (err > 0) {
                status = err;
                return;
            }
            if (giveup == 0) return;
            loopEnd[1] = last;
        }
    }
    if (route) {
        status = route->meshFronts(h, ns, a, loopEnd, nloop, hsurf, part, nodeMode);
        return;
    }
    skip("NOT MESHED");
}

}  // namespace pellum::surf
