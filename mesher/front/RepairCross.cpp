// Repairs of a crossing of the row's closing edge.
#include "RepairCross.h"
#include "FrontGeom.h"
#include "MergeCross.h"

#include "PatchCore.h"
#include "store/VecUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pellum::front {

namespace {

constexpr int kPocket = 3000;  // pocket and merged lists

int loopFirst(const surf::FrontLists& f, int i) { return i > 1 ? f.frontEnd[i - 1] + 1 : 1; }
int rowFirst(const surf::FrontLists& f, int j) { return j > 1 ? f.newfEnd[j - 1] + 1 : 1; }

// Front loop i or finished row j as stored, closing entry included.
std::vector<RowNode> frontLoopNodes(const surf::FrontLists& f, int i)
{
    std::vector<RowNode> out;
    for (int k = loopFirst(f, i); k <= f.frontEnd[i]; ++k)
        out.push_back({f.front.ids[k], f.front.u[k], f.front.v[k]});
    return out;
}

std::vector<RowNode> rowNodes(const surf::FrontLists& f, int j)
{
    std::vector<RowNode> out;
    for (int k = rowFirst(f, j); k <= f.newfEnd[j]; ++k)
        out.push_back({f.newf.ids[k], f.newf.u[k], f.newf.v[k]});
    return out;
}

// The crossing-number test of (u0, v0) against the closed polygon u, v
// [0 .. m - 1]: 1 inside, 2 on the boundary within 0.0001, 0 outside.
int pointInPolygon(const std::vector<float>& u, const std::vector<float>& v, float u0, float v0)
{
    const std::size_t m = u.size();
    const float tol = 0.0001f;
    bool in = false;
    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t k = (i + 1) % m;
        const float au = u[i], av = v[i], bu = u[k], bv = v[k];
        const float du = bu - au, dv = bv - av;
        const float len2 = du * du + dv * dv;
        float t = len2 > 0 ? ((u0 - au) * du + (v0 - av) * dv) / len2 : 0.0f;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const float eu = au + t * du - u0, ev = av + t * dv - v0;
        if (eu * eu + ev * ev <= tol * tol) return 2;
        if ((av > v0) != (bv > v0)) {
            const float x = au + (bu - au) * (v0 - av) / (bv - av);
            if (x > u0) in = !in;
        }
    }
    return in ? 1 : 0;
}

// Twice the signed (u, v) area of the closed node list ids[1 .. n].
double signedArea(SurfaceHost& h, const std::vector<int>& ids, int n)
{
    double a = 0;
    for (int i = 1; i <= n; ++i) {
        const RowNode p = rowNode(h, ids[i]), q = rowNode(h, ids[i == n ? 1 : i + 1]);
        a += double(p.u) * q.v - double(q.u) * p.v;
    }
    return a;
}

// The pocket of the layer: the row being built and the part of the front
// loop still to be served, one closed node list; c the crossed segment's
// start (when asked for), g the row end, m the front node after it.
struct Pocket {
    std::vector<int> id{0};
    int n = 0, c = 0, g = 0, m = 0, closing = 0;
};

// 0 built, 1 the state does not describe a pocket, 2 pocket list full.
int buildPocket(SurfaceHost& h, const surf::FrontLists& f, const RowEnd& e, bool noteCross,
                Pocket& p)
{
    const int lp = f.ifront;
    if (lp < 1 || lp > f.nfront) return 1;
    const int lo = loopFirst(f, lp), end = f.frontEnd[lp];
    const int qlo = e.rowStart, nq = f.newfcnt, hi = e.lastIdx, s0 = f.frontFirst;
    const int H = f.ncorner, t = e.cornerState, r = e.s;
    const int kind = noteCross ? e.cross.kind : 0, idx = e.cross.index;
    // The segment after the loop's last working position starts at its first.
    const int crossFront = kind == 2 && idx == hi + 1 ? lo : idx;
    bool bad = hi < lo || hi >= end;
    auto add = [&](int node) {
        if (p.n >= kPocket) return false;
        p.id.push_back(node);
        ++p.n;
        return true;
    };
    auto front = [&](int k) {
        if (k < lo || k > end) {
            bad = true;
            return true;
        }
        if (!add(f.front.ids[k])) return false;
        if (kind == 2 && k == crossFront) p.c = p.n;
        return true;
    };
    auto row = [&](int k) {
        if (!add(f.newf.ids[k])) return false;
        if (kind == 1 && k == idx) p.c = p.n;
        return true;
    };
    if (!bad && nq < qlo) {
        for (int k = e.firstMerged != 0 ? s0 + 1 : s0; k <= hi; ++k)
            if (!front(k)) return 2;
        p.g = H < 1 ? 1 : 2;
        if (p.g > p.n) p.g = 0;
        p.closing = h.nodeCount();
    } else if (!bad) {
        if (qlo < 1 || nq > kLoopPositions) return 1;
        const int j0 = e.runCount >= 1 ? r + 1 : (t < 1 ? r : r - 1);
        if (H > 0 && j0 < hi && !front(hi)) return 2;
        for (int k = qlo; k <= nq; ++k)
            if (!row(k)) return 2;
        p.g = p.n;
        p.closing = t == 1 ? h.nodeCount() : f.newf.ids[nq];
        if (!front(e.b)) return 2;
        p.m = p.n;
        for (int k = j0 + 1; k <= hi - 1; ++k)
            if (!front(k)) return 2;
        if (H == 0 && (!front(hi) || !front(s0))) return 2;
    }
    if (bad) return 1;
    if ((noteCross && p.c < 1) || p.g < 1 || p.closing < 1) return 1;
    return 0;
}

