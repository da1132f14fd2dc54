#include "ChordSplit.h"
#include "FrontGeom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace pellum::front {

namespace {

constexpr int kPolygonCap = 3000;

// Whether (x, y) lies inside the closed polyline u/v[a .. b] (b repeats a)
// or on it.
bool inLoop(const float* u, const float* v, int a, int b, float x, float y)
{
    float umin = u[a], umax = u[a], vmin = v[a], vmax = v[a];
    for (int p = a; p <= b; ++p) {
        umin = std::fmin(umin, u[p]), umax = std::fmax(umax, u[p]);
        vmin = std::fmin(vmin, v[p]), vmax = std::fmax(vmax, v[p]);
    }
    const float tol = 1e-5f * std::fmax(1.0f, std::fmax(umax - umin, vmax - vmin));
    bool in = false;
    for (int p = a; p < b; ++p) {
        const float x0 = u[p], y0 = v[p], x1 = u[p + 1], y1 = v[p + 1];
        // On the segment.
        const float dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
        float t = l2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / l2 : 0.0f;
        t = std::fmin(1.0f, std::fmax(0.0f, t));
        if (std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= tol) return true;
        if ((y0 > y) != (y1 > y) && x < x0 + (y - y0) / (y1 - y0) * dx) in = !in;
    }
    return in;
}

bool newLoopHas(const surf::FrontLists& f, int k, float x, float y)
{
    const int a = k == 1 ? 1 : f.newfEnd[k - 1] + 1;
    return inLoop(f.newf.u.data(), f.newf.v.data(), a, f.newfEnd[k], x, y);
}

bool frontLoopHas(const surf::FrontLists& f, int k, float x, float y)
{
    const int a = k == 1 ? 1 : f.frontEnd[k - 1] + 1;
    return inLoop(f.front.u.data(), f.front.v.data(), a, f.frontEnd[k], x, y);
}

// The region checks for the points (u[i], v[i]); 0 or the failed check's status.
int regionChecks(const surf::FrontLists& f, const std::vector<float>& u, const std::vector<float>& v)
{
    const int c = f.ifront;
    if (f.nnewf > 0 && f.fgroup[c] > 0) {
        bool met = false;
        for (int k = 1; k <= f.nnewf; ++k) {
            if (f.nfgroup[k] == f.gleader) {
                met = true;
                for (std::size_t i = 0; i < u.size(); ++i)
                    if (!newLoopHas(f, k, u[i], v[i])) return 10;
            } else if (met) {
                for (std::size_t i = 0; i < u.size(); ++i)
                    if (newLoopHas(f, k, u[i], v[i])) return 11;
            }
        }
    }
    if (c < f.nfront && f.fgroup[c] != 0)
        for (int k = c + 1; k <= f.nfront && f.fgroup[k] > 0; ++k)
            for (std::size_t i = 0; i < u.size(); ++i)
                if (frontLoopHas(f, k, u[i], v[i])) return 12;
    return 0;
}

// Whether the segment from (au, av) to (bu, bv) crosses an edge of the
// closed loop u/v[a .. e] (e repeats a) that does not end in node x or y.
bool crossesLoop(const LoopArrays& l, int a, int e, int x, int y, float au, float av, float bu,
                 float bv)
{
    for (int p = a; p < e; ++p) {
        const int i = l.ids[p], j = l.ids[p + 1];
        if (i == x || i == y || j == x || j == y) continue;
        if (segmentsCross(au, av, bu, bv, l.u[p], l.v[p], l.u[p + 1], l.v[p + 1])) return true;
    }
    return false;
}

// A hole of the group whose vertex k found its nearest node y on new loop q,
// the loop of the group's leader: the hole joins that loop by a bridge from
// y to the vertex, walked there and back, when the bridge crosses no loop.
// The joined loop takes loop q's place.  False when it cannot be made.
bool bridgeToLeader(surf::FrontLists& f, const RegionPolygon& poly, int k, int q, int y)
{
    const int c = f.ifront;
    if (f.fgroup[c] <= 0 || q != f.gleader || poly.vertexPos < 0) return false;
    const int n = int(poly.ids.size()), P = poly.vertexPos;
    const int qa = q == 1 ? 1 : f.newfEnd[q - 1] + 1, qe = f.newfEnd[q];
    int ya = 0;
    for (int p = qa; p < qe && ya == 0; ++p)
        if (f.newf.ids[p] == y) ya = p;
    if (ya == 0 || n < 3 || P >= n || poly.ids[P] != f.front.ids[k]) return false;
    const int vertex = poly.ids[P];
    const float ku = poly.u[P], kv = poly.v[P], yu = f.newf.u[ya], yv = f.newf.v[ya];
    for (int l = 1; l <= f.nnewf; ++l)
        if (crossesLoop(f.newf, l == 1 ? 1 : f.newfEnd[l - 1] + 1, f.newfEnd[l], vertex, y, ku, kv, yu,
                        yv))
            return false;
    for (int l = c + 1; l <= f.nfront; ++l)
        if (f.fgroup[l] != -10 && crossesLoop(f.front, f.frontEnd[l - 1] + 1, f.frontEnd[l], vertex, y,
                                              ku, kv, yu, yv))
            return false;
    for (int j = 0; j < n; ++j) {
        const int i = poly.ids[j], l = poly.ids[(j + 1) % n];
        if (i != vertex && i != y && l != vertex && l != y &&
            segmentsCross(ku, kv, yu, yv, poly.u[j], poly.v[j], poly.u[(j + 1) % n], poly.v[(j + 1) % n]))
            return false;
    }
    // Loop q from y round to y, then the hole from its vertex round to it.
    struct Entry {
        int id;
        float u, v;
    };
    std::vector<Entry> joined;
    for (int p = ya, m = 0; m <= qe - qa; ++m, p = p + 1 < qe ? p + 1 : qa)
        joined.push_back({f.newf.ids[p], f.newf.u[p], f.newf.v[p]});
    for (int m = 0; m <= n; ++m) {
        const int j = (P + m) % n;
        joined.push_back({poly.ids[j], poly.u[j], poly.v[j]});
    }
    joined.push_back(joined.front());
    // The loops after q move behind the joined one.
    const int shift = int(joined.size()) - (qe - qa + 1);
    const int used = f.nnewf > 0 ? f.newfEnd[f.nnewf] : 0;
    if (used + shift > kLoopPositions) return false;
    std::vector<Entry> rest;
    for (int p = qe + 1; p <= used; ++p) rest.push_back({f.newf.ids[p], f.newf.u[p], f.newf.v[p]});
    int at = qa;
    for (const auto* part : {&joined, &rest})
        for (const Entry& e : *part) f.newf.ids[at] = e.id, f.newf.u[at] = e.u, f.newf.v[at] = e.v, ++at;
    for (int l = q; l <= f.nnewf; ++l) f.newfEnd[l] += shift;
    f.newfcnt = f.newfEnd[f.nnewf];
    return true;
}

}  // namespace

