/*
 * Tests a proposed chord in the (u, v) plane against the loops around it and, where it crosses
 * one, cuts or joins loops. CHECK_CHORD runs the search shared with SEG_CROSS_CHECK, lists the
 * active points of the current loop by position, then picks the shortest usable diagonal for
 * SPLIT_LOOP or the shortest bridge for BRIDGE_HOLE. Both may merge the two ends, then take the
 * current loop off the stack in ChordLoops and push its replacements. Tags and uenc must stay in
 * step with the stack, because the search selects loops by them.
 */
#include "ChordCheck.h"
#include "FrontGeom.h"

#include "NodeMerge.h"
#include "PatchCore.h"

#include <algorithm>
#include <cmath>

namespace pellum::front {

namespace {

// Merges the ends p and q of a diagonal or bridge when they are close;
// tells which one went (0 none, 1 p, 2 q).
int mergeEnds(SurfaceHost& h, int ns, int p, int q, float size)
{
    if (!(0.3f * size > dist3(h, p, q))) return 0;
    const int off = h.nodeOffset();
    const bool np = p > off, nq = q > off;
    // Two nodes above the offset meet halfway: p moves to the surface point at the mean of their
    // (u, v) values and q goes. If only one is above it, the other stays in place and that one
    // goes; two nodes at or below the offset are left apart however close.
    if (np && nq) {
        float up, vp, uq, vq, x[3];
        h.getNodeUV(p, up, vp);
        h.getNodeUV(q, uq, vq);
        const float u = 0.5f * (up + uq), v = 0.5f * (vp + vq);
        h.evalSurf(ns, u, v, x);
        float* xp = h.xyz(p);
        xp[0] = x[0], xp[1] = x[1], xp[2] = x[2];
        h.setNodeUV(p, u, v);
        MERGE_NODE(h, p, q, ns, 1);
        return 2;
    }
    if (!np && nq) {
        MERGE_NODE(h, p, q, ns, 1);
        return 2;
    }
    if (np && !nq) {
        MERGE_NODE(h, q, p, ns, 1);
        return 1;
    }
    return 0;
}

// Stores the nodes as primary loop f + 1 when it has three distinct points.
bool pushLoop(SurfaceHost& h, ChordLoops& l, const std::vector<int>& ids, int tag)
{
    if (ids.size() < 3) return false;
    // Runs one step past the end so that the first point is stored again and closes the loop;
    // three ids give four entries.
    for (std::size_t k = 0; k <= ids.size(); ++k) {
        const int id = ids[k % ids.size()];
        float u = 0, v = 0;
        h.getNodeUV(id, u, v);
        l.pid.push_back(id), l.pu.push_back(u), l.pv.push_back(v), l.act.push_back(1);
    }
    ++l.f;
    l.pend.resize(l.f + 1), l.ptag.resize(l.f + 1);
    l.pend[l.f] = int(l.pid.size()) - 1;
    l.ptag[l.f] = tag;
    return true;
}

// Drops the primary loops from loop k on.
void truncate(ChordLoops& l, int k)
{
    const int from = l.first(k);
    l.pid.resize(from), l.pu.resize(from), l.pv.resize(from), l.act.resize(from);
    // pend and ptag keep stale entries past f until the next push resizes them. The dropped points
    // are gone, so a caller must copy those it needs beforehand.
    l.f = k - 1;
}

// Secondary loop j as a primary loop with the given tag.
void appendSecondary(ChordLoops& l, int j, int tag)
{
    const int from = l.sfirst(j), to = l.send[j];
    for (int p = from; p <= to; ++p)
        l.pid.push_back(l.sid[p]), l.pu.push_back(l.su[p]), l.pv.push_back(l.sv[p]), l.act.push_back(1);
    ++l.f;
    l.pend.resize(l.f + 1), l.ptag.resize(l.f + 1);
    l.pend[l.f] = int(l.pid.size()) - 1;
    l.ptag[l.f] = tag;
}

// Point in the closed primary loop k: 1 inside, 2 on a crossing line, 0 out.
int ptInLoop(const ChordLoops& l, int k, float u, float v)
{
    const int from = l.first(k), to = l.pend[k];
    bool in = false;
    for (int p = from; p < to; ++p) {
        const float u1 = l.pu[p], v1 = l.pv[p], u2 = l.pu[p + 1], v2 = l.pv[p + 1];
        // The half-open test skips level edges, so the division never meets v1 equal to v2. Only
        // crossings at greater u toggle the result: in the unit square, (0.5, 0.5) counts the
        // right side alone and is inside.
        if ((v1 > v) != (v2 > v)) {
            const float x = u1 + (u2 - u1) * (v - v1) / (v2 - v1);
            if (x == u) return 2;
            if (x > u) in = !in;
        }
    }
    return in ? 1 : 0;
}

bool segCross(float au, float av, float bu, float bv, float cu, float cv, float du, float dv)
{
    float s[8] = {au, av, bu, bv, cu, cv, du, dv};
    float x, y, t, r;
    int flag = 1;
    patch::SEGINT2D(s, x, y, t, r, flag);
    return flag == 0;
}

}  // namespace

int SUBLOOP_CCW(SurfaceHost& h, const std::vector<int>& list, int n, int a, int b)
{
    std::vector<int> walk;
    for (int p = a;; p = p == n ? 1 : p + 1) {
        walk.push_back(list[p]);
        if (p == b || walk.size() > std::size_t(n)) break;
    }
    double sum = 0;
    for (std::size_t k = 0; k < walk.size(); ++k) {
        float u1, v1, u2, v2;
        h.getNodeUV(walk[k], u1, v1);
        h.getNodeUV(walk[(k + 1) % walk.size()], u2, v2);
        // Sums signed trapezoids down to the u axis, which gives minus the area for a
        // counter-clockwise loop: (0,0), (1,0), (1,1) gives -0.5 and so returns 0. A sum of zero
        // returns 1.
        sum += 0.5 * (double(v1) + v2) * (double(u2) - u1);
    }
    return sum < 0 ? 0 : 1;
}

// The crossing search of the chord check: status 0, or 1 (current loop),
// 3 (another primary loop of the region), 4 (a secondary loop) with the
// crossed edge's first point k and its loop j.
static int findCrossing(SurfaceHost& h, const ChordLoops& l, int pa, int pb,
                        const std::vector<std::array<int, 2>>& seg, int s, int e, int& hitK,
                        int& hitJ)
{
    const float tol = 0.0001f;
    hitK = hitJ = 0;
    if (seg.empty() || s >= e) return 0;
    struct Box {
        float u0, v0, u1, v1, umin, umax, vmin, vmax;
        int n0, n1;
    };
    std::vector<Box> bx;
    for (const auto& sg : seg) {
        Box b{};
        h.getNodeUV(sg[0], b.u0, b.v0);
        h.getNodeUV(sg[1], b.u1, b.v1);
        b.umin = std::min(b.u0, b.u1), b.umax = std::max(b.u0, b.u1);
        b.vmin = std::min(b.v0, b.v1), b.vmax = std::max(b.v0, b.v1);
        b.n0 = sg[0], b.n1 = sg[1];
        bx.push_back(b);
    }
    auto hits = [&](int ia, float ua, float va, int ib, float ub, float vb) {
        for (const Box& b : bx) {
            if ((va < b.vmin - tol && vb < b.vmin - tol) || (va > b.vmax + tol && vb > b.vmax + tol) ||
                (ua > b.umax + tol && ub > b.umax + tol) || (ua < b.umin - tol && ub < b.umin - tol))
                continue;
            // An edge sharing a node with the chord segment meets it there anyway, so it is no
            // crossing. Ids are compared, not coordinates.
            if (ia == b.n0 || ia == b.n1 || ib == b.n0 || ib == b.n1) continue;
            if (segCross(b.u0, b.v0, b.u1, b.v1, ua, va, ub, vb)) return true;
        }
        return false;
    };
    // Edges from pa forward to pb belong to the part the chord cuts off and are not tested. With
    // points 1 .. 10, pa = 8 and pb = 2, the edges starting at 8, 9, 10 and 1 are skipped.
    auto skipped = [&](int k) {
        if (pa < pb) return pa <= k && k < pb;
        if (pa > pb) return k >= pa || k < pb;
        return false;
    };
    int status = 0;
    for (int k = s; k <= e && status == 0; ++k) {
        if (skipped(k) || l.act[k] <= 0) continue;
        const int k1 = k == e ? s : k + 1;
        if (l.act[k1] <= 0) continue;
        if (hits(l.pid[k], l.pu[k], l.pv[k], l.pid[k1], l.pu[k1], l.pv[k1])) status = 1, hitK = k;
    }
    // A loop tagged 0 has no other loops in its region. A hole (tag > 0) is also tested against
    // the enclosing loop uenc and that loop's holes; an enclosing loop (-1) goes straight on to
    // the secondary loops.
    const int tag = l.ptag[l.f];
    if (status != 0 || tag == 0) return status;
    if (status == 0 && tag > 0 && l.f > 1) {
        for (int j = 1; j <= l.f - 1 && status == 0; ++j) {
            if (!(j == l.uenc || l.ptag[j] == l.uenc)) continue;
            const int from = l.first(j), to = l.pend[j] - 1;
            if (to <= from) continue;
            for (int k = from; k <= to && status == 0; ++k) {
                const int k1 = k == to ? from : k + 1;
                if (hits(l.pid[k], l.pu[k], l.pv[k], l.pid[k1], l.pu[k1], l.pv[k1]))
                    status = 3, hitK = k, hitJ = j;
            }
        }
    }
    if (status == 0) {
        for (int j = l.a; j >= 1 && j <= l.b && status == 0; ++j) {
            if (tag > 0 && l.sown[j] != tag) continue;
            if (tag == -1 && l.sown[j] != l.uenc) continue;
            const int from = l.sfirst(j), to = l.send[j] - 1;
            if (to <= from) continue;
            for (int k = from; k <= to && status == 0; ++k) {
                const int k1 = k == to ? from : k + 1;
                if (hits(l.sid[k], l.su[k], l.sv[k], l.sid[k1], l.su[k1], l.sv[k1]))
                    status = 4, hitK = k, hitJ = j;
            }
        }
    }
    return status;
}

int SEG_CROSS_CHECK(SurfaceHost& h, const ChordLoops& l, int pa, int pb,
                    const std::vector<std::array<int, 2>>& seg, int s, int e)
{
    int k = 0, j = 0;
    return findCrossing(h, l, pa, pb, seg, s, e, k, j);
}

// After 1 or -1 the loops in l may have been rebuilt, so the caller must not go on using pa, pb, s
// or e as point indices.
int CHECK_CHORD(SurfaceHost& h, int ns, ChordLoops& l, int pa, int pb,
                const std::vector<std::array<int, 2>>& seg, float size, int s, int e)
{
    int hitK = 0, hitJ = 0;
    const int status = findCrossing(h, l, pa, pb, seg, s, e, hitK, hitJ);
    if (status == 0) return 0;

    // An active point must lie between the chord's ends.
    auto nextPos = [&](int p) { return p == e ? s : p + 1; };
    int na = nextPos(pa);
    while (na != pb && l.act[na] == 0) na = nextPos(na);
    if (na == pb) return -10;

    // From here on points are known by their position among the active ones, 1 .. n. pa and pb
    // must be active themselves, or ia and ib stay 0.
    std::vector<int> list{0};
    int ia = 0, ib = 0, ih = 0;
    for (int k = s; k <= e; ++k) {
        if (l.act[k] == 0) continue;
        list.push_back(l.pid[k]);
        const int pos = int(list.size()) - 1;
        if (k == pa) ia = pos;
        if (k == pb) ib = pos;
        if (status == 1 && k == hitK) ih = pos;
    }
    const int n = int(list.size()) - 1;
    // Candidates are the positions from pa forward to pb, both included. With n = 10, ia = 8 and
    // ib = 2 they are 1, 2, 8, 9, 10.
    std::vector<int> cand;
    if (ia <= ib) {
        for (int m = ia; m <= ib; ++m) cand.push_back(m);
    } else {
        for (int m = 1; m <= ib; ++m) cand.push_back(m);
        for (int m = ia; m <= n; ++m) cand.push_back(m);
    }
    auto cyc = [n](int p) { return (p - 1 + n) % n + 1; };
    float best = 100000.0f;
    if (status == 1) {
        int bm = 0, bapex = 0;
        for (int m : cand)
            for (int apex : {cyc(ih - 1), ih, cyc(ih + 1)}) {
                if (m == apex || m == cyc(apex - 1) || m == cyc(apex + 1)) continue;
                const float d = dist3(h, list[apex], list[m]);
                // The nearest pair wins, but only if the part from apex forward to m, closed by
                // the diagonal, runs counter-clockwise; a tie keeps the pair found first.
                if (d < best && SUBLOOP_CCW(h, list, n, apex, m) == 0) best = d, bm = m, bapex = apex;
            }
        if (bm == 0 || bm == bapex) return -12;
        SPLIT_LOOP(h, ns, list, n, bm, bapex, l, size);
        return 1;
    }
    // Bridge to the nearest of the crossed hole side's points.
    const bool prim = status == 3;
    const int from = prim ? l.first(hitJ) : l.sfirst(hitJ);
    const int to = (prim ? l.pend[hitJ] : l.send[hitJ]) - 1;
    const auto& hid = prim ? l.pid : l.sid;
    int bm = 0, bk = 0;
    for (int m : cand)
        for (int hk : {hitK == from ? to : hitK - 1, hitK, hitK == to ? from : hitK + 1}) {
            // Tries both ends of the crossed edge and the point before it, wrapping round within
            // the hole; unlike the diagonal, a bridge has no orientation test.
            const float d = dist3(h, list[m], hid[hk]);
            if (d < best) best = d, bm = m, bk = hk;
        }
    if (bm == 0) return -13;
    BRIDGE_HOLE(h, ns, list, n, bm, status, hitJ, bk, l, size);
    return -1;
}

void SPLIT_LOOP(SurfaceHost& h, int ns, const std::vector<int>& list, int n, int m, int apex,
                ChordLoops& l, float size)
{
    if (ns <= 0 || m == apex) return;
    const int gone = mergeEnds(h, ns, list[m], list[apex], size);
    const int removedPos = gone == 1 ? m : (gone == 2 ? apex : 0);
    const int T = l.ptag[l.f];
    truncate(l, l.f);
    const int lo = std::min(m, apex), hi = std::max(m, apex);
    // Both parts keep both ends of the diagonal. With n = 8, m = 3 and apex = 6, one takes 1 2 3 6
    // 7 8 and two takes 3 4 5 6; if the node at 6 was merged away, they take 1 2 3 7 8 and 3 4 5.
    std::vector<int> one, two;
    for (int p = 1; p <= lo; ++p)
        if (p != removedPos) one.push_back(list[p]);
    for (int p = hi; p <= n; ++p)
        if (p != removedPos) one.push_back(list[p]);
    for (int p = lo; p <= hi; ++p)
        if (p != removedPos) two.push_back(list[p]);
    for (const auto* ids : {&one, &two}) {
        // Parts of a hole stay holes of uenc. Parts of an enclosing loop start as 0 and turn to -1
        // only when a hole is found inside them.
        const int tag = T == 0 || T == -1 ? 0 : l.uenc;
        if (!pushLoop(h, l, *ids, tag)) continue;
        if (T == -1 && l.a <= l.b) {
            const int me = l.f;
            l.uenc = me;
            for (int j = l.a; j <= l.b; ++j) {
                if (l.sown[j] != l.a - 1) continue;
                const int pe = l.send[j];
                if (ptInLoop(l, me, l.su[pe], l.sv[pe]) == 0) continue;
                l.ptag[me] = -1;
                appendSecondary(l, j, l.uenc);
                // Marks the hole as copied, so that the second part cannot take it too.
                l.sown[j] = -10;
            }
        }
    }
}

void BRIDGE_HOLE(SurfaceHost& h, int ns, const std::vector<int>& list, int n, int m, int status,
                 int j, int k, ChordLoops& l, float size)
{
    if (ns <= 0) return;
    const bool prim = status == 3;
    const int hf = prim ? l.first(j) : l.sfirst(j);
    const int hl = (prim ? l.pend[j] : l.send[j]) - 1;
    auto hole = [&](int p) { return prim ? l.pid[p] : l.sid[p]; };
    const int gone = mergeEnds(h, ns, list[m], hole(k), size);
    const bool pGone = gone == 1, qGone = gone == 2;
    // The bridge is walked both ways, so its ends appear twice. With list nodes 1 .. 5, m = 2 and
    // a hole 11 12 13 entered at 12, br is 1 2 12 13 11 12 2 3 4 5; if 12 was merged into 2, it is
    // 1 2 13 11 2 3 4 5. Build it before truncate, which discards a primary hole's points.
    std::vector<int> br;
    for (int p = 1; p <= (pGone ? m - 1 : m); ++p) br.push_back(list[p]);
    // The hole from k round to k again (k itself left out when it went).
    const int cnt = hl - hf + 1;
    for (int i = qGone ? 1 : 0; i <= (qGone ? cnt - 1 : cnt); ++i) br.push_back(hole(hf + (k - hf + i) % cnt));
    for (int p = pGone ? m + 1 : m; p <= n; ++p) br.push_back(list[p]);

    const int T = l.ptag[l.f];
    if (prim) {
        // Loops stacked between j and the current loop would be lost in truncate, so their points
        // are kept here and pushed again above the joined loop, which takes number j.
        std::vector<std::vector<int>> aside;
        for (int q = j + 1; q <= l.f - 1; ++q) {
            std::vector<int> ids;
            for (int p = l.first(q); p < l.pend[q]; ++p) ids.push_back(l.pid[p]);
            aside.push_back(ids);
        }
        const int oldTag = l.ptag[j];
        truncate(l, j);
        int tag = oldTag;
        if (T == 0 || oldTag == 0) {
            tag = 0;
        } else if (oldTag == -1) {
            // An enclosing loop that has absorbed a hole stays -1 only while other holes remain,
            // set aside or secondary; otherwise it stands alone as 0.
            bool owned = false;
            for (int q = l.a; q >= 1 && q <= l.b; ++q) owned = owned || l.sown[q] == j;
            tag = !aside.empty() || owned ? -1 : 0;
            if (tag == -1) l.uenc = j;
        } else if (T > 0 && oldTag > 0) {
            tag = l.uenc;
        }
        pushLoop(h, l, br, tag);
        for (const auto& ids : aside) pushLoop(h, l, ids, l.uenc);
        if (T > 0)
            for (int q = l.a; q >= 1 && q <= l.b; ++q)
                if (l.sown[q] == T) appendSecondary(l, q, l.uenc);
        return;
    }
    l.bridged = j;
    const int me = l.f;
    truncate(l, me);
    int tag = T;
    if (T == 0 || l.sown[j] == 0) {
        tag = 0;
    } else if (T == -1) {
        // The joined loop takes its old number me again. It stays -1 while there is an earlier
        // secondary loop or a later one still to be placed.
        bool later = false;
        for (int q = j + 1; q <= l.b; ++q) later = later || l.sown[q] == l.a - 1;
        tag = l.a < j || later ? -1 : 0;
        if (tag == -1) l.uenc = me;
    } else if (T > 0 && l.sown[j] > 0) {
        tag = l.uenc;
    }
    pushLoop(h, l, br, tag);
    // The region's other secondary loops move onto the primary stack as holes of uenc; j is left
    // out because its points are already in the joined loop.
    for (int q = l.a; q >= 1 && q <= l.b; ++q)
        if (q != j && ((T > 0 && l.sown[q] == T) || (T == -1 && l.sown[q] == l.a - 1)))
            appendSecondary(l, q, l.uenc);
}

}  // namespace pellum::front