std::vector<RowNode> pocketRange(SurfaceHost& h, const Pocket& p, int from, int to)
{
    std::vector<RowNode> out;
    for (int k = from; k <= to; ++k) out.push_back(rowNode(h, p.id[k]));
    return out;
}

void append(std::vector<RowNode>& to, const std::vector<RowNode>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Rule "no pocket node inside": the triangle holds no other node of the pocket
// inside it or on its sides.  Where the row turns back towards the pocket just
// before its end (a row laid in a band narrower than a row), the triangle at the
// crossed segment's start reaches over the row's last bend: the segments there
// meet the triangle only at its nodes, so no crossing is found, but its elements
// lie under the triangle.
bool holdsNoPocketNode(SurfaceHost& h, const Pocket& p, const int tri[3])
{
    const RowNode a = rowNode(h, tri[0]), b = rowNode(h, tri[1]), c = rowNode(h, tri[2]);
    for (int k = 1; k <= p.n; ++k) {
        const int id = p.id[k];
        if (id == tri[0] || id == tri[1] || id == tri[2]) continue;
        const RowNode q = rowNode(h, id);
        if (pointInTriangle(q.u, q.v, a.u, a.v, b.u, b.v, c.u, c.v)) return false;
    }
    return true;
}

// The candidate triangle (x, g, m) at the crossing fits when its nodes
// differ, its two edges from x cross no pocket segment, it turns the way
// the pocket turns and it holds no other pocket node.
bool triangleFits(SurfaceHost& h, const Pocket& p, int x, double orient)
{
    const int tri[3] = {p.id[x], p.id[p.g], p.id[p.m]};
    if (tri[0] == tri[1] || tri[0] == tri[2] || tri[1] == tri[2]) return false;
    if (TRI_CROSSES_LOOP(h, tri, p.id.data(), p.n) != 0) return false;
    std::vector<int> t{0, tri[0], tri[1], tri[2]};
    return signedArea(h, t, 3) * orient > 0 && holdsNoPocketNode(h, p, tri);
}

int addTriangle(SurfaceHost& h, const int tri[3], int part)
{
    const int el = h.addElmWhole(tri, 3, part);
    if (el <= 0) return 0;
    h.linkElm(tri, 3, el, 0);
    return el;
}

}  // namespace

RowNode rowNode(SurfaceHost& h, int id)
{
    RowNode n;
    n.id = id;
    h.getNodeUV(id, n.u, n.v);
    return n;
}

int TRI_CROSSES_LOOP(SurfaceHost& h, const int tri[3], const int* loop, int n)
{
    float xu = 0, xv = 0;
    h.getNodeUV(tri[0], xu, xv);
    for (int edge = 1; edge <= 2; ++edge) {
        const int other = tri[edge];
        float ou = 0, ov = 0;
        h.getNodeUV(other, ou, ov);
        for (int i = 1; i <= n; ++i) {
            const int a = loop[i], b = loop[i == n ? 1 : i + 1];
            if (a == tri[0] || a == other || b == tri[0] || b == other) continue;
            float s[8] = {xu, xv, ou, ov, 0, 0, 0, 0};
            h.getNodeUV(a, s[4], s[5]);
            h.getNodeUV(b, s[6], s[7]);
            float cu = 0, cv = 0, pt = 0, ps = 0;
            int flag = 1;
            patch::SEGINT2D(s, cu, cv, pt, ps, flag);
            if (flag == 0) return 1;
        }
    }
    return 0;
}

// --- RowStore ------------------------------------------------------------

