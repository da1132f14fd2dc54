// Joining the newest row node to the front when the row runs into its own
// loop or row, and the storing of the loops that remain.
#include "JoinFront.h"
#include "FrontGeom.h"

#include "MergeCross.h"
#include "NodeMerge.h"
#include "PatchCore.h"
#include "RowHandover.h"
#include "store/VecUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pellum::front {

namespace {

// The route gives the surface up (a route result of -10 and below).
constexpr int kGiveUp = -11;

// A new node of the surface moves to (u, v) on the surface; other nodes stay.
void moveNode(SurfaceHost& h, int ns, int node, float u, float v)
{
    if (!isNew(h, node)) return;
    float p[3];
    h.evalSurf(ns, u, v, p);
    float* x = h.xyz(node);
    x[0] = p[0], x[1] = p[1], x[2] = p[2];
    h.setNodeUV(node, u, v);
}

// Moves node the fraction w of the way toward node to in (u, v).
void moveToward(SurfaceHost& h, int ns, int node, int to, float w)
{
    if (to <= 0) return;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (h.getNodeUV(node, u0, v0) != 0 || h.getNodeUV(to, u1, v1) != 0) return;
    moveNode(h, ns, node, u0 + w * (u1 - u0), v0 + w * (v1 - v0));
}

// Adds and links a kind-4 element; false when the element table is full.
bool addElement(SurfaceHost& h, int part, const int* nodes, int nn)
{
    const int e = h.addElm(nodes, nn, part);
    if (e <= 0) return false;
    // With the quad-split flag a quad is stored as two triangles.
    const int first = h.elmNodeCount(e) == nn ? e : e - 1;
    for (int k = first; k <= e; ++k) h.linkElm(h.elm(k) + 2, h.elmNodeCount(k), k, 0);
    return true;
}

// Point (x, y) against the closed polygon u[from .. to] (to repeats from):
// 1 inside, 2 on its boundary within 0.0001, 0 outside.
int ptInLoop(const float* u, const float* v, int from, int to, float x, float y)
{
    bool in = false;
    for (int p = from; p < to; ++p) {
        const float u1 = u[p], v1 = v[p], u2 = u[p + 1], v2 = v[p + 1];
        const float du = u2 - u1, dv = v2 - v1, l2 = du * du + dv * dv;
        float t = l2 > 0.0f ? ((x - u1) * du + (y - v1) * dv) / l2 : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const float eu = u1 + t * du - x, ev = v1 + t * dv - y;
        if (eu * eu + ev * ev <= 1e-8f) return 2;
        if ((v1 > y) != (v2 > y)) {
            const float xi = u1 + du * (y - v1) / dv;
            if (xi > x) in = !in;
        }
    }
    return in ? 1 : 0;
}

int listFull(SurfaceHost& h, surf::FrontLists& fl, const char* routine)
{
    reportListFull(h, routine, fl.ns);
    return 2;
}

int joinFront(SurfaceHost& h, surf::FrontLists& fl, const std::vector<int>& list, int n, int i1,
              int& s, int kind, int i2, int f, int g, int hk, int l, bool hasPoint, float pu,
              float pv, int ne, const char* routine);

// Appends entries from .. to of `src` (ids, u, v) to the new-loop lists.
void appendEntries(surf::FrontLists& fl, const LoopArrays& src, int from, int to)
{
    for (int p = from; p <= to; ++p) {
        ++fl.newfcnt;
        fl.newf.ids[fl.newfcnt] = src.ids[p];
        fl.newf.u[fl.newfcnt] = src.u[p];
        fl.newf.v[fl.newfcnt] = src.v[p];
    }
}

// The loop without deleted nodes, repeats in a row and a closing repeat.
std::vector<int> cleanLoop(SurfaceHost& h, const std::vector<int>& nodes)
{
    std::vector<int> c;
    c.reserve(nodes.size());
    for (int node : nodes) {
        if (node <= 0 || h.nodeStatus(node) == 0) continue;
        if (!c.empty() && c.back() == node) continue;
        c.push_back(node);
    }
    while (c.size() > 1 && c.front() == c.back()) c.pop_back();
    return c;
}

// Whether every node of ring but its first lies inside or on the closed
// loop, at least one of them inside.
bool ringInside(SurfaceHost& h, const std::vector<int>& ring, const std::vector<int>& loop)
{
    std::vector<float> u, v;
    for (size_t k = 0; k <= loop.size(); ++k) {
        float a = 0, b = 0;
        h.getNodeUV(loop[k % loop.size()], a, b);
        u.push_back(a), v.push_back(b);
    }
    bool inside = false;
    for (size_t k = 1; k < ring.size(); ++k) {
        float a = 0, b = 0;
        h.getNodeUV(ring[k], a, b);
        const int in = ptInLoop(u.data(), v.data(), 0, int(loop.size()), a, b);
        if (in == 0) return false;
        inside = inside || in == 1;
    }
    return inside;
}

}  // namespace

