// Merging a front with a crossed loop of its group at the crossed edge.
#include "MergeCross.h"
#include "FrontGeom.h"
#include "NodeMerge.h"
#include "PatchCore.h"
#include "store/VecUtil.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

namespace pellum::front {

namespace {

constexpr float kCos30 = 0.8660253f;

int listFull(SurfaceHost& h, surf::FrontLists& f, const char* routine)
{
    reportListFull(h, routine, f.ns);
    f.rowResult = -10;
    return 1;
}

// Unit 3-D direction from node k to node a (zero when they coincide).
void dirTo(SurfaceHost& h, int k, int a, float d[3])
{
    vec::sub3(h.xyz(a), h.xyz(k), d);
    float len;
    if (vec::unitv3(d, len) < 0) d[0] = d[1] = d[2] = 0.0f;
}

// Appends one entry of a closed loop to the new-loop lists with its (u, v).
void putEntry(SurfaceHost& h, surf::FrontLists& f, int id, float u, float v)
{
    ++f.newfcnt;
    float nu = u, nv = v;
    if (h.getNodeUV(id, nu, nv) != 0) nu = u, nv = v;
    f.newf.ids[f.newfcnt] = id;
    f.newf.u[f.newfcnt] = nu;
    f.newf.v[f.newfcnt] = nv;
    f.newf.cls[f.newfcnt] = 0;
    f.newf.cosv[f.newfcnt] = 0;
    f.newf.seg[f.newfcnt] = 0;
}

struct Loop {
    std::vector<int> ids;
    std::vector<float> u, v;
};

// What appendLoop did.
enum Appended { kFull = 0, kWritten = 1, kRefused = 2 };

// Appends a closed loop (closing entry included in ids) as new loop with
// tag; a loop of tag 0 or -1 that encloses no region is not written.
int appendLoop(SurfaceHost& h, surf::FrontLists& f, const Loop& l, int tag)
{
    double a2 = 0;
    for (size_t k = 0; k + 1 < l.ids.size(); ++k)
        a2 += double(l.u[k]) * l.v[k + 1] - double(l.u[k + 1]) * l.v[k];
    if (!turnsAsRegion(f, a2, tag)) return kRefused;
    if (f.nnewf >= surf::kFrontLoops || f.newfcnt + int(l.ids.size()) > kLoopPositions) return kFull;
    for (size_t k = 0; k < l.ids.size(); ++k) putEntry(h, f, l.ids[k], l.u[k], l.v[k]);
    ++f.nnewf;
    f.newfEnd[f.nnewf] = f.newfcnt;
    f.nfgroup[f.nnewf] = tag;
    return kWritten;
}

// Front loop k as a closed loop.
Loop frontLoop(const surf::FrontLists& f, int k)
{
    Loop l;
    const int from = k == 1 ? 1 : f.frontEnd[k - 1] + 1;
    for (int p = from; p <= f.frontEnd[k]; ++p) {
        l.ids.push_back(f.front.ids[p]);
        l.u.push_back(f.front.u[p]);
        l.v.push_back(f.front.v[p]);
    }
    return l;
}

// The joined loop without consecutive repeats (the closing pair included),
// closed by repeating its first node.
Loop closedLoop(SurfaceHost& h, const std::vector<int>& w)
{
    Loop l;
    for (int id : w)
        if (id > 0 && (l.ids.empty() || l.ids.back() != id)) l.ids.push_back(id);
    while (l.ids.size() > 1 && l.ids.back() == l.ids.front()) l.ids.pop_back();
    if (!l.ids.empty()) l.ids.push_back(l.ids.front());
    for (int id : l.ids) {
        float u = 0, v = 0;
        h.getNodeUV(id, u, v);
        l.u.push_back(u);
        l.v.push_back(v);
    }
    return l;
}

// The later front loops of the group of IFRONT (tag `member`), but `skip`.
bool appendGroup(SurfaceHost& h, surf::FrontLists& f, int member, int skip, int tag)
{
    for (int k = f.ifront + 1; k <= f.nfront; ++k) {
        if (k == skip || f.fgroup[k] != member) continue;
        if (appendLoop(h, f, frontLoop(f, k), tag) == kFull) return false;
    }
    return true;
}

int frontOwnerTagged(const surf::FrontLists& f, int from, int tag)
{
    for (int k = from; k <= f.nfront; ++k)
        if (f.fgroup[k] == tag) return 1;
    return 0;
}

}  // namespace

LoopArrays& loopSet(surf::FrontLists& f, int kind) { return kind == 3 ? f.newf : f.front; }

int loopCount(const surf::FrontLists& f, int kind) { return kind == 3 ? f.nnewf : f.nfront; }

bool loopRange(const surf::FrontLists& f, int kind, int loop, int& first, int& last)
{
    if (loop < 1 || loop > loopCount(f, kind)) return false;
    const auto& end = kind == 3 ? f.newfEnd : f.frontEnd;
    first = loop == 1 ? 1 : end[loop - 1] + 1;
    last = end[loop] - 1;
    return last >= first;
}

int outerTurn(const surf::FrontLists& f)
{
    // The loop being advanced when it stands alone or leads, else its
    // group's leader.
    int c = f.ifront;
    if (c < 1 || c > f.nfront) return 0;
    if (f.fgroup[c] > 0) {
        c = f.fgroup[c];
        if (c > f.nfront || f.fgroup[c] != -1) return 0;
    }
    const int from = c == 1 ? 1 : f.frontEnd[c - 1] + 1, to = f.frontEnd[c] - 1;
    double a2 = 0;
    for (int p = from; p <= to; ++p) {
        const int q = p == to ? from : p + 1;
        a2 += double(f.front.u[p]) * f.front.v[q] - double(f.front.u[q]) * f.front.v[p];
    }
    return a2 > 0 ? 1 : (a2 < 0 ? -1 : 0);
}

bool turnsAsRegion(const surf::FrontLists& f, double area2, int tag)
{
    if (tag > 0) return true;
    const int turn = outerTurn(f);
    return turn == 0 || area2 * turn > 0;
}

double loopArea2(SurfaceHost& h, const std::vector<int>& ids)
{
    size_t n = ids.size();
    if (n > 1 && ids.front() == ids.back()) --n;
    double a2 = 0;
    for (size_t k = 0; k < n; ++k) {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        h.getNodeUV(ids[k], u0, v0);
        h.getNodeUV(ids[(k + 1) % n], u1, v1);
        a2 += double(u0) * v1 - double(u1) * v0;
    }
    return a2;
}

float mergeSize(const surf::FrontLists& f, const RowHandover& ho)
{
    if (ho.size > 0) return ho.size;
    return f.hrow > 0 ? f.hrow : f.hsurf;
}

bool joinInReach(SurfaceHost& h, int c, int a, int b, float size)
{
    if (c <= 0 || a <= 0 || b <= 0) return false;
    const float reach = 3.0f * size + dist3(h, a, b);
    return std::fmin(dist3(h, c, a), dist3(h, c, b)) <= reach;
}

int STORE_JOINED_LOOP(SurfaceHost& h, surf::FrontLists& f, int kind, int loop,
                      const std::vector<int>& w, const char* routine)
{
    const Loop joined = closedLoop(h, w);
    if (int(joined.ids.size()) > kLoopPositions) return listFull(h, f, routine);
    const int c = f.ifront;
    const int t0 = c >= 1 && c <= f.nfront ? f.fgroup[c] : 0;
    // The group members among the later front loops: tagged with IFRONT when
    // it leads its group, with its leader's number when it is a member.
    const int member = t0 == -1 ? c : t0;

    if (kind == 3) {
        int first = 0, last = 0;
        if (!loopRange(f, 3, loop, first, last)) return 0;
        std::vector<Loop> aside;
        std::vector<int> asideTags;
        for (int k = loop + 1; k <= f.nnewf; ++k) {
            Loop l;
            for (int p = f.newfEnd[k - 1] + 1; p <= f.newfEnd[k]; ++p) {
                l.ids.push_back(f.newf.ids[p]);
                l.u.push_back(f.newf.u[p]);
                l.v.push_back(f.newf.v[p]);
            }
            aside.push_back(std::move(l));
        }
        const int t1 = f.nfgroup[loop];
        f.newfcnt = first - 1;
        f.nnewf = loop - 1;
        int tag = t1;
        if (t0 == 0 || t1 == 0) {
            tag = 0;
        } else if (t1 == -1) {
            tag = !aside.empty() || frontOwnerTagged(f, c + 1, loop) ? -1 : 0;
        } else if (t0 > 0 && t1 > 0) {
            tag = f.gleader;
        }
        const int put = appendLoop(h, f, joined, tag);
        if (put == kFull) return listFull(h, f, routine);
        if (put == kWritten && tag == -1) f.gleader = f.nnewf, f.nfgroup[f.nnewf] = -1;
        if (put == kRefused && tag == -1) {
            // A leader that was not written takes the group's holes along;
            // the loops set aside stay only as regions of their own.
            for (const Loop& l : aside)
                if (appendLoop(h, f, l, 0) == kFull) return listFull(h, f, routine);
            return 0;
        }
        for (const Loop& l : aside)
            if (appendLoop(h, f, l, f.gleader) == kFull) return listFull(h, f, routine);
        // The group's later front loops are not carried over by the driver.
        if (t0 != 0 && !appendGroup(h, f, member, 0, f.gleader)) return listFull(h, f, routine);
        return 0;
    }

    // The crossed loop is front loop `loop`: the joined loop follows the
    // completed new loops, in place of the row under construction.
    f.newfcnt = f.nnewf == 0 ? 0 : f.newfEnd[f.nnewf];
    const int t2 = loop >= 1 && loop <= f.nfront ? f.fgroup[loop] : 0;
    int tag = 0;
    if (t0 == 0 || t2 == 0) {
        tag = 0;
    } else if (t0 == -1) {
        tag = c + 1 < loop || frontOwnerTagged(f, loop + 1, c) ? -1 : 0;
    } else {
        tag = f.gleader;
    }
    const int put = appendLoop(h, f, joined, tag);
    if (put == kFull) return listFull(h, f, routine);
    if (put == kWritten && tag == -1) f.gleader = f.nnewf;
    // A leader that was not written takes the group's holes along.
    if (put == kRefused && tag == -1) return 0;
    if (t0 != 0 && !appendGroup(h, f, member, loop, f.gleader)) return listFull(h, f, routine);
    return 0;
}

int MERGE_AT_CROSSING(SurfaceHost& h, surf::FrontLists& f, std::vector<int>& l, int& n, int& p,
                      int& c, int kind, int lc, int j, float size)
{
    const int ns = f.ns;
    if (ns <= 0 || n < 3 || p < 1 || p > n || int(l.size()) < n + 1) return 1;
    auto wrapL = [&](int q) { return q < 1 ? q + n : (q > n ? q - n : q); };
    const int prev = l[wrapL(p - 1)], next = l[wrapL(p + 1)];

    int elms[10];
    if (h.getNodeElms(c, elms) != 1) return 1;
    const int e0 = elms[0];
    if (h.elm(e0)[0] <= 0) return 1;
    int s = 0, e = 0;
    if (!loopRange(f, kind, lc, s, e) || j < s || j > e) return 1;
    LoopArrays& set = loopSet(f, kind);
    const int a = set.ids[j];
    const int jn = j == e ? s : j + 1;
    const int b = set.ids[jn];
    if (!joinInReach(h, c, a, b, size)) return 1;

    // A crossed edge short against the row's last edges: the new node goes.
    if (l[p] == c) {
        const float d1 = dist3(h, c, prev), d2 = dist3(h, c, next), dab = dist3(h, a, b);
        if (dab < d2 || 1.8f * dab < d1) {
            const int old = c;
            const int cnt = h.getNodeElms(old, elms);
            for (int k = 0; k < cnt; ++k) {
                const int el = elms[k];
                int* w = h.elm(el);
                if (w[0] <= 0) continue;
                const int nn = h.elmNodeCount(el);
                int keep[8], m = 0;
                for (int q = 1; q <= nn; ++q)
                    if (w[1 + q] != old) keep[m++] = w[1 + q];
                if (m < 3) {
                    h.linkElm(&old, 1, el, 1);
                    deleteElement(h, el);
                    continue;
                }
                for (int q = 0; q < m; ++q) w[2 + q] = keep[q];
                for (int q = m; q < nn; ++q) w[2 + q] = 0;
                h.packElm(el, 4, f.part, m);
                h.linkElm(&old, 1, el, 1);
            }
            l.erase(l.begin() + p);
            --n;
            if (p > n) p = n;
            c = l[p];
            if (h.getNodeElms(old, elms) == 0) h.delNode(old, 0);
        }
    }

    // The target: the nearer end of the crossed edge (A on a tie).
    const float da = dist3(h, c, a), db = dist3(h, c, b);
    int t = da > db ? b : a, tp = da > db ? jn : j;
    const float dt = std::fmin(da, db);
    int src = c;
    if (l[p] != c) {
        const int r = l[p];
        const float dra = dist3(h, r, a), drb = dist3(h, r, b);
        if (dra <= drb && (dra < 0.5f * size || dra <= dt)) {
            t = a, tp = j, src = r;
        } else if (drb < dra && (drb < 0.5f * size || drb <= dt)) {
            t = b, tp = jn, src = r;
        }
        if (src != c && h.getNodeElms(c, elms) == 0) h.delNode(c, 0);
    }

    // Join: a new node of the list position is kept, else the target.  Two
    // nodes of the boundary both stay: the loops are joined by a bridge
    // between them, walked there and back.
    const bool srcAtP = src == l[p];
    const bool bridge = srcAtP && !isNew(h, src) && !isNew(h, t);
    int keep = t, gone = src, mkept = 2;
    if ((isNew(h, src) && isNew(h, t) && srcAtP) || (!isNew(h, src) && isNew(h, t))) {
        keep = src, gone = t, mkept = 1;
    }
    if (bridge) gone = keep;
    else MERGE_NODE(h, keep, gone, ns, 1);
    auto live = [&](int id) { return id == gone ? keep : id; };
    for (int q = 1; q <= n; ++q) l[q] = live(l[q]);
    for (int q = s; q <= e; ++q) set.ids[q] = live(set.ids[q]);
    t = live(t);
    src = live(src);

    // Neighbours of the joint on the list and on the crossed loop.
    const int pp = wrapL(p - 1), pn = wrapL(p + 1);
    auto wrapX = [&](int q) { return q < s ? e : (q > e ? s : q); };
    const int tm = wrapX(tp - 1), tpl = wrapX(tp + 1);
    const int rp = l[pp], rn = l[pn], lp = set.ids[tm], ln = set.ids[tpl];
    const int k1 = srcAtP ? src : l[p];
    const int k2 = mkept == 1 ? src : t;
    float g1[3], g2[3], w1[3], w2[3];
    dirTo(h, k1, rp, g1);
    dirTo(h, k1, rn, g2);
    dirTo(h, k2, lp, w1);
    dirTo(h, k2, ln, w2);
    const float ca = vec::dot3(g1, w2), cb = vec::dot3(g2, w1);
    const float da2 = dist3(h, rp, ln), db2 = dist3(h, rn, lp);

    int a0 = p, a1 = p, b0 = tp, b1 = tp, z = 0;
    if (mkept == 2 && srcAtP && !bridge) a0 = pp, a1 = pn;
    if (mkept == 1 && srcAtP && !bridge) b0 = tm, b1 = tpl;

    if (bridge) {
        // The bridge: the list up to the joint, the crossed loop all round
        // from the target back to it, the joint again and the rest of the list.
    } else if (srcAtP) {
        // Zip neighbours that lie along each other.
        if (ca > kCos30 && da2 < size && rp != ln) {
            const bool keepRp = !isNew(h, rp) || isNew(h, ln);
            MERGE_NODE(h, keepRp ? rp : ln, keepRp ? ln : rp, ns, 1);
            if (keepRp) {
                a0 = pp;
                b1 = tpl == b0 ? tpl : wrapX(tpl + 1);
            } else {
                a0 = pp == a1 ? pp : wrapL(pp - 1);
                b1 = tpl;
            }
            const int gz = keepRp ? ln : rp, kz = keepRp ? rp : ln;
            for (int q = 1; q <= n; ++q) l[q] = l[q] == gz ? kz : l[q];
            for (int q = s; q <= e; ++q) set.ids[q] = set.ids[q] == gz ? kz : set.ids[q];
            z = 1;
        }
        if (cb > kCos30 && db2 < 0.6f * size && rn != lp) {
            const bool keepRn = !isNew(h, rn) || isNew(h, lp);
            MERGE_NODE(h, keepRn ? rn : lp, keepRn ? lp : rn, ns, 1);
            if (keepRn) {
                a1 = pn;
                b0 = tm == b1 ? tm : wrapX(tm - 1);
            } else {
                a1 = pn == a0 ? pn : wrapL(pn + 1);
                b0 = tm;
            }
            const int gz = keepRn ? lp : rn, kz = keepRn ? rn : lp;
            for (int q = 1; q <= n; ++q) l[q] = l[q] == gz ? kz : l[q];
            for (int q = s; q <= e; ++q) set.ids[q] = set.ids[q] == gz ? kz : set.ids[q];
            z = 1;
        }
    } else {
        // Fill the gap beside the joint with a quad.
        const int lpNode = l[p];
        // (A quad that would name one node twice is not made.)
        auto distinct = [](const int q[4]) {
            return q[0] != q[1] && q[0] != q[2] && q[0] != q[3] && q[1] != q[2] && q[1] != q[3] &&
                   q[2] != q[3];
        };
        const int qa[4] = {lpNode, t, ln, rp};
        if (da2 > 0.5f * size && da2 < 1.5f * size && ca > kCos30 && distinct(qa)) {
            if (const int el = h.addElm(qa, 4, f.part)) h.linkElm(qa, 4, el, 0);
            a0 = pp, b1 = tpl, z = 1;
        }
        const int qb[4] = {t, lpNode, rn, lp};
        if (db2 > 0.5f * size && db2 < 1.5f * size && cb > kCos30 && distinct(qb)) {
            if (const int el = h.addElm(qb, 4, f.part)) h.linkElm(qb, 4, el, 0);
            a1 = pn, b0 = tm, z = 1;
        }
    }

    // The merged list: the front around the joint, the crossed loop between.
    std::vector<int> w;
    std::vector<int> tail;
    if (a0 < a1 || (z == 0 && a0 == a1)) {
        for (int q = 1; q <= a0; ++q) w.push_back(l[q]);
        for (int q = a1; q <= n; ++q) tail.push_back(l[q]);
    } else {
        w.push_back(l[a0]);
        const int r = z == 1 ? (a0 == 1 ? n : a0 - 1) : a0;
        for (int q = a1; q <= r; ++q) tail.push_back(l[q]);
    }
    if (b0 < b1 || (z == 0 && b0 == b1)) {
        for (int q = b1; q <= e; ++q) w.push_back(set.ids[q]);
        for (int q = s; q <= b0; ++q) w.push_back(set.ids[q]);
    } else {
        for (int q = b1; q <= b0; ++q) w.push_back(set.ids[q]);
    }
    w.insert(w.end(), tail.begin(), tail.end());
    return STORE_JOINED_LOOP(h, f, kind, lc, w, "MERGE_AT_CROSSING") == 0 ? 0 : 2;
}

int CLOSE_ROW_END(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho)
{
    if (ho.kind >= 3) {
        const int st = MERGE_AT_CROSSING(h, f, ho.list, ho.n, ho.split, ho.newNode, ho.kind,
                                         ho.loop, ho.pos, mergeSize(f, ho));
        if (st != 1) return st;
    }
    // Nothing joined: the remaining front stays a loop of its own, and the
    // group's later front loops (the crossed one among them) go with it.
    std::vector<int> w;
    for (int q = 1; q <= ho.n && q < int(ho.list.size()); ++q) w.push_back(ho.list[q]);
    const Loop l = closedLoop(h, w);
    f.newfcnt = f.nnewf == 0 ? 0 : f.newfEnd[f.nnewf];
    const int c = f.ifront;
    const int t0 = c >= 1 && c <= f.nfront ? f.fgroup[c] : 0;
    if (l.ids.size() >= 4) {
        const int tag = t0 == 0 ? 0 : (t0 == -1 ? -1 : f.gleader);
        const int put = appendLoop(h, f, l, tag);
        if (put == kFull) return listFull(h, f, "CLOSE_ROW_END"), 2;
        if (put == kWritten && tag == -1) f.gleader = f.nnewf;
        if (put == kRefused && tag == -1) return 1;
    }
    if (t0 != 0 && !appendGroup(h, f, t0 == -1 ? c : t0, 0, f.gleader))
        return listFull(h, f, "CLOSE_ROW_END"), 2;
    return 1;
}

namespace {

// Moves a new node of the surface a fraction of the way towards node to.
void pullNode(SurfaceHost& h, int ns, int node, int to, float frac)
{
    float u0, v0, u1, v1;
    if (node <= h.nodeOffset() || to <= 0 || h.getNodeUV(node, u0, v0) != 0 ||
        h.getNodeUV(to, u1, v1) != 0)
        return;
    const float u = u0 + frac * (u1 - u0), v = v0 + frac * (v1 - v0);
    h.evalSurf(ns, u, v, h.xyz(node));
    h.setNodeUV(node, u, v);
}

// Whether (x, y) lies inside the closed loop ids (by its nodes' (u, v)).
bool insideLoop(SurfaceHost& h, const std::vector<int>& ids, float x, float y)
{
    bool in = false;
    for (size_t k = 0; k + 1 < ids.size(); ++k) {
        float x0, y0, x1, y1;
        h.getNodeUV(ids[k], x0, y0);
        h.getNodeUV(ids[k + 1], x1, y1);
        if ((y0 > y) != (y1 > y) && x < x0 + (y - y0) / (y1 - y0) * (x1 - x0)) in = !in;
    }
    return in;
}

// Writes one half of a split front as a new loop, tagged like the loop
// IFRONT it came from; holes of IFRONT inside it are handed on with it.
bool appendHalf(SurfaceHost& h, surf::FrontLists& f, const std::vector<int>& half)
{
    const Loop l = closedLoop(h, half);
    if (l.ids.size() < 4) return true;
    const int c = f.ifront;
    const int t0 = c >= 1 && c <= f.nfront ? f.fgroup[c] : 0;
    const int put = appendLoop(h, f, l, t0 > 0 ? f.gleader : 0);
    if (put == kFull) return false;
    if (put == kRefused || t0 != -1 || c >= f.nfront) return true;
    const int me = f.nnewf;
    f.gleader = me;
    for (int k = c + 1; k <= f.nfront; ++k) {
        if (f.fgroup[k] != c) continue;
        const Loop hole = frontLoop(f, k);
        float x = 0, y = 0;
        h.getNodeUV(hole.ids.back(), x, y);
        if (!insideLoop(h, l.ids, x, y)) continue;
        f.nfgroup[me] = -1;
        if (appendLoop(h, f, hole, f.gleader) == kFull) return false;
        f.fgroup[k] = -10;
    }
    return true;
}

}  // namespace

int SPLIT_AT_CROSSING(SurfaceHost& h, surf::FrontLists& f, std::vector<int>& l, int& n, int& p,
                      int& c, int j, float /*size*/)
{
    const int ns = f.ns;
    if (ns < 1 || n < 3 || p < 1 || p > n || j < 1 || j > n || int(l.size()) < n + 1) return 0;
    auto wrap = [&](int q) { return ((q - 1) % n + n) % n + 1; };
    int elms[10];
    const int cnt = h.getNodeElms(c, elms);

    // The target end of the crossed edge and the gap to it along the list.
    const int jn = wrap(j + 1);
    int t = dist3(h, c, l[j]) > dist3(h, c, l[jn]) ? jn : j;
    auto gapTo = [&](int to, int& side) {
        const int fwd = wrap(to - p + 1) - 1, back = wrap(p - to + 1) - 1;
        side = fwd <= back ? 1 : 2;
        return std::min(fwd, back);
    };
    int side = 1;
    int g = gapTo(t, side);
    if (g == 0) {
        t = t == j ? jn : j;
        g = gapTo(t, side);
    }
    if (g == 1) {
        t = j;
        int sd = 1;
        gapTo(t, sd);
        side = sd;
        g = 2;
    }
    const int step = side == 1 ? 1 : -1;
    int keep = 0, gone = 0;   // the joined pair
    bool shortClosed = false; // the gap side is covered by the fill
    bool joinStep = true;

    if (g == 3 && cnt > 0) {
        const int q1 = l[wrap(p + step)], q2 = l[wrap(p + 2 * step)];
        float a[3], b[3];
        dirTo(h, q2, l[t], a);
        dirTo(h, q2, q1, b);
        const float c1 = vec::dot3(a, b);
        dirTo(h, q1, q2, a);
        dirTo(h, q1, c, b);
        const float c2 = vec::dot3(a, b);
        const bool obtuseQ1 = c2 < c1;
        if ((c1 < -0.5f && c2 > kCos30) || (c2 < -0.5f && c1 > kCos30)) {
            if (obtuseQ1) p = wrap(p + step), c = l[p];
            else t = wrap(t - step);
        } else {
            joinStep = false;
            shortClosed = true;
            const int fa = h.otherNbr(c, q1);
            float tc = 2.0f;
            int cross = 1;
            if (fa > 0) {
                float seg[8], ui, vi, sp;
                int flag = 1;
                h.getNodeUV(c, seg[0], seg[1]);
                h.getNodeUV(fa, seg[2], seg[3]);
                h.getNodeUV(l[j], seg[4], seg[5]);
                h.getNodeUV(l[jn], seg[6], seg[7]);
                patch::SEGINT2D(seg, ui, vi, tc, sp, flag);
                cross = flag;
            }
            const int lt = l[t];
            // Only a crossing on both segments counts (SEGINT2D leaves the
            // parameter of the lines' meeting point also when it is not).
            if (fa > 0 && cross == 0 && tc <= 0.5f) {
                pullNode(h, ns, c, fa, tc + 0.2f);
                pullNode(h, ns, lt, h.otherNbr(lt, q2), 0.2f);
                if (obtuseQ1) pullNode(h, ns, q1, h.otherNbr(q1, c), 0.2f);
                else pullNode(h, ns, q2, h.otherNbr(q2, lt), 0.2f);
                const int q[4] = {lt, q2, q1, c};
                const int r[4] = {c, q1, q2, lt};
                const int* e = t < p ? q : r;
                if (const int el = h.addElm(e, 4, f.part)) h.linkElm(e, 4, el, 0);
            } else {
                keep = isNew(h, lt) ? c : lt, gone = keep == c ? lt : c;
                MERGE_NODE(h, keep, gone, ns, 1);
                const int q[3] = {keep, q2, q1};
                const int r[3] = {keep, q1, q2};
                const int* e = t < p ? q : r;
                if (const int el = h.addElm(e, 3, f.part)) h.linkElm(e, 3, el, 0);
            }
        }
    }
    if (joinStep) {
        if (h.getNodeElms(c, elms) == 0) {
            // A node without element is dropped; the front splits along the
            // chord between its neighbour and the target.
            h.delNode(c, 0);
            l.erase(l.begin() + p);
            --n;
            if (t > p) --t;
            if (p > n) p = n;
            c = l[p];
        } else {
            const int s0 = f.nnewf == 0 ? 1 : f.newfEnd[f.nnewf] + 1;
            if (t == n && p == 2 && f.newfcnt - s0 + 1 == 1 && h.getNodeElms(c, elms) == 1) {
                deleteElement(h, elms[0]);
                h.delNode(c, 0);
                l.erase(l.begin() + p);
                --n, --t;
                c = l[p];
            }
            const int lt = l[t];
            keep = isNew(h, lt) ? c : lt, gone = keep == c ? lt : c;
            MERGE_NODE(h, keep, gone, ns, 1);
            const int nb = l[wrap(p + step)];
            if (nb != c && nb != gone) RELAX_NODE3(h, ns, nb);
        }
    }

    // The row under construction is dropped; the halves become new loops.
    f.newfcnt = f.nnewf == 0 ? 0 : f.newfEnd[f.nnewf];
    for (int q = 1; q <= n; ++q)
        if (gone != 0 && l[q] == gone) l[q] = keep;
    const int lo = std::min(p, t), hi = std::max(p, t);
    std::vector<int> a, b;
    for (int q = 1; q <= lo; ++q) a.push_back(l[q]);
    for (int q = hi; q <= n; ++q) a.push_back(l[q]);
    for (int q = lo; q <= hi; ++q) b.push_back(l[q]);
    // Which half holds the gap: the one between p and t the short way.
    const bool gapInB = (side == 1) == (t >= p);
    if (!(shortClosed && !gapInB) && !appendHalf(h, f, a)) return listFull(h, f, "SPLIT_AT_CROSSING"), 2;
    if (!(shortClosed && gapInB) && !appendHalf(h, f, b)) return listFull(h, f, "SPLIT_AT_CROSSING"), 2;
    return 0;
}

}  // namespace pellum::front