RowStore::RowStore(SurfaceHost& h, surf::FrontLists& f, const char* routine, int from)
    : h_(h), f_(f), routine_(routine), from_(from < 1 ? 1 : from), newfcnt_(f.newfcnt),
      nnewf_(f.nnewf), gleader_(f.gleader), newfEnd_(f.newfEnd.begin(), f.newfEnd.end()),
      nfgroup_(f.nfgroup.begin(), f.nfgroup.end()), fgroup_(f.fgroup.begin(), f.fgroup.end())
{
    for (int k = from_; k <= newfcnt_ && k <= kLoopPositions; ++k)
        saved_.push_back({f.newf.ids[k], f.newf.u[k], f.newf.v[k]});
}

void RowStore::rollback()
{
    for (std::size_t i = 0; i < saved_.size(); ++i) {
        const int k = from_ + int(i);
        f_.newf.ids[k] = saved_[i].id, f_.newf.u[k] = saved_[i].u, f_.newf.v[k] = saved_[i].v;
    }
    f_.newfcnt = newfcnt_, f_.nnewf = nnewf_, f_.gleader = gleader_;
    std::copy(newfEnd_.begin(), newfEnd_.end(), f_.newfEnd.begin());
    std::copy(nfgroup_.begin(), nfgroup_.end(), f_.nfgroup.begin());
    std::copy(fgroup_.begin(), fgroup_.end(), f_.fgroup.begin());
    marks_.clear();
}

bool RowStore::room(int entries, int rows)
{
    if (full_) return false;
    if (f_.newfcnt + entries <= kLoopPositions && f_.nnewf + rows <= surf::kFrontLoops) return true;
    reportListFull(h_, routine_, f_.ns);
    full_ = true;
    return false;
}

void RowStore::dropBuilding() { f_.newfcnt = f_.nnewf > 0 ? f_.newfEnd[f_.nnewf] : 0; }

int RowStore::append(const std::vector<RowNode>& row, int link)
{
    double a2 = 0;
    for (std::size_t k = 0; k + 1 < row.size(); ++k)
        a2 += double(row[k].u) * row[k + 1].v - double(row[k + 1].u) * row[k].v;
    if (!turnsAsRegion(f_, a2, link)) {
        refused_ = true;
        return 0;
    }
    if (!room(int(row.size()), 1)) return 0;
    for (const RowNode& n : row) {
        ++f_.newfcnt;
        f_.newf.ids[f_.newfcnt] = n.id, f_.newf.u[f_.newfcnt] = n.u, f_.newf.v[f_.newfcnt] = n.v;
        f_.newf.cls[f_.newfcnt] = 0;
        if (n.id < 0) mark(f_.newfcnt);
    }
    f_.newfEnd[++f_.nnewf] = f_.newfcnt;
    f_.nfgroup[f_.nnewf] = link;
    return f_.nnewf;
}

void RowStore::setMarked(int id)
{
    for (int k : marks_) f_.newf.ids[k] = id;
    marks_.clear();
}

// A front loop of the group whose first point lies in the new row moves into
// the row list behind it and is used up.
void RowStore::takeInPartners(int row)
{
    const int lp = f_.ifront;
    const int from = rowFirst(f_, row), to = f_.newfEnd[row];
    std::vector<float> pu, pv;
    for (int k = from; k <= to; ++k) pu.push_back(f_.newf.u[k]), pv.push_back(f_.newf.v[k]);
    for (int j = lp + 1; j <= f_.nfront; ++j) {
        if (f_.fgroup[j] != lp) continue;
        const int a = loopFirst(f_, j);
        if (pointInPolygon(pu, pv, f_.front.u[a], f_.front.v[a]) == 0) continue;
        f_.nfgroup[row] = -1;
        if (append(frontLoopNodes(f_, j), f_.gleader) == 0) return;
        f_.fgroup[j] = -10;
    }
}

int RowStore::addSplitRow(const std::vector<RowNode>& row)
{
    if (row.size() < 3) return 0;  // three entries or fewer with the closing copy
    std::vector<RowNode> closed = row;
    closed.push_back(row.front());
    const int link = f_.fgroup[f_.ifront];
    const int k = append(closed, link == 0 || link == -1 ? 0 : f_.gleader);
    if (k == 0) return 0;
    if (link == -1 && f_.ifront < f_.nfront) {
        f_.gleader = k;
        takeInPartners(k);
    }
    return k;
}

