/*
 * Fills small polygons and splits triangles next to the front, working directly on the element
 * table. Elements are found through the nodes they share and written by one common helper. The
 * polygon filler can first merge the two ends of its node list; it then uses the edge lookup to
 * take the neighbouring element into the area it fills. The transition routine instead opens up a
 * triangle and rebuilds it around new rows of nodes. Each routine reads the old element's corners
 * before deleting it.
 */
#include "FillPolygon.h"
#include "FrontGeom.h"

#include "NodeMerge.h"
#include "PatchCore.h"
#include "PatchMeshers.h"

#include <cmath>
#include <vector>

namespace pellum::front {

namespace {

// Returns 3 when the element gets no number, and links it to its nodes only once it has one. whole
// selects addElmWhole in place of addElm.
int store(SurfaceHost& h, std::initializer_list<int> nodes, int part, bool whole = false)
{
    const std::vector<int> q(nodes);
    const int nn = int(q.size());
    const int e = whole ? h.addElmWhole(q.data(), nn, part) : h.addElm(q.data(), nn, part);
    if (e == 0) return 3;
    h.linkElm(q.data(), nn, e, 0);
    return 0;
}

// Gives the first element listed at both nodes, or 0; entries that are not positive do not count.
int commonElement(SurfaceHost& h, int a, int b)
{
    int la[10], lb[10];
    const int na = h.getNodeElms(a, la), nb = h.getNodeElms(b, lb);
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            if (la[i] == lb[j] && la[i] > 0) return la[i];
    return 0;
}

}  // namespace

void FIND_EDGE_ELM(SurfaceHost& h, int a, int b, EdgeElm& out)
{
    out = EdgeElm{};
    if (a <= 0 || b <= 0) return;
    const int e = commonElement(h, a, b);
    if (e == 0) return;
    // Set before the shape is checked, so e can be filled while ne and q keep their defaults.
    // Callers must test ne as well.
    out.e = e;
    const int ne = h.elmNodeCount(e);
    if (ne != 3 && ne != 4) return;
    const int* w = h.elm(e);
    int pa = 0, pb = 0;
    for (int k = 1; k <= ne; ++k) {
        if (w[1 + k] == a) pa = k;
        if (w[1 + k] == b) pb = k;
    }
    if (pa == 0 || pb == 0) return;
    // Wraps node numbers into 1 .. ne: in a quad 0 becomes 4 and 5 becomes 1.
    auto cyc = [ne](int k) { return (k - 1 + ne) % ne + 1; };
    int c = cyc(pb + 1), d = 0;
    // If the node after b is a, the element runs from b to a and is read backwards. For a quad 10,
    // 20, 30, 40 with a = 20 and b = 10, q becomes 20, 10, 40, 30 with rev 1; either way q starts
    // a, b and goes on around from b.
    if (c == pa) {
        out.rev = 1;
        c = cyc(pb - 1);
        d = cyc(c - 1);
    } else {
        d = cyc(c + 1);
    }
    out.ne = ne;
    out.q[1] = w[1 + pa], out.q[2] = w[1 + pb], out.q[3] = w[1 + c];
    out.q[4] = ne == 4 ? w[1 + d] : 0;
}

void FILL_POLYGON(SurfaceHost& h, int ns, const int* Lin, int n, float size, int part, int style,
                  int orient, int& merged, int tryMerge, int& err)
{
    err = 0;
    merged = 0;
    // A private copy of slots 0 .. n, since a merge may drop an entry; the caller's list stays as
    // it is.
    std::vector<int> L(Lin, Lin + n + 1);
    const int off = h.nodeOffset();
    // Ends closer than a fifth of the size would leave a sliver between them. They are merged only
    // if the edge L[1]-L[2] has a triangle or quad.
    if (n >= 2 && tryMerge == 1 && dist3(h, L[1], L[n]) < 0.2f * size) {
        EdgeElm f;
        FIND_EDGE_ELM(h, L[1], L[2], f);
        if (f.e > 0 && (f.ne == 3 || f.ne == 4)) {
            // Only nodes numbered above the offset may disappear. The last node goes if it can,
            // otherwise the first; if neither can, nothing is merged and the polygon is filled as
            // given.
            const bool new1 = L[1] > off, newN = L[n] > off;
            if (newN) {
                MERGE_NODE(h, L[1], L[n], ns, 1);
                merged = 1;
            } else if (new1) {
                MERGE_NODE(h, L[n], L[1], ns, 1);
                merged = 2;
            }
            if (merged != 0 && style == 0) {
                // A polygon of three has collapsed onto one edge by the merge, so nothing is left
                // to fill.
                if (n < 4) return;
                deleteElement(h, f.e);
                // The corners were read before the merge, so the vanished first node must be
                // replaced by its survivor.
                if (merged == 2) f.q[1] = L[n];
                if (f.ne == 4) {
                    patch::PatchCtx c{h, ns, part, size, 0};
                    patch::PatchLoop l;
                    std::vector<int> r;
                    if (orient == 1) {
                        // The quad and the polygon become one area. The order keeps the quad's own
                        // corners in the first four places, with L[3] .. L[n - 1] on the side
                        // between L[2] and q[1]. For n = 5 the loop is q[1], q[4], q[3], L[2],
                        // L[3], L[4].
                        r = {f.q[1], f.q[4], f.q[3]};
                        for (int i = 2; i <= n - 1; ++i) r.push_back(L[i]);
                    } else {
                        r = {f.q[2], f.q[3], f.q[4], f.q[1]};
                        for (int i = n - 1; i >= 3; --i) r.push_back(L[i]);
                    }
                    for (int id : r) {
                        float u = 0, v = 0;
                        h.getNodeUV(id, u, v);
                        if (!l.push(id, u, v)) {
                            err = 4;
                            return;
                        }
                    }
                    for (int k = 1; k <= 4; ++k) l.pushCorner(k);
                    err = patch::MESH_CAP(c, l);
                    return;
                }
                // A fan from the triangle's far corner q[3] covers the triangle and the polygon
                // together. The last piece goes back to the merged node, which makes n - 2
                // triangles in all.
                for (int i = 3; i <= n - 1; ++i) {
                    err = orient == 1 ? store(h, {L[i - 1], L[i], f.q[3]}, part)
                                      : store(h, {L[i - 1], f.q[3], L[i]}, part);
                    if (err) return;
                }
                err = orient == 1 ? store(h, {L[n - 1], f.q[1], f.q[3]}, part)
                                  : store(h, {L[n - 1], f.q[3], f.q[1]}, part);
                return;
            }
            // Another style fills the polygon with the survivor in place of
            // the node that went, once.
            if (merged == 1) {
                L.pop_back();
                --n;
            } else if (merged == 2) {
                L.erase(L.begin() + 1);
                --n;
            }
        }
    }
    const bool fwd = orient == 1;
    if (style == 0) {
        if (n <= 2) return;
        // A fan from L[1] gives n - 2 triangles. With another orient the last two nodes are
        // swapped, which turns each triangle round.
        for (int i = 2; i <= n - 1 && err == 0; ++i)
            err = fwd ? store(h, {L[1], L[i], L[i + 1]}, part) : store(h, {L[1], L[i + 1], L[i]}, part);
        return;
    }
    if (n <= 3) return;
    // Two fans, from L[2] and from L[1], meet at one quad near the middle. For n = 7, M is 4:
    // triangle 2-3-4, quad 1-2-4-5, then triangles 1-5-6 and 1-6-7. For n = 4 only the quad
    // remains.
    const int M = 3 + (n - 4) / 2;
    for (int i = 3; i <= M - 1 && err == 0; ++i)
        err = fwd ? store(h, {L[2], L[i], L[i + 1]}, part) : store(h, {L[2], L[i + 1], L[i]}, part);
    if (err == 0)
        err = fwd ? store(h, {L[1], L[2], L[M], L[M + 1]}, part)
                  : store(h, {L[1], L[M + 1], L[M], L[2]}, part);
    for (int i = M + 1; i <= n - 1 && err == 0; ++i)
        err = fwd ? store(h, {L[1], L[i], L[i + 1]}, part) : store(h, {L[1], L[i + 1], L[i]}, part);
}

void TRI_TRANSITION(SurfaceHost& h, int ns, int part, int a, int b, int n, int* out, int& err)
{
    err = 0;
    const int e = commonElement(h, a, b);
    if (e == 0 || n < 2) {
        err = 1;
        return;
    }
    float ua, va, ub, vb, uc, vc;
    h.getNodeUV(a, ua, va);
    h.getNodeUV(b, ub, vb);
    if (h.elmNodeCount(e) != 3) {
        err = 1;
        return;
    }
    const int* w = h.elm(e);
    int pa = 0;
    for (int k = 1; k <= 3; ++k)
        if (w[1 + k] == a) pa = k;
    // The corner after a, wrapping from node 3 to node 1. This is the apex only if the triangle
    // runs a, c, b.
    const int c = w[1 + pa % 3 + 1];
    h.getNodeUV(c, uc, vc);
    auto node = [&](float u, float v, int& id) {
        float p[3];
        h.evalSurf(ns, u, v, p);
        return h.addNode(ns, p, u, v, 0, id) == 0;
    };
    // The first row lies on a line a third of the way up from a-b to c. Its n - 1 nodes divide
    // that line into n equal parts in (u, v), for n = 3 at 1/3 and 2/3.
    const float pu = ua + 0.33333f * (uc - ua), pv = va + 0.33333f * (vc - va);
    const float qu = ub + 0.33333f * (uc - ub), qv = vb + 0.33333f * (vc - vb);
    for (int i = 1; i <= n - 1; ++i) {
        const float t = float(i) / float(n);
        if (!node(pu + t * (qu - pu), pv + t * (qv - pv), out[i])) {
            err = 1;
            return;
        }
    }
    // Slot 0 is unused; slots 1 .. n - 2 hold the second row, two thirds of the way up, with one
    // node fewer than the first.
    std::vector<int> R(n > 2 ? n - 1 : 1, 0);
    if (n > 2) {
        if (n - 2 > 3000) {
            err = 1;
            return;
        }
        const float p2u = ua + 0.66666f * (uc - ua), p2v = va + 0.66666f * (vc - va);
        const float q2u = ub + 0.66666f * (uc - ub), q2v = vb + 0.66666f * (vc - vb);
        for (int i = 1; i <= n - 2; ++i) {
            const float t = float(i) / float(n - 1);
            if (!node(p2u + t * (q2u - p2u), p2v + t * (q2v - p2v), R[i])) {
                err = 1;
                return;
            }
        }
    }
    // All nodes exist by now, so a node that cannot be made returns with the triangle still in
    // place.
    deleteElement(h, e);
    // After the first element that cannot be stored, err is 3 and the remaining calls do nothing.
    auto put = [&](std::initializer_list<int> q) {
        if (err == 0 && store(h, q, part, true) != 0) err = 3;
    };
    // No new element holds both a and b: the strip between a-b and the nodes in out stays open.
    // With n = 2 the single node joins two triangles below c.
    if (n <= 2) {
        put({a, c, out[1]});
        put({c, b, out[1]});
        return;
    }
    // Two quads take the sides a-c and c-b, a fan from c closes the top, and one triangle makes up
    // for the shorter second row. For n = 4 that is two quads, c-R2-R1, out1-R1-out2 and the quad
    // out2-R1-R2-out3.
    put({a, c, R[1], out[1]});
    put({c, b, out[n - 1], R[n - 2]});
    for (int k = 2; k <= n - 2; ++k) put({c, R[k], R[k - 1]});
    put({out[1], R[1], out[2]});
    for (int k = 3; k <= n - 1; ++k) put({out[k - 1], R[k - 2], R[k - 1], out[k]});
}

}  // namespace pellum::front
