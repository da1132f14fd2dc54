#include "ElementTurn.h"

#include "NodeMerge.h"
#include "store/VecUtil.h"

#include <algorithm>
#include <set>
#include <vector>

namespace pellum::surf {

namespace {

constexpr int kRounds = 3;

// The (u, v) of the element's corners other than node n, in order; false when one is
// unknown.
bool cornersWithout(SurfaceHost& h, int e, int n, std::vector<double>& u, std::vector<double>& v)
{
    u.clear(), v.clear();
    const int* w = h.elm(e);
    for (int k = 0; k < h.elmNodeCount(e); ++k) {
        if (w[2 + k] == n) continue;
        float fu = 0, fv = 0;
        if (h.getNodeUV(w[2 + k], fu, fv) != 0) return false;
        u.push_back(fu), v.push_back(fv);
    }
    return true;
}

// A new inner node of quad e that only e and one more element hold, both along the
// node's two sides in e (a node pinched between two elements): the two elements' corners
// at it make a full turn, so one of them is 180 degrees or more, or e is crossed, wherever
// the node lies.  It goes, merged into its neighbour; e keeps its other three corners and
// the other element loses the node, when what is left of both turns the region's way.
bool dropPinchedNode(SurfaceHost& h, int ns, int e, int n, double sense)
{
    int list[10];
    if (h.getNodeElms(n, list) != 2) return false;
    const int f = list[0] == e ? list[1] : list[0];
    const int* w = h.elm(e);
    int at = -1;
    for (int k = 0; k < 4; ++k)
        if (w[2 + k] == n) at = k;
    if (at < 0 || f == e || h.elm(f)[0] <= 0) return false;
    const int prev = w[2 + (at + 3) % 4], next = w[2 + (at + 1) % 4];
    const int* wf = h.elm(f);
    bool hasPrev = false, hasNext = false;
    for (int k = 0; k < h.elmNodeCount(f); ++k) {
        hasPrev = hasPrev || wf[2 + k] == prev;
        hasNext = hasNext || wf[2 + k] == next;
    }
    if (!hasPrev || !hasNext) return false;
    std::vector<double> u, v;
    if (!cornersWithout(h, e, n, u, v) || !turnedWay(u.data(), v.data(), 3, sense)) return false;
    if (!cornersWithout(h, f, n, u, v)) return false;
    if (u.size() == 3 && !turnedWay(u.data(), v.data(), 3, sense)) return false;
    MERGE_NODE(h, next, n, ns, 0);
    return true;
}

}  // namespace

bool keepsTurn(SurfaceHost& h, int e, double sense, bool strictly)
{
    const int* w = h.elm(e);
    const int nn = std::min(h.elmNodeCount(e), 4);
    double t = 0, u[4], v[4];
    for (int k = 0; k < nn; ++k) {
        float fu = 0, fv = 0;
        if (h.getNodeUV(w[2 + k], fu, fv) != 0) return false;
        u[k] = fu, v[k] = fv;
    }
    for (int k = 0; k < nn; ++k) {
        const int i = (k + nn - 1) % nn, j = (k + 1) % nn;
        if (strictly && ((u[k] - u[i]) * (v[j] - v[i]) - (v[k] - v[i]) * (u[j] - u[i])) * sense <= 0) return false;
        t += u[k] * v[j] - u[j] * v[k];
    }
    return t * sense > 0;
}

bool turnedWay(const double* u, const double* v, int nn, double sense)
{
    const auto turn = [&](int i, int j, int k) {
        return ((u[j] - u[i]) * (v[k] - v[i]) - (v[j] - v[i]) * (u[k] - u[i])) * sense > 0;
    };
    if (nn == 3) return turn(0, 1, 2);
    return (turn(0, 1, 2) && turn(0, 2, 3)) || (turn(1, 2, 3) && turn(1, 3, 0));
}

bool RECENTRE_NODE(SurfaceHost& h, int ns, int n, double sense)
{
    int list[10];
    const int cnt = h.getNodeElms(n, list);
    double su = 0, sv = 0;
    int m = 0;
    for (int k = 0; k < cnt; ++k) {
        const int* w = h.elm(list[k]);
        for (int q = 0; q < h.elmNodeCount(list[k]); ++q) {
            float fu = 0, fv = 0;
            if (w[2 + q] == n || h.getNodeUV(w[2 + q], fu, fv) != 0) continue;
            su += fu, sv += fv, ++m;
        }
    }
    float u0 = 0, v0 = 0;
    if (m == 0 || h.getNodeUV(n, u0, v0) != 0) return false;
    float* x = h.xyz(n);
    const float x0[3] = {x[0], x[1], x[2]};
    float p[3];
    h.evalSurf(ns, float(su / m), float(sv / m), p);
    if (h.setNodeUV(n, float(su / m), float(sv / m)) != 0) return false;
    x[0] = p[0], x[1] = p[1], x[2] = p[2];
    bool all = true;
    for (int k = 0; k < cnt && all; ++k) all = keepsTurn(h, list[k], sense, true);
    if (!all) {
        h.setNodeUV(n, u0, v0);
        x[0] = x0[0], x[1] = x0[1], x[2] = x0[2];
    }
    return all;
}

bool MERGE_TURNED_SLIVER(SurfaceHost& h, int ns, int e, double sense, const std::set<int>& boundary)
{
    const int* w = h.elm(e);
    if (w[0] == 0 || h.elmNodeCount(e) != 4) return false;
    const int t[4] = {w[2], w[3], w[4], w[5]};
    const float d02 = vec::dist3(h.xyz(t[0]), h.xyz(t[2])), d13 = vec::dist3(h.xyz(t[1]), h.xyz(t[3]));
    if (!(std::min(d02, d13) < 0.5f * std::max(d02, d13))) return false;
    const int s = d02 < d13 ? 0 : 1;
    const auto inner = [&](int n) { return n > h.nodeOffset() && boundary.count(n) == 0; };
    int keep = t[s], go = t[s + 2];
    if (!inner(go)) std::swap(keep, go);
    if (!inner(go)) return false;
    const bool middle = inner(keep);
    float ku = 0, kv = 0, gu = 0, gv = 0;
    if (h.getNodeUV(keep, ku, kv) != 0 || h.getNodeUV(go, gu, gv) != 0) return false;
    const float mu = middle ? 0.5f * (ku + gu) : ku, mv = middle ? 0.5f * (kv + gv) : kv;
    // Every other element of the two, with them at the merged place.
    for (const int n : {keep, go}) {
        int list[10];
        const int cnt = h.getNodeElms(n, list);
        for (int k = 0; k < cnt; ++k) {
            const int f = list[k];
            if (f == e) continue;
            const int* wf = h.elm(f);
            const int nn = h.elmNodeCount(f);
            if (wf[0] == 0 || nn < 3 || nn > 4) return false;
            double u[4], v[4];
            int held = 0;
            for (int q = 0; q < nn; ++q) {
                const int c = wf[2 + q];
                float fu = 0, fv = 0;
                if (c == keep || c == go) {
                    ++held;
                    fu = mu, fv = mv;
                } else if (h.getNodeUV(c, fu, fv) != 0) {
                    return false;
                }
                u[q] = fu, v[q] = fv;
            }
            // An element that holds both would lose a corner.
            if (held > 1 || !turnedWay(u, v, nn, sense)) return false;
        }
    }
    MERGE_NODE(h, keep, go, ns, middle ? 1 : 0);
    return true;
}

int UNTANGLE_QUADS(SurfaceHost& h, int ns, const LoopArrays& a, const int* loopEnd, int nloop,
                   int e0, double sense)
{
    std::set<int> boundary;
    for (int p = 1; p <= loopEnd[nloop]; ++p) boundary.insert(a.ids[p]);
    const auto crossed = [&](int e) {
        const int* w = h.elm(e);
        if (w[0] == 0 || h.elmNodeCount(e) != 4) return false;
        double u[4], v[4];
        for (int k = 0; k < 4; ++k) {
            float fu = 0, fv = 0;
            if (h.getNodeUV(w[2 + k], fu, fv) != 0) return false;
            u[k] = fu, v[k] = fv;
        }
        return !turnedWay(u, v, 4, sense);
    };
    // The new inner corners of quad e.
    const auto innerCorners = [&](int e) {
        std::vector<int> inner;
        const int* w = h.elm(e);
        if (w[0] == 0 || h.elmNodeCount(e) != 4) return inner;
        for (int k = 0; k < 4; ++k) {
            const int node = w[2 + k];
            if (node > h.nodeOffset() && h.nodeStatus(node) > 0 && boundary.count(node) == 0)
                inner.push_back(node);
        }
        return inner;
    };
    for (int round = 0; round < kRounds; ++round) {
        bool moved = false;
        for (int e = e0 + 1; e <= h.elemCount(); ++e)
            if (crossed(e))
                for (int node : innerCorners(e))
                    if (RECENTRE_NODE(h, ns, node, sense)) moved = true;
        if (!moved) break;
    }
    // A pinched node goes from every quad, crossed or not: smoothing cannot move
    // it (its two neighbours give it no normal), and as the nodes round it move,
    // one of its two elements turns over.
    for (int e = e0 + 1; e <= h.elemCount(); ++e)
        for (int node : innerCorners(e))
            if (dropPinchedNode(h, ns, e, node, sense)) break;
    int left = 0;
    for (int e = e0 + 1; e <= h.elemCount(); ++e) left += crossed(e);
    return left;
}

}  // namespace pellum::surf
