#include "FrontCross.h"

#include "PatchCore.h"

#include <algorithm>

namespace pellum::front {

namespace {

struct Hit {
    int kind = 0, pos = 0, loop = 0;
    float dist = 1.0e6f;
    float u = 0, v = 0;
};

class Search {
public:
    explicit Search(const CrossLists& c) : c_(c)
    {
        qlo_ = (c.nr > 0 ? c.R[c.nr] : 0) + 1;
        lo_ = (c.lp > 1 ? c.E[c.lp - 1] : 0) + 1;
        hi_ = c.E[c.lp] - 1;
        if (c.nq >= qlo_) {
            gid_ = c.qid[c.nq], gu_ = c.qu[c.nq], gv_ = c.qv[c.nq];
        } else {
            gid_ = c.fid[hi_], gu_ = c.fu[hi_], gv_ = c.fv[hi_];
        }
    }

    bool first(Hit best[5]);
    bool next(const Hit& h, Hit& out);
    // The (u, v) of the start node of a crossed segment.
    void startUV(const Hit& h, float& u, float& v) const;
    float gu() const { return gu_; }
    float gv() const { return gv_; }

private:
    const CrossLists& c_;
    int qlo_ = 0, lo_ = 0, hi_ = 0;
    int gid_ = 0;
    float gu_ = 0, gv_ = 0;

