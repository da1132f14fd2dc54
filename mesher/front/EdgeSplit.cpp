/*
 * Re-meshes the element on a mesh edge so that new nodes placed for that edge become part of the
 * mesh. The three entry points share one path: create the nodes, read the owning element's
 * remaining corners, delete it and store its replacements. They differ in how many nodes they make
 * and where these lie. The element is expected to run from b to a, since its other corners are
 * read in the order that follows a.
 */
#include "EdgeSplit.h"

#include "NodeMerge.h"
#include "PatchCore.h"
#include "PatchMeshers.h"

namespace pellum::front {

namespace {

// The element on edge a-b with its nodes from a onwards (x, y after a).
struct Owner {
    // For a triangle a, x, b the field y comes out as b; for a quad a, x, y, b it is the fourth
    // corner. With e = 0 no element holds both nodes.
    int e = 0, nn = 0, x = 0, y = 0;
};

Owner owner(SurfaceHost& h, int a, int b)
{
    Owner o;
    int la[10], lb[10];
    const int na = h.getNodeElms(a, la), nb = h.getNodeElms(b, lb);
    // The first element listed at both nodes wins, so only one side of the edge is ever re-meshed.
    for (int i = 0; i < na && o.e == 0; ++i)
        for (int j = 0; j < nb; ++j)
            if (la[i] > 0 && la[i] == lb[j]) {
                o.e = la[i];
                break;
            }
    if (o.e == 0) return o;
    o.nn = h.elmNodeCount(o.e);
    if (o.nn != 3 && o.nn != 4) return o;
    const int* w = h.elm(o.e);
    int ia = 0;
    for (int k = 1; k <= o.nn; ++k)
        if (w[1 + k] == a) ia = k;
    // Node k of the element sits in w[1 + k], and the modulo wraps past the last one: in a quad
    // with a as node 4, x is node 1 (w[2]) and y is node 2 (w[3]).
    o.x = w[1 + ia % o.nn + 1];
    o.y = w[1 + (ia + 1) % o.nn + 1];
    return o;
}

// Stores and links one element; false means it got no number. Callers chain calls with &&, so
// nothing more is stored after a failure.
bool put(SurfaceHost& h, std::initializer_list<int> nodes, int part)
{
    const int* q = nodes.begin();
    const int nn = int(nodes.size());
    const int e = h.addElmWhole(q, nn, part);
    if (e == 0) return false;
    h.linkElm(q, nn, e, 0);
    return true;
}

// Halves the edge in (u, v) and then evaluates the surface, so the node lies on the surface and
// not on the straight chord.
bool midNode(SurfaceHost& h, int ns, int a, int b, int& id)
{
    float ua, va, ub, vb, p[3];
    h.getNodeUV(a, ua, va);
    h.getNodeUV(b, ub, vb);
    const float u = 0.5f * (ua + ub), v = 0.5f * (va + vb);
    h.evalSurf(ns, u, v, p);
    return h.addNode(ns, p, u, v, 0, id) == 0;
}

}  // namespace

void SPLIT_EDGE(SurfaceHost& h, int ns, int part, int a, int b, float u, float v, const float p[3],
                int& node, int& status)
{
    status = 0;
    if (h.addNode(ns, p, u, v, 0, node) != 0) {
        status = 1;
        return;
    }
    const Owner o = owner(h, a, b);
    // An edge without a triangle or quad still gets its node, with status 0 and no re-meshing.
    if (o.e == 0 || (o.nn != 3 && o.nn != 4)) return;
    // The corners were copied into o, so the element can go before its replacements are stored.
    // From here on, status 1 means an element could not be stored.
    deleteElement(h, o.e);
    bool ok;
    if (o.nn == 3)
        ok = put(h, {a, o.x, node}, part) && put(h, {o.x, b, node}, part);
    else
        ok = put(h, {a, o.x, node}, part) && put(h, {o.x, o.y, b, node}, part);
    if (!ok) status = 1;
}

void SPLIT_EDGE_MID(SurfaceHost& h, int ns, int part, float size, int a, int b, float u, float v,
                    const float p[3], int& p1, int& p2, int& status, int mode)
{
    status = 0;
    int g = 0;
    if (h.addNode(ns, p, u, v, 0, g) != 0) {
        status = 1;
        return;
    }
    // With the given node a third of the way along in (u, v), mode 1 puts the second at two
    // thirds, halfway to b. In the other modes a node given at two thirds gets its partner at one
    // third.
    if (mode == 1) {
        p1 = g;
        if (!midNode(h, ns, g, b, p2)) status = 1;
    } else {
        p2 = g;
        if (!midNode(h, ns, a, g, p1)) status = 1;
    }
    if (status) return;
    const Owner o = owner(h, a, b);
    if (o.e == 0) return;
    if (o.nn == 3) {
        float ua, va, ux, vx, ub, vb, c3[3];
        h.getNodeUV(a, ua, va);
        h.getNodeUV(o.x, ux, vx);
        h.getNodeUV(b, ub, vb);
        // The centroid in (u, v) becomes an inner node. Around it the triangle turns into two
        // quads, at a-x and x-b, and a triangle on the middle piece p1-p2.
        const float cu = (ua + ux + ub) / 3.0f, cv = (va + vx + vb) / 3.0f;
        h.evalSurf(ns, cu, cv, c3);
        int c = 0;
        if (h.addNode(ns, c3, cu, cv, 0, c) != 0) {
            status = 1;
            return;
        }
        deleteElement(h, o.e);
        if (!(put(h, {a, o.x, c, p1}, part) && put(h, {c, o.x, b, p2}, part) &&
              put(h, {p1, c, p2}, part)))
            status = 1;
        return;
    }
    if (o.nn != 4) {
        status = 1;
        return;
    }
    deleteElement(h, o.e);
    patch::PatchCtx ctx{h, ns, part, size, 0};
    patch::PatchLoop l;
    // The nodes go once around the old quad with the divided side last. The four old corners
    // therefore fill positions 1 .. 4, and p2 and p1 are the only points between corners.
    for (int id : {a, o.x, o.y, b, p2, p1}) {
        float pu = 0, pv = 0;
        h.getNodeUV(id, pu, pv);
        l.push(id, pu, pv);
    }
    for (int k = 1; k <= 4; ++k) l.pushCorner(k);
    if (patch::MESH_CAP(ctx, l) != 0) status = 1;
}

void SPLIT_EDGE_PULL(SurfaceHost& h, int ns, int part, int a, int b, int& node, int mode, int& err)
{
    err = 0;
    node = 0;
    const Owner o = owner(h, a, b);
    float ua, va, ub, vb;
    h.getNodeUV(a, ua, va);
    h.getNodeUV(b, ub, vb);
    // The midpoint stays in force for mode 0 and whenever no element is found.
    float u = 0.5f * (ua + ub), v = 0.5f * (va + vb);
    if (o.e != 0 && o.nn == 3 && mode == 2) {
        // Going a third of the remaining half gives 1/2 + 1/6 = 2/3 of the way from a to b.
        u += 0.333333f * (ub - u), v += 0.333333f * (vb - v);
    } else if (o.e != 0 && o.nn == 4 && (mode == 1 || mode == 2)) {
        float ux, vx, uy, vy;
        h.getNodeUV(o.x, ux, vx);
        h.getNodeUV(o.y, uy, vy);
        // With a (0, 0), x (1, 0), y (1, 1) and b (0, 1) in (u, v), mode 1 gives (1/3, 1/3) and
        // mode 2 gives (1/3, 2/3).
        if (mode == 1)
            u = ua + 0.333333f * (uy - ua), v = va + 0.333333f * (vy - va);
        else
            u = ub + 0.333333f * (ux - ub), v = vb + 0.333333f * (vx - vb);
    }
    float p[3];
    h.evalSurf(ns, u, v, p);
    if (h.addNode(ns, p, u, v, 0, node) != 0) {
        node = 0;
        err = 1;
        return;
    }
    if (o.e == 0 || (o.nn != 3 && o.nn != 4)) return;
    deleteElement(h, o.e);
    // The small triangle is cut at the end the node was pulled from: at b for mode 2, otherwise at
    // a. The quad takes the rest.
    if (o.nn == 3)
        put(h, {a, o.x, node}, part) && put(h, {o.x, b, node}, part);
    else if (mode == 2)
        put(h, {b, node, o.y}, part) && put(h, {a, o.x, o.y, node}, part);
    else
        put(h, {a, o.x, node}, part) && put(h, {o.x, o.y, b, node}, part);
}

}  // namespace pellum::front
