// Collapsing the row's last element onto the front when the two proximity
// findings of a row point disagree.
#include "JoinFront.h"
#include "FrontGeom.h"

#include "NodeMerge.h"
#include "store/VecUtil.h"

#include <algorithm>
#include <cmath>

namespace pellum::front {

namespace {

// (q - p) x (r - p) of three nodes.
void triNormal(SurfaceHost& h, int p, int q, int r, float* n)
{
    float a[3], b[3];
    vec::sub3(h.xyz(q), h.xyz(p), a);
    vec::sub3(h.xyz(r), h.xyz(p), b);
    vec::cross3(a, b, n);
}

// Both crossing counts of (x, y) over the triangle's edges are odd: the
// edges whose u-range strictly holds x with their v there above y, and
// those whose v-range strictly holds y with their u there right of x.
bool insideTri(float x, float y, const float* tu, const float* tv)
{
    int cu = 0, cv = 0;
    for (int k = 0; k < 3; ++k) {
        const float ua = tu[k], va = tv[k], ub = tu[(k + 1) % 3], vb = tv[(k + 1) % 3];
        if ((ua < x && x < ub) || (ub < x && x < ua))
            if (va + (vb - va) * (x - ua) / (ub - ua) > y) ++cu;
        if ((va < y && y < vb) || (vb < y && y < va))
            if (ua + (ub - ua) * (y - va) / (vb - va) > x) ++cv;
    }
    return cu % 2 == 1 && cv % 2 == 1;
}

}  // namespace

int FRONT_IN_TRIANGLES(SurfaceHost& h, int nNext, int nPrev, int m, int best,
                       const std::vector<int>& list, int n)
{
    const int b = list[best];
    float u1[3], v1[3], u2[3], v2[3];
    h.getNodeUV(nPrev, u1[0], v1[0]);
    h.getNodeUV(m, u1[1], v1[1]);
    h.getNodeUV(b, u1[2], v1[2]);
    h.getNodeUV(nNext, u2[0], v2[0]);
    u2[1] = u1[1], v2[1] = v1[1], u2[2] = u1[2], v2[2] = v1[2];
    bool first = false, second = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 1; k <= n; ++k) {
            const int x = list[k];
            // The triangle's own corners are no test points.
            if (x == nPrev || x == m || x == b || (pass == 1 && x == nNext)) continue;
            float xu = 0, xv = 0;
            h.getNodeUV(x, xu, xv);
            if (insideTri(xu, xv, pass == 0 ? u1 : u2, pass == 0 ? v1 : v2)) {
                (pass == 0 ? first : second) = true;
                break;
            }
        }
    }
    if (first && second) return 3;
    return first ? 1 : (second ? 2 : 0);
}

