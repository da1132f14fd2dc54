#include "ZipLoops.h"

#include "NodeMerge.h"

#include <cmath>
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

    float turn = 0;
    for (int p = fa; p <= la; ++p) {
        const int q = p == la ? fa : p + 1;
        turn += a.u[p] * a.v[q] - a.u[q] * a.v[p];
    }
    const float sense = turn >= 0 ? 1.0f : -1.0f;
    auto turns = [&](int p, int q, int r) {
        float u[3], v[3];
        const int n[3] = {p, q, r};
        for (int k = 0; k < 3; ++k)
            if (h.getNodeUV(n[k], u[k], v[k]) != 0) return false;
        return ((u[1] - u[0]) * (v[2] - v[0]) - (v[1] - v[0]) * (u[2] - u[0])) * sense > 0;
    };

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

    const std::vector<float> sa = fractions(h, A), sb = fractions(h, B);
    int i = 0, j = 0;
    while (i < na || j < nb) {
        const int a0 = A[i % na], a1 = A[(i + 1) % na], b0 = B[j % nb], b1 = B[(j + 1) % nb];
        // The step that leaves the two loops' fractions closest; a quad on a tie.
        int step = i < na ? 1 : 2;
        if (i < na && j < nb) {
            const float both = std::fabs(sa[i + 1] - sb[j + 1]);
            const float onlyA = std::fabs(sa[i + 1] - sb[j]), onlyB = std::fabs(sa[i] - sb[j + 1]);
            step = both <= onlyA && both <= onlyB ? 3 : (onlyA <= onlyB ? 1 : 2);
        }
        if (step == 3) {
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
            const int t[3] = {a0, a1, b0};
            if (!turns(a0, a1, b0) || !add(t, 3)) return undo();
            ++i;
        } else {
            const int t[3] = {a0, b1, b0};
            if (!turns(a0, b1, b0) || !add(t, 3)) return undo();
            ++j;
        }
    }
    return true;
}

}  // namespace pellum::surf
