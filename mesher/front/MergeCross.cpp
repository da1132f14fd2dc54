// Merging a front with a crossed loop of its group at the crossed edge.
#include "MergeCross.h"
#include "NodeMerge.h"
#include "PatchCore.h"
#include "VecUtil.h"

#include <cmath>
#include <cstdio>

namespace pellum::front {

namespace {

constexpr float kCos30 = 0.8660253f;

std::string fullLine(const char* routine, int ns)
{
    char b[96];
    std::snprintf(b, sizeof b, "WORK LIST FULL IN %s, SKIP SURFACE %5d", routine, ns);
    return b;
}

int listFull(SurfaceHost& h, surf::FrontLists& f, const char* routine)
{
    h.msgout(fullLine(routine, f.ns));
    f.rowResult = -10;
    return 1;
}

float dist(SurfaceHost& h, int a, int b) { return vec::dist3(h.xyz(a), h.xyz(b)); }

bool isNew(SurfaceHost& h, int node) { return node > h.nodeOffset(); }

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

// Appends a closed loop (closing entry included in ids) as new loop with tag.
bool appendLoop(SurfaceHost& h, surf::FrontLists& f, const Loop& l, int tag)
{
    if (f.nnewf >= surf::kFrontLoops || f.newfcnt + int(l.ids.size()) > kLoopPositions) return false;
    for (size_t k = 0; k < l.ids.size(); ++k) putEntry(h, f, l.ids[k], l.u[k], l.v[k]);
    ++f.nnewf;
    f.newfEnd[f.nnewf] = f.newfcnt;
    f.nfgroup[f.nnewf] = tag;
    return true;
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
        if (!appendLoop(h, f, frontLoop(f, k), tag)) return false;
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

float mergeSize(const surf::FrontLists& f, const RowHandover& ho)
{
    if (ho.size > 0) return ho.size;
    return f.hrow > 0 ? f.hrow : f.hsurf;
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
        if (!appendLoop(h, f, joined, tag)) return listFull(h, f, routine);
        if (tag == -1) f.gleader = f.nnewf, f.nfgroup[f.nnewf] = -1;
        for (const Loop& l : aside)
            if (!appendLoop(h, f, l, f.gleader)) return listFull(h, f, routine);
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
    if (!appendLoop(h, f, joined, tag)) return listFull(h, f, routine);
    if (tag == -1) f.gleader = f.nnewf;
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

    // A crossed edge short against the row's last edges: the new node goes.
    if (l[p] == c) {
        const float d1 = dist(h, c, prev), d2 = dist(h, c, next), dab = dist(h, a, b);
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
    const float da = dist(h, c, a), db = dist(h, c, b);
    int t = da > db ? b : a, tp = da > db ? jn : j;
    const float dt = std::fmin(da, db);
    int src = c;
    if (l[p] != c) {
        const int r = l[p];
        const float dra = dist(h, r, a), drb = dist(h, r, b);
        if (dra <= drb && (dra < 0.5f * size || dra <= dt)) {
            t = a, tp = j, src = r;
        } else if (drb < dra && (drb < 0.5f * size || drb <= dt)) {
            t = b, tp = jn, src = r;
        }
        if (src != c && h.getNodeElms(c, elms) == 0) h.delNode(c, 0);
    }

    // Join: a new node of the list position is kept, else the target.
    const bool srcAtP = src == l[p];
    int keep = t, gone = src, mkept = 2;
    if ((isNew(h, src) && isNew(h, t) && srcAtP) || (!isNew(h, src) && isNew(h, t))) {
        keep = src, gone = t, mkept = 1;
    }
    MERGE_NODE(h, keep, gone, ns, 1);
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
    const float da2 = dist(h, rp, ln), db2 = dist(h, rn, lp);

    int a0 = p, a1 = p, b0 = tp, b1 = tp, z = 0;
    if (mkept == 2 && srcAtP) a0 = pp, a1 = pn;
    if (mkept == 1 && srcAtP) b0 = tm, b1 = tpl;

    if (srcAtP) {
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
        if (da2 > 0.5f * size && da2 < 1.5f * size && ca > kCos30) {
            const int q[4] = {lpNode, t, ln, rp};
            if (const int el = h.addElm(q, 4, f.part)) h.linkElm(q, 4, el, 0);
            a0 = pp, b1 = tpl, z = 1;
        }
        if (db2 > 0.5f * size && db2 < 1.5f * size && cb > kCos30) {
            const int q[4] = {t, lpNode, rn, lp};
            if (const int el = h.addElm(q, 4, f.part)) h.linkElm(q, 4, el, 0);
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
        if (!appendLoop(h, f, l, tag)) return listFull(h, f, "CLOSE_ROW_END"), 2;
        if (tag == -1) f.gleader = f.nnewf;
    }
    if (t0 != 0 && !appendGroup(h, f, t0 == -1 ? c : t0, 0, f.gleader))
        return listFull(h, f, "CLOSE_ROW_END"), 2;
    return 1;
}

int SPLIT_AT_CROSSING(SurfaceHost&, surf::FrontLists&, std::vector<int>&, int&, int&, int&, int, float)
{
    return 0;
}

}  // namespace pellum::front
