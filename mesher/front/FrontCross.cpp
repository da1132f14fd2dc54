/*
 * Tests one straight segment in the (u, v) plane against four sets of existing edges and tells
 * where it crosses them. Each public function builds a short-lived Search, whose constructor works
 * out the list ranges and the segment's start. Nothing is kept between calls: a hit is handed on
 * by kind, position and loop, so lists and mode must stay unchanged from one step to the next.
 * FIND_EDGE_CROSSING takes the first hit of each set, picks one set, asks for the next hit there
 * and chooses between the two.
 */
#include "FrontCross.h"

#include "PatchCore.h"

#include <algorithm>

namespace pellum::front {

namespace {

// Reads the lists through a reference, so they must outlive the object.
class Search {
public:
    Search(const CrossLists& c, int mode) : c_(c), mode_(mode)
    {
        qlo_ = (c.nr > 0 ? c.R[c.nr] : 0) + 1;
        // E[k] is a closing entry, so the loop's own nodes end one before it. With E[1] = 5, E[2]
        // = 9 and lp = 2, lo_ is 6 and hi_ is 8.
        lo_ = (c.lp > 1 ? c.E[c.lp - 1] : 0) + 1;
        hi_ = c.E[c.lp] - 1;
        if (mode == 1) {
            // The rung starts at the side's front node.
            const int p = c.t == 0 ? c.r + 1 : c.r;
            // Position hi_ + 1, the closing entry, is still a valid start. Outside the range the
            // start keeps id 0 and the point (0, 0).
            if (p >= 1 && p <= hi_ + 1) gid_ = c.fid[p], gu_ = c.fu[p], gv_ = c.fv[p];
        } else if (c.nq >= qlo_) {
            gid_ = c.qid[c.nq], gu_ = c.qu[c.nq], gv_ = c.qv[c.nq];
        } else {
            gid_ = c.fid[hi_], gu_ = c.fu[hi_], gv_ = c.fv[hi_];
        }
    }

    bool first(CrossHit best[5]);
    bool next(const CrossHit& h, CrossHit& out);
    // The (u, v) of the start node of a crossed segment.
    void startUV(const CrossHit& h, float& u, float& v) const;
    float gu() const { return gu_; }
    float gv() const { return gv_; }
    int gid() const { return gid_; }

private:
    const CrossLists& c_;
    int mode_ = 2;
    int qlo_ = 0, lo_ = 0, hi_ = 0;
    int gid_ = 0;
    float gu_ = 0, gv_ = 0;

