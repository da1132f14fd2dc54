/*
 * Joins, moves and removes nodes to repair poor quads and triangles of a surface mesh. The quad
 * and triangle checks choose a node pair, and MERGE_NODE then rewrites or deletes the elements
 * around the node that goes. It finds them through the per-node element lists, so code that adds,
 * deletes or renames must keep those lists in step with the element records. In a record w, a live
 * element has w[0] above 0, and the node at 1-based position p is w[1 + p]. The checks move or
 * drop only nodes numbered above nodeOffset(); older nodes keep their places.
 */
#include "NodeMerge.h"
#include "store/VecUtil.h"

#include <cmath>

namespace pellum {

using namespace pellum::vec;

namespace {
constexpr float kCos30 = 0.8660253f;
constexpr float kCos15 = 0.9659258f;
constexpr float kCos40 = 0.7660443f;

// Position and (u, v) are written together, so that the node stays on the surface at its recorded
// parameters.
void moveTo(SurfaceHost& h, int ns, int node, float u, float v)
{
    float p[3];
    h.evalSurf(ns, u, v, p);
    float* x = h.xyz(node);
    x[0] = p[0], x[1] = p[1], x[2] = p[2];
    h.setNodeUV(node, u, v);
}

bool isNew(SurfaceHost& h, int node) { return node > h.nodeOffset(); }
}  // namespace

// The node count is read before packElm clears the descriptor, since unlinking needs it. A record
// already at w[0] = 0 is not unlinked again, so callers may delete an element that a merge has
// just removed.
void deleteElement(SurfaceHost& h, int e)
{
    int* w = h.elm(e);
    if (w[0] > 0) h.linkElm(w + 2, h.elmNodeCount(e), e, 1);
    h.packElm(e, 0, 0, 0);
    w[0] = 0;
    w[1] = 0;
}

int addLinked(SurfaceHost& h, const int* nodes, int nn, int part)
{
    const int e = h.addElm(nodes, nn, part);
    if (e <= 0) return 0;
    // For a quad stored as two triangles, addElm gives the number of the second: with nn = 4, e =
    // 12 and a count of 3, both 11 and 12 are linked.
    const int first = h.elmNodeCount(e) == nn ? e : e - 1;
    for (int k = first; k <= e; ++k) h.linkElm(h.elm(k) + 2, h.elmNodeCount(k), k, 0);
    return e;
}

// An element that holds b but not a gets a in b's position; one that holds both loses a corner or
// is deleted. Node b is removed at the end whatever its number, so the caller decides which of the
// two may go.
void MERGE_NODE(SurfaceHost& h, int a, int b, int ns, int move)
{
    if (a == b) return;
    h.noteMerged(b, a);
    if (move == 1 && isNew(h, a)) {
        float ua, va, ub, vb;
        if (h.getNodeUV(a, ua, va) == 0 && h.getNodeUV(b, ub, vb) == 0)
            moveTo(h, ns, a, 0.5f * (ua + ub), 0.5f * (va + vb));
    }
    int list[10];
    // The element numbers are taken into a local array first, because the loop changes the element
    // lists while it walks.
    const int cnt = h.getNodeElms(b, list);
    for (int k = 0; k < cnt; ++k) {
        const int e = list[k];
        int* w = h.elm(e);
        if (w[0] <= 0) continue;
        const int n = h.elmNodeCount(e);
        int pa = 0, pb = 0;
        for (int p = 1; p <= n; ++p) {
            if (w[1 + p] == a) pa = p;
            if (w[1 + p] == b) pb = p;
        }
        if (pb == 0) continue;
        if (pa == 0) {
            w[1 + pb] = a;
            h.linkElm(&a, 1, e, 0);
            h.linkElm(&b, 1, e, 1);
            continue;
        }
        if (n <= 3) {
            deleteElement(h, e);
            continue;
        }
        // With a and b at opposite corners the quad would fold onto a line, so it is deleted. The
        // position wraps: pb = 3 gives 5, then 1.
        int opp = pb + 2;
        if (opp > n) opp -= n;
        if (w[1 + opp] == a) {
            deleteElement(h, e);
            continue;
        }
        // Here a and b are neighbours, and closing the gap over b makes the quad (7, a, b, 9) the
        // triangle (7, a, 9). The count must be repacked, as the fourth node word is left in the
        // record.
        for (int p = pb; p < n; ++p) w[1 + p] = w[2 + p];
        if (n - 1 >= 3) h.packElm(e, 4, h.elmPart(e), n - 1);
    }
    h.delNode(b, 0);
}

namespace {

struct Corner {
    float c, s;
};

// Gives the cosine c of the angle at pk and a value s that is positive when the corner turns the
// way of N. N need not have unit length, so only the sign of s has a meaning.
Corner cornerAt(const float* pk, const float* pp, const float* pn, const float* N)
{
    float a[3], b[3], la, lb, x[3];
    sub3(pp, pk, a);
    sub3(pn, pk, b);
    unitv3(a, la);
    unitv3(b, lb);
    cross3(b, a, x);
    return {dot3(a, b), dot3(N, x)};
}

}  // namespace

namespace {

// The nodes q[1..4] of quad e, the cross product N of its unit diagonals and
// the diagonals' lengths.
void quadFrame(SurfaceHost& h, int e, int q[5], float N[3], float& l1, float& l2)
{
    for (int k = 1; k <= 4; ++k) q[k] = h.elm(e)[1 + k];
    float d1[3], d2[3];
    sub3(h.xyz(q[3]), h.xyz(q[1]), d1);
    sub3(h.xyz(q[4]), h.xyz(q[2]), d2);
    unitv3(d1, l1);
    unitv3(d2, l2);
    cross3(d1, d2, N);
}

// The corner step of CHECK_QUAD; fixOnly (FIX_QUAD_CORNER) moves the first
// corner that is not fine and never merges.
void quadCorners(SurfaceHost& h, int ns, int e, const int q[5], const float N[3], bool fixOnly,
                 int& result)
{
    // The first digit is the position that goes, the second the one that stays: at k = 1, merging
    // corner 4 into corner 2 gives 42.
    static const int kFold[5][2] = {{0, 0}, {42, 24}, {13, 31}, {24, 42}, {31, 13}};
    for (int k = 1; k <= 4; ++k) {
        const int qk = q[k];
        if (!isNew(h, qk)) continue;
        const int prev = q[k == 1 ? 4 : k - 1], next = q[k == 4 ? 1 : k + 1];
        Corner cr = cornerAt(h.xyz(qk), h.xyz(prev), h.xyz(next), N);
        // A corner is fine when it turns the right way and opens less than 150 degrees. A narrow
        // corner that turns the right way passes too, so the fold below meets only corners with s
        // at or below 0.
        if (cr.s > 0.0f && cr.c > -kCos30) continue;
        if (!fixOnly && cr.c > kCos15) {
            if (isNew(h, prev)) {
                MERGE_NODE(h, next, prev, ns, 1);
                result = kFold[k][0];
            } else if (isNew(h, next)) {
                MERGE_NODE(h, prev, next, ns, 0);
                result = kFold[k][1];
            } else {
                result = 1;
            }
            deleteElement(h, e);
            return;
        }
        float u, v;
        if (h.getNodeUV(qk, u, v) != 0) return;
        // A corner of 165 degrees or more starts with the larger step.
        float t = cr.c <= -kCos15 ? 0.3f : 0.2f;
        int target = h.otherNbr(qk, prev);
        if (target <= 0) target = h.otherNbr(qk, next);
        float tu = 0, tv = 0;
        bool towards = target > 0 && h.getNodeUV(target, tu, tv) == 0;
        float ou = 0, ov = 0;
        // Without a target, the corner is pushed away from the opposite corner of the quad
        // instead.
        if (!towards) h.getNodeUV(q[k <= 2 ? k + 2 : k - 2], ou, ov);
        float p[3];
        // Each try starts where the last one ended, with a step a tenth larger: 0.2 and then 0.3
        // towards the target cover 1 - 0.8 * 0.7 = 0.44 of the way. The last try is kept even if
        // the corner is still poor.
        for (;;) {
            if (towards) {
                u += t * (tu - u);
                v += t * (tv - v);
            } else {
                u += t * (u - ou);
                v += t * (v - ov);
            }
            h.evalSurf(ns, u, v, p);
            cr = cornerAt(p, h.xyz(prev), h.xyz(next), N);
            if (!(cr.s < 0.0f || cr.c < -kCos30)) break;
            t += 0.1f;
            if (t >= 0.6f) break;
        }
        float* x = h.xyz(qk);
        x[0] = p[0], x[1] = p[1], x[2] = p[2];
        h.setNodeUV(qk, u, v);
        return;
    }
}

}  // namespace

void FIX_QUAD_CORNER(SurfaceHost& h, int ns, int nn, int e, int& result)
{
    result = 0;
    if (e <= 0 || nn != 4) return;
    int q[5];
    float N[3], l1, l2;
    quadFrame(h, e, q, N, l1, l2);
    int dummy = 0;
    quadCorners(h, ns, e, q, N, true, dummy);
}

void CHECK_QUAD(SurfaceHost& h, int ns, int nn, int e, float size, int& result)
{
    result = 0;
    if (e <= 0 || nn != 4) return;
    const float tq = h.sizeMode() == 0 ? 0.3f * size : 1.5f * h.sizeMin();
    int q[5];
    float N[3], l1, l2;
    quadFrame(h, e, q, N, l1, l2);

    // A new node gives way to an older one, and two new ones meet at their parameter midpoint.
    // With two older nodes nothing can be merged, and the quad is just deleted with result 1.
    auto diagonal = [&](int i, int j, int codeKeepI, int codeKeepJ) {
        const bool ni = isNew(h, q[i]), nj = isNew(h, q[j]);
        if (ni && nj) {
            MERGE_NODE(h, q[i], q[j], ns, 1);
            result = codeKeepI;
        } else if (ni) {
            MERGE_NODE(h, q[j], q[i], ns, 0);
            result = codeKeepJ;
        } else if (nj) {
            MERGE_NODE(h, q[i], q[j], ns, 0);
            result = codeKeepI;
        } else {
            result = 1;
        }
        deleteElement(h, e);
    };
    if (l1 <= tq) return diagonal(1, 3, 31, 13);
    if (l2 <= tq) return diagonal(2, 4, 42, 24);

    quadCorners(h, ns, e, q, N, false, result);
}

// Works on a triangle that is not yet an element, and only if its three nodes are all new. A too
// short edge is merged away first; after that only a flat triangle, with two angles under 30
// degrees, is dealt with.
void CHECK_TRI(SurfaceHost& h, int ns, const int cn[3], int& result, int part, float size)
{
    result = 0;
    for (int k = 0; k < 3; ++k)
        if (!isNew(h, cn[k])) return;
    const float t1 = h.sizeMode() == 0 ? 0.25f * size : 1.5f * h.sizeMin();
    const float t2 = h.sizeMode() == 0 ? 1.5f * size : 3.0f * h.sizeMin();
    // Edges 3-1, 1-2, 2-3: edge k starts at node es[k].
    const int es[3] = {2, 0, 1};
    int shortStart = -1, shortEnd = -1;
    float shortest = 0;
    bool zero = false;
    bool sharp[3] = {false, false, false};
    for (int k = 0; k < 3 && !zero; ++k) {
        const int a = es[k], b = (a + 1) % 3;
        const float len = dist3(h.xyz(cn[a]), h.xyz(cn[b]));
        if (shortStart < 0 || len < shortest) shortest = len, shortStart = a, shortEnd = b;
        if (len <= 0.0f) {
            zero = true;
            shortStart = a, shortEnd = b;
            break;
        }
        // Angle at node b between its two edges.
        float e1[3], e2[3], l1, l2;
        sub3(h.xyz(cn[a]), h.xyz(cn[b]), e1);
        sub3(h.xyz(cn[(b + 1) % 3]), h.xyz(cn[b]), e2);
        if (unitv3(e1, l1) > 0 && unitv3(e2, l2) > 0) sharp[b] = dot3(e1, e2) > kCos30;
    }
    if (zero || shortest < t1) {
        MERGE_NODE(h, cn[shortEnd], cn[shortStart], ns, 1);
        result = 1;
        return;
    }
    // Two sharp corners leave more than 120 degrees at the third, b, which lies close to the
    // opposite edge.
    if (int(sharp[0]) + int(sharp[1]) + int(sharp[2]) != 2) return;
    const int bi = !sharp[0] ? 0 : (!sharp[1] ? 1 : 2);
    const int b = cn[bi];
    int list[10];
    // The cases below hold only when b lies in exactly two elements, which together with this
    // triangle close the ring around it.
    if (h.getNodeElms(b, list) != 2) return;
    const int E[2] = {list[0], list[1]};
    int sm[2], wm[2], tm[2];
    auto isSharp = [&](int node) {
        for (int k = 0; k < 3; ++k)
            if (cn[k] == node && sharp[k]) return true;
        return false;
    };
    for (int m = 0; m < 2; ++m) {
        const int* w = h.elm(E[m]);
        const int n = h.elmNodeCount(E[m]);
        int pb = 0;
        for (int p = 1; p <= n; ++p)
            if (w[1 + p] == b) pb = p;
        if (pb == 0) return;
        const int pp = pb == 1 ? n : pb - 1, pn = pb == n ? 1 : pb + 1;
        int ps;
        if (isSharp(w[1 + pp])) {
            ps = pp;
            wm[m] = w[1 + pn];
            // tm: the node after sm going away from b.
            tm[m] = w[1 + (pp == 1 ? n : pp - 1)];
        } else if (isSharp(w[1 + pn])) {
            ps = pn;
            wm[m] = w[1 + pp];
            tm[m] = w[1 + (pn == n ? 1 : pn + 1)];
        } else {
            return;
        }
        sm[m] = w[1 + ps];
    }
    // The two elements must reach different sharp corners and share the far node wn, so that b has
    // just three neighbours: sm[0], sm[1] and wn.
    if (sm[0] == sm[1] || wm[0] != wm[1]) return;
    const int wn = wm[0];
    float cm[2];
    for (int m = 0; m < 2; ++m) {
        float e1[3], e2[3], l1, l2;
        sub3(h.xyz(b), h.xyz(wn), e1);
        sub3(h.xyz(tm[m]), h.xyz(wn), e2);
        unitv3(e1, l1);
        unitv3(e2, l2);
        cm[m] = dot3(e1, e2);
    }
    const int n0 = h.elmNodeCount(E[0]), n1 = h.elmNodeCount(E[1]);
    if (n0 == 4 && n1 == 4) {
        // There is room between b and wn, so b moves 0.3 of the way towards wn. Result 0 then lets
        // the caller add the opened triangle.
        if (dist3(h.xyz(b), h.xyz(wn)) > t2) {
            float ub, vb, uw, vw;
            if (h.getNodeUV(b, ub, vb) == 0 && h.getNodeUV(wn, uw, vw) == 0)
                moveTo(h, ns, b, ub + 0.3f * (uw - ub), vb + 0.3f * (vw - vb));
            result = 0;
            return;
        }
        // The quad with the wider angle at wn gives up its corner b and becomes a triangle; the
        // other quad takes sm[m] for b and so covers the new triangle's region as well.
        const int m = cm[1] < cm[0] ? 1 : 0;
        MERGE_NODE(h, sm[m], b, ns, 0);
        h.packElm(E[m], 4, part, 3);
        result = 1;
        return;
    }
    if (n0 == 3 && n1 == 3) {
        // The triangle is added and linked before the merge, so that MERGE_NODE finds it in b's
        // list and turns b into wn. One triangle over sm[0], sm[1] and wn then replaces the two
        // old ones.
        const int e = h.addElm(cn, 3, part);
        if (e > 0) h.linkElm(cn, 3, e, 0);
        MERGE_NODE(h, wn, b, ns, 0);
        deleteElement(h, E[0]);
        deleteElement(h, E[1]);
        result = 1;
        return;
    }
    // One quad and one triangle: the quad's sharp neighbour of b survives,
    // so that the quad takes over the triangle's region.
    const int quadIdx = n0 == 4 ? 0 : 1;
    const int triIdx = 1 - quadIdx;
    MERGE_NODE(h, sm[quadIdx], b, ns, 0);
    deleteElement(h, E[triIdx]);
    result = 1;
}

// Collects the distinct edge neighbours of the node from its elements, then moves it in up to five
// small steps towards the neighbour outside the wide pair. Any other number of neighbours than
// three leaves it alone.
void RELAX_NODE3(SurfaceHost& h, int ns, int node)
{
    if (ns < 1 || !isNew(h, node)) return;
    int ring[20], nr = 0;
    int list[10];
    const int cnt = h.getNodeElms(node, list);
    for (int k = 0; k < cnt; ++k) {
        const int* w = h.elm(list[k]);
        const int n = h.elmNodeCount(list[k]);
        for (int p = 1; p <= n; ++p) {
            if (w[1 + p] != node) continue;
            const int nb[2] = {w[1 + (p == 1 ? n : p - 1)], w[1 + (p == n ? 1 : p + 1)]};
            for (int q : nb) {
                bool have = false;
                for (int r = 0; r < nr; ++r) have = have || ring[r] == q;
                if (!have && nr < 20) ring[nr++] = q;
            }
        }
    }
    int pa = -1, pb = -1, third = -1;
    for (int it = 1; it <= 5; ++it) {
        if (nr != 3) return;
        float d[3][3];
        for (int r = 0; r < 3; ++r) {
            sub3(h.xyz(ring[r]), h.xyz(node), d[r]);
            // A neighbour nearer than 0.01 gives no reliable direction, so the node is left where
            // it is.
            if (dot3(d[r], d[r]) < 0.0001f) return;
            float l;
            unitv3(d[r], l);
        }
        // The wide pair is chosen once, in the first round; later rounds only test whether that
        // pair is still seen under more than 140 degrees.
        if (it == 1) {
            static const int kPairs[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
            for (const auto& pr : kPairs) {
                if (dot3(d[pr[0]], d[pr[1]]) < -kCos40) {
                    pa = pr[0], pb = pr[1], third = pr[2];
                    break;
                }
            }
            if (pa < 0) return;
        } else if (dot3(d[pa], d[pb]) >= -kCos40) {
            return;
        }
        float u, v, ut, vt;
        if (h.getNodeUV(node, u, v) != 0 || h.getNodeUV(ring[third], ut, vt) != 0) return;
        const float t = it == 1 ? 0.2f : 0.1f;
        moveTo(h, ns, node, u + t * (ut - u), v + t * (vt - v));
    }
}

}  // namespace pellum
