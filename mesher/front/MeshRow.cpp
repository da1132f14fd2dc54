#include "MeshRow.h"

#include "LoopRoutines.h"
#include "NodeMerge.h"
#include "PatchCore.h"
#include "RowCross.h"
#include "SplitFrontNode.h"
#include "store/VecUtil.h"

#include <cstdio>
#include <string>

namespace pellum::front {

namespace {

struct UV {
    float u = 0, v = 0;
};

class RowWalk {
public:
    RowWalk(SurfaceHost& h, surf::FrontLists& f, RowPoints& row, RowSide& side, float size,
            int& failFlag, int& status)
        : h_(h), f_(f), row_(row), side_(side), size_(size), failFlag_(failFlag), status_(status)
    {
    }

    void run();

private:
    SurfaceHost& h_;
    surf::FrontLists& f_;
    RowPoints& row_;
    RowSide& side_;
    float size_;
    int& failFlag_;
    int& status_;

    int lastIdx_ = 0, rowStart_ = 0, cnt0_ = 0;
    float tol_ = 0;
    int b_ = 0, s_ = 0, i_ = 0, run_ = 0, state_ = 0;
    bool merge_ = false, firstMerged_ = false, closing_ = false, collapse_ = false, alt_ = false;
    int anchor_ = 0;
    RowCrossing cross_, rung_, edge_;
    // A crossing found at a widening point that did not stop the row there:
    // the next point that is no widening acts on it when its own test finds
    // nothing.
    RowCrossing deferred_;
    // The widening point's crossing was found at its first or second extra
    // node, which the quad just made holds.
    bool wideQuadCrosses_ = false;

    // --- lists ---------------------------------------------------------------
    int& cnt() { return f_.newfcnt; }
    bool rowEmpty() const { return f_.newfcnt < rowStart_; }
    int rowCount() const { return f_.newfcnt - rowStart_ + 1; }
    int grown() const { return f_.newfcnt - cnt0_; }
    int newf(int j) const { return f_.newf.ids[j]; }
    // The row's last node, ROWFIRST while the row is empty.
    int lastNode() const { return rowEmpty() ? side_.rowFirst : newf(f_.newfcnt); }
    // Front entry j of the loop, taken cyclically over its distinct vertices.
    int front(int j) const
    {
        const int ls = f_.frontFirst, n = lastIdx_ - ls + 1;
        if (n > 0 && (j < ls || j > lastIdx_)) j = ls + ((j - ls) % n + n) % n;
        return f_.front.ids[j];
    }
    int flag(int i) const { return i >= 1 && i <= row_.n ? row_.flag[i] : 0; }
    UV rowUV(int i) const { return {row_.u[i], row_.v[i]}; }
    UV nodeUV(int node, UV fallback)
    {
        UV r = fallback;
        if (node <= 0 || h_.getNodeUV(node, r.u, r.v) != 0) return fallback;
        return r;
    }
    bool interior(int node) const { return node > h_.nodeOffset(); }

    // The row gives the surface up: what failed is named with the (u, v) of
    // the node it failed at, and the walk ends with status 1.
    void giveUp(const char* what, int node);

