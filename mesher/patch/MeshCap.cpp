// The cap patch mesher and the small-loop closing.
#include "LoopPrep.h"
#include "PatchMeshers.h"
#include "SharpCorners.h"
#include "SmoothNode.h"
#include "store/VecUtil.h"

#include <cmath>
#include <vector>

namespace pellum::patch {

using namespace pellum::vec;

namespace {

// Fills small or cap-shaped border loops with quads and triangles. The cap mesher takes a
// four-cornered loop with at least three one-segment sides and works inward from the side facing
// the long one, in nested rows or as a fan. The small-loop closer classifies a copy of the loop,
// fills the slivers left where points were dropped, writes the kept points back to the caller's
// loop and then picks a split by point count. Loop arrays are 1-based, and a nonzero code from an
// element or node call stops the work and goes straight up to the caller.
constexpr int kCapList = 200;

// Cosine of the angle at b between the directions to a and d; `ok` false
// when a direction has no length.
float cosAt(SurfaceHost& h, int a, int b, int d, bool& okA, bool& okD)
{
    // A direction without length gives 1, the cosine of a zero angle, so the corner cannot pass
    // for a wide one; the two flags tell the caller which direction failed.
    float e1[3], e2[3], l1, l2;
    sub3(h.xyz(a), h.xyz(b), e1);
    sub3(h.xyz(d), h.xyz(b), e2);
    okA = unitv3(e1, l1) > 0;
    okD = unitv3(e2, l2) > 0;
    return okA && okD ? dot3(e1, e2) : 1.0f;
}

// The list is 0-based, so its range runs from 0 to size - 1; an empty list is skipped because that
// range would end at -1.
void smoothList(PatchCtx& c, const std::vector<int>& list)
{
    if (!list.empty()) SMOOTH_NODES(c.host, c.ns, list.data(), 0, int(list.size()) - 1);
}

void smoothLoop(PatchCtx& c, const PatchLoop& l)
{
    SMOOTH_NODES(c.host, c.ns, l.ids.data(), 1, l.n);
}

// Twice the signed (u, v) area of the triangle a, b, d of positions in u, v.
float turnUV(const float* u, const float* v, int a, int b, int d)
{
    // Positive when a, b, d turn counter-clockwise in (u, v), negative when clockwise, zero when
    // they lie on one line.
    return (u[b] - u[a]) * (v[d] - v[a]) - (v[b] - v[a]) * (u[d] - u[a]);
}

// Whether the triangle of nodes a, b, d has no area in space: twice its area below a
// thousandth of its longest side squared.  Where the surface's (u, v) are stretched
// unevenly, three points on a straight stretch of the border turn in (u, v) all the
// same.
bool flatInSpace(SurfaceHost& h, int a, int b, int d)
{
    float ab[3], ad[3], bd[3], n[3];
    sub3(h.xyz(b), h.xyz(a), ab);
    sub3(h.xyz(d), h.xyz(a), ad);
    sub3(h.xyz(d), h.xyz(b), bd);
    cross3(ab, ad, n);
    const float longest = std::fmax(dot3(ab, ab), std::fmax(dot3(ad, ad), dot3(bd, bd)));
    // Both sides scale with length squared, so the test does not depend on model units. With a
    // longest side of 10 the limit is 0.1: a height of 0.005 gives 0.05 and is flat, a height of
    // 0.05 gives 0.5 and is not. The equality makes three coincident points flat too.
    return std::sqrt(dot3(n, n)) <= 1e-3f * longest;
}

}  // namespace

// A spike whose sides are not quite on top of each other leaves a sliver that the
// rest of the loop (running p -> q directly) no longer covers.  The fan starts at
// the first point of the polygon whose triangles all pass; a polygon that passes a
// node twice, holds a deleted node or has no such fan (a needle of no area) stays
// as it is.
int closeDroppedRuns(PatchCtx& c, const int* L, const float* U, const float* V, int n,
                     const int* keptIds, int m)
{
    // With nothing dropped there is no run to fill, and fewer than three kept points leave no loop
    // to run beside.
    if (m >= n || m < 3) return 0;
    // Positions of the kept points in the loop as it came in (kept in order).
    std::vector<int> pos;
    int i = 1;
    // Each kept id is matched to its first occurrence after the previous match, so the kept ids
    // must be in loop order; one that cannot be found ends the call with no elements made.
    for (int j = 1; j <= m; ++j) {
        while (i <= n && L[i] != keptIds[j]) ++i;
        if (i > n) return 0;
        pos.push_back(i++);
    }
    // Twice the signed area of the incoming loop. Its sign gives the sense every fan triangle must
    // share, and its size scales the area threshold, so a loop without area is left alone.
    float area2 = 0;
    for (int k = 1; k <= n; ++k) {
        const int k1 = k == n ? 1 : k + 1;
        area2 += U[k] * V[k1] - U[k1] * V[k];
    }
    const float sense = area2 > 0 ? 1.0f : -1.0f;
    const float tiny = 1e-6f * std::fabs(area2);
    if (tiny <= 0) return 0;
    for (std::size_t j = 0; j < pos.size(); ++j) {
        const int p = pos[j];
        // After the last kept point the run wraps past the end. With n = 6 and kept positions 2,
        // 3, 5, the last run has p = 5 and q = 8, and the modulo below turns 5..8 into 5, 6, 1, 2.
        const int q = j + 1 < pos.size() ? pos[j + 1] : pos[0] + n;
        if (q - p < 2) continue;
        std::vector<int> poly;  // positions 1 .. n of p, the run, q
        for (int k = p; k <= q; ++k) poly.push_back((k - 1) % n + 1);
        bool usable = true;
        for (std::size_t a = 0; a < poly.size() && usable; ++a) {
            usable = c.host.nodeAttr(L[poly[a]]) != -1;
            for (std::size_t b = a + 1; b < poly.size() && usable; ++b)
                usable = L[poly[a]] != L[poly[b]];
        }
        if (!usable) continue;
        const int np = int(poly.size());
        // Try each polygon point as the fan's centre. The whole fan is tested before any triangle
        // is made, so a rejected centre leaves nothing behind; np points give np - 2 triangles.
        for (int f = 0; f < np; ++f) {
            bool fan = true;
            for (int t = 1; t + 1 < np && fan; ++t) {
                const int x = poly[f], y = poly[(f + t) % np], z = poly[(f + t + 1) % np];
                fan = sense * turnUV(U, V, x, y, z) > tiny && !flatInSpace(c.host, L[x], L[y], L[z]);
            }
            if (!fan) continue;
            for (int t = 1; t + 1 < np; ++t)
                if (int e = tri(c, L[poly[f]], L[poly[(f + t) % np]], L[poly[(f + t + 1) % np]]))
                    return e;
            break;
        }
    }
    return 0;
}

// Returns 0 both when the loop has been meshed and when it is not a cap, so the return value only
// tells errors apart. The loop may come back rotated.
int MESH_CAP(PatchCtx& c, PatchLoop& l)
{
    if (l.ncorner != 4) return 0;
    // The size test comes after the corner test, so an oversized loop is reported only if it has
    // four corners.
    if (l.n > kCapList) return listFull(c, "MESH_CAP");
    int s[5];
    l.sideCounts(s);
    int c1 = 0, L = 0;
    // L ends as the last side with more than one segment; once three sides are known to have one
    // segment, it is the only such side.
    for (int i = 1; i <= 4; ++i) {
        if (s[i] == 1)
            ++c1;
        else
            L = i;
    }
    if (c1 < 3) return 0;
    const int* ids = l.ids.data();
    std::vector<int> fresh;
    if (c1 == 4) {
        if (int e = quad(c, ids[1], ids[2], ids[3], ids[4])) return e;
    } else {
        // Make the long side the fourth one. The corners are then positions 1 to 4, and the long
        // side runs 4, 5, .., N and back to 1 in M = N - 3 segments.
        if (L < 4) rotateLoop(l, l.corners[L + 1]);
        const int N = l.n, M = N - 3;
        // Five points give one quad and one triangle. Split 1 cuts from 2 to 5, split 2 from 3 to
        // 5. If node 5 coincides with another node, the split is chosen so that the zero-length
        // edge belongs to the triangle; otherwise the quad with the smaller angle at node 5 wins.
        if (M == 2) {
            SurfaceHost& h = c.host;
            bool a1, b1, a2, b2;
            int split = 0;
            const float c1v = cosAt(h, ids[2], ids[5], ids[4], a1, b1);
            if (!a1)
                split = 1;
            else if (!b1)
                split = 2;
            if (split == 0) {
                const float c2v = cosAt(h, ids[3], ids[5], ids[1], a2, b2);
                if (!a2)
                    split = 2;
                else if (!b2)
                    split = 1;
                else
                    split = c2v <= c1v ? 1 : 2;
            }
            int e = 0;
            if (split == 1) {
                e = quad(c, ids[2], ids[3], ids[4], ids[5]);
                if (!e) e = tri(c, ids[1], ids[2], ids[5]);
            } else {
                e = quad(c, ids[1], ids[2], ids[3], ids[5]);
                if (!e) e = tri(c, ids[3], ids[4], ids[5]);
            }
            if (e) return e;
        } else {
            // Number of nested rows: each uses one long-side segment at either end, leaving one in
            // the middle for odd M and two for even M. M = 5 gives hh = 2 and leaves 1; M = 6
            // gives hh = 2 and leaves 2.
            const int hh = (M - 1) / 2;
            std::vector<float> r1u(hh + 1), r1v(hh + 1), r2u(hh + 1), r2v(hh + 1);
            const float* U = l.u.data();
            const float* V = l.v.data();
            bool fan = false;
            // Node positions are found for all rows before anything is created, so one failed
            // crossing can still switch the whole cap to the fan. Each position is where a line
            // from the long side to the facing side crosses a line between the two short sides, at
            // fraction i / (hh + 1) of their length.
            for (int i = 1; i <= hh && !fan; ++i) {
                const float fm = float(i) / float(M), fh = float(i) / float(hh + 1);
                const float bu = U[2] + fm * (U[3] - U[2]), bv = V[2] + fm * (V[3] - V[2]);
                const float cu = U[2] + fh * (U[1] - U[2]), cv = V[2] + fh * (V[1] - V[2]);
                const float du = U[3] + fh * (U[4] - U[3]), dv = V[3] + fh * (V[4] - V[3]);
                float t, sp;
                int f1, f2;
                const float seg1[8] = {U[N + 1 - i], V[N + 1 - i], bu, bv, cu, cv, du, dv};
                SEGINT2D(seg1, r1u[i], r1v[i], t, sp, f1);
                const float eu = U[3] - fm * (U[3] - U[2]), ev = V[3] - fm * (V[3] - V[2]);
                const float seg2[8] = {U[i + 4], V[i + 4], eu, ev, cu, cv, du, dv};
                SEGINT2D(seg2, r2u[i], r2v[i], t, sp, f2);
                fan = f1 != 0 || f2 != 0;
            }
            // The fallback needs no inner nodes: one quad on the facing side, then triangles from
            // node 3 to the rest of the long side. N = 6 gives quad 1, 2, 3, 6 and triangles 6, 3,
            // 5 and 5, 3, 4.
            if (fan) {
                if (int e = quad(c, ids[1], ids[2], ids[3], ids[N])) return e;
                for (int k = N; k >= 5; --k)
                    if (int e = tri(c, ids[k], ids[3], ids[k - 1])) return e;
            } else {
                // q1 and q2 are the ends of the line reached so far, at first the facing side
                // itself. Each row adds a quad at either end and one across the middle, then moves
                // the line to its new nodes.
                int q1 = ids[2], q2 = ids[3];
                for (int i = 1; i <= hh; ++i) {
                    int n1 = 0, n2 = 0;
                    if (int e = newNode(c, r1u[i], r1v[i], n1)) return e;
                    fresh.push_back(n1);
                    if (int e = newNode(c, r2u[i], r2v[i], n2)) return e;
                    fresh.push_back(n2);
                    const int E = i == 1 ? ids[1] : ids[N + 2 - i];
                    int e = quad(c, E, q1, n1, ids[N + 1 - i]);
                    if (!e) e = quad(c, ids[i + 4], n2, q2, ids[i + 3]);
                    if (!e) e = quad(c, n1, q1, q2, n2);
                    if (e) return e;
                    q1 = n1;
                    q2 = n2;
                }
                int e = 0;
                // Close the gap between the last line and the long side. M = 3 (N = 6) ends with
                // quad 6, q1, q2, 5; M = 4 (N = 7) needs triangle 7, q1, 6 before quad 6, q1, q2,
                // 5.
                if (M % 2 == 1) {
                    e = quad(c, ids[N + 1 - hh], q1, q2, ids[hh + 4]);
                } else {
                    e = tri(c, ids[N + 1 - hh], q1, ids[N - hh]);
                    if (!e) e = quad(c, ids[N - hh], q1, q2, ids[hh + 4]);
                }
                if (e) return e;
            }
        }
    }
    // The new nodes are smoothed again after the loop pass, so their final positions take account
    // of any change it made. Without new nodes only the loop pass runs.
    smoothList(c, fresh);
    smoothLoop(c, l);
    smoothList(c, fresh);
    return 0;
}

namespace {

// Interior-angle cosines of a closed node list (1-based, n entries).
void cosines(SurfaceHost& h, const int* L, int n, float* cs, bool zeroTest)
{
    for (int i = 1; i <= n; ++i) {
        const int p = i == 1 ? n : i - 1, q = i == n ? 1 : i + 1;
        float e1[3], e2[3], l1, l2;
        sub3(h.xyz(L[p]), h.xyz(L[i]), e1);
        sub3(h.xyz(L[q]), h.xyz(L[i]), e2);
        const bool ok1 = unitv3(e1, l1) > 0, ok2 = unitv3(e2, l2) > 0;
        // With zeroTest a corner next to a zero-length edge gets 1, so it is not chosen as widest
        // while another corner has a smaller cosine.
        cs[i] = (!zeroTest || (ok1 && ok2)) ? dot3(e1, e2) : 1.0f;
    }
}

// The smallest cosine marks the widest angle. start must exceed every cosine, or index 1 is
// returned by default; ties go to the lowest index.
int smallest(const float* cs, int n, float start)
{
    int b = 1;
    float mn = start;
    for (int i = 1; i <= n; ++i)
        if (cs[i] < mn) mn = cs[i], b = i;
    return b;
}

}  // namespace

// Cuts from the widest corner b to the wider of the two corners not next to it, so the cut divides
// large angles. The order is kept around the loop: b = 4 gives k = 5, 1, 2, 3.
int SPLIT_PENTAGON(PatchCtx& c, const int* L)
{
    float cs[6];
    cosines(c.host, L, 5, cs, true);
    const int b = smallest(cs, 5, 100.0f);
    int k[5];
    for (int i = 1; i <= 4; ++i) k[i] = (b - 1 + i) % 5 + 1;
    if (cs[k[3]] < cs[k[2]]) {
        if (int e = tri(c, L[b], L[k[3]], L[k[4]])) return e;
        return quad(c, L[b], L[k[1]], L[k[2]], L[k[3]]);
    }
    if (int e = tri(c, L[b], L[k[1]], L[k[2]])) return e;
    return quad(c, L[b], L[k[2]], L[k[3]], L[k[4]]);
}

// Splits six points by where the nc corners lie. P holds their positions in ascending order, and D
// counts the segments from each corner to the next, adding up to 6. Sides that face each other
// evenly are joined by a single cut; other patterns need one or two inner nodes.
int SPLIT_HEXAGON(PatchCtx& c, const int* L, const float* U, const float* V, int nc,
                  const int* P)
{
    // Wraps any position into 1..6, so 7 becomes 1; the added 60 keeps the modulo operand
    // positive. R(start, k) is then the k-th node counted from start, with R(start, 1) at start
    // itself.
    auto at = [](int p) { return (p - 1 + 60) % 6 + 1; };
    auto R = [&](int start, int k) { return L[at(start + k - 1)]; };  // R1 .. R6
    auto centre = [&](int a, int b, int d, int& id) {
        const float u = (U[a] + U[b] + U[d]) / 3.0f, v = (V[a] + V[b] + V[d]) / 3.0f;
        return newNode(c, u, v, id);
    };
    int e = 0;
    float cs[7];
    if (nc <= 1) {
        cosines(c.host, L, 6, cs, true);
        const int b = smallest(cs, 6, 100.0f);
        e = quad(c, L[b], L[at(b + 1)], L[at(b + 2)], L[at(b + 3)]);
        if (!e) e = quad(c, L[b], L[at(b + 3)], L[at(b + 4)], L[at(b + 5)]);
        return e;
    }
    int D[7] = {};
    int sum = 0;
    for (int k = 1; k < nc; ++k) D[k] = P[k + 1] - P[k], sum += D[k];
    D[nc] = 6 - sum;
    if (nc == 2) {
        if (D[1] == 1 || D[1] == 5) {
            // D[1] = 5 is possible only with corners at 1 and 6, so the one-segment side then
            // starts at 6. The cut runs parallel to that side, from R3 to R6.
            const int s0 = D[1] == 1 ? P[1] : 6;
            e = quad(c, R(s0, 1), R(s0, 2), R(s0, 3), R(s0, 6));
            if (!e) e = quad(c, R(s0, 3), R(s0, 4), R(s0, 5), R(s0, 6));
        } else if (D[1] == 2 || D[1] == 4) {
            // Start at the two-segment side, so R2 is its middle and R5 the middle of the
            // four-segment side; the cut joins the two.
            const int s0 = D[1] == 2 ? P[1] : P[2];
            e = quad(c, R(s0, 1), R(s0, 2), R(s0, 5), R(s0, 6));
            if (!e) e = quad(c, R(s0, 3), R(s0, 4), R(s0, 5), R(s0, 2));
        } else {
            const int p1 = P[1], p2 = P[2];
            const int k1 = at(p1 + 1), k2 = at(p1 + 2), k3 = at(p2 + 1), k4 = at(p2 + 2);
            auto cosv = [&](int a, int b, int d) {
                bool x, y;
                return cosAt(c.host, L[a], L[b], L[d], x, y);
            };
            const float cv[4] = {cosv(p1, k1, k2), cosv(k1, k2, p2), cosv(p2, k3, k4),
                                 cosv(k3, k4, p1)};
            // With three segments on each side, two cuts are possible: k1 to k3 or k2 to k4. The
            // one through the widest of the four points between the corners is taken.
            int best = 0;
            for (int i = 1; i < 4; ++i)
                if (cv[i] < cv[best]) best = i;
            if (best == 0 || best == 2) {
                e = quad(c, L[p1], L[k1], L[k3], L[k4]);
                if (!e) e = quad(c, L[p2], L[k3], L[k1], L[k2]);
            } else {
                e = quad(c, L[p1], L[k1], L[k2], L[k4]);
                if (!e) e = quad(c, L[p2], L[k3], L[k4], L[k2]);
            }
        }
        return e;
    }
    if (nc == 3) {
        int ones = 0;
        for (int k = 1; k <= 3; ++k) ones += D[k] == 1;
        // Three corners without a one-segment side can only be 2, 2, 2: each quad takes one
        // corner, its two neighbouring side middles and the centre.
        if (ones == 0) {
            int C = 0;
            if ((e = centre(P[1], P[2], P[3], C))) return e;
            const int m1 = at(P[1] + 1), m2 = at(P[2] + 1), m3 = at(P[3] + 1);
            e = quad(c, L[P[1]], L[m1], C, L[m3]);
            if (!e) e = quad(c, L[P[2]], L[m2], C, L[m1]);
            if (!e) e = quad(c, L[P[3]], L[m3], C, L[m2]);
        } else if (ones == 1) {
            // The sides are 1, 2 and 3 in some order. The cut starts at the middle of the
            // two-segment side and meets the three-segment side so that the one-segment side lies
            // whole in one quad.
            int k = 1;
            while (D[k] != 3) ++k;
            const int s0 = P[k];
            const int before = k == 1 ? 3 : k - 1;
            if (D[before] == 1) {
                e = quad(c, R(s0, 1), R(s0, 2), R(s0, 5), R(s0, 6));
                if (!e) e = quad(c, R(s0, 2), R(s0, 3), R(s0, 4), R(s0, 5));
            } else {
                e = quad(c, R(s0, 1), R(s0, 2), R(s0, 3), R(s0, 6));
                if (!e) e = quad(c, R(s0, 3), R(s0, 4), R(s0, 5), R(s0, 6));
            }
        } else {
            // Sides 4, 1, 1: the long side runs from R1 to R5, and three quads meet at a node
            // placed at the mean of the three corners.
            int k = 1;
            while (k <= 3 && D[k] != 4) ++k;
            if (k > 3) return 0;
            const int s0 = P[k];
            int C = 0;
            if ((e = centre(P[1], P[2], P[3], C))) return e;
            e = quad(c, R(s0, 1), R(s0, 2), C, R(s0, 6));
            if (!e) e = quad(c, R(s0, 2), R(s0, 3), R(s0, 4), C);
            if (!e) e = quad(c, R(s0, 4), R(s0, 5), R(s0, 6), C);
        }
        return e;
    }
    if (nc == 4) {
        // Start at a longer side that follows a one-segment side. This brings the patterns down to
        // 2, 1, 2, 1, then 2, 2, 1, 1 and 3, 1, 1, 1, each with one fixed numbering.
        int s = 1;
        for (int k = 1; k <= 4; ++k) {
            const int before = k == 1 ? 4 : k - 1;
            if (D[k] > 1 && D[before] == 1) {
                s = k;
                break;
            }
        }
        const int s0 = P[s];
        const int next = s == 4 ? 1 : s + 1;
        if (D[s] == 2 && D[next] == 1) {
            e = quad(c, R(s0, 1), R(s0, 2), R(s0, 5), R(s0, 6));
            if (!e) e = quad(c, R(s0, 2), R(s0, 3), R(s0, 4), R(s0, 5));
        } else if (D[s] == 2) {
            int C = 0;
            if ((e = centre(at(s0 + 1), at(s0 + 3), at(s0 + 5), C))) return e;
            e = quad(c, R(s0, 1), R(s0, 2), C, R(s0, 6));
            if (!e) e = quad(c, R(s0, 2), R(s0, 3), R(s0, 4), C);
            if (!e) e = quad(c, R(s0, 4), R(s0, 5), R(s0, 6), C);
        } else if (D[s] == 3) {
            // Sides 3, 1, 1, 1: two inner nodes lie 60 percent of the way from the long side to
            // the facing one, at about one and two thirds across. With R1 (0, 0), R4 (3, 0), R5
            // (3, 1) and R6 (0, 1) they fall at (0.999, 0.6) and (2.001, 0.6).
            const int i1 = at(s0), i4 = at(s0 + 3), i5 = at(s0 + 4), i6 = at(s0 + 5);
            const float au = 0.4f * U[i1] + 0.6f * U[i6], av = 0.4f * V[i1] + 0.6f * V[i6];
            const float bu = 0.4f * U[i4] + 0.6f * U[i5], bv = 0.4f * V[i4] + 0.6f * V[i5];
            int n1 = 0, n2 = 0;
            if ((e = newNode(c, 0.667f * au + 0.333f * bu, 0.667f * av + 0.333f * bv, n1)))
                return e;
            if ((e = newNode(c, 0.333f * au + 0.667f * bu, 0.333f * av + 0.667f * bv, n2)))
                return e;
            e = quad(c, R(s0, 1), R(s0, 2), n1, R(s0, 6));
            if (!e) e = quad(c, R(s0, 2), R(s0, 3), n2, n1);
            if (!e) e = quad(c, R(s0, 3), R(s0, 4), R(s0, 5), n2);
            if (!e) e = quad(c, n1, n2, R(s0, 5), R(s0, 6));
        }
        return e;
    }
    if (nc == 5) {
        // Find the one position that is not a corner, 6 if none of 1 to 5 qualifies, and cut from
        // it to the opposite point, so the flat point is shared by both quads.
        int k = 6;
        for (int i = 1; i <= 5; ++i) {
            bool corner = false;
            for (int j = 1; j <= nc; ++j) corner = corner || P[j] == i;
            if (!corner) {
                k = i;
                break;
            }
        }
        e = quad(c, L[at(k)], L[at(k + 1)], L[at(k + 2)], L[at(k + 3)]);
        if (!e) e = quad(c, L[at(k + 3)], L[at(k + 4)], L[at(k + 5)], L[at(k)]);
        return e;
    }
    cosines(c.host, L, 6, cs, false);
    const int b = smallest(cs, 6, 2.0f);
    e = quad(c, L[b], L[at(b + 1)], L[at(b + 2)], L[at(b + 3)]);
    if (!e) e = quad(c, L[at(b + 3)], L[at(b + 4)], L[at(b + 5)], L[b]);
    return e;
}

// Changes the caller's loop: after preparation l holds only the kept points. A loop of exactly
// three points skips preparation and becomes a triangle directly.
int MESH_SMALL_LOOP(PatchCtx& c, PatchLoop& l)
{
    int n = l.n;
    if (n <= 2) return 0;
    int* L = l.ids.data();
    if (n == 3) return tri(c, L[1], L[2], L[3]);
    // Classification on loop arrays of its own (it may drop points).
    LoopArrays a;
    for (int i = 1; i <= n; ++i) a.ids[i] = L[i], a.u[i] = l.u[i], a.v[i] = l.v[i];
    int last = n, sharp = 0;
    float longest = 0, total = 0;
    PREP_LOOP(c.host, a, 1, last, sharp, c.size, c.host.surfFlag(c.ns), c.ns, 1, longest, total);
    // This must run before the kept points are copied back below, since it compares the incoming
    // loop in l with the kept ids in a.
    if (int e = closeDroppedRuns(c, L, l.u.data(), l.v.data(), n, a.ids.data(), last)) return e;
    // Positions are collected in ascending order, as the hexagon split needs, and the limit of six
    // keeps P within its slots 1 to 6.
    int nc = 0, P[7] = {};
    for (int i = 1; i <= last; ++i)
        if (a.cls[i] <= 4 && nc < 6) P[++nc] = i;
    if (sharp == 1) {
        int status = 0, result = 0;
        SHARP_CORNERS(c.host, c.ns, a, 1, last, c.part, c.size, 0, 0, result, status);
        if (status > 0) return status;
    }
    const int m = last;
    if (m <= 2) return 0;
    // The kept points never outnumber the original ones in use here, so writing them back in place
    // overwrites only slots already copied to a.
    for (int i = 1; i <= m; ++i) L[i] = a.ids[i], l.u[i] = a.u[i], l.v[i] = a.v[i];
    l.n = m;
    if (m == 3) return tri(c, L[1], L[2], L[3]);
    if (m == 4) return quad(c, L[1], L[2], L[3], L[4]);
    if (m == 5) return SPLIT_PENTAGON(c, L);
    if (m == 6) return SPLIT_HEXAGON(c, L, l.u.data(), l.v.data(), nc, P);
    // Loops that still have more than six points get no elements here, though l already holds the
    // prepared points.
    return 0;
}

}  // namespace pellum::patch
