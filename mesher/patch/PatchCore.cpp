/*
 * Gives the patch meshers their shared operations on the host's tables and on the 1-based patch
 * loop. New nodes are evaluated on surface c.ns before they are stored. quad and tri both go
 * through addElement, which also links what it stores to its nodes and returns 0 on success;
 * THREE_QUADS stops at the first failure. The remaining functions are loop handling and plain (u,
 * v) geometry.
 */
#include "PatchCore.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace pellum::patch {

int listFull(PatchCtx& c, const char* routine)
{
    char line[80];
    std::snprintf(line, sizeof line, "WORK LIST FULL IN %s, SKIP SURFACE %5d", routine, c.ns);
    c.host.msgout(line);
    return kErrListFull;
}

void rotateLoop(PatchLoop& l, int start)
{
    // Corner positions shift by start - 1 and wrap, so they can lose their ascending order and are
    // sorted again. With n = 10, start = 4 and corners 1, 4, 6, 9 they become 8, 1, 3, 6, then 1,
    // 3, 6, 8.
    if (start != 1) {
        PatchLoop r;
        for (int k = 0; k < l.n; ++k) {
            const int p = wrapPos(l, start + k);
            r.push(l.ids[p], l.u[p], l.v[p]);
        }
        r.ncorner = l.ncorner;
        for (int k = 1; k <= l.ncorner; ++k) r.corners[k] = wrapPos(l, l.corners[k] - start + 1);
        for (int a = 1; a <= r.ncorner; ++a)
            for (int b = a + 1; b <= r.ncorner; ++b)
                if (r.corners[b] < r.corners[a]) std::swap(r.corners[a], r.corners[b]);
        l = r;
    }
    l.close();
}

int newNode(PatchCtx& c, float u, float v, int& id)
{
    float p[3];
    c.host.evalSurf(c.ns, u, v, p);
    return c.host.addNode(c.ns, p, u, v, 0, id);
}

int addElement(PatchCtx& c, const int* nodes, int nn)
{
    const int e = c.host.addElm(nodes, nn, c.part);
    if (e <= 0) return kErrElemFull;
    // With the quad-split flag a quad is stored as two triangles.
    const int first = c.host.elmNodeCount(e) == nn ? e : e - 1;
    for (int k = first; k <= e; ++k) {
        const int* w = c.host.elm(k);
        c.host.linkElm(w + 2, c.host.elmNodeCount(k), k, 0);
    }
    return 0;
}

int quad(PatchCtx& c, int a, int b, int d, int e)
{
    const int nodes[4] = {a, b, d, e};
    return addElement(c, nodes, 4);
}

int tri(PatchCtx& c, int a, int b, int d)
{
    const int nodes[3] = {a, b, d};
    return addElement(c, nodes, 3);
}

void moveNode(PatchCtx& c, int node, float u, float v)
{
    // Boundary nodes are shared with the neighbouring surfaces and never move.
    if (node <= c.host.nodeOffset()) return;
    float p[3];
    c.host.evalSurf(c.ns, u, v, p);
    float* x = c.host.xyz(node);
    x[0] = p[0];
    x[1] = p[1];
    x[2] = p[2];
    c.host.setNodeUV(node, u, v);
}

void SEGINT2D(const float seg[8], float& ui, float& vi, float& t, float& s, int& flag)
{
    const float d1u = seg[2] - seg[0], d1v = seg[3] - seg[1];
    const float d2u = seg[6] - seg[4], d2v = seg[7] - seg[5];
    const float det = d1u * (-d2v) - d1v * (-d2u);
    flag = 1;
    // Near-parallel segments leave with flag 1 and the other outputs untouched; a miss past the
    // tolerance leaves t and s unclamped and ui, vi unset.
    if (std::fabs(det) < 1e-12f) return;
    const float ru = seg[4] - seg[0], rv = seg[5] - seg[1];
    t = (ru * (-d2v) - rv * (-d2u)) / det;
    s = (d1u * rv - d1v * ru) / det;
    if (t < -1e-6f || t > 1.0f + 1e-6f || s < -1e-6f || s > 1.0f + 1e-6f) return;
    flag = 0;
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    if (s < 0.0f) s = 0.0f;
    if (s > 1.0f) s = 1.0f;
    ui = seg[0] + t * d1u;
    vi = seg[1] + t * d1v;
}

int THREE_QUADS(PatchCtx& c, const int b[7])
{
    if (int e = quad(c, b[0], b[1], b[2], b[6])) return e;
    if (int e = quad(c, b[2], b[3], b[4], b[6])) return e;
    return quad(c, b[4], b[5], b[0], b[6]);
}

float loopArea(const PatchLoop& l)
{
    double a = 0.0;
    for (int i = 1; i <= l.n; ++i) {
        const int j = i == l.n ? 1 : i + 1;
        a += double(l.u[i]) * l.v[j] - double(l.u[j]) * l.v[i];
    }
    return float(0.5 * a);
}

}  // namespace pellum::patch