    // Tests segment (bid, bu, bv)-(cid, cu, cv) against G-N.
    bool test(int bid, float bu, float bv, int cid, float cu, float cv, Hit& h) const;
    bool kind2Seg(int k, int& bid, float& bu, float& bv, int& cid, float& cu, float& cv) const;
    bool linkAdmits(int j) const;
    bool rowAdmits(int j) const;
    bool closedSeg(const int* id, const float* u, const float* v, int from, int to, int k,
                   Hit& h) const
    {
        const int k1 = k == to ? from : k + 1;
        return test(id[k], u[k], v[k], id[k1], u[k1], v[k1], h);
    }
};

bool Search::test(int bid, float bu, float bv, int cid, float cu, float cv, Hit& h) const
{
    if (bid == c_.nid || bid == gid_ || cid == c_.nid || cid == gid_) return false;
    const float t = 0.0001f;
    if (std::max(bu, cu) + t < std::min(gu_, c_.nu) - t || std::max(gu_, c_.nu) + t < std::min(bu, cu) - t ||
        std::max(bv, cv) + t < std::min(gv_, c_.nv) - t || std::max(gv_, c_.nv) + t < std::min(bv, cv) - t)
        return false;
    float s[8] = {gu_, gv_, c_.nu, c_.nv, bu, bv, cu, cv};
    float xu = 0, xv = 0, pt = 0, ps = 0;
    int flag = 1;
    patch::SEGINT2D(s, xu, xv, pt, ps, flag);
    if (flag != 0) return false;
    h.u = xu, h.v = xv;
    h.dist = (xu - gu_) * (xu - gu_) + (xv - gv_) * (xv - gv_);
    return true;
}

bool Search::kind2Seg(int k, int& bid, float& bu, float& bv, int& cid, float& cu, float& cv) const
{
    const bool rowEmpty = c_.nq < qlo_;
    if (c_.H >= 1 && k == hi_ + 1) return false;
    if (k == hi_ && lo_ > c_.r) return false;
    if (qlo_ + 2 >= c_.nq && c_.t >= 1 && c_.H == 0 && k >= hi_) return false;
    if (!(k != hi_ || qlo_ < c_.nq)) return false;
    if (!(k != hi_ - 1 || qlo_ <= c_.nq)) return false;
    if (!(k != hi_ + 1 || c_.nq != qlo_)) return false;
    if (!(c_.H > 0 || qlo_ <= c_.nq)) return false;
    const int b = k == hi_ + 1 ? lo_ : k;
    bid = c_.fid[b], bu = c_.fu[b], bv = c_.fv[b];
    auto row1 = [&]() {
        cid = c_.qid[qlo_], cu = c_.qu[qlo_], cv = c_.qv[qlo_];
    };
    auto front = [&](int p) { cid = c_.fid[p], cu = c_.fu[p], cv = c_.fv[p]; };
    if (k < hi_) {
        front(k + 1);
    } else if (k == hi_) {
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

bool Search::linkAdmits(int j) const
{
    const int l = c_.loopLink[c_.lp];
    if (l == -1) return c_.loopLink[j] == c_.lp;
    if (l > 0) return c_.loopLink[j] == l;
    return l != 0;
}

bool Search::rowAdmits(int j) const { return j == c_.w || c_.rowLink[j] == c_.w; }

bool Search::first(Hit best[5])
{
    for (int k = 1; k <= 4; ++k) best[k] = Hit{};
    if (c_.r >= hi_ || (c_.t >= 1 && c_.r <= 0)) return false;
    // Set 1: the row being built.
    for (int k = qlo_; k <= c_.nq - 2; ++k) {
        Hit h;
        if (test(c_.qid[k], c_.qu[k], c_.qv[k], c_.qid[k + 1], c_.qu[k + 1], c_.qv[k + 1], h)) {
            h.kind = 1, h.pos = k, h.loop = c_.lp;
            best[1] = h;
            break;
        }
    }
    // Set 2: the current front loop.
    const int k0 = c_.t < 1 ? c_.r + 1 : c_.r;
    for (int k = k0; k <= hi_ + 1; ++k) {
        int bid, cid;
        float bu, bv, cu, cv;
        if (!kind2Seg(k, bid, bu, bv, cid, cu, cv)) continue;
        Hit h;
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
            for (int j = 1; j <= c_.nr && best[3].kind == 0; ++j) {
                const int from = (j > 1 ? c_.R[j - 1] : 0) + 1, to = c_.R[j] - 1;
                if (!rowAdmits(j) || to - from + 1 < 2) continue;
                for (int k = from; k <= to; ++k) {
                    Hit h;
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
                Hit h;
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

bool Search::next(const Hit& given, Hit& out)
{
    out = Hit{};
    switch (given.kind) {
    case 1:
        for (int k = given.pos + 1; k <= c_.nq - 1; ++k)
            if (test(c_.qid[k], c_.qu[k], c_.qv[k], c_.qid[k + 1], c_.qu[k + 1], c_.qv[k + 1], out)) {
                out.kind = 1, out.pos = k, out.loop = given.loop;
                return true;
            }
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
        return false;
    case 3: {
        const int j = given.loop;
        if (c_.loopLink[c_.lp] <= 0 || c_.nr <= 0 || !rowAdmits(j)) return false;
        const int from = (j > 1 ? c_.R[j - 1] : 0) + 1, to = c_.R[j] - 1;
        if (to - (given.pos + 1) + 1 < 2) return false;
        for (int k = given.pos + 1; k <= to; ++k)
            if (closedSeg(c_.qid, c_.qu, c_.qv, from, to, k, out)) {
                out.kind = 3, out.pos = k, out.loop = j;
                return true;
            }
        return false;
    }
    case 4: {
        const int j = given.loop;
        if (c_.loopLink[c_.lp] == 0 || c_.lp >= c_.nl || !linkAdmits(j)) return false;
        const int from = c_.E[j - 1] + 1, to = c_.E[j] - 1;
        if (to - (given.pos + 1) + 1 < 2) return false;
        for (int k = given.pos + 1; k <= to; ++k)
            if (closedSeg(c_.fid, c_.fu, c_.fv, from, to, k, out)) {
                out.kind = 4, out.pos = k, out.loop = j;
                return true;
            }
        return false;
    }
    default:
        return false;
    }
}

void Search::startUV(const Hit& h, float& u, float& v) const
{
    if (h.kind == 1 || h.kind == 3) {
        u = c_.qu[h.pos], v = c_.qv[h.pos];
    } else {
        const int b = h.kind == 2 && h.pos == hi_ + 1 ? lo_ : h.pos;
        u = c_.fu[b], v = c_.fv[b];
    }
}

}  // namespace

void FIND_EDGE_CROSSING(const CrossLists& c, EdgeCrossing& out)
{
    out = EdgeCrossing{};
    Search s(c);
    Hit best[5];
    if (!s.first(best)) return;
    int k = 4;
    while (k >= 1 && !(best[k].kind != 0 && best[k].dist < 999999.9f)) --k;
    if (k == 0) return;
    const Hit& h1 = best[k];
    out.kind = h1.kind, out.pos = h1.pos, out.loop = h1.loop;
    Hit h2;
    if (!s.next(h1, h2)) return;
    // The crossed segment whose start node is nearer to G; the second on a tie.
    float u1, v1, u2, v2;
    s.startUV(h1, u1, v1);
    s.startUV(h2, u2, v2);
    const float d1 = (u1 - s.gu()) * (u1 - s.gu()) + (v1 - s.gv()) * (v1 - s.gv());
    const float d2 = (u2 - s.gu()) * (u2 - s.gu()) + (v2 - s.gv()) * (v2 - s.gv());
    if (d2 <= d1) {
        out.pos = h2.pos;
        out.u = h2.u, out.v = h2.v;
        out.pointSet = true;
    }
}

}  // namespace pellum::front