int RowStore::storeMerged(int kind, int j, const std::vector<RowNode>& merged)
{
    const int lp = f_.ifront, L = f_.fgroup[lp];
    std::vector<RowNode> closed = merged;
    closed.push_back(merged.front());
    // The front loops of the group that join the merged row.
    auto joins = [&](int i, int skip) {
        if (i == skip) return false;
        return (L == -1 && f_.fgroup[i] == lp) || (L > 0 && f_.fgroup[i] == L);
    };
    int mergedRow = 0;
    if (kind == 3) {
        const int oldLink = f_.nfgroup[j];
        // The rows after j are set aside and follow the merged row again.
        std::vector<std::vector<RowNode>> aside;
        for (int r = j + 1; r <= f_.nnewf; ++r) aside.push_back(rowNodes(f_, r));
        f_.newfcnt = j > 1 ? f_.newfEnd[j - 1] : 0;
        f_.nnewf = j - 1;
        int link = oldLink;
        if (L == 0 || oldLink == 0) {
            link = 0;
        } else if (oldLink == -1) {
            bool partner = !aside.empty();
            for (int i = lp + 1; i <= f_.nfront && !partner; ++i) partner = f_.fgroup[i] == j;
            link = partner ? -1 : 0;
            if (partner) f_.gleader = j;
        } else if (L > 0 && oldLink > 0) {
            link = f_.gleader;
        }
        mergedRow = append(closed, link);
        for (const auto& row : aside) append(row, f_.gleader);
        if (L > 0)
            for (int i = lp + 1; i <= f_.nfront; ++i)
                if (joins(i, 0)) append(frontLoopNodes(f_, i), f_.gleader);
    } else {
        dropBuilding();
        const int Lj = f_.fgroup[j], newRow = f_.nnewf + 1;
        int link = 0;
        if (L == 0 || Lj == 0) {
            link = 0;
        } else if (L == -1) {
            bool partner = j > lp + 1;
            for (int i = j + 1; i <= f_.nfront && !partner; ++i) partner = f_.fgroup[i] == lp;
            link = partner ? -1 : 0;
            if (partner) f_.gleader = newRow;
        } else if (L > 0 && Lj > 0) {
            link = f_.gleader;
        }
        mergedRow = append(closed, link);
        for (int i = lp + 1; i <= f_.nfront; ++i)
            if (joins(i, j)) append(frontLoopNodes(f_, i), f_.gleader);
    }
    return full_ ? 0 : mergedRow;
}

// --- the repairs -----------------------------------------------------------

int REPAIR_ROW_CROSSING(SurfaceHost& h, surf::FrontLists& f, RowEnd& e)
{
    const char* routine = "REPAIR_ROW_CROSSING";
    Pocket p;
    const int built = buildPocket(h, f, e, true, p);
    if (built == 2) reportListFull(h, routine, f.ns);
    if (built != 0) return 1;
    e.newNode = p.closing;
    e.crossPos = p.c;
    if (f.ns < 1) return 0;
    const int qlo = (f.nnewf > 0 ? f.newfEnd[f.nnewf] : 0) + 1;
    e.rowStart = qlo;

    // The triangle at the crossed segment's start, else at its end.  An
    // empty row has no front node after its end: no triangle then.
    const double orient = signedArea(h, p.id, p.n);
    int x = 0;
    if (p.m > 0) {
        if (triangleFits(h, p, p.c, orient)) x = p.c;
        else if (const int x2 = p.c == p.n ? 1 : p.c + 1; triangleFits(h, p, x2, orient)) x = x2;
    }

    RowStore store(h, f, routine, qlo);
    store.dropBuilding();
    if (x == 0) {
        store.addSplitRow(pocketRange(h, p, 1, p.n));
    } else {
        // Split the pocket at x into the rows on either side of the triangle.
        std::vector<RowNode> a, b;
        if (x > p.g) {
            a = pocketRange(h, p, 1, p.g);
            append(a, pocketRange(h, p, x, p.n));
            b = pocketRange(h, p, p.g + 1, x);
        } else {
            a = pocketRange(h, p, 1, x);
            append(a, pocketRange(h, p, p.g + 1, p.n));
            b = pocketRange(h, p, x, p.g);
        }
        store.addSplitRow(a);
        store.addSplitRow(b);
    }
    if (store.full() || store.refused()) {
        store.rollback();
        return 1;
    }
    if (x != 0) {
        const int tri[3] = {p.id[x], p.id[p.g], p.id[p.m]};
        if (addTriangle(h, tri, f.part) == 0) {
            store.rollback();
            return 1;
        }
    }
    return 0;
}

