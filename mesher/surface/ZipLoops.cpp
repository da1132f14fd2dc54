#include "ZipLoops.h"

#include "NodeMerge.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace pellum::surf {

namespace {

float dist3(SurfaceHost& h, int a, int b)
{
    const float* p = h.xyz(a);
    const float* q = h.xyz(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Arc-length fractions of a closed node list from its first node on; entry
// n closes it (1).
std::vector<float> fractions(SurfaceHost& h, const std::vector<int>& l)
{
    const int n = int(l.size());
    std::vector<float> s(n + 1, 0.0f);
    for (int k = 0; k < n; ++k) s[k + 1] = s[k] + dist3(h, l[k], l[(k + 1) % n]);
    for (int k = 1; k <= n; ++k) s[k] = s[n] > 0 ? s[k] / s[n] : float(k) / float(n);
    return s;
}

// The same for an open node list: entry k is node k's fraction, the last 1.
std::vector<float> openFractions(SurfaceHost& h, const std::vector<int>& l)
{
    const int n = int(l.size());
    std::vector<float> s(n, 0.0f);
    for (int k = 1; k < n; ++k) s[k] = s[k - 1] + dist3(h, l[k - 1], l[k]);
    for (int k = 1; k < n; ++k) s[k] = s[n - 1] > 0 ? s[k] / s[n - 1] : float(k) / float(n - 1);
    return s;
}

// The nodes of the closed list l from position `from` to `to`, forwards
// (dir 1) or backwards (dir -1).
std::vector<int> half(const std::vector<int>& l, int from, int to, int dir)
{
    const int n = int(l.size());
    std::vector<int> c;
    for (int k = from;; k = (k + dir + n) % n) {
        c.push_back(l[std::size_t(k)]);
        if (k == to) break;
    }
    return c;
}

}  // namespace

bool bandWithinReach(SurfaceHost& h, const LoopArrays& a, int fa, int la, int fb, int lb, float reach)
{
    auto covered = [&](int f0, int l0, int f1, int l1) {
        for (int p = f0; p <= l0; ++p) {
            float best = reach * 2;
            for (int q = f1; q <= l1 && best > reach; ++q) best = std::fmin(best, dist3(h, a.ids[p], a.ids[q]));
            if (best > reach) return false;
        }
        return true;
    };
    return covered(fa, la, fb, lb) && covered(fb, lb, fa, la);
}

float meanSide(SurfaceHost& h, const LoopArrays& a, int fa, int la, int fb, int lb)
{
    double sum = 0;
    int n = 0;
    for (const auto& [f, l] : {std::pair{fa, la}, std::pair{fb, lb}})
        for (int p = f; p <= l; ++p, ++n) sum += dist3(h, a.ids[p], a.ids[p < l ? p + 1 : f]);
    return n > 0 ? float(sum / n) : 0.0f;
}

namespace {

// Whether the triangle p, q, r turns like `sense` in (u, v).
bool turnsLike(SurfaceHost& h, int p, int q, int r, float sense)
{
    float u[3], v[3];
    const int n[3] = {p, q, r};
    for (int k = 0; k < 3; ++k)
        if (h.getNodeUV(n[k], u[k], v[k]) != 0) return false;
    return ((u[1] - u[0]) * (v[2] - v[0]) - (v[1] - v[0]) * (u[2] - u[0])) * sense > 0;
}

// Lays one row of elements between two node lists that run side by side, a
// turned like `sense` in (u, v).  Closed lists go round once; open ones
// share their first and their last node (a strip's two ends).  Returns
// false, with no element left behind, when an element would turn over.
bool zipRow(SurfaceHost& h, const std::vector<int>& A, const std::vector<int>& B, bool closed, float sense, int part)
{
    auto turns = [&](int p, int q, int r) { return turnsLike(h, p, q, r, sense); };

    std::vector<int> made;
    auto add = [&](const int* nodes, int nn) {
        const int e = addLinked(h, nodes, nn, part);
        if (e <= 0) return false;
        for (int k = h.elmNodeCount(e) == nn ? e : e - 1; k <= e; ++k) made.push_back(k);
        return true;
    };
    auto undo = [&]() {
        for (int e : made) deleteElement(h, e);
        return false;
    };
    // A triangle; none where two corners are one node (an open strip's ends).
    auto tri = [&](int p, int q, int r) {
        if (p == q || q == r || r == p) return true;
        const int t[3] = {p, q, r};
        return turns(p, q, r) && add(t, 3);
    };

    // Closed lists step n edges round; open ones n - 1 edges to their last node.
    const int na = closed ? int(A.size()) : int(A.size()) - 1, nb = closed ? int(B.size()) : int(B.size()) - 1;
    const std::vector<float> sa = closed ? fractions(h, A) : openFractions(h, A);
    const std::vector<float> sb = closed ? fractions(h, B) : openFractions(h, B);
    const auto at = [](const std::vector<int>& l, int k) { return l[std::size_t(k) % l.size()]; };
    int i = 0, j = 0;
    while (i < na || j < nb) {
        const int a0 = at(A, i), a1 = at(A, i + 1), b0 = at(B, j), b1 = at(B, j + 1);
        // The step that leaves the two lists' fractions closest; a quad on a tie.
        int step = i < na ? 1 : 2;
        if (i < na && j < nb) {
            const float both = std::fabs(sa[i + 1] - sb[j + 1]);
            const float onlyA = std::fabs(sa[i + 1] - sb[j]), onlyB = std::fabs(sa[i] - sb[j + 1]);
            step = both <= onlyA && both <= onlyB ? 3 : (onlyA <= onlyB ? 1 : 2);
        }
        if (step == 3 && (a0 == b0 || a1 == b1)) {
            // An open strip's ends: one triangle.
            if (!tri(a0, a1, b1) || !tri(a0, b1, b0)) return undo();
            ++i, ++j;
        } else if (step == 3) {
            const int q[4] = {a0, a1, b1, b0};
            if (turns(a0, a1, b1) && turns(a0, b1, b0) && turns(a1, b1, b0) && turns(a1, b0, a0)) {
                if (!add(q, 4)) return undo();
            } else if (turns(a0, a1, b1) && turns(a0, b1, b0)) {
                const int t1[3] = {a0, a1, b1}, t2[3] = {a0, b1, b0};
                if (!add(t1, 3) || !add(t2, 3)) return undo();
            } else if (turns(a1, b1, b0) && turns(a1, b0, a0)) {
                const int t1[3] = {a1, b1, b0}, t2[3] = {a1, b0, a0};
                if (!add(t1, 3) || !add(t2, 3)) return undo();
            } else {
                return undo();
            }
            ++i, ++j;
        } else if (step == 1) {
            if (!tri(a0, a1, b0)) return undo();
            ++i;
        } else {
            if (!tri(a0, b1, b0)) return undo();
            ++j;
        }
    }
    return true;
}

float loopSense(const LoopArrays& a, int fa, int la)
{
    float turn = 0;
    for (int p = fa; p <= la; ++p) {
        const int q = p == la ? fa : p + 1;
        turn += a.u[p] * a.v[q] - a.u[q] * a.v[p];
    }
    return turn >= 0 ? 1.0f : -1.0f;
}

}  // namespace

bool ZIP_LOOPS(SurfaceHost& h, const LoopArrays& a, int fa, int la, int fb, int lb, int part)
{
    const int na = la - fa + 1, nb = lb - fb + 1;
    if (na < 3 || nb < 3) return false;
    std::vector<int> A, B;
    for (int p = fa; p <= la; ++p) A.push_back(a.ids[p]);
    // The hole runs against the outer loop: read it backwards, from the node
    // nearest the outer loop's first.
    int start = lb;
    for (int p = lb; p >= fb; --p)
        if (dist3(h, A[0], a.ids[p]) < dist3(h, A[0], a.ids[start])) start = p;
    for (int k = 0; k < nb; ++k) B.push_back(a.ids[fb + ((start - fb - k) % nb + nb) % nb]);
    return zipRow(h, A, B, true, loopSense(a, fa, la), part);
}

bool ZIP_STRIP(SurfaceHost& h, const LoopArrays& a, int fa, int la, float reach, int ns, int part)
{
    // Up to kStripNodes nodes: the search for the ends weighs every split.
    constexpr int kStripNodes = 1000;
    const int n = la - fa + 1;
    if (n < 7 || n > kStripNodes) return false;
    std::vector<int> L;
    for (int p = fa; p <= la; ++p) L.push_back(a.ids[p]);
    const std::vector<float> s = fractions(h, L);
    // The strip's ends: splits into two halves of equal length whose nodes
    // lie near the other half's node at the same fraction, the nearest
    // first; the first few are tried.
    std::vector<std::pair<float, std::pair<int, int>>> splits;
    for (int i = 0; i < n; ++i) {
        int j = i;
        for (int k = 1; k < n; ++k) {
            const int q = (i + k) % n;
            const float f = s[q] - s[i] + (q < i ? 1.0f : 0.0f);
            if (f >= 0.5f) {
                j = q;
                break;
            }
        }
        if (j == i || (j - i + n) % n < 3 || (i - j + n) % n < 3) continue;
        const std::vector<int> A = half(L, i, j, 1), B = half(L, i, j, -1);
        const std::vector<float> fa2 = openFractions(h, A), fb2 = openFractions(h, B);
        float worst = 0;
        for (std::size_t k = 0; k < A.size() && worst < reach; ++k) {
            float near = reach * 2;
            for (std::size_t m = 0; m < B.size(); ++m)
                if (std::fabs(fb2[m] - fa2[k]) < 0.1f) near = std::fmin(near, dist3(h, A[k], B[m]));
            worst = std::fmax(worst, near);
        }
        if (worst < reach) splits.push_back({worst, {i, j}});
    }
    std::sort(splits.begin(), splits.end());
    const float sense = loopSense(a, fa, la);
    for (std::size_t c = 0; c < splits.size() && c < 8; ++c) {
        const auto [i, j] = splits[c].second;
        std::vector<int> A = half(L, i, j, 1), B = half(L, i, j, -1);
        // Where the rows met, an end may be a needle folded over in (u, v):
        // its two edges run out and back on one line.  The row then starts
        // beside it, and the needle's node, a new one, goes into the nearer
        // of its neighbours.
        int tips[2][2] = {{0, 0}, {0, 0}};
        bool folded = false;
        for (int e = 0; e < 2 && !folded; ++e) {
            const int t = A.front();
            if (!turnsLike(h, t, A[1], B[1], sense)) {
                if (t <= h.nodeOffset() || A.size() < 4 || B.size() < 4) folded = true;
                tips[e][0] = t;
                tips[e][1] = dist3(h, t, A[1]) <= dist3(h, t, B[1]) ? A[1] : B[1];
                A.erase(A.begin()), B.erase(B.begin());
            }
            // The other end: both halves read backwards, B before A.
            std::reverse(A.begin(), A.end()), std::reverse(B.begin(), B.end()), std::swap(A, B);
        }
        if (folded || !zipRow(h, A, B, false, sense, part)) continue;
        for (const auto& tip : tips)
            if (tip[0] != 0) MERGE_NODE(h, tip[1], tip[0], ns, 0);
        return true;
    }
    return false;
}

}  // namespace pellum::surf