bool moveRingToEnclosingLoop(SurfaceHost& h, const surf::FrontLists& fl, std::vector<int>& from,
                             std::vector<int>& to)
{
    const int ifr = fl.ifront;
    if (ifr >= 1 && ifr <= fl.nfront && fl.fgroup[ifr] > 0) return false;
    const std::vector<int> a = cleanLoop(h, from), b = cleanLoop(h, to);
    if (a.size() < 4 || b.size() < 3) return false;
    const int na = int(a.size());
    for (int i = 0; i < na; ++i) {
        for (int j = i + 1; j < na; ++j) {
            if (a[j] != a[i]) continue;
            // The two parts between the passes, each from the doubled node on.
            std::vector<int> p1(a.begin() + i, a.begin() + j), p2(a.begin() + j, a.end());
            p2.insert(p2.end(), a.begin(), a.begin() + i);
            for (int w = 0; w < 2; ++w) {
                const std::vector<int>& ring = w == 0 ? p1 : p2;
                const std::vector<int>& rest = w == 0 ? p2 : p1;
                if (ring.size() < 3) continue;
                const double ra = loopArea2(h, ring);
                if (ra == 0 || turnsAsRegion(fl, ra, 0)) continue;
                if (rest.size() >= 3 && !turnsAsRegion(fl, loopArea2(h, rest), 0)) continue;
                const auto at = std::find(b.begin(), b.end(), a[i]);
                if (at == b.end() || !ringInside(h, ring, b)) continue;
                std::vector<int> nb(b.begin(), at + 1);
                nb.insert(nb.end(), ring.begin() + 1, ring.end());
                nb.insert(nb.end(), at, b.end());
                to = nb;
                from = rest;
                return true;
            }
        }
    }
    return false;
}

int storeFrontLoop(SurfaceHost& h, surf::FrontLists& fl, std::vector<int> nodes,
                   const char* routine)
{
    // Deleted nodes and repeats of the same node in a row carry no edge.
    std::vector<int> c;
    c.reserve(nodes.size());
    for (int node : nodes) {
        if (node <= 0 || h.nodeStatus(node) == 0) continue;
        if (!c.empty() && c.back() == node) continue;
        c.push_back(node);
    }
    while (c.size() > 1 && c.front() == c.back()) c.pop_back();
    if (c.size() < 3) return 0;
    // A loop that stands alone or leads a group and encloses no region (it
    // runs against the fronts' turn, or around no area) is not written.
    const int ifr = fl.ifront;
    const int tag0 = ifr >= 1 && ifr <= fl.nfront ? fl.fgroup[ifr] : 0;
    if (tag0 <= 0 && !turnsAsRegion(fl, loopArea2(h, c), 0)) return 0;

    const int start = fl.newfcnt;
    if (fl.nnewf >= surf::kFrontLoops || start + int(c.size()) + 1 > kLoopPositions)
        return listFull(h, fl, routine);
    for (int node : c) {
        float u = 0, v = 0;
        h.getNodeUV(node, u, v);
        ++fl.newfcnt;
        fl.newf.ids[fl.newfcnt] = node, fl.newf.u[fl.newfcnt] = u, fl.newf.v[fl.newfcnt] = v;
    }
    ++fl.newfcnt;
    fl.newf.ids[fl.newfcnt] = fl.newf.ids[start + 1];
    fl.newf.u[fl.newfcnt] = fl.newf.u[start + 1];
    fl.newf.v[fl.newfcnt] = fl.newf.v[start + 1];
    const int me = ++fl.nnewf;
    fl.newfEnd[me] = fl.newfcnt;

    // The tag follows the loop being advanced: alone, a member of the
    // current group, or (for a group's outer loop) the leader of the holes
    // that it encloses.
    const int c0 = fl.ifront;
    const int t0 = c0 >= 1 && c0 <= fl.nfront ? fl.fgroup[c0] : 0;
    if (t0 == 0) {
        fl.nfgroup[me] = 0;
    } else if (t0 != -1) {
        fl.nfgroup[me] = fl.gleader;
    } else {
        fl.nfgroup[me] = 0;
        if (c0 < fl.nfront) {
            fl.gleader = me;
            for (int j = c0 + 1; j <= fl.nfront; ++j) {
                if (fl.fgroup[j] != c0) continue;
                const int je = fl.frontEnd[j];
                if (ptInLoop(fl.newf.u.data(), fl.newf.v.data(), start + 1, fl.newfEnd[me],
                             fl.front.u[je], fl.front.v[je]) == 0)
                    continue;
                const int jf = fl.frontEnd[j - 1] + 1;
                if (fl.nnewf >= surf::kFrontLoops || fl.newfcnt + (je - jf + 1) > kLoopPositions)
                    return listFull(h, fl, routine);
                fl.nfgroup[me] = -1;
                appendEntries(fl, fl.front, jf, je);
                ++fl.nnewf;
                fl.newfEnd[fl.nnewf] = fl.newfcnt;
                fl.nfgroup[fl.nnewf] = fl.gleader;
                fl.fgroup[j] = -10;
            }
        }
    }
    return 0;
}