int REPAIR_LOOP_CROSSING(SurfaceHost& h, surf::FrontLists& f, RowEnd& e)
{
    const char* routine = "REPAIR_LOOP_CROSSING";
    Pocket p;
    const int built = buildPocket(h, f, e, false, p);
    if (built == 2) reportListFull(h, routine, f.ns);
    if (built != 0) return 1;
    const int kind = e.cross.kind, s = e.cross.index, j = e.cross.loop;
    e.newNode = p.closing;
    e.crossPos = s;
    if (s < 1) return 1;
    // The crossed row or loop and its working positions.
    int first = 0, last = 0;
    const int* ids = nullptr;
    if (kind == 3 && j >= 1 && j <= f.nnewf) {
        first = rowFirst(f, j), last = f.newfEnd[j] - 1;
        ids = f.newf.ids.data();
    } else if (kind == 4 && j >= 1 && j <= f.nfront && j != f.ifront) {
        first = loopFirst(f, j), last = f.frontEnd[j] - 1;
        ids = f.front.ids.data();
    }
    // An empty row leaves no front node after the row end to close the gap with.
    if (ids == nullptr || s < first || s > last || last - first < 1 || p.m < 1) return 1;
    if (f.ns < 1) return 0;
    const int qlo = (f.nnewf > 0 ? f.newfEnd[f.nnewf] : 0) + 1;
    e.rowStart = qlo;

    // The end of the crossed segment nearer to the front node after the row end.
    const int se = s == last ? first : s + 1;
    const float* pm = h.xyz(p.id[p.m]);
    const int nearer = vec::dist3(h.xyz(ids[se]), pm) < vec::dist3(h.xyz(ids[s]), pm) ? se : s;
    // A gap triangle that turns against the pocket would fold over the mesh:
    // then the segment's other end closes the gap, or the repair fails.
    const double orient = signedArea(h, p.id, p.n);
    auto fits = [&](int pos) {
        const std::vector<int> t{0, ids[pos], p.id[p.g], p.id[p.m]};
        if (t[1] == t[2] || t[1] == t[3] || t[2] == t[3]) return false;
        return signedArea(h, t, 3) * orient > 0;
    };
    // The gap triangle's edges from the crossed loop's node to the row end
    // and to the front node after it must not run across the crossed loop
    // or the pocket: a triangle that does lies over their elements.
    auto clear = [&](int pos) {
        const int t[3] = {ids[pos], p.id[p.g], p.id[p.m]};
        return TRI_CROSSES_LOOP(h, t, ids + first - 1, last - first + 1) == 0 &&
               TRI_CROSSES_LOOP(h, t, p.id.data(), p.n) == 0;
    };
    int xpos = 0;
    if (fits(nearer)) xpos = nearer;
    else if (const int other = nearer == s ? se : s; fits(other)) xpos = other;
    if (xpos == 0) return 1;
    if (!clear(xpos)) {
        // Another node of the crossed loop, the nearest to the front node
        // after the row end whose triangle turns the pocket's way and
        // crosses nothing; none: the repair fails.
        int best = 0;
        float dbest = 0;
        for (int k = first; k <= last; ++k) {
            const float d = vec::dist3(h.xyz(ids[k]), pm);
            if ((best == 0 || d < dbest) && fits(k) && clear(k)) best = k, dbest = d;
        }
        if (best == 0) return 1;
        xpos = best;
    }
    const int tri[3] = {ids[xpos], p.id[p.g], p.id[p.m]};

    const int loopLen = last - first + 2;
    if (p.n + loopLen > kPocket) {
        reportListFull(h, routine, f.ns);
        return 1;
    }
    std::vector<RowNode> merged = pocketRange(h, p, 1, p.g);
    for (int k = xpos; k <= last; ++k) merged.push_back(rowNode(h, ids[k]));
    for (int k = first; k <= xpos; ++k) merged.push_back(rowNode(h, ids[k]));
    append(merged, pocketRange(h, p, p.m, p.n));

    RowStore store(h, f, routine, kind == 3 ? first : qlo);
    store.storeMerged(kind, j, merged);
    if (store.full() || store.refused()) {
        store.rollback();
        return 1;
    }
    if (addTriangle(h, tri, f.part) == 0) {
        store.rollback();
        return 1;
    }
    return 0;
}

int ROW_END_SPLIT(SurfaceHost& h, surf::FrontLists& f, RowEnd& e)
{
    return REPAIR_ROW_CROSSING(h, f, e);
}

int ROW_END_MERGE(SurfaceHost& h, surf::FrontLists& f, RowEnd& e)
{
    return REPAIR_LOOP_CROSSING(h, f, e);
}

}  // namespace pellum::front
