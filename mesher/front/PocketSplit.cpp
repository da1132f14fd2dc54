// Pocket split and merge along a chord at a crossing.
#include "PocketSplit.h"

#include "EdgeSplit.h"
#include "RepairCross.h"
#include "store/VecUtil.h"

#include <vector>

namespace pellum::front {

namespace {

constexpr int kPocket = 3000;
constexpr int kPending = -1;  // the id of the node still to be put on the crossed edge

// The chord end: the crossed segment's start x, or a new node on the edge
// x-next at the crossing when the chord from p1 would be shorter than 0.3
// element sizes or (ccwTest) p1, p2, x turn counter-clockwise.
bool needsNode(SurfaceHost& h, int ns, int p1, int p2, int x, bool ccwTest, float size, float cu,
               float cv, float pt[3])
{
    h.evalSurf(ns, cu, cv, pt);
    if (vec::dist3(pt, h.xyz(p1)) <= 0.3f * size) return true;
    return ccwTest && UV_CCW(h, p1, p2, x) == 1;
}

std::vector<RowNode> nodes(SurfaceHost& h, const int* ids, int from, int to)
{
    std::vector<RowNode> out;
    for (int k = from; k <= to; ++k) out.push_back(rowNode(h, ids[k]));
    return out;
}

void append(std::vector<RowNode>& to, const std::vector<RowNode>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Puts the pending node on edge a-b and writes its id into the stored rows.
bool splitEdge(SurfaceHost& h, surf::FrontLists& f, RowStore& store, int a, int b, float cu,
               float cv, const float pt[3])
{
    int node = 0, status = 0;
    SPLIT_EDGE(h, f.ns, f.part, a, b, cu, cv, pt, node, status);
    if (status != 0 || node <= 0) return false;
    store.setMarked(node);
    return true;
}

// After the rows are stored: the pending node goes on the edge x-next; a
// full list, a row that encloses no region or a failed split takes the
// rows back.  0 done, 1 failure.
int finish(SurfaceHost& h, surf::FrontLists& f, RowStore& store, bool withNode, int x, int next,
           float cu, float cv, const float pt[3])
{
    if (!store.full() && !store.refused() &&
        (!withNode || splitEdge(h, f, store, x, next, cu, cv, pt)))
        return 0;
    store.rollback();
    return 1;
}

}  // namespace

int UV_CCW(SurfaceHost& h, int p, int q, int s)
{
    float up = 0, vp = 0, uq = 0, vq = 0, us = 0, vs = 0;
    h.getNodeUV(p, up, vp);
    h.getNodeUV(q, uq, vq);
    h.getNodeUV(s, us, vs);
    const float c = (uq - up) * (vs - vp) - (us - up) * (vq - vp);
    return c >= 0 ? 1 : 0;
}

int SPLIT_ROW_AT_CROSSING(SurfaceHost& h, surf::FrontLists& f, const int* pocket, int n, int q,
                          float size, float cu, float cv)
{
    if (f.ns < 1) return 0;
    if (n < 2 || q < 1 || q > n) return 1;
    if (n > kPocket) {
        reportListFull(h, "SPLIT_ROW_AT_CROSSING", f.ns);
        return 1;
    }
    const int x = pocket[q], next = pocket[q == n ? 1 : q + 1];
    float pt[3] = {0, 0, 0};
    const bool withNode = needsNode(h, f.ns, pocket[1], pocket[2], x, true, size, cu, cv, pt);
    const RowNode z{kPending, cu, cv};

    RowStore store(h, f, "SPLIT_ROW_AT_CROSSING", (f.nnewf > 0 ? f.newfEnd[f.nnewf] : 0) + 1);
    store.dropBuilding();
    std::vector<RowNode> a = nodes(h, pocket, 1, q), b;
    if (withNode) {
        a.push_back(z);
        b.push_back(z);
        append(b, nodes(h, pocket, q + 1, n));
    } else {
        b = nodes(h, pocket, q, n);
    }
    b.push_back(rowNode(h, pocket[1]));
    store.addSplitRow(a);
    store.addSplitRow(b);
    return finish(h, f, store, withNode, x, next, cu, cv, pt);
}

int MERGE_POCKET_AT_CROSSING(SurfaceHost& h, surf::FrontLists& f, const int* pocket, int n,
                             int kind, int j, const RowCrossing& to, float size, float cu,
                             float cv)
{
    const char* routine = "MERGE_POCKET_AT_CROSSING";
    if (f.ns < 1) return 0;
    if (n < 2) return 1;
    // The chosen crossing names the row or loop that the merged loop replaces or joins.
    if (!((kind == 3 && j >= 1 && j <= f.nnewf) ||
          (kind == 4 && j >= 1 && j <= f.nfront && j != f.ifront)))
        return 1;
    // The row or loop bridged to and its working positions.
    int first = 0, last = 0;
    const int* ids = nullptr;
    const int jb = to.loop;
    if (to.kind == 3 && jb >= 1 && jb <= f.nnewf) {
        first = jb > 1 ? f.newfEnd[jb - 1] + 1 : 1, last = f.newfEnd[jb] - 1;
        ids = f.newf.ids.data();
    } else if (to.kind != 3 && jb >= 1 && jb <= f.nfront) {
        first = jb > 1 ? f.frontEnd[jb - 1] + 1 : 1, last = f.frontEnd[jb] - 1;
        ids = f.front.ids.data();
    }
    const int s = to.index;
    if (ids == nullptr || s < first || s > last || last - first < 1) return 1;
    if (n + last - first + 4 > kPocket) {
        reportListFull(h, routine, f.ns);
        return 1;
    }
    const int x = ids[s], next = ids[s == last ? first : s + 1];
    float pt[3] = {0, 0, 0};
    const bool withNode =
        needsNode(h, f.ns, pocket[1], pocket[2], x, to.kind == 3 || to.kind == 4, size, cu, cv, pt);

    // The pocket, the bridge to the crossed loop, once round it and back.
    std::vector<RowNode> merged = nodes(h, pocket, 1, n);
    merged.push_back(rowNode(h, pocket[1]));
    if (withNode) {
        merged.push_back({kPending, cu, cv});
        if (s < last) append(merged, nodes(h, ids, s + 1, last));
        append(merged, nodes(h, ids, first, s));
        merged.push_back({kPending, cu, cv});
    } else {
        append(merged, nodes(h, ids, s, last));
        append(merged, nodes(h, ids, first, s));
    }

    const int qlo = (f.nnewf > 0 ? f.newfEnd[f.nnewf] : 0) + 1;
    RowStore store(h, f, routine, kind == 3 ? (j > 1 ? f.newfEnd[j - 1] + 1 : 1) : qlo);
    store.storeMerged(kind, j, merged);
    return finish(h, f, store, withNode, x, next, cu, cv, pt);
}

}  // namespace pellum::front