int ELM_NEXT_NODE(SurfaceHost& h, int a, int b)
{
    int list[10];
    const int cnt = h.getNodeElms(a, list);
    for (int k = 0; k < cnt; ++k) {
        const int e = list[k];
        const int* w = h.elm(e);
        if (w[0] <= 0) continue;
        const int nn = h.elmNodeCount(e);
        if (nn < 3) continue;
        for (int p = 1; p <= nn; ++p) {
            if (w[1 + p] != a) continue;
            const int prev = w[1 + (p == 1 ? nn : p - 1)];
            const int next = w[1 + (p == nn ? 1 : p + 1)];
            if (prev == b) return next;
            if (next == b) return prev;
        }
    }
    return 0;
}

int CUT_CROSS_FRONT(SurfaceHost& h, const std::vector<int>& list, int n, int t, int i1, int g,
                    int l)
{
    if (n < 3 || t < 1 || t > n || i1 < 1 || i1 > n) return 0;
    const int nodeA = list[wrapPos(i1 - 1, n)], nodeB = list[wrapPos(i1 + 1, n)];
    const int nodeT = list[t];
    int from = 0, to = 0;
    if (l == t) {
        if (g > l) from = l + 1, to = g;
        else from = g, to = l - 1;
    } else {
        if (g > l) from = l, to = g + 1;
        else from = g - 1, to = l;
    }
    if (from < 0 || to > n + 1 || to - from > n) return 0;
    float tu = 0, tv = 0;
    h.getNodeUV(nodeT, tu, tv);
    for (int p = from; p < to; ++p) {
        const int x = list[wrapPos(p, n)], y = list[wrapPos(p + 1, n)];
        float xu = 0, xv = 0, yu = 0, yv = 0;
        h.getNodeUV(x, xu, xv);
        h.getNodeUV(y, yu, yv);
        for (int end : {nodeA, nodeB}) {
            if (x == nodeT || y == nodeT || x == end || y == end) continue;
            float eu = 0, ev = 0;
            h.getNodeUV(end, eu, ev);
            const float seg[8] = {tu, tv, eu, ev, xu, xv, yu, yv};
            float cu, cv, a, b;
            int flag = 1;
            patch::SEGINT2D(seg, cu, cv, a, b, flag);
            if (flag == 0) return 1;
        }
    }
    return 0;
}

bool joinCrossesFront(SurfaceHost& h, const std::vector<int>& list, int n, int i1, int t)
{
    if (n < 3 || int(list.size()) <= n || i1 < 1 || i1 > n || t < 1 || t > n) return false;
    const int s = list[i1], nt = list[t];
    float tu = 0, tv = 0;
    h.getNodeUV(nt, tu, tv);
    for (int nb : {list[wrapPos(i1 - 1, n)], list[wrapPos(i1 + 1, n)]}) {
        if (nb == nt) continue;
        float bu = 0, bv = 0;
        h.getNodeUV(nb, bu, bv);
        for (int p = 1; p <= n; ++p) {
            const int x = list[p], y = list[wrapPos(p + 1, n)];
            if (x == nt || y == nt || x == nb || y == nb || x == s || y == s) continue;
            float seg[8] = {bu, bv, tu, tv, 0, 0, 0, 0};
            h.getNodeUV(x, seg[4], seg[5]);
            h.getNodeUV(y, seg[6], seg[7]);
            float cu, cv, a, b;
            int flag = 1;
            patch::SEGINT2D(seg, cu, cv, a, b, flag);
            if (flag == 0) return true;
        }
    }
    return false;
}