    // --- steps -----------------------------------------------------------------
    void degenerateSide();
    bool element(std::initializer_list<int> q);
    bool addRowNode(const float* p, float u, float v, int& id);
    void append(int id, float u, float v);
    void balance(int a, int j, int b);
    void balanceAfterRun(bool flagRules);
    // The flag steps; false when the call ends.
    bool plain(int& next);
    bool narrowing(int& next);
    bool corner(int& next);
    bool widening(int& next);
    bool elementRule();
    bool rowEnd();
    // After-element check: true when the row hands over.
    bool handsOver() const;
    void takeDeferred()
    {
        if (cross_.kind == 0 && deferred_.kind > 0) cross_ = deferred_;
        deferred_ = {};
    }
    void handOver();
};

enum Next { kGoOn, kCheck, kHandOver, kEnd };

void RowWalk::giveUp(const char* what, int node)
{
    const UV at = nodeUV(node, rowEmpty() ? UV{f_.front.u[side_.sideBeg], f_.front.v[side_.sideBeg]}
                                          : UV{f_.newf.u[f_.newfcnt], f_.newf.v[f_.newfcnt]});
    char b[120];
    std::snprintf(b, sizeof b, "SURFACE %5d: %s AT U, V = %.5g, %.5g", f_.ns, what, at.u, at.v);
    h_.msgout(b);
    status_ = 1;
}

bool RowWalk::element(std::initializer_list<int> q)
{
    if (addLinked(h_, q.begin(), int(q.size()), f_.part) <= 0) {
        status_ = patch::kErrElemFull;
        return false;
    }
    return true;
}

bool RowWalk::addRowNode(const float* p, float u, float v, int& id)
{
    if (f_.newfcnt + 1 > kLoopPositions) {
        char b[96];
        std::snprintf(b, sizeof b, "WORK LIST FULL IN MESH_ROW, SKIP SURFACE %6d", f_.ns);
        h_.msgout(b);
        status_ = patch::kErrListFull;
        return false;
    }
    const int st = h_.addNode(f_.ns, p, u, v, 0, id);
    if (st > 0) {
        status_ = st;
        return false;
    }
    return true;
}

void RowWalk::append(int id, float u, float v)
{
    ++cnt();
    f_.newf.ids[cnt()] = id;
    f_.newf.u[cnt()] = u;
    f_.newf.v[cnt()] = v;
}

void RowWalk::balance(int a, int j, int b)
{
    BALANCE_NODE(h_, f_.ns, a, newf(j), b);
    h_.getNodeUV(newf(j), f_.newf.u[j], f_.newf.v[j]);
}

// Evens the spacing of the last row nodes after a narrowing run or a corner:
// NEWF(cnt - 1) and, when three nodes were made, NEWF(cnt - 2).
void RowWalk::balanceAfterRun(bool flagRules)
{
    const int c = cnt();
    auto pred = [&](int j) { return j == cnt0_ + 1 ? side_.rowFirst : newf(j - 1); };
    balance(pred(c - 1), c - 1, newf(c));
    if (grown() >= 3 && (!flagRules || flag(i_ - 3) != 2)) balance(pred(c - 2), c - 2, newf(c - 1));
}

void RowWalk::degenerateSide()
{
    if (f_.ncorner < 2) return;
    const int q[4] = {side_.rowFirst, f_.front.ids[side_.sideBeg], f_.front.ids[side_.sideEnd],
                      side_.rowLast};
    if (q[0] <= 0 || q[3] <= 0) {
        giveUp("A SIDE OF ONE SEGMENT HAS NO ROW NODE TO CLOSE ON", q[1]);
        return;
    }
    const int e = addLinked(h_, q, 4, f_.part);
    if (e <= 0) {
        status_ = patch::kErrElemFull;
        return;
    }
    if (h_.elmNodeCount(e) != 4) return;
    int result = 0;
    CHECK_QUAD(h_, f_.ns, 4, e, size_, result);
    if (result == 13) {
        // ROWFIRST was merged into front(SIDEEND).
        const int kept = f_.front.ids[side_.sideEnd];
        if (side_.sideNo != 1 && f_.newfcnt >= f_.nlFirst) {
            f_.newf.ids[f_.newfcnt] = kept;
            h_.getNodeUV(kept, f_.newf.u[f_.newfcnt], f_.newf.v[f_.newfcnt]);
        } else {
            f_.front.ids[lastIdx_] = kept;
            h_.getNodeUV(kept, f_.front.u[lastIdx_], f_.front.v[lastIdx_]);
        }
    } else if (result == 42) {
        // ROWLAST was merged into front(SIDEBEG).
        const int kept = f_.front.ids[side_.sideBeg];
        if (side_.sideNo < f_.ncorner) {
            const int j = side_.sideEnd + 1;
            f_.front.ids[j] = kept;
            h_.getNodeUV(kept, f_.front.u[j], f_.front.v[j]);
        } else {
            f_.newf.ids[f_.nlFirst] = kept;
            h_.getNodeUV(kept, f_.newf.u[f_.nlFirst], f_.newf.v[f_.nlFirst]);
        }
    }
}

void RowWalk::run()
{
    f_.rowResult = 0;
    status_ = 0;
    if (f_.ns < 1 || side_.sideEnd <= side_.sideBeg) return;
    if (row_.n > kRowPoints) {
        char b[96];
        std::snprintf(b, sizeof b, "WORK LIST FULL IN MESH_ROW, SKIP SURFACE %6d", f_.ns);
        h_.msgout(b);
        status_ = patch::kErrListFull;
        return;
    }
    tol_ = h_.sizeMode() == 0 ? 0.1f * size_ : h_.sizeMin();
    lastIdx_ = f_.frontEnd[f_.ifront] - 1;
    rowStart_ = f_.nnewf == 0 ? 1 : f_.newfEnd[f_.nnewf] + 1;
    cnt0_ = f_.newfcnt;

    if (row_.n < 1 || side_.sideEnd == side_.sideBeg + 1) {
        degenerateSide();
        return;
    }

    b_ = f_.ncorner > 0 ? side_.sideBeg : side_.sideBeg - 1;
    run_ = 0;
    for (i_ = 1; i_ <= row_.n + 1; ++i_) {
        state_ = 0;
        merge_ = false;
        wideQuadCrosses_ = false;
        int next = kGoOn;
        bool ok = true;
        switch (flag(i_)) {
        case -1: ok = narrowing(next); break;
        case 2: ok = corner(next); break;
        case 1: ok = widening(next); break;
        default: ok = plain(next); break;
        }
        if (!ok || next == kEnd) return;
        if (next == kCheck && handsOver()) next = kHandOver;
        if (next == kCheck && flag(i_) == 1 && cross_.kind > 0) deferred_ = cross_;
        if (next == kHandOver) {
            handOver();
            return;
        }
    }
}

bool RowWalk::handsOver() const
{
    if (cross_.kind == 0) return false;
    if ((cross_.kind == 2 && cross_.index <= b_ + 1) || flag(i_) != 1) return true;
    // The quad made at a widening holds the extra node that crossed: it
    // already reaches over the row, the loop or the region beyond, so the
    // split or merge takes over here.
    if (wideQuadCrosses_) return true;
    // A widening whose extra node lies beyond the loop's own front past the
    // side's end (the opposite front of a channel narrower than a row) stops
    // the row here: going on would lay the next points' elements over the
    // region beyond.  Other crossings are acted on at the next point.
    return cross_.kind == 2 && cross_.index > side_.sideEnd;
}

bool RowWalk::plain(int& next)
{
    run_ = 0;
    if (i_ > 1) ++b_;
    if (i_ > 1 && flag(i_ - 1) == 2) {
        --b_;
        state_ = 2;
    } else if (i_ > 2 && flag(i_ - 2) == 2) {
        --b_;
    }
    s_ = b_;
    if (i_ == row_.n + 1) {
        next = kEnd;
        return rowEnd();
    }

    const float* p = row_.p(i_);
    NEWPT_CROSS2(f_, s_, state_, row_.u[i_], row_.v[i_], rung_, edge_);
    cross_ = COMBINE_CROSSINGS(rung_, edge_);
    takeDeferred();

    // A point too close to the previous row node (or to ROWLAST at the
    // row's last point) is merged into it: a triangle and no node.
    if (cross_.kind == 0 && state_ == 0 && (i_ == 1 || flag(i_ - 1) == 0) &&
        (i_ >= row_.n || flag(i_ + 1) == 0) && !(i_ == 1 && f_.ncorner <= 1)) {
        const int prev = i_ == 1 || rowEmpty() ? side_.rowFirst : lastNode();
        if (prev > 0 && vec::dist3(p, h_.xyz(prev)) < tol_) {
            merge_ = true;
            if (i_ == 1) firstMerged_ = true;
        } else if (i_ == row_.n && side_.rowLast > 0 && vec::dist3(p, h_.xyz(side_.rowLast)) < tol_) {
            merge_ = true;
        }
    }
    if (!merge_) {
        int id = 0;
        if (!addRowNode(p, row_.u[i_], row_.v[i_], id)) return false;
        append(id, row_.u[i_], row_.v[i_]);
        if (!firstMerged_ && cross_.kind > 0 && rowCount() == 1) {
            // The crossing is met at the row's first node.
            if (f_.ncorner == 0 && rung_.kind > 0 && edge_.kind == 0) {
                cross_ = {};
                if (i_ == 1) side_.rowLast = side_.rowFirst = id;
                return true;
            }
            if (f_.ncorner == 0) alt_ = true;
            anchor_ = f_.newfcnt > 1 ? newf(f_.newfcnt - 1) : f_.front.ids[side_.sideBeg];
            closing_ = true;
            next = kHandOver;
            return true;
        }
        if (i_ == 1 && f_.ncorner <= 1) {
            // The row closes on its first node.  Without a corner that node
            // also starts it; with one corner the corner quad from ROWFIRST
            // (the vertex before the corner) is made here, as on a loop with
            // more corners, so that the corner is not left open.
            side_.rowLast = id;
            next = kCheck;
            if (f_.ncorner == 0 || side_.rowFirst <= 0) {
                if (f_.ncorner == 0) side_.rowFirst = id;
                return true;
            }
        }
        if (i_ >= 4) {
            if (flag(i_ - 2) != 2 && grown() >= 2 && flag(i_ - 1) == -1) {
                balanceAfterRun(true);
            } else if (flag(i_ - 1) == 0 && i_ >= 5 && grown() >= 3 && flag(i_ - 2) == -1) {
                const int c = cnt();
                balance(newf(c - 2), c - 1, newf(c));
            }
        }
    }
    next = kCheck;
    return elementRule();
}

bool RowWalk::elementRule()
{
    const bool end = i_ == row_.n + 1;
    int n1;
    if (i_ == 1) n1 = side_.rowFirst;
    else if (end || merge_) n1 = lastNode();
    else n1 = rowCount() >= 2 ? newf(cnt() - 1) : side_.rowFirst;
    int n2 = front(b_), n3 = front(b_ + 1);
    if (state_ == 2 && rowCount() >= 3) n2 = newf(cnt() - 2), n3 = front(b_);
    const int n4 = rowEmpty() || end ? side_.rowLast : lastNode();
    const bool made = merge_ ? element({n1, n2, n3}) : element({n1, n2, n3, n4});
    // Surface number 10000 writes the mesh after every element of a row.
    if (made && f_.ns == 10000) h_.dumpMesh();
    return made;
}

bool RowWalk::rowEnd()
{
    const int target = side_.rowLast;
    if (target <= 0) {
        giveUp("ROW END HAS NO NODE TO CLOSE ON", lastNode());
        return false;
    }
    UV t{f_.front.u[side_.sideEnd + 1], f_.front.v[side_.sideEnd + 1]};
    if (target == newf(f_.nlFirst)) t = {f_.newf.u[f_.nlFirst], f_.newf.v[f_.nlFirst]};
    t = nodeUV(target, t);
    const RowCrossing x = ROW_END_CROSS(f_, s_, state_, t.u, t.v, target);
    if (x.kind == 0) return elementRule();

    RowEnd e;
    e.cross = x;
    e.rowStart = rowStart_;
    e.firstMerged = firstMerged_ ? 1 : 0;
    e.lastIdx = lastIdx_;
    e.runCount = run_;
    e.s = s_;
    e.cornerState = state_;
    e.b = b_;
    const int st = x.kind >= 3 ? ROW_END_MERGE(h_, f_, e) : ROW_END_SPLIT(h_, f_, e);
    if (st == 1) {
        failFlag_ = 1;
        giveUp(x.kind >= 3 ? "ROW END CANNOT BE CLOSED ONTO THE LOOP IT MEETS" : "ROW END CANNOT BE CLOSED",
               lastNode());
        return false;
    }
    f_.rowResult = x.kind >= 3 ? -1 : 1;
    return true;
}

bool RowWalk::narrowing(int& next)
{
    ++run_;
    if (i_ > 1) ++b_;
    if ((i_ > 2 && flag(i_ - 2) == 2) || (i_ > 1 && flag(i_ - 1) == 2)) {
        --b_;
        if (i_ > 2 && flag(i_ - 2) == 2) state_ = 2;
    }
    s_ = b_;
    next = kCheck;
    switch (run_ % 3) {
    case 1:
        takeDeferred();
        // Over a boundary front the run is given up: one triangle, and the
        // next two points become plain points.
        if (!interior(front(b_ + 1))) {
            const int n1 = i_ == 1 || rowEmpty() ? side_.rowFirst : lastNode();
            if (i_ > 1 && flag(i_ - 1) == 2 && !rowEmpty()) {
                // The run begins at a reflex corner's third point, whose
                // corner quad is still to come, and the next point serves
                // the segment after the vertex again.  The triangle closes
                // the corner instead: diagonal node, first node, vertex.
                const int first = rowCount() >= 2 ? newf(cnt() - 1) : side_.rowFirst;
                if (!element({n1, first, front(b_)})) return false;
            } else if (!element({n1, front(b_), front(b_ + 1)})) {
                return false;
            }
            for (int j = i_; j <= i_ + 2 && j <= row_.n; ++j) row_.flag[j] = 0;
        }
        return true;
    case 2: {
        if (run_ > 3) s_ = b_ - 1;
        if (interior(front(b_)) && i_ > 2 && run_ == 2 && flag(i_ - 1) == -1) --s_;
        NEWPT_CROSS2(f_, s_, state_, row_.u[i_], row_.v[i_], rung_, edge_);
        cross_ = COMBINE_CROSSINGS(rung_, edge_);
        takeDeferred();
        int id = 0;
        if (!addRowNode(row_.p(i_), row_.u[i_], row_.v[i_], id)) return false;
        append(id, row_.u[i_], row_.v[i_]);
        if (cross_.kind > 0 && rowCount() == 1) {
            next = kHandOver;
            return true;
        }
        const bool fromFirst = rowCount() == 1 || (f_.ncorner > 0 && i_ == 2) ||
                               (f_.ncorner <= 0 && i_ == 3);
        const int n1 = fromFirst ? side_.rowFirst : newf(cnt() - 1);
        const int n2 = rowCount() >= 3 && i_ > 2 && flag(i_ - 2) == 2 ? newf(cnt() - 2) : front(b_ - 1);
        return element({n1, n2, front(b_), id});
    }
    default:
        // The three front vertices up to b + 1 close onto the row's last node.
        if (rowEmpty()) return true;
        if (b_ - 1 < f_.frontFirst || b_ + 1 > lastIdx_ + 1) {
            // The three vertices must lie in the loop being advanced.
            giveUp("ROW NARROWS OVER THE END OF ITS LOOP", lastNode());
            return false;
        }
        if (const int st = CLOSE_NOTCH(h_, f_.ns, f_.front, b_ + 1, f_.newf, cnt(), f_.part); st != 0) {
            status_ = st;
            return false;
        }
        return true;
    }
}

bool RowWalk::corner(int& next)
{
    run_ = 0;
    if (i_ > 1) ++b_;
    s_ = b_;
    state_ = 1;
    cross_ = NEWPT_CROSS1(f_, s_, state_, row_.u[i_], row_.v[i_]);
    rung_ = edge_ = RowCrossing{};
    takeDeferred();
    int id = 0;
    if (!addRowNode(row_.p(i_), row_.u[i_], row_.v[i_], id)) return false;
    if (cross_.kind > 0) {
        // The diagonal node stays out of the row.
        next = kHandOver;
        return true;
    }
    append(id, row_.u[i_], row_.v[i_]);
    if (i_ >= 3 && grown() >= 2) balanceAfterRun(false);
    next = kCheck;
    return true;
}

bool RowWalk::widening(int& next)
{
    run_ = 0;
    if (i_ > 1) ++b_;
    if (i_ > 2 && flag(i_ - 2) == 2) --b_;
    s_ = b_;
    if (i_ == 1) return true;

    const int fNext = front(b_ + 1);
    const bool inner = interior(fNext);
    const UV p = rowUV(i_);
    auto lerp = [](UV a, UV b, float t) { return UV{a.u + t * (b.u - a.u), a.v + t * (b.v - a.v)}; };
    rung_ = edge_ = RowCrossing{};
    for (int k = 1; k <= 3; ++k) {
        UV y;
        if (k == 1) {
            UV base = rowUV(i_ - 1);
            if (!collapse_ && flag(i_ - 1) == 1 && !rowEmpty())
                base = {f_.newf.u[cnt()], f_.newf.v[cnt()]};
            y = inner ? lerp(base, p, 0.5f) : lerp(base, p, 0.7f);
        } else if (k == 2) {
            y = p;
            if (!inner) {
                UV fv;
                if (h_.getNodeUV(fNext, fv.u, fv.v) == 0) y = lerp(p, fv, -0.2f);
            }
        } else {
            UV nx = p;
            bool known = true;
            if (i_ < row_.n) nx = rowUV(i_ + 1);
            else known = side_.rowLast > 0 && h_.getNodeUV(side_.rowLast, nx.u, nx.v) == 0;
            y = !known ? p : inner ? lerp(p, nx, 0.5f) : lerp(p, nx, 0.3f);
        }
        float pt[3];
        if (k == 2 && inner) {
            const float* r = row_.p(i_);
            pt[0] = r[0], pt[1] = r[1], pt[2] = r[2];
        } else {
            h_.evalSurf(f_.ns, y.u, y.v, pt);
        }
        cross_ = NEWPT_CROSS1(f_, s_, 0, y.u, y.v);
        int id = 0;
        if (!addRowNode(pt, y.u, y.v, id)) return false;
        append(id, y.u, y.v);
        if (cross_.kind > 0 && rowCount() == 1) {
            next = kHandOver;
            return true;
        }
        int at = k;
        if (cross_.kind >= 3 && k == 3) {
            // The third extra node lies beyond another loop of the group:
            // it goes, and the point is served as with a crossing at the
            // second node, so that no transition reaches over that loop.
            h_.delNode(newf(cnt()), 0);
            --cnt();
            at = 2;
        }
        if (cross_.kind > 0 && at <= 2) {
            if (at == 2) {
                // The first extra node goes; the second takes its entry.
                const int c = cnt();
                const int drop = newf(c - 1);
                f_.newf.ids[c - 1] = f_.newf.ids[c];
                f_.newf.u[c - 1] = f_.newf.u[c], f_.newf.v[c - 1] = f_.newf.v[c];
                --cnt();
                h_.delNode(drop, 0);
            }
            const int a = i_ == 1 || rowCount() == 1 ? side_.rowFirst : newf(cnt() - 1);
            wideQuadCrosses_ = true;
            next = kCheck;
            return element({a, front(s_), front(s_ + 1), newf(cnt())});
        }
    }
    const int c = cnt();
    const int a = i_ == 1 || c - 3 < rowStart_ ? side_.rowFirst : newf(c - 3);
    const int bNode = front(s_ + 2);
    next = kCheck;
    if (inner && s_ >= f_.frontFirst && s_ <= lastIdx_) {
        int st = 0;
        int collapse = 0;
        SPLIT_FRONT_NODE(h_, f_, s_, a, bNode, h_.quadSplit(), collapse, st);
        if (collapse) collapse_ = true;
        if (st > 0) {
            status_ = st;
            return false;
        }
        if (collapse && cross_.kind == 1 && cross_.index > cnt()) cross_.index = cnt();
        return true;
    }
    return element({a, front(s_), fNext, newf(c - 2)}) &&
           element({newf(c - 2), fNext, newf(c), newf(c - 1)});
}

void RowWalk::handOver()
{
    if (cross_.kind <= 0) return;
    RowHandover ho;
    std::vector<int>& L = ho.list;
    std::vector<int> fIdx{0}, qIdx{0};  // the FRONT or NEWF index of each entry, 0 none
    auto push = [&](int node, int fi, int qi) {
        L.push_back(node);
        fIdx.push_back(fi);
        qIdx.push_back(qi);
    };
    // The row's single node is the one the crossing was found at, except at
    // a corner's diagonal point: there the diagonal node (left out of the
    // row) is the new node, and the row's node belongs to the remaining front.
    const bool firstForm = rowCount() == 1 && state_ != 1;
    if (firstForm) {
        const bool both = i_ == 2 && firstMerged_;
        if (both) {
            push(side_.rowFirst, 0, 0);
            push(newf(rowStart_), 0, rowStart_);
        }
        const int j0 = both ? f_.frontFirst + 2 : firstMerged_ ? f_.frontFirst + 1 : f_.frontFirst;
        for (int j = j0; j <= lastIdx_; ++j) push(f_.front.ids[j], j, 0);
        ho.split = f_.ncorner < 1 ? 1 : 2;
        ho.newNode = h_.nodeCount();
    } else {
        const int jb = run_ == 0 && state_ > 0 ? s_ : s_ + 1;
        if (f_.ncorner > 0 && jb < lastIdx_) push(f_.front.ids[lastIdx_], lastIdx_, 0);
        for (int j = rowStart_; j <= cnt(); ++j) push(newf(j), 0, j);
        ho.split = int(L.size()) - 1;
        ho.newNode = state_ == 1 ? h_.nodeCount() : rowEmpty() ? 0 : newf(cnt());
        if (jb < lastIdx_)
            for (int j = jb; j <= lastIdx_ - 1; ++j) push(f_.front.ids[j], j, 0);
        if (f_.ncorner == 0) {
            push(f_.front.ids[lastIdx_], lastIdx_, 0);
            // The loop's first vertex also stands for its closing entry.
            push(f_.front.ids[f_.frontFirst], f_.frontFirst, 0);
        }
    }
    ho.n = int(L.size()) - 1;
    // The position in L of a crossing's edge start (kinds 1 and 2).
    auto position = [&](const RowCrossing& x) {
        if (x.kind >= 3) return x.index;
        if (x.kind <= 0) return 0;
        for (int p = 1; p <= ho.n; ++p) {
            const bool frontKind = x.kind == 2 || (firstForm && x.kind == 1);
            if (frontKind && fIdx[p] > 0 &&
                (fIdx[p] == x.index || (fIdx[p] == f_.frontFirst && x.index == lastIdx_ + 1)))
                return p;
            if (x.kind == 1 && qIdx[p] > 0 && qIdx[p] == x.index) return p;
        }
        return 0;
    };
    ho.kind = cross_.kind;
    ho.pos = position(cross_);
    ho.loop = cross_.loop;
    ho.rung = rung_;
    ho.edge = edge_;
    if (rung_.kind == 1 || rung_.kind == 2) ho.rung.index = position(rung_);
    if (edge_.kind == 1 || edge_.kind == 2) ho.edge.index = position(edge_);
    if (closing_) {
        ho.anchor = anchor_;
    } else if (state_ == 1) {
        ho.anchor = f_.newfcnt >= 1 ? newf(f_.newfcnt) : f_.front.ids[side_.sideBeg];
    } else {
        ho.anchor = f_.newfcnt > 1 ? newf(f_.newfcnt - 1) : f_.front.ids[side_.sideBeg];
    }
    ho.closing = closing_ ? 1 : 0;
    ho.size = size_;
    if (ho.pos < 1 || ho.newNode < 1 || ho.split < 1) {
        giveUp("ROW NOT HANDED OVER WHERE IT MEETS THE FRONT", lastNode());
        return;
    }
    if (cross_.kind <= 2) {
        f_.rowResult = 1;
        if (alt_) FRONT_SPLIT_ALT(h_, f_, ho, failFlag_);
        else FRONT_SPLIT(h_, f_, ho);
    } else {
        f_.rowResult = -1;
        if (alt_) FRONT_MERGE_ALT(h_, f_, ho, failFlag_);
        else FRONT_MERGE(h_, f_, ho);
    }
}

}  // namespace

void MESH_ROW(SurfaceHost& h, surf::FrontLists& f, RowPoints& row, RowSide& side, float size,
              int& failFlag, int& status)
{
    RowWalk w(h, f, row, side, size, failFlag, status);
    w.run();
}

}  // namespace pellum::front
