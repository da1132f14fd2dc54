/*
 * Judges the shape of a prepared loop, evens out its nodes, closes a notch with a quad and
 * measures runs and steps along it. Moves are made in (u, v) and then evaluated on the surface, so
 * a moved node stays on it and its two places agree. Only nodes above nodeOffset() are moved,
 * because boundary nodes are shared with neighbouring surfaces. Loop positions are 1-based, and
 * the classes and edge lengths read here are those set by the loop preparation.
 */
#include "LoopRoutines.h"
#include "NodeMerge.h"
#include "store/VecUtil.h"

#include <cmath>

namespace pellum {

using namespace pellum::vec;

namespace {

// Distance of p from the segment a-b in (u, v), to the nearer end when the
// foot lies outside.
float distPtSeg2d(float pu, float pv, float au, float av, float bu, float bv)
{
    const float du = bu - au, dv = bv - av;
    const float q = du * du + dv * dv;
    // A segment of no length takes t = 0, which gives the distance to a instead of dividing by
    // zero.
    float t = q > 0.0f ? ((pu - au) * du + (pv - av) * dv) / q : 0.0f;
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const float x = au + t * du - pu, y = av + t * dv - pv;
    return std::sqrt(x * x + y * y);
}

}  // namespace

// Counts the corners (classes 1 to 4) of the loop at first to end - 1, and how many sides between
// them are nearly straight. With 3 or 4 corners, sides is the number of straight sides; with
// another number of corners it just repeats that number. A vertex of class above 5 leaves both
// results at 0.
void PATCH_SIDES(const LoopArrays& a, int first, int end, int& sides, int& corners)
{
    sides = 0;
    corners = 0;
    int cpos[kLoopPositions + 1];
    int nc = 0;
    for (int i = first; i <= end - 1; ++i) {
        if (a.cls[i] > 5) return;
        if (a.cls[i] <= 4) cpos[++nc] = i;
    }
    corners = nc;
    if (nc != 3 && nc != 4) {
        sides = nc;
        return;
    }
    const int n = end - first;
    auto nextPos = [&](int p) { return p == end - 1 ? first : p + 1; };
    auto prevPos = [&](int p) { return p == first ? end - 1 : p - 1; };
    int good = 0;
    for (int k = 1; k <= nc; ++k) {
        const int c = cpos[k], cn = cpos[k == nc ? 1 : k + 1];
        // Corners next to each other are joined by a single edge, which is straight by itself.
        if (nextPos(c) == cn) {
            ++good;
            continue;
        }
        float dmax = 0.0f;
        for (int p = nextPos(c); p != cn; p = nextPos(p))
            dmax = std::fmax(dmax, distPtSeg2d(a.u[p], a.v[p], a.u[c], a.v[c], a.u[cn], a.v[cn]));
        // seg[i] runs from i to the next position, so these are the edges just before and just
        // after the side. Every vertex between the corners must lie nearer to the chord than a
        // quarter of both: with edges 0.4 and 0.8 the limit is 0.1.
        const float la = a.seg[prevPos(c)], lb = a.seg[cn];
        if (dmax < la / 4.0f && dmax < lb / 4.0f) ++good;
    }
    sides = good;
    if (good != 4) return;
    float uc = 0, vc = 0;
    for (int i = first; i <= end - 1; ++i) uc += a.u[i], vc += a.v[i];
    uc /= float(n);
    vc /= float(n);
    int nu = 0, nv = 0;
    for (int i = first; i <= end - 1; ++i) {
        const int j = nextPos(i);
        const float ua = a.u[i], ub = a.u[j], va = a.v[i], vb = a.v[j];
        // The half-open tests count a vertex lying exactly on the centre line with the edge that
        // arrives at it, not again with the one that leaves.
        if ((ua < uc && uc <= ub) || (ub <= uc && uc < ua)) ++nu;
        if ((va < vc && vc <= vb) || (vb <= vc && vc < va)) ++nv;
    }
    // Each centre line of a closed loop crosses its edges at least twice; a
    // convex four-sided loop crosses exactly twice.  More crossings mean the
    // loop folds back on itself and is left to the general route.
    if (nu > 2 || nv > 2) sides = 5;
}

// Moves m towards the farther of a and b until its two distances are within a tenth of their mean,
// going at most a fifth of the way in (u, v). With distances 3 and 1 the mean is 2, so m heads for
// a. On a flat stretch the full step gives 2.4 and 1.6, still too uneven, but it is kept as the
// best place found.
void BALANCE_NODE(SurfaceHost& h, int ns, int a, int m, int b)
{
    if (a <= 0 || m <= 0 || b <= 0 || m <= h.nodeOffset() || h.nodeAttr(m) > 0) return;
    const float* pa = h.xyz(a);
    const float* pb = h.xyz(b);
    float pm[3] = {h.xyz(m)[0], h.xyz(m)[1], h.xyz(m)[2]};
    const float dA = dist3(pa, pm), dB = dist3(pm, pb);
    const float mean = 0.5f * (dA + dB), tol = mean / 10.0f;
    const bool toA = dA > mean;
    const int target = toA ? a : b;
    float best = std::fabs((toA ? dA : dB) - mean);
    if (best <= tol) return;
    float us, vs;
    if (h.getNodeUV(m, us, vs) != 0) return;
    float bestU = us, bestV = vs, bestP[3] = {pm[0], pm[1], pm[2]};
    float t = 0.2f, lo = 0.0f, hi = 0.2f;
    bool bisect = false;
    for (int trial = 0; trial < 6; ++trial) {
        float ut, vt;
        if (h.getNodeUV(target, ut, vt) != 0) break;
        const float u = us + t * (ut - us), v = vs + t * (vt - vs);
        float q[3];
        h.evalSurf(ns, u, v, q);
        const float a2 = dist3(pa, q), b2 = dist3(q, pb);
        const float m2 = 0.5f * (a2 + b2), tol2 = m2 / 10.0f;
        const float r = toA ? a2 : b2;
        const float dev = std::fabs(r - m2);
        if (dev < best) {
            best = dev;
            bestU = u, bestV = v;
            bestP[0] = q[0], bestP[1] = q[1], bestP[2] = q[2];
        }
        if (dev <= tol2) break;
        const bool tooFar = r - m2 > tol2;
        if (!bisect) {
            // The first trial is already the longest step allowed, so falling short ends the
            // search; only an overshoot starts the halving between 0 and 0.2.
            if (tooFar) break;
            bisect = true;
            t = 0.5f * (lo + hi);
        } else if (!tooFar) {
            hi = t;
            t = 0.5f * (lo + hi);
        } else {
            lo = t;
            t = 0.5f * (lo + hi);
        }
    }
    // Without a better trial this writes back the starting place.
    float* x = h.xyz(m);
    x[0] = bestP[0], x[1] = bestP[1], x[2] = bestP[2];
    h.setNodeUV(m, bestU, bestV);
}

// Looks among the element neighbours of r for the one that best continues the line from s through
// r, then balances r between s and that node. Node x is never chosen.
void STRAIGHTEN_NODE(SurfaceHost& h, int ns, int r, int s, int x)
{
    if (r <= 0 || s <= 0 || r <= h.nodeOffset()) return;
    int elms[10];
    const int ne = h.getNodeElms(r, elms);
    if (ne == 0) return;
    float d[3], ld;
    sub3(h.xyz(s), h.xyz(r), d);
    if (unitv3(d, ld) < 0) return;
    int selms[10];
    const int nse = h.getNodeElms(s, selms);
    // A node that shares an element with s lies beside the line, not beyond r; the test also rules
    // out s itself when it has elements.
    auto sharesWithS = [&](int node) {
        if (nse == 0) return false;
        int ol[10];
        const int no = h.getNodeElms(node, ol);
        for (int i = 0; i < no; ++i)
            for (int j = 0; j < nse; ++j)
                if (ol[i] == selms[j]) return true;
        return false;
    };
    int best = 0;
    float bestVal = 100.0f;
    for (int k = 0; k < ne; ++k) {
        const int* w = h.elm(elms[k]);
        const int n = h.elmNodeCount(elms[k]);
        int j = 0;
        for (int p = 1; p <= n && j == 0; ++p)
            if (w[1 + p] == r) j = p;
        if (j == 0) continue;
        const int cand[2] = {w[1 + (j == 1 ? n : j - 1)], w[1 + (j == n ? 1 : j + 1)]};
        for (int ci = 0; ci < 2; ++ci) {
            const int L = cand[ci];
            if (L == x || sharesWithS(L)) continue;
            float wv[3], lw;
            sub3(h.xyz(L), h.xyz(r), wv);
            if (unitv3(wv, lw) < 0) {
                if (ci == 1) break;
                continue;
            }
            // Zero when L lies exactly opposite s as seen from r, growing as the line bends.
            const float val = std::fabs(dot3(d, wv) + 1.0f);
            if (val < bestVal) bestVal = val, best = L;
        }
    }
    // The limit accepts a cosine of -0.819 or less, a bend of up to about 35 degrees from
    // straight.
    if (best > 0 && bestVal <= 1.0f - 0.8191519f) BALANCE_NODE(h, ns, s, r, best);
}

// Picks which end node M of the run a to b is balanced, and between which two nodes. Mode 0 works
// at the b end, moving b - 1 between b and b - 2; a run of two has no such third node, so extra
// takes its place and a moves. In other modes the run is taken as closed: b moves between a and b
// - 1 when fa equals fb, otherwise a moves between a + 1 and b.
void BALANCE_LOOP_NODE(SurfaceHost& h, int ns, int fa, int fb, LoopArrays& nl, int a, int b,
                       int mode, int extra)
{
    if (b < a + 1) return;
    int P, M, N = 0;
    int third;
    if (mode == 0 && b == a + 1) {
        if (extra <= 0) return;
        P = b, M = a;
        third = extra;
    } else if (mode == 0) {
        P = b, M = b - 1, N = b - 2;
        third = nl.ids[N];
    } else if (fa == fb) {
        P = a, M = b, N = b - 1;
        third = nl.ids[N];
    } else {
        P = a + 1, M = a, N = b;
        third = nl.ids[N];
    }
    if (nl.ids[M] <= h.nodeOffset()) return;
    BALANCE_NODE(h, ns, nl.ids[P], nl.ids[M], third);
    // BALANCE_NODE changes only the host's node, so the loop's copy of (u, v) is read back.
    h.getNodeUV(nl.ids[M], nl.u[M], nl.v[M]);
}

// Fills the gap between the last three loop nodes and target node t with one quad. Returns 3 when
// the element cannot be added, by which time the nodes have already moved; 0 also covers the case
// of nothing to do.
int CLOSE_NOTCH(SurfaceHost& h, int ns, LoopArrays& loop, int n, LoopArrays& target, int t,
                int part)
{
    if (t <= 0 || n <= 2) return 0;
    const float tu = target.u[t], tv = target.v[t];
    const int order[3] = {n - 1, n - 2, n};
    for (int k : order) {
        // Only new nodes of the surface move: a boundary node keeps the place
        // it shares with the neighbouring surface.
        if (loop.ids[k] <= h.nodeOffset()) continue;
        // The middle node n - 1 faces t across the quad, so it is pushed away while its two
        // neighbours are drawn in, which opens up the quad. With t at u = 1 and all three at u =
        // 0, it goes to -0.3 and the others to 0.2.
        const float f = k == n - 1 ? -0.3f : 0.2f;
        loop.u[k] += f * (tu - loop.u[k]);
        loop.v[k] += f * (tv - loop.v[k]);
        float p[3];
        h.evalSurf(ns, loop.u[k], loop.v[k], p);
        float* x = h.xyz(loop.ids[k]);
        x[0] = p[0], x[1] = p[1], x[2] = p[2];
        h.setNodeUV(loop.ids[k], loop.u[k], loop.v[k]);
    }
    const int q[4] = {loop.ids[n - 2], loop.ids[n - 1], loop.ids[n], target.ids[t]};
    const int e = h.addElm(q, 4, part);
    if (e <= 0) return 3;
    h.linkElm(q, 4, e, 0);
    RELAX_NODE3(h, ns, loop.ids[n - 1]);
    return 0;
}

// Length along the polyline from position i1 to i2, running through last and on from first when i1
// is not below i2. With first 1, last 5, i1 4 and i2 2 it adds 4-5 and 1-2; equal positions give
// the whole run. No edge from last to first is added.
float LOOP_LEN(const float* xyz, int i1, int i2, int first, int last)
{
    // Position k starts at xyz + 3 * (k - 1), so seg(k) is the edge arriving at k.
    auto seg = [&](int k) { return dist3(xyz + 3 * (k - 2), xyz + 3 * (k - 1)); };
    float len = 0.0f;
    if (i1 < i2) {
        for (int k = i1 + 1; k <= i2; ++k) len += seg(k);
        return len;
    }
    if (i1 < first || i1 > last || i2 < first || i2 > last) return 0.0f;
    for (int k = i1 + 1; k <= last; ++k) len += seg(k);
    for (int k = first + 1; k <= i2; ++k) len += seg(k);
    return len;
}

int KNOT_STEP(const float* uknot, const float* vknot, int nu, int nv, float u, float v,
              const float step[2])
{
    auto spacing = [](const float* K, int n, float x) {
        for (int k = 1; k <= n; ++k) {
            // On an inner knot the spacing is the mean of the spans on both sides; the first knot
            // has only the one after it.
            if (std::fabs(x - K[k]) < 0.005f) return k == 1 ? K[2] - K[1] : 0.5f * (K[k + 1] - K[k - 1]);
            if (K[k + 1] - 0.005f > x) return K[k + 1] - K[k];
            if (k == n && std::fabs(x - K[k + 1]) < 0.005f) return K[k + 1] - K[k];
        }
        // No knot fits: the mean spacing of the whole vector.
        return n > 0 ? (K[n + 1] - K[1]) / float(n) : 1.0f;
    };
    const float du = spacing(uknot, nu, u), dv = spacing(vknot, nv, v);
    // Where knots coincide and the spacing is zero, that direction adds nothing to the scaled
    // step.
    const float su = du != 0.0f ? step[0] / du : 0.0f, sv = dv != 0.0f ? step[1] / dv : 0.0f;
    const float s2 = sv * sv + su * su;
    return (s2 < 0.000025f || std::sqrt(s2) < 0.005f) ? 1 : 0;
}

}  // namespace pellum
