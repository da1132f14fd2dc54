#include "LoopPrep.h"
#include "base/SegmentDistance.h"
#include "store/VecUtil.h"

#include <cmath>
#include <vector>

namespace pellum {

using namespace pellum::vec;

namespace {
constexpr float kCos40 = 0.7660443f;
constexpr float kCos35 = 0.8191519f;
constexpr float kCos30 = 0.8660253f;
constexpr float kCos3 = 0.9986295f;
}  // namespace

int vertexClass(float s, float c)
{
    if (s >= 0.0f && c >= kCos40) return 1;
    if (s >= 0.0f && c >= 0.5f && c < kCos40) return 2;
    if (s >= 0.0f && std::fabs(c) < 0.5f) return 3;
    if (s >= 0.0f && c > -kCos35 && c <= -0.5f) return 4;
    if (c <= -kCos35) return 5;
    if (s < 0.0f && c > -kCos35 && c <= -0.5f) return 6;
    if (s < 0.0f && c > -0.5f && c <= 0.5f) return 7;
    if (s < 0.0f && c > 0.5f && c <= kCos40) return 8;
    return 9;
}

namespace {

void shortLoop(LoopArrays& a, int first, int last)
{
    if (last == first) {
        a.cls[first] = 3;
        a.cosv[first] = 1.0f;
        a.seg[first] = 0.0f;
        return;
    }
    const float du = a.u[last] - a.u[first], dv = a.v[last] - a.v[first];
    float d = std::sqrt(du * du + dv * dv);
    if (d < 1e-6f) d = 0.0f;
    for (int k = first; k <= last; ++k) {
        a.cls[k] = 3;
        a.cosv[k] = 1.0f;
        a.seg[k] = d;
    }
}

// Removes repeated vertices and back-tracks; false when the loop ended as
// one or two positions.
bool removeRepeats(LoopArrays& a, int first, int& last)
{
    const int n = last - first + 1;
    std::vector<int> id(n), mark(n, 0);
    std::vector<float> u(n), v(n);
    for (int k = 0; k < n; ++k) id[k] = a.ids[first + k], u[k] = a.u[first + k], v[k] = a.v[first + k];
    int w = first - 1;
    for (int i = 0; i < n; ++i) {
        if (mark[i] == -1) continue;
        int prev = (i - 1 + n) % n;
        while (prev != i && mark[prev] == -1) prev = (prev - 1 + n) % n;
        if (prev == i) {
            last = first;
            a.ids[first] = id[i], a.u[first] = u[i], a.v[first] = v[i];
            shortLoop(a, first, last);
            return false;
        }
        int next = (i + 1) % n;
        while (mark[next] == -1) next = (next + 1) % n;
        if (next == prev) {
            last = first + 1;
            a.ids[first] = id[i], a.u[first] = u[i], a.v[first] = v[i];
            a.ids[last] = id[next], a.u[last] = u[next], a.v[last] = v[next];
            shortLoop(a, first, last);
            return false;
        }
        if (id[next] == id[prev]) {
            mark[i] = -1;
            mark[prev] = -1;
            if (prev < i && w >= first) --w;
            continue;
        }
        if (id[i] == id[prev] || id[i] == id[next]) {
            mark[i] = -1;
            continue;
        }
        ++w;
        a.ids[w] = id[i], a.u[w] = u[i], a.v[w] = v[i];
    }
    last = w;
    return true;
}

}  // namespace

namespace {

// What tells the two loop preparations apart.
struct PrepRule {
    bool dropRemoved;  // vertices of removed nodes leave the loop
    float big;         // limit of the class-4 check
    float* bseg;       // 3-D segment lengths by position, or nullptr
    // Vertices to drop at a spike at i between prev and next: 0, 1 (the vertex) or 2
    // (the vertex and the one after it).
    int (*spikeDrop)(SurfaceHost& h, const LoopArrays& a, int i, int prev, int next, int last,
                     float small);
    float small;
    // The most area that spike removal may cut from one loop (negative: no limit).
    float spikeArea = -1.0f;
    // A spike stays where another surface holds the vertex after its tip that it would
    // drop, or its tip when it drops that alone.
    bool keepShared = false;
};

float triangleArea3(const float* a, const float* b, const float* c)
{
    float e1[3], e2[3], w[3];
    sub3(b, a, e1);
    sub3(c, a, e2);
    cross3(e1, e2, w);
    return 0.5f * std::sqrt(dot3(w, w));
}

// The area that dropping `drop` vertices from i on cuts from the loop: the
// triangles between the vertex before them and the vertices up to the first
// one kept after them.
float spikeCut(SurfaceHost& h, const LoopArrays& a, int first, int last, int i, int prev, int drop)
{
    auto after = [&](int k) { return k == last ? first : k + 1; };
    float cut = 0.0f;
    int k = i;
    for (int n = 0; n < drop; ++n) {
        const int k1 = after(k);
        cut += triangleArea3(h.xyz(a.ids[prev]), h.xyz(a.ids[k]), h.xyz(a.ids[k1]));
        k = k1;
    }
    return cut;
}

void prepare(SurfaceHost& h, LoopArrays& a, int first, int& last, int& sharp, int pattern,
             int ns, int spike, float& longest, float& total, const PrepRule& rule)
{
    longest = -100.0f;
    const float totalIn = total;
    for (int k = first; k <= last; ++k) a.cls[k] = 0;
    if (last < first) return;
    if (!removeRepeats(a, first, last)) return;
    if (rule.dropRemoved) {
        int w = first - 1;
        for (int i = first; i <= last; ++i) {
            if (h.nodeAttr(a.ids[i]) == -1) continue;
            ++w;
            a.ids[w] = a.ids[i], a.u[w] = a.u[i], a.v[w] = a.v[i];
        }
        last = w;
    }
    const float big = rule.big;
    float* bseg = rule.bseg;
    float spikeCutSoFar = 0.0f;

    for (;;) {
        total = totalIn;
        sharp = 0;
        if (last <= first + 1) {
            if (last >= first) shortLoop(a, first, last);
            return;
        }
        int spikeAt = 0, drop = 0;
        for (int i = first; i <= last; ++i) {
            const int prev = i == first ? last : i - 1;
            const int next = i == last ? first : i + 1;
            float ap[2] = {a.u[prev] - a.u[i], a.v[prev] - a.v[i]};
            float an[2] = {a.u[next] - a.u[i], a.v[next] - a.v[i]};
            float lp, ln;
            unitv2(ap, lp);
            const float segUV = std::sqrt((a.u[next] - a.u[i]) * (a.u[next] - a.u[i])
                                          + (a.v[next] - a.v[i]) * (a.v[next] - a.v[i]));
            unitv2(an, ln);
            a.seg[i] = segUV < 1e-6f ? 0.0f : segUV;

            const float* Pi = h.xyz(a.ids[i]);
            float e1[3], e2[3], l1, l2;
            sub3(h.xyz(a.ids[prev]), Pi, e1);
            sub3(h.xyz(a.ids[next]), Pi, e2);
            const bool ok1 = unitv3(e1, l1) > 0;
            const bool ok2 = unitv3(e2, l2) > 0;
            if (bseg && i <= kLoopPositions) bseg[i] = ok2 ? l2 : 0.0f;
            if (ok2 && l2 > longest) longest = l2;
            total += ok2 ? l2 : 0.0f;
            float c = dot3(e1, e2);
            bool nz1 = ok1, nz2 = ok2;

            float n[3], s;
            const int st = h.surfNormal(ns, a.u[i], a.v[i], Pi, n);
            if (st != 0) {
                s = an[0] * ap[1] - an[1] * ap[0];
            } else {
                float wv[3], lw;
                cross3(e2, e1, wv);
                s = unitv3(wv, lw) > 0 ? dot3(n, wv) : 0.0f;
                if (std::fabs(s) < 0.9f && c > -kCos30) {
                    float p1[3], p2[3], q1, q2;
                    const float d1 = dot3(n, e1), d2 = dot3(n, e2);
                    for (int k = 0; k < 3; ++k) p1[k] = e1[k] - d1 * n[k], p2[k] = e2[k] - d2 * n[k];
                    const bool okp1 = unitv3(p1, q1) > 0, okp2 = unitv3(p2, q2) > 0;
                    if (okp1 && okp2) {
                        c = dot3(p1, p2);
                        l1 = q1;
                        l2 = q2;
                    }
                }
            }
            if (c > 1.0f) c = 1.0f;
            if (c < -1.0f) c = -1.0f;
            a.cosv[i] = c;
            a.cls[i] = vertexClass(s, c);

            // Pair of shallow bends.
            if (i > first && s >= 0.0f && a.cosv[i - 1] > -kCos30 && c > -kCos30
                && a.cls[i - 1] == 5 && a.cls[i] == 5) {
                if (c > a.cosv[i - 1])
                    a.cls[i] = 4;
                else
                    a.cls[i - 1] = 4;
            }
            // Class-4 check.
            if (a.cls[i] == 4) {
                if (nz1 && nz2) {
                    if (l1 + l2 > big) a.cls[i] = 5;
                } else if (i == last && a.cls[first] == 4) {
                    a.cls[i] = 5;
                } else if (i > first && a.cls[i - 1] == 4) {
                    if (std::fabs(a.cosv[i - 1]) > std::fabs(c))
                        a.cls[i - 1] = 5;
                    else
                        a.cls[i] = 5;
                }
            }
            // Three corners in a row.
            auto c34 = [&](int k) { return a.cls[k] == 3 || a.cls[k] == 4; };
            if (i >= first + 2 && c34(i - 2) && a.cls[i - 1] == 4 && c34(i)) {
                a.cls[i - 1] = 5;
            } else if (i == last && last - first >= 2) {
                if (c34(first) && a.cls[last] == 4 && c34(last - 1))
                    a.cls[last] = 5;
                else if (c34(first + 1) && a.cls[first] == 4 && c34(last))
                    a.cls[first] = 5;
            }
            if (spike == 1 && c > kCos3 && a.cls[i] == 1) {
                drop = rule.spikeDrop(h, a, i, prev, next, last, rule.small);
                // The tip of a sliver between two surfaces: where they took the nodes of
                // its two sides, cutting the needle away (the tip with the vertex after
                // it, or the tip alone) leaves a hole between them; where they took the
                // same node there, it goes.
                if (rule.keepShared) {
                    const int after = i == last ? first : i + 1;
                    if (h.sharedNode(a.ids[drop == 2 ? after : i])) drop = 0;
                }
                // A spike that encloses area is part of the surface, not a needle of
                // the boundary: the narrow tip of a tapering strip is removed vertex by
                // vertex otherwise, each removal leaving a new spike behind.
                if (drop > 0 && rule.spikeArea >= 0.0f) {
                    const float cut = spikeCut(h, a, first, last, i, prev, drop);
                    if (spikeCutSoFar + cut > rule.spikeArea)
                        drop = 0;
                    else
                        spikeCutSoFar += cut;
                }
                if (drop > 0) {
                    spikeAt = i;
                    break;
                }
            }
            if (a.cls[i] == 1 || a.cls[i] == 2 || a.cls[i] == 9) sharp = 1;
        }
        if (spikeAt == 0) break;
        // Spike removal, then a full new pass.
        for (int k = spikeAt; k + drop <= last; ++k) a.ids[k] = a.ids[k + drop], a.u[k] = a.u[k + drop], a.v[k] = a.v[k + drop];
        last -= drop;
    }

    if (pattern > 0) {
        int count = 0;
        const int n = last - first + 1;
        for (int step = 0; step <= n; ++step) {
            const int j = step < n ? first + step : first;
            if (a.cls[j] == 5) {
                ++count;
            } else if (a.cls[j] == 4) {
                if (count >= 2) {
                    count = 0;
                } else if (count == 1) {
                    int k;
                    if (j == first + 1)
                        k = last;
                    else if (j == first)
                        k = last - 1;
                    else
                        k = j - 2;
                    if (k != j && a.cls[k] != 3) {
                        if (a.cosv[j] < a.cosv[k])
                            a.cls[j] = 5;
                        else
                            a.cls[k] = 5;
                    }
                }
            } else {
                count = 0;
            }
        }
    }
    ROTATE_LOOP(a, first, last);
}

// The spike of PREP_LOOP: the vertex goes, and the one after it too when its
// neighbours lie closer than the small size.
int spikeByNeighbours(SurfaceHost& h, const LoopArrays& a, int i, int prev, int next, int last,
                      float small)
{
    const float d = dist3(h.xyz(a.ids[next]), h.xyz(a.ids[prev]));
    return (d < small && i < last) ? 2 : 1;
}

// The spike of PREP_LOOP2: by the distance of either neighbour from the other edge.
int spikeBySegments(SurfaceHost& h, const LoopArrays& a, int i, int prev, int next, int last,
                    float small)
{
    const float* P = h.xyz(a.ids[i]);
    const float d = std::fmin(POINT_SEG_DIST3(h.xyz(a.ids[prev]), P, h.xyz(a.ids[next])),
                              POINT_SEG_DIST3(h.xyz(a.ids[next]), P, h.xyz(a.ids[prev])));
    if (d < std::fmin(0.008f, small)) return i < last ? 2 : 1;
    return d < std::fmin(0.08f, small) ? 1 : 0;
}

}  // namespace

void PREP_LOOP(SurfaceHost& h, LoopArrays& a, int first, int& last, int& sharp, float size,
               int pattern, int ns, int spike, float& longest, float& total)
{
    const bool uniform = h.sizeMode() == 0;
    const float small = uniform ? 0.05f * size : h.sizeMin();
    const PrepRule rule{true, uniform ? 3.0f * size : h.sizeMax(), h.bsegLen(), &spikeByNeighbours,
                        small, small * small, true};
    prepare(h, a, first, last, sharp, pattern, ns, spike, longest, total, rule);
}

void PREP_LOOP2(SurfaceHost& h, int* ids, int first, int& last, float* u, float* v, int& sharp,
                float big, float small, int pattern, int ns, int spike, float& longest,
                float& total)
{
    static LoopArrays a;
    for (int k = first; k <= last; ++k) a.ids[k] = ids[k], a.u[k] = u[k], a.v[k] = v[k];
    const PrepRule rule{false, big, nullptr, &spikeBySegments, small};
    prepare(h, a, first, last, sharp, pattern, ns, spike, longest, total, rule);
    for (int k = first; k <= last; ++k) ids[k] = a.ids[k], u[k] = a.u[k], v[k] = a.v[k];
}

void ROTATE_LOOP(LoopArrays& a, int first, int last)
{
    if (last <= first || (a.cls[first] >= 1 && a.cls[first] <= 4)) return;
    int j = 0;
    for (int k = first + 1; k <= last && j == 0; ++k)
        if (a.cls[k] >= 1 && a.cls[k] <= 4) j = k;
    if (j == 0) {
        if (a.cls[first] >= 6) return;
        for (int k = first + 1; k <= last && j == 0; ++k)
            if (a.cls[k] >= 6) j = k;
        if (j == 0) return;
    }
    const int n = last - first + 1;
    static LoopArrays tmp;
    for (int k = 0; k < n; ++k) {
        const int src = j + k <= last ? j + k : j + k - n;
        tmp.ids[k + 1] = a.ids[src];
        tmp.u[k + 1] = a.u[src];
        tmp.v[k + 1] = a.v[src];
        tmp.cls[k + 1] = a.cls[src];
        tmp.cosv[k + 1] = a.cosv[src];
        tmp.seg[k + 1] = a.seg[src];
    }
    for (int k = 0; k < n; ++k) {
        a.ids[first + k] = tmp.ids[k + 1];
        a.u[first + k] = tmp.u[k + 1];
        a.v[first + k] = tmp.v[k + 1];
        a.cls[first + k] = tmp.cls[k + 1];
        a.cosv[first + k] = tmp.cosv[k + 1];
        a.seg[first + k] = tmp.seg[k + 1];
    }
}

void COMPACT_LOOP(SurfaceHost& h, LoopArrays& a, int first, int& last, float size, int pattern,
                  int ns)
{
    int w = first - 1;
    for (int i = first; i <= last; ++i) {
        if (a.cls[i] == 0) continue;
        ++w;
        a.ids[w] = a.ids[i], a.u[w] = a.u[i], a.v[w] = a.v[i];
    }
    last = w;
    if (last > first + 1) {
        int sharp = 0;
        float longest = 0, total = 0;
        PREP_LOOP(h, a, first, last, sharp, size, pattern, ns, 0, longest, total);
    }
}

}  // namespace pellum