void chordRegion(const surf::FrontLists& f, int sideStart, int k, RegionPolygon& poly)
{
    poly = {};
    const int s0 = f.nnewf > 0 ? f.newfEnd[f.nnewf] + 1 : 1;
    const int e0 = f.frontEnd[f.ifront] - 1;
    bool met = false;
    auto frontAt = [&](int p) {
        if (p == k && !met) met = true, poly.vertexPos = int(poly.ids.size());
        poly.ids.push_back(f.front.ids[p]);
        poly.u.push_back(f.front.u[p]);
        poly.v.push_back(f.front.v[p]);
    };
    if (f.newfcnt < s0) {
        for (int p = f.frontFirst; p <= e0; ++p) frontAt(p);
    } else {
        frontAt(e0);
        for (int q = s0; q <= f.newfcnt; ++q) {
            poly.ids.push_back(f.newf.ids[q]);
            poly.u.push_back(f.newf.u[q]);
            poly.v.push_back(f.newf.v[q]);
        }
        for (int p = sideStart + 1; p <= e0 - 1; ++p) frontAt(p);
    }
    if (!met) poly.vertexPos = 0;
}

void CHORD_SPLIT(SurfaceHost& h, surf::FrontLists& f, int sideStart, int k, int& status,
                 int& result)
{
    status = 0;
    result = 0;
    const int s0 = f.nnewf > 0 ? f.newfEnd[f.nnewf] + 1 : 1;
    RegionPolygon poly;
    chordRegion(f, sideStart, k, poly);
    const int n = int(poly.ids.size());
    if (n > kPolygonCap) {
        char b[80];
        std::snprintf(b, sizeof b, "WORK LIST FULL IN CHORD_SPLIT, SKIP SURFACE %6d", f.ns);
        h.msgout(b);
        status = 20;
        return;
    }
    if ((status = regionChecks(f, poly.u, poly.v)) != 0) return;

    // The nearest node to the vertex.
    const float* x0 = h.xyz(f.front.ids[k]);
    auto dist = [&](int id) {
        const float* q = h.xyz(id);
        return std::sqrt((q[0] - x0[0]) * (q[0] - x0[0]) + (q[1] - x0[1]) * (q[1] - x0[1]) +
                         (q[2] - x0[2]) * (q[2] - x0[2]));
    };
    const int P = poly.vertexPos;
    float best = 100000.0f;
    int J = -1, other = 0;  // polygon position, or the loop (new k > 0, front -k)
    int nearestId = 0;
    // Nodes on the straight runs of the polygon from the vertex: a chord to one of them
    // lies along the loop and cuts off nodes on one line, no region.
    std::vector<char> onRun(n, 0);
    for (int dir : {1, n - 1}) {
        const int a = (P + dir) % n;
        const double du = double(poly.u[a]) - poly.u[P], dv = double(poly.v[a]) - poly.v[P];
        for (int m = 2, j = (P + 2 * dir) % n; m < n - 1; ++m, j = (j + dir) % n) {
            const double eu = double(poly.u[j]) - poly.u[P], ev = double(poly.v[j]) - poly.v[P];
            if (std::fabs(du * ev - dv * eu) > 1e-4 * (eu * eu + ev * ev) || du * eu + dv * ev <= 0) break;
            onRun[j] = 1;
        }
    }
    for (int j = 0; j < n; ++j) {
        if (j == P || j == (P + 1) % n || j == (P + n - 1) % n || onRun[j]) continue;
        const float d = dist(poly.ids[j]);
        if (d < best) best = d, J = j, other = 0;
    }
    for (int q = 1; q <= f.nnewf; ++q)
        for (int p = q == 1 ? 1 : f.newfEnd[q - 1] + 1; p <= f.newfEnd[q]; ++p) {
            const float d = dist(f.newf.ids[p]);
            if (d < best) best = d, J = -1, other = q, nearestId = f.newf.ids[p];
        }
    for (int q = f.ifront + 1; q <= f.nfront; ++q)
        for (int p = f.frontEnd[q - 1] + 1; p <= f.frontEnd[q]; ++p) {
            const float d = dist(f.front.ids[p]);
            if (d < best) best = d, J = -1, other = -q;
        }
    if (J < 0 && other == 0) {
        status = 1;
        return;
    }
    f.newfcnt = s0 - 1;
    if (other != 0) {
        // A hole that has grown up to its group's outer loop joins it there.
        result = other > 0 && bridgeToLeader(f, poly, k, other, nearestId) ? 1 : 2;
        return;
    }
    result = 1;
    const int lo = std::min(P, J), hi = std::max(P, J);
    // Loop A: positions up to lo, then hi to the end; loop B: lo to hi.
    std::vector<int> partA, partB;
    for (int j = 0; j <= lo; ++j) partA.push_back(j);
    for (int j = hi; j < n; ++j) partA.push_back(j);
    for (int j = lo; j <= hi; ++j) partB.push_back(j);
    const int c = f.ifront;
    for (const auto* part : {&partA, &partB}) {
        if (int(part->size()) <= 2) continue;
        if (f.nnewf >= surf::kFrontLoops || f.newfcnt + int(part->size()) + 1 > kLoopPositions) {
            char b[80];
            std::snprintf(b, sizeof b, "WORK LIST FULL IN CHORD_SPLIT, SKIP SURFACE %6d", f.ns);
            h.msgout(b);
            status = 20;
            return;
        }
        const int from = f.newfcnt + 1;
        for (int j : *part) {
            ++f.newfcnt;
            f.newf.ids[f.newfcnt] = poly.ids[j];
            f.newf.u[f.newfcnt] = poly.u[j];
            f.newf.v[f.newfcnt] = poly.v[j];
        }
        ++f.newfcnt;
        f.newf.ids[f.newfcnt] = f.newf.ids[from];
        f.newf.u[f.newfcnt] = f.newf.u[from];
        f.newf.v[f.newfcnt] = f.newf.v[from];
        f.newfEnd[++f.nnewf] = f.newfcnt;
        const int self = f.nnewf;
        if (f.fgroup[c] > 0) {
            f.nfgroup[self] = f.gleader;
        } else {
            f.nfgroup[self] = 0;
            if (f.fgroup[c] == -1 && c < f.nfront) {
                f.gleader = self;
                // The holes inside the new loop go with it.
                for (int q = c + 1; q <= f.nfront; ++q) {
                    if (f.fgroup[q] != c) continue;
                    const int e = f.frontEnd[q];
                    if (!newLoopHas(f, self, f.front.u[e], f.front.v[e])) continue;
                    const int qa = f.frontEnd[q - 1] + 1;
                    if (f.nnewf >= surf::kFrontLoops || f.newfcnt + (e - qa + 1) > kLoopPositions) {
                        char b[80];
                        std::snprintf(b, sizeof b, "WORK LIST FULL IN CHORD_SPLIT, SKIP SURFACE %6d", f.ns);
                        h.msgout(b);
                        status = 20;
                        return;
                    }
                    f.nfgroup[self] = -1;
                    for (int p = qa; p <= e; ++p) {
                        ++f.newfcnt;
                        f.newf.ids[f.newfcnt] = f.front.ids[p];
                        f.newf.u[f.newfcnt] = f.front.u[p];
                        f.newf.v[f.newfcnt] = f.front.v[p];
                    }
                    f.newfEnd[++f.nnewf] = f.newfcnt;
                    f.nfgroup[f.nnewf] = f.gleader;
                    f.fgroup[q] = -10;
                }
            }
        }
    }
}

int FRONT_PT_CHECK(const surf::FrontLists& f, float u, float v)
{
    if (f.ifront <= 0 || f.nfront <= 1 || f.fgroup[f.ifront] == 0) return 0;
    return regionChecks(f, {u}, {v});
}

}  // namespace pellum::front