int COLLAPSE_ROW_END(SurfaceHost& h, surf::FrontLists& fl, const std::vector<int>& list, int n,
                     int i1, int s, int f, int g, int hk, int l)
{
    const int ns = fl.ns;
    if (ns <= 0) return 0;
    int elms[10];
    if (h.getNodeElms(s, elms) != 1) return 1;
    const int e0 = elms[0];
    const int nPrev = list[wrapPos(i1 - 1, n)], nNext = list[wrapPos(i1 + 1, n)];
    const int sI = list[i1];
    int* w = h.elm(e0);
    const int nn = h.elmNodeCount(e0);
    int m = 0;
    for (int p = 1; p <= nn; ++p) {
        const int x = w[1 + p];
        if (x != sI && x != nNext && x != nPrev) m = x;
    }
    if (m == 0) return 1;
    // An element with three front nodes (a corner quad of the row) has no
    // node behind the front to bring out: the caller's join handles it.
    for (int p = 1; p <= n; ++p)
        if (list[p] == m) return 1;

    // 3. The front node b that s collapses onto, and the corner that goes.
    int best = 0, mode = 0;
    auto nearer = [&](int p) {
        const int q = p == n ? 1 : p + 1;
        return dist2(h, m, list[p]) <= dist2(h, m, list[q]) ? p : q;
    };
    auto other = [&](int p, int first) { return p == first ? (first == n ? 1 : first + 1) : first; };
    if (f == hk || (f > 0 && hk > 0)) {
        const int lo = std::max(1, std::min(g, l)), hi = std::min(n, std::max(g, l));
        float bestD = 1000000.0f;
        for (int k = lo; k <= hi; ++k) {
            float d = 0;
            if (projPtSeg(h.xyz(list[k]), h.xyz(nPrev), h.xyz(m), d) >= 0 && d < bestD)
                best = k, bestD = d;
        }
        if (best > 0) mode = 1;
    } else if (f == 0 && hk > 0) {
        best = nearer(l);
        float a[3], c[3];
        triNormal(h, nPrev, m, list[best], a);
        triNormal(h, nPrev, m, nNext, c);
        if (vec::dot3(a, c) < 0.0f) best = other(best, l);
        const int r = FRONT_IN_TRIANGLES(h, nNext, nPrev, m, best, list, n);
        mode = (r == 0 || r == 2) ? 3 : (r == 1 ? 2 : -1);
    } else if (f >= 1 && hk == 0) {
        best = nearer(g);
        float a[3], c[3];
        triNormal(h, m, nNext, list[best], a);
        triNormal(h, nPrev, m, nNext, c);
        if (vec::dot3(a, c) < 0.0f) best = other(best, g);
        if (best == i1) best = wrapPos(i1 - 1, n);
        const int r = FRONT_IN_TRIANGLES(h, nNext, nPrev, m, best, list, n);
        mode = (r == 0 || r == 1) ? 2 : (r == 2 ? 3 : -1);
    }
    // Nothing to collapse onto: the caller's own join follows.
    if (mode == 0) return 1;
    const int b = list[best];
    // s can only go into a node other than itself and the element's far corner.
    if (mode != -1 && (b == sI || b == m || sI <= h.nodeOffset())) return 1;

    // 4. The element loses its corner D (or goes) and s goes into b.
    if (mode == -1) {
        deleteElement(h, e0);
    } else {
        const int d = mode == 2 ? nPrev : nNext;
        int keepNodes[8], nk = 0;
        for (int p = 1; p <= nn; ++p)
            if (w[1 + p] != d) keepNodes[nk++] = w[1 + p];
        if (nk < 3) {
            deleteElement(h, e0);
            return 1;
        }
        if (nk == 4) return 1;
        for (int k = 0; k < 8; ++k) w[2 + k] = k < 3 ? keepNodes[k] : 0;
        h.packElm(e0, 4, fl.part, 3);
        h.linkElm(&d, 1, e0, 1);
        MERGE_NODE(h, b, sI, ns, 0);
    }

    // 5. The front with m let in where the corner went, split at s and b.
    std::vector<int> wl{0};
    int ps = 0, pb = 0, mIdx = 0;
    if (mode == 2) {
        for (int p = 1; p < i1; ++p) wl.push_back(list[p]);
        wl.push_back(m), mIdx = int(wl.size()) - 1;
        for (int p = i1; p <= n; ++p) wl.push_back(list[p]);
        ps = mIdx + 1;
    } else if (mode == 1 || mode == 3) {
        for (int p = 1; p <= i1; ++p) wl.push_back(list[p]);
        ps = i1;
        wl.push_back(m), mIdx = int(wl.size()) - 1;
        for (int p = i1 + 1; p <= n; ++p) wl.push_back(list[p]);
    } else {
        for (int p = 1; p <= n; ++p) wl.push_back(list[p]);
        ps = i1, pb = i1 + 1;
    }
    const int nw = int(wl.size()) - 1;
    if (mode != -1)
        for (int k = 1; k <= nw; ++k)
            if (k != mIdx && wl[k] == b) pb = k;

    // 6. The loops, neither holding the place of s.
    auto range = [&](std::vector<int>& out, int a, int z) {
        for (int k = std::max(a, 1); k <= std::min(z, nw); ++k) out.push_back(wl[k]);
    };
    std::vector<int> first, second;
    if (ps < pb) {
        range(first, 1, ps - 1), range(first, pb, nw);
        range(second, ps + 1, pb);
    } else {
        range(first, 1, pb), range(first, ps + 1, nw);
        range(second, pb, ps - 1);
    }
    fl.newfcnt = fl.nnewf > 0 ? fl.newfEnd[fl.nnewf] : 0;
    if (storeFrontLoop(h, fl, first, "COLLAPSE_ROW_END") != 0) return 2;
    if (storeFrontLoop(h, fl, second, "COLLAPSE_ROW_END") != 0) return 2;
    return 0;
}

}  // namespace pellum::front