int JOIN_FRONT_NODE(SurfaceHost& h, surf::FrontLists& fl, const std::vector<int>& list, int n,
                    int i1, int& s, int kind, int i2, int f, int g, int hk, int l, bool hasPoint,
                    float pu, float pv)
{
    const int ns = fl.ns;
    if (ns <= 0) return 0;
    if (n < 3 || int(list.size()) <= n || i1 < 1 || i1 > n || i2 < 1 || i2 > n || s <= 0) return 1;
    // A finding that names no place in the list counts as none.
    if (g < 1 || g > n) f = 0, g = 0;
    if (l < 1 || l > n) hk = 0, l = 0;
    const char* routine = "JOIN_FRONT_NODE";

    int elms[10];
    const int ne = h.getNodeElms(s, elms);
    // A row of one node hands over the front as it was before the row: the
    // front entry before i1 is then covered by that node's element (a quad
    // that holds the two entries around it), and the node takes its place
    // in the list.  The node is s, or the row's one node in the new-loop
    // list when s itself has no element yet (a corner's middle point).
    std::vector<int> own;
    const int b0 = fl.nnewf > 0 ? fl.newfEnd[fl.nnewf] : 0;
    int r = 0;
    if (list[i1] != s) {
        if (ne == 1) r = s;
        else if (ne == 0 && fl.newfcnt == b0 + 1) r = fl.newf.ids[b0 + 1];
    }
    int rel[10];
    if (r > 0 && h.getNodeElms(r, rel) == 1 && h.elmNodeCount(rel[0]) == 4) {
        const int pm = wrapPos(i1 - 1, n), pmm = wrapPos(i1 - 2, n);
        const int* w = h.elm(rel[0]);
        int found = 0;
        for (int p = 1; p <= 4; ++p)
            for (int x : {list[pmm], list[pm], list[i1]}) found += w[1 + p] == x;
        bool inList = false;
        for (int p = 1; p <= n; ++p) inList = inList || list[p] == r;
        if (found == 3 && !inList) {
            own = list;
            own[pm] = r;
            i1 = pm;
        }
    }
    const std::vector<int>& lst = own.empty() ? list : own;
    return joinFront(h, fl, lst, n, i1, s, kind, i2, f, g, hk, l, hasPoint, pu, pv, ne, routine);
}