    // Tests segment (bid, bu, bv)-(cid, cu, cv) against the tested segment;
    // shared skips segments that share a node with it.
    bool test(int bid, float bu, float bv, int cid, float cu, float cv, CrossHit& h,
              bool shared = true) const;
    // In mode 2 the row's last edge ends in the start node itself, so the scan stops one edge
    // earlier: with qlo_ = 1 and nq = 5 it covers 1-2, 2-3 and 3-4.
    int row1Last() const { return mode_ == 1 ? c_.nq : c_.nq - 2; }
    bool row1Seg(int k, CrossHit& h) const;
    bool kind2Seg(int k, int& bid, float& bu, float& bv, int& cid, float& cu, float& cv) const;
    int kind2First() const { return c_.t < 1 ? c_.r + 1 : c_.r; }
    bool linkAdmits(int j) const;
    bool rowAdmits(int j) const;
    bool closedSeg(const int* id, const float* u, const float* v, int from, int to, int k,
                   CrossHit& h) const
    {
        // The last own node joins back to the first: 6 to 8 gives 6-7, 7-8 and 8-6.
        const int k1 = k == to ? from : k + 1;
        return test(id[k], u[k], v[k], id[k1], u[k1], v[k1], h, c_.skipSharedOther);
    }
};

bool Search::test(int bid, float bu, float bv, int cid, float cu, float cv, CrossHit& h,
                  bool shared) const
{
    // Common nodes are found by id, not by place, so distinct nodes at the same point are still
    // tested.
    if (shared && (bid == c_.nid || bid == gid_ || cid == c_.nid || cid == gid_)) return false;
    const float t = 0.0001f;
    // Both boxes grow by t, so only a gap wider than 0.0002 in u or v ends the test here.
    if (std::max(bu, cu) + t < std::min(gu_, c_.nu) - t || std::max(gu_, c_.nu) + t < std::min(bu, cu) - t ||
        std::max(bv, cv) + t < std::min(gv_, c_.nv) - t || std::max(gv_, c_.nv) + t < std::min(bv, cv) - t)
        return false;
    float s[8] = {gu_, gv_, c_.nu, c_.nv, bu, bv, cu, cv};
    float xu = 0, xv = 0, pt = 0, ps = 0;
    int flag = 1;
    patch::SEGINT2D(s, xu, xv, pt, ps, flag);
    // The hit is written only past this point; a failed test leaves the caller's object as it was.
    if (flag != 0) return false;
    h.u = xu, h.v = xv;
    h.dist = (xu - gu_) * (xu - gu_) + (xv - gv_) * (xv - gv_);
    return true;
}

bool Search::row1Seg(int k, CrossHit& h) const
{
    if (k < qlo_ || k > row1Last()) return false;
    if (k < c_.nq) return test(c_.qid[k], c_.qu[k], c_.qv[k], c_.qid[k + 1], c_.qu[k + 1], c_.qv[k + 1], h);
    // The rung: the row's last edge runs back to the front node r.
    if (c_.t > 0 || c_.r < 1) return false;
    return test(c_.qid[k], c_.qu[k], c_.qv[k], c_.fid[c_.r], c_.fu[c_.r], c_.fv[c_.r], h);
}

bool Search::kind2Seg(int k, int& bid, float& bu, float& bv, int& cid, float& cu, float& cv) const
{
    const bool rowEmpty = c_.nq < qlo_;
    // Position hi_ + 1 stands for an extra segment from the loop's first node to the row's first
    // node; with H above 0 the segment at hi_ is the last one.
    if (c_.H >= 1 && k == hi_ + 1) return false;
    if (k == hi_ && lo_ > c_.r) return false;
    // With qlo_ = 1, these segments are left out until nq reaches 4.
    if (qlo_ + 2 >= c_.nq && c_.t >= 1 && c_.H == 0 && k >= hi_) return false;
    if (mode_ == 1) {
        // The rung's first front edge holds its own start.
        if (k == kind2First()) return false;
    } else {
        // The row edge never meets the front edges next to the row's ends.
        if (!(k != hi_ || qlo_ < c_.nq)) return false;
        // While the row is empty the tested edge starts at front(hi_), where this front edge ends.
        if (!(k != hi_ - 1 || qlo_ <= c_.nq)) return false;
        // A row of one node has its first node as the start, and this segment ends there.
        if (!(k != hi_ + 1 || c_.nq != qlo_)) return false;
        // With H at 0 or below, an empty row rules out every k, so mode 2 finds nothing in this
        // set.
        if (!(c_.H > 0 || qlo_ <= c_.nq)) return false;
    }
    const int b = k == hi_ + 1 ? lo_ : k;
    bid = c_.fid[b], bu = c_.fu[b], bv = c_.fv[b];
    auto row1 = [&]() {
        cid = c_.qid[qlo_], cu = c_.qu[qlo_], cv = c_.qv[qlo_];
    };
    auto front = [&](int p) { cid = c_.fid[p], cu = c_.fu[p], cv = c_.fv[p]; };
    if (k < hi_) {
        front(k + 1);
    } else if (k == hi_) {
        // H decides what follows the loop's last node: above 0 the row's first node, or the loop's
        // first while the row is empty; at 0 the loop's first node; below 0 the row's first node
        // or no segment.
        if (c_.H > 0) {
            if (rowEmpty) front(lo_);
            else row1();
        } else if (c_.H == 0) {
            front(lo_);
        } else {
            if (rowEmpty) return false;
            row1();
        }
    } else {
        if (rowEmpty) return false;
        row1();
    }
    return true;
}

// Loops linked to a loop with link -1 carry its number, and loops with the same positive link
// belong together. With lp = 2 and loopLink[2] = -1, loop 5 is admitted when loopLink[5] is 2.
// Link 0 admits none, other negative links admit all.
bool Search::linkAdmits(int j) const
{
    const int l = c_.loopLink[c_.lp];
    if (l == -1) return c_.loopLink[j] == c_.lp;
    if (l > 0) return c_.loopLink[j] == l;
    return l != 0;
}

bool Search::rowAdmits(int j) const { return j == c_.w || c_.rowLink[j] == c_.w; }

// Each set stops at its first hit in list order, which need not be the nearest one. The slots are
// cleared before the early exit, so they read as kind 0 on false too.
bool Search::first(CrossHit best[5])
{
    for (int k = 1; k <= 4; ++k) best[k] = CrossHit{};
    if (c_.r >= hi_ || (c_.t >= 1 && c_.r <= 0)) return false;
    // Set 1: the row being built.
    for (int k = qlo_; k <= row1Last(); ++k) {
        CrossHit h;
        if (row1Seg(k, h)) {
            h.kind = 1, h.pos = k, h.loop = c_.lp;
            best[1] = h;
            break;
        }
    }
    // Set 2: the current front loop.
    for (int k = kind2First(); k <= hi_ + 1; ++k) {
        int bid, cid;
        float bu, bv, cu, cv;
        if (!kind2Seg(k, bid, bu, bv, cid, cu, cv)) continue;
        CrossHit h;
        if (test(bid, bu, bv, cid, cu, cv, h)) {
            h.kind = 2, h.pos = k, h.loop = c_.lp;
            best[2] = h;
            break;
        }
    }
    const int link = c_.loopLink[c_.lp];
    if (link != 0) {
        // Set 3: finished rows of the layer.
        if (c_.nr > 0 && link > 0) {
            // Only a positive link leads here; a loop with link -1 goes straight on to set 4.
            for (int j = 1; j <= c_.nr && best[3].kind == 0; ++j) {
                const int from = (j > 1 ? c_.R[j - 1] : 0) + 1, to = c_.R[j] - 1;
                if (!rowAdmits(j) || to - from + 1 < 2) continue;
                for (int k = from; k <= to; ++k) {
                    CrossHit h;
                    if (closedSeg(c_.qid, c_.qu, c_.qv, from, to, k, h)) {
                        h.kind = 3, h.pos = k, h.loop = j;
                        best[3] = h;
                        break;
                    }
                }
            }
        }
        // Set 4: the later front loops of the group.
        for (int j = c_.lp + 1; j <= c_.nl && best[4].kind == 0; ++j) {
            const int from = c_.E[j - 1] + 1, to = c_.E[j] - 1;
            if (!linkAdmits(j) || to - from + 1 < 2) continue;
            for (int k = from; k <= to; ++k) {
                CrossHit h;
                if (closedSeg(c_.fid, c_.fu, c_.fv, from, to, k, h)) {
                    h.kind = 4, h.pos = k, h.loop = j;
                    best[4] = h;
                    break;
                }
            }
        }
    }
    return true;
}

// Stays in the set of given and, for kinds 3 and 4, in its row or loop, after repeating the link
// checks. On false, out has kind 0.
bool Search::next(const CrossHit& given, CrossHit& out)
{
    out = CrossHit{};
    switch (given.kind) {
    case 1:
        for (int k = given.pos + 1; k <= row1Last(); ++k)
            if (row1Seg(k, out)) {
                out.kind = 1, out.pos = k, out.loop = given.loop;
                return true;
            }
        out = CrossHit{};
        return false;
    case 2:
        for (int k = given.pos + 1; k <= hi_ + 1; ++k) {
            int bid, cid;
            float bu, bv, cu, cv;
            if (!kind2Seg(k, bid, bu, bv, cid, cu, cv)) continue;
            if (test(bid, bu, bv, cid, cu, cv, out)) {
                out.kind = 2, out.pos = k, out.loop = given.loop;
                return true;
            }
        }
        out = CrossHit{};
        return false;
    case 3: {
        const int j = given.loop;
        if (c_.loopLink[c_.lp] <= 0 || c_.nr <= 0 || j < 1 || j > c_.nr || !rowAdmits(j)) return false;
        const int from = (j > 1 ? c_.R[j - 1] : 0) + 1, to = c_.R[j] - 1;
        if (to - (given.pos + 1) + 1 < 2) return false;
        for (int k = given.pos + 1; k <= to; ++k)
            if (closedSeg(c_.qid, c_.qu, c_.qv, from, to, k, out)) {
                out.kind = 3, out.pos = k, out.loop = j;
                return true;
            }
        out = CrossHit{};
        return false;
    }
    case 4: {
        const int j = given.loop;
        if (c_.loopLink[c_.lp] == 0 || c_.lp >= c_.nl || j <= c_.lp || j > c_.nl || !linkAdmits(j))
            return false;
        const int from = c_.E[j - 1] + 1, to = c_.E[j] - 1;
        if (to - (given.pos + 1) + 1 < 2) return false;
        for (int k = given.pos + 1; k <= to; ++k)
            if (closedSeg(c_.fid, c_.fu, c_.fv, from, to, k, out)) {
                out.kind = 4, out.pos = k, out.loop = j;
                return true;
            }
        out = CrossHit{};
        return false;
    }
    default:
        return false;
    }
}

// The hit must have a kind: kind 0 would read the 1-based front lists at position 0.
void Search::startUV(const CrossHit& h, float& u, float& v) const
{
    if (h.kind == 1 || h.kind == 3) {
        u = c_.qu[h.pos], v = c_.qv[h.pos];
    } else {
        // Reading the list at hi_ + 1 would give the closing entry, while kind2Seg starts that
        // segment at lo_.
        const int b = h.kind == 2 && h.pos == hi_ + 1 ? lo_ : h.pos;
        u = c_.fu[b], v = c_.fv[b];
    }
}

}  // namespace

bool FIRST_CROSSING(const CrossLists& c, int mode, CrossHit best[5])
{
    Search s(c, mode);
    return s.first(best);
}

bool NEXT_CROSSING(const CrossLists& c, int mode, const CrossHit& given, CrossHit& out)
{
    Search s(c, mode);
    return s.next(given, out);
}

// A segment crossed farther away can still win when its start node is closer, since the crossing
// points play no part.
bool NEARER_HIT(const CrossLists& c, int mode, const CrossHit& first, const CrossHit& second)
{
    Search s(c, mode);
    float u1, v1, u2, v2;
    s.startUV(first, u1, v1);
    s.startUV(second, u2, v2);
    const float d1 = (u1 - s.gu()) * (u1 - s.gu()) + (v1 - s.gv()) * (v1 - s.gv());
    const float d2 = (u2 - s.gu()) * (u2 - s.gu()) + (v2 - s.gv()) * (v2 - s.gv());
    return d2 <= d1;
}

int CROSS_START(const CrossLists& c, int mode)
{
    Search s(c, mode);
    return s.gid();
}

void FIND_EDGE_CROSSING(const CrossLists& c, EdgeCrossing& out)
{
    out = EdgeCrossing{};
    CrossHit best[5];
    if (!FIRST_CROSSING(c, 2, best)) return;
    // The highest set with a hit wins whatever the distances: a hit in set 3 at 0.5 goes before
    // one in set 1 at 0.1.
    int k = 4;
    while (k >= 1 && !(best[k].kind != 0 && best[k].dist < 999999.9f)) --k;
    if (k == 0) return;
    const CrossHit& h1 = best[k];
    out.kind = h1.kind, out.pos = h1.pos, out.loop = h1.loop;
    out.firstU = h1.u, out.firstV = h1.v;
    CrossHit h2;
    // With a single crossing pointSet stays false and u, v stay 0; the point is then in firstU and
    // firstV.
    if (!NEXT_CROSSING(c, 2, h1, h2)) return;
    // The crossed segment whose start node is nearer to G; the second on a tie.
    if (NEARER_HIT(c, 2, h1, h2)) {
        // Kind and loop need no update, as the second hit comes from the same set and list.
        out.pos = h2.pos;
        out.u = h2.u, out.v = h2.v;
        out.pointSet = true;
    }
}

}  // namespace pellum::front