namespace {

int joinFront(SurfaceHost& h, surf::FrontLists& fl, const std::vector<int>& list, int n, int i1,
              int& s, int kind, int i2, int f, int g, int hk, int l, bool hasPoint, float pu,
              float pv, int ne, const char* routine)
{
    const int ns = fl.ns;
    int elms[10];

    // 1. The target: the end of the crossed edge nearer to s.
    const int e = i2 == n ? 1 : i2 + 1;
    float d1 = 0, d2 = 0;
    if (hasPoint) {
        float p[3];
        h.evalSurf(ns, pu, pv, p);
        d1 = vec::dist3(p, h.xyz(list[i2]));
        d2 = vec::dist3(p, h.xyz(list[e]));
    } else {
        d1 = dist3(h, s, list[i2]);
        d2 = dist3(h, s, list[e]);
    }
    int T = d1 <= d2 ? i2 : e;
    // A join whose new edges would cross the front takes the crossed edge's
    // other end when that one's do not.
    const int other = T == i2 ? e : i2;
    if (i2 != e && joinCrossesFront(h, list, n, i1, T) && !joinCrossesFront(h, list, n, i1, other))
        T = other;

    // 2. Findings that disagree: the row's last element may collapse onto the front.
    bool collapse = (hk != 0 || kind < 1 || f != 0) && ne != 0 &&
                    !(f == hk && std::abs(g - l) <= 2) && !(std::abs(g - l) <= 2 && hk > 0 && f > 0);
    if (collapse && f == hk) collapse = CUT_CROSS_FRONT(h, list, n, T, i1, g, l) == 1;
    if (collapse) {
        const int st = COLLAPSE_ROW_END(h, fl, list, n, i1, s, f, g, hk, l);
        if (st == 2) return 2;
        if (st != 1) return 0;
    }

    // 3. The gap between s and t: K front edges, directly between the
    // positions or across the end of the list.
    int K = 0;
    bool direct = true;
    auto gap = [&]() {
        const int k1 = std::abs(i1 - T), k2 = n - k1;
        direct = k1 <= k2;
        K = direct ? k1 : k2;
    };
    gap();
    if (K == 0) {
        T = i1 == i2 ? e : i2;
        gap();
        K = 0;
    } else if (K == 1) {
        T = i2;
        gap();
        K = 2;
    }
    const int b0 = fl.nnewf > 0 ? fl.newfEnd[fl.nnewf] : 0;
    if (T == i1) {
        // The crossed edge starts at s itself: nothing to join; the front stays one loop.
        fl.newfcnt = b0;
        return storeFrontLoop(h, fl, std::vector<int>(list.begin() + 1, list.begin() + n + 1),
                              routine);
    }
    // Whether the gap runs forward in the list from i1 to T.
    auto forward = [&]() { return (direct && i1 < T) || (!direct && i1 > T); };

    int keep = 0;
    bool subst = false, tri = false, merged = false;
    int t = list[T];

    // 4. A gap of three edges: a quadrilateral, or a merge and a triangle.
    if (K == 3 && ne > 0) {
        const int dir = forward() ? 1 : -1;
        const int pos1 = wrapPos(i1 + dir, n), pos2 = wrapPos(T - dir, n);
        const int p1 = list[pos1], p2 = list[pos2];
        float v1[3], v2[3], v3[3], len = 0;
        vec::sub3(h.xyz(t), h.xyz(p2), v1);
        vec::sub3(h.xyz(p1), h.xyz(p2), v2);
        vec::sub3(h.xyz(s), h.xyz(p1), v3);
        vec::unitv3(v1, len), vec::unitv3(v2, len), vec::unitv3(v3, len);
        const float c1 = vec::dot3(v1, v2), c2 = -vec::dot3(v2, v3);
        const bool close = (c1 <= 0.8660253f && c2 < -0.5f) || (c2 >= -0.5f && c1 >= -0.5f) ||
                           (c2 <= 0.8660253f && c1 < -0.5f);
        bool fallback = false;
        if (!close && c1 < -0.5f) {
            // A spike at p1: s joins p2 across a gap of two.
            T = pos2;
            t = list[T];
            gap();
        } else if (!close) {
            // A spike at p2: s and t merge and a triangle closes the gap, so
            // that the gap's nodes do not stay without an element.
            fallback = true;
        } else {
            bool quad = false;
            const int m1 = ELM_NEXT_NODE(h, s, p1);
            if (m1 != 0) {
                float su, sv, mu, mv, au, av, bu, bv;
                h.getNodeUV(s, su, sv), h.getNodeUV(m1, mu, mv);
                h.getNodeUV(list[i2], au, av), h.getNodeUV(list[e], bu, bv);
                const float seg[8] = {su, sv, mu, mv, au, av, bu, bv};
                float cu, cv, t1 = 0, t2 = 0;
                int flag = 1;
                patch::SEGINT2D(seg, cu, cv, t1, t2, flag);
                if (flag == 0 && t1 <= 0.5f) {
                    const float w = t1 + 0.2f;
                    moveNode(h, ns, s, su + w * (mu - su), sv + w * (mv - sv));
                    const int m2 = ELM_NEXT_NODE(h, t, p2);
                    if (m2 != 0) {
                        moveToward(h, ns, t, m2, 0.2f);
                        if (c1 < -0.5f)
                            moveToward(h, ns, p2, ELM_NEXT_NODE(h, p2, p1), 0.2f);
                        else if (c2 < -0.5f)
                            moveToward(h, ns, p1, ELM_NEXT_NODE(h, p1, s), 0.2f);
                        quad = true;
                    }
                }
            }
            fallback = !quad;
            if (quad) {
                // The element runs along the gap in list order, as the loop does.
                const int q[4] = {s, p1, p2, t}, r[4] = {t, p2, p1, s};
                if (!addElement(h, fl.part, dir > 0 ? q : r, 4)) return 2;
            }
        }
        if (fallback) {
            if (isNew(h, t)) {
                MERGE_NODE(h, s, t, ns, 1);
                keep = 1;
            } else {
                MERGE_NODE(h, t, s, ns, 1);
                keep = 2;
                subst = true;
            }
            merged = true;
            const int first = subst ? t : s;
            const int q[3] = {first, p1, p2}, r[3] = {first, p2, p1};
            if (!addElement(h, fl.part, dir > 0 ? q : r, 3)) return 2;
            tri = true;
        }
    }

    // 5. Other gaps: s merges with t.
    const bool quadGap = K == 3 && !tri && ne > 0;
    if (!quadGap && !merged) {
        if (ne == 0) {
            h.delNode(s, 0);
        } else {
            if (T == n && i1 == 2 && fl.newfcnt == b0 + 1 && list[i1] != s) {
                // The row holds s alone: its element and s go, and the node at
                // i1 is joined instead.
                const int cnt = h.getNodeElms(s, elms);
                if (cnt <= 1) {
                    if (cnt == 1) deleteElement(h, elms[0]);
                    h.delNode(s, 0);
                    s = list[i1];
                }
            }
            t = list[T];
            if (isNew(h, t)) {
                MERGE_NODE(h, s, t, ns, 1);
            } else if (isNew(h, s)) {
                MERGE_NODE(h, t, s, ns, 1);
                subst = true;
            } else {
                // Two boundary nodes never merge: the front stays one loop.
                fl.newfcnt = b0;
                return storeFrontLoop(
                    h, fl, std::vector<int>(list.begin() + 1, list.begin() + n + 1), routine);
            }
            const int pnext = wrapPos(i1 + (forward() ? 1 : -1), n);
            if (list[pnext] != s) RELAX_NODE3(h, ns, list[pnext]);
        }
    }

    // 6. The loops that remain, from the end of the completed new loops on.
    fl.newfcnt = b0;
    const bool quad = K == 3 && !tri;
    auto node = [&](int p) { return subst && list[p] == s ? t : list[p]; };
    auto range = [&](std::vector<int>& out, int a, int b) {
        for (int p = a; p <= b; ++p) out.push_back(node(p));
    };
    std::vector<int> first, second;
    bool hasSecond = false;
    if (i1 > T) {
        if (ne > 0 && !direct && K <= 3) {
            range(first, quad ? T : T + 1, i1);
        } else {
            const int tp = (ne == 0 || (K == 3 && keep != 1)) ? T : T - 1;
            const int ip = keep == 2 ? i1 + 1 : i1;
            range(first, 1, tp), range(first, ip, n);
            const int ts = ne == 0 ? T : T + 1;
            if ((K > 3 || ne == 0) && i1 > ts) hasSecond = true, range(second, ts, i1);
        }
    } else {
        if (ne > 0 && !direct && K <= 3) {
            range(first, i1, quad ? T : T - 1);
        } else {
            const int ip = keep == 2 ? i1 - 1 : i1;
            const int tp = keep == 1 ? T + 1 : ((ne == 0 || K == 3) ? T : T + 1);
            range(first, 1, ip), range(first, tp, n);
            const int ts = ne == 0 ? T : T - 1;
            if ((K > 3 || ne == 0) && ts > i1) hasSecond = true, range(second, i1, ts);
        }
    }

    // 7. Storing, the second loop after the first and its holes.  A hole's
    // ring that the cut leaves on the wrong side of a joint goes with the
    // loop that encloses it.
    if (hasSecond && !moveRingToEnclosingLoop(h, fl, first, second))
        moveRingToEnclosingLoop(h, fl, second, first);
    if (storeFrontLoop(h, fl, first, routine) != 0) return 2;
    if (hasSecond && storeFrontLoop(h, fl, second, routine) != 0) return 2;
    return 0;
}

}  // namespace

void FRONT_SPLIT(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho)
{
    int s = ho.newNode;
    const int st = JOIN_FRONT_NODE(h, f, ho.list, ho.n, ho.split, s, ho.kind, ho.pos,
                                   ho.rung.kind, ho.rung.index, ho.edge.kind, ho.edge.index);
    ho.newNode = s;
    // Nothing stored for the loop: the surface cannot be finished.
    if (st != 0) f.rowResult = kGiveUp;
}

void FRONT_SPLIT_ALT(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& failFlag)
{
    int s = ho.newNode;
    const bool point = ho.edge.kind > 0;
    const int st = JOIN_FRONT_NODE(h, f, ho.list, ho.n, ho.split, s, ho.kind, ho.pos,
                                   ho.rung.kind, ho.rung.index, ho.edge.kind, ho.edge.index,
                                   point, ho.edge.u, ho.edge.v);
    ho.newNode = s;
    if (st != 0) {
        failFlag = 1;
        f.rowResult = kGiveUp;
    }
}

}  // namespace pellum::front
