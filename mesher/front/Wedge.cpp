/*
 * Closes the narrow gap at a sharp loop point with elements and tests new edges against the
 * surrounding loops. The closing gathers a chain: the far end of the longer edge, the sharp point
 * or points, then facing points up to the one nearest that far end. The chord across the opening
 * is checked before the mesh is touched; the element on the longer edge and the closeness of the
 * chain then choose the fill. Consumed points get class 0 only after the elements exist.
 */
#include "Wedge.h"

#include "CornerPair.h"
#include "FillPolygon.h"
#include "FrontGeom.h"
#include "NodeMerge.h"
#include "PatchCore.h"
#include "PatchMeshers.h"
#include "store/VecUtil.h"

#include <cmath>
#include <memory>
#include <vector>

namespace pellum::front {

namespace {

struct ChainPt {
    int id = 0, pos = 0;
    float u = 0, v = 0;
};

// One closing, made for a single run(); its members carry the chain from the walk to the fills.
// ch_[1] is the anchor, ch_[2] the sharp point joined to it, in mode 1 ch_[3] the other sharp
// point, and the facing points follow.
class Wedge {
public:
    Wedge(SurfaceHost& h, LoopArrays& a, int s, int e, WedgeCall& w, bool alt)
        : h_(h), a_(a), s_(s), e_(e), w_(w), alt_(alt)
    {
    }
    void run();

private:
    SurfaceHost& h_;
    LoopArrays& a_;
    int s_, e_;
    WedgeCall& w_;
    bool alt_;
    std::vector<ChainPt> ch_{ChainPt{}};  // 1-based
    // side_ is 1 when the walk goes forward from in, 2 when it goes backward from ip. anchor_ and
    // besti_ are the loop positions of the chain's two ends.
    int side_ = 1, anchor_ = 0, besti_ = 0;
    float h2_ = 0, bestd_ = 0;

    int nch() const { return int(ch_.size()) - 1; }
    int step(int p, int dir) const { return liveNeighbour(a_, s_, e_, p, dir); }
    void push(int pos) { ch_.push_back(ChainPt{a_.ids[pos], pos, a_.u[pos], a_.v[pos]}); }
    const float* xyz(int node) { return h_.xyz(node); }
    bool isNew(int node) const { return node > h_.nodeOffset(); }
    // A new node at (u, v); 0 with the error set when it cannot be added.
    int newNode(float u, float v)
    {
        float p[3];
        h_.evalSurf(w_.ns, u, v, p);
        int id = 0;
        const int err = h_.addNode(w_.ns, p, u, v, 0, id);
        if (err != 0) {
            w_.err = err;
            return 0;
        }
        return id;
    }
    bool store(std::initializer_list<int> nodes)
    {
        const std::vector<int> q(nodes);
        const int e = h_.addElm(q.data(), int(q.size()), w_.part);
        if (e == 0) {
            w_.err = patch::kErrElemFull;
            return false;
        }
        h_.linkElm(q.data(), int(q.size()), e, 0);
        return true;
    }
    // The patch loop of node ids with corners at its first four points, capped.
    bool cap(std::initializer_list<int> nodes, int elem)
    {
        // The element goes first because the patch covers its area again. Points after the fourth
        // lie on the side that leads back to the first.
        deleteElement(h_, elem);
        auto l = std::make_unique<patch::PatchLoop>();
        for (int id : nodes) {
            float u = 0, v = 0;
            h_.getNodeUV(id, u, v);
            l->push(id, u, v);
        }
        l->close();
        for (int c = 1; c <= 4; ++c) l->pushCorner(c);
        patch::PatchCtx c{h_, w_.ns, w_.part, w_.size, 0};
        const int err = patch::MESH_CAP(c, *l);
        if (err != 0) w_.err = err;
        return err == 0;
    }
    // FILL_POLYGON on the node list; merged (out); false on an error.
    bool fill(const std::vector<int>& nodes, int style, int tryMerge, int& merged)
    {
        std::vector<int> L{0};
        L.insert(L.end(), nodes.begin(), nodes.end());
        int err = 0;
        merged = 0;
        FILL_POLYGON(h_, w_.ns, L.data(), int(nodes.size()), w_.size, w_.part, style, side_,
                     merged, tryMerge, err);
        if (err != 0) w_.err = err;
        return err == 0;
    }
    // The consumed points leave the loop.
    void consume()
    {
        // Both chain ends stay: side 1 clears from ic up to besti_ exclusive, side 2 from behind
        // besti_ through the last sharp point. With s_ = 1, e_ = 10, besti_ = 9 and ic = 2, side 2
        // clears 10, 1 and 2. It reads ic, so it must run before ic is moved.
        const int lastSharp = w_.mode == 1 ? w_.ic2 : w_.ic;
        int p = side_ == 1 ? w_.ic : (besti_ == e_ ? s_ : besti_ + 1);
        for (int k = s_; k <= e_; ++k) {
            if (side_ == 1 && p == besti_) break;
            a_.cls[p] = 0;
            if (side_ == 2 && p == lastSharp) break;
            p = p == e_ ? s_ : p + 1;
        }
    }
    void branchC(int E, int ne, int e3, int e4);
};

// Builds the chain, then tries the fills in order: one polygon, a node merge with a cap, a quad
// transition at a triangle, and branchC for the rest. Error returns come before consume(), so the
// classes do not show them.
void Wedge::run()
{
    WedgeCall& w = w_;
    w.err = 0;
    if (w.ns < 1) return;
    w.chordStatus = 0;
    w.decline = 0;
    // With lp = 8 and ln = 12, H is 10: the walk ends beyond 24 from the anchor or more than 5 off
    // the longer edge, less than 3 counts as near, and an opening of 13 or more gets a middle
    // node.
    h2_ = 0.5f * (w.lp + w.ln);
    const float H = h2_;
    int dir, icur;
    float D[3];
    // The anchor is the far end of the longer edge, and the walk follows the shorter side. D
    // points from the anchor to the sharp point, so a negative dot means a point behind the
    // anchor.
    if (w.lp <= w.ln) {
        anchor_ = w.in, dir = -1, icur = w.ip, side_ = 2;
        D[0] = -w.vn[0], D[1] = -w.vn[1], D[2] = -w.vn[2];
    } else {
        anchor_ = w.ip, dir = 1, icur = w.in, side_ = 1;
        D[0] = -w.vp[0], D[1] = -w.vp[1], D[2] = -w.vp[2];
    }
    if (icur == anchor_ || anchor_ == w.ic || anchor_ == w.ic2) {
        w.decline = 1;
        return;
    }
    const int anchorNode = a_.ids[anchor_];
    auto toward = [&](int pos, float* W, float& dist) {
        vec::sub3(xyz(a_.ids[pos]), xyz(anchorNode), W);
        vec::unitv3(W, dist);
    };
    float W[3], dist = 0;
    toward(icur, W, dist);
    push(anchor_);
    if (w.mode == 1) {
        push(side_ == 1 ? w.ic : w.ic2);
        push(side_ == 1 ? w.ic2 : w.ic);
    } else {
        push(w.ic);
    }
    const int nSharp = nch();
    float bestd = dist;
    int bestn = nch();
    besti_ = icur;
    bool firstPass = true, cameBack = false;
    const float* e1 = xyz(ch_[1].id);
    const float* e2 = xyz(ch_[2].id);
    for (int guard = s_; guard <= e_ + 1; ++guard) {
        const float dot = vec::dot3(D, W);
        float dseg = 0, d = 0;
        if (projPtSeg(xyz(a_.ids[icur]), e1, e2, d) >= 0) dseg = d;
        const bool farFromEdge = alt_ ? a_.cls[icur] < 5 : a_.cls[icur] != 5;
        if (dot < 0 || dist > 2.4f * H || (dseg > 0.5f * H && farFromEdge)) break;
        push(icur);
        if (firstPass || dist < bestd) {
            bestd = dist, bestn = nch(), besti_ = icur;
            firstPass = false;
        }
        icur = step(icur, dir);
        if (icur == anchor_) {
            ch_.resize(bestn + 1);
            cameBack = true;
            break;
        }
        toward(icur, W, dist);
    }
    if (!cameBack) {
        // The point that stopped the walk is still taken when it is nearer than the best one or
        // when nothing was pushed; after the cut, besti_ is the chain's last point.
        if (dist < bestd || nch() == nSharp) {
            push(icur);
            bestd = dist, bestn = nch(), besti_ = icur;
        }
        ch_.resize(bestn + 1);
    }
    bestd_ = bestd;
    // Both limits demand three facing points: the anchor and the sharp points fill two entries in
    // mode 0, three in mode 1.
    const int nmin = w.mode == 0 ? 5 : 6;
    const int n = nch();
    if (n < nmin) {
        w.decline = 1;
        return;
    }
    if (w.chord) {
        // The positions go in loop order, so that pa to pb runs over the points to be consumed. A
        // nonzero status ends the closing before an element is made.
        const int pa = side_ == 1 ? anchor_ : besti_, pb = side_ == 1 ? besti_ : anchor_;
        const int st = w.chord(pa, pb);
        if (st != 0) {
            w.chordStatus = st;
            return;
        }
    }
    // The element on the longer edge.
    int l1[10], l2[10];
    const int n1 = h_.getNodeElms(ch_[1].id, l1), n2 = h_.getNodeElms(ch_[2].id, l2);
    int E = 0;
    for (int i = 0; i < n1 && E == 0; ++i)
        for (int j = 0; j < n2; ++j)
            if (l1[i] == l2[j] && l1[i] > 0) {
                E = l1[i];
                break;
            }
    const int ne = E ? h_.elmNodeCount(E) : 0;
    if (E == 0 || (ne != 3 && ne != 4)) {
        std::vector<int> poly;
        for (int k = 1; k <= n; ++k) poly.push_back(ch_[k].id);
        int merged = 0;
        if (!fill(poly, w.mode, 1, merged)) return;
        consume();
        if (merged == 1) a_.cls[besti_] = 0;
        if (merged == 2) a_.cls[anchor_] = 0;
        ++w.closures;
        w.ic = w.ip;
        return;
    }
    int e3 = 0, e4 = 0;
    {
        const int* q = h_.elm(E);
        // Corner numbers wrap round, and the corners start at q[2]: with ne = 4, at(0) gives q[5]
        // and at(5) gives q[2].
        auto at = [&](int k) { return q[1 + ((k - 1 + ne) % ne) + 1]; };
        int p1 = 0;
        for (int k = 1; k <= ne; ++k)
            if (q[1 + k] == ch_[1].id) p1 = k;
        // The neighbours of CH(1) and CH(2) away from the longer edge.
        const int prev1 = at(p1 - 1), next1 = at(p1 + 1);
        e3 = prev1 == ch_[2].id ? next1 : prev1;
        if (ne == 4) {
            int p2 = 0;
            for (int k = 1; k <= ne; ++k)
                if (q[1 + k] == ch_[2].id) p2 = k;
            const int prev2 = at(p2 - 1), next2 = at(p2 + 1);
            e4 = prev2 == ch_[1].id ? next2 : prev2;
        }
    }
    std::vector<int> chainIds(n + 1, 0);
    for (int k = 1; k <= n; ++k) chainIds[k] = ch_[k].id;
    float dmin = 0;
    int flag = 0;
    CHAIN_EDGE_DIST(h_, chainIds.data(), n, dmin, flag);
    // dmin is 100000 when no foot falls on the longer edge, so such a chain is not near unless
    // alt_ is set.
    const bool near = alt_ ? bestd < 0.3f * H : dmin < 0.3f * H;
    if (ne == 4 && near && (!alt_ || w.mode == 0)) {
        const int c1 = ch_[1].id, cn = ch_[n].id;
        int mf = 0, K = 0;
        // Only a new node is given up: cn goes into c1 when cn is new, c1 into cn when c1 alone
        // is. With neither new, mf stays 0 and control reaches branchC.
        if (isNew(c1) && isNew(cn)) {
            MERGE_NODE(h_, c1, cn, w.ns, 1);
            mf = 1, K = c1;
        } else if (isNew(cn)) {
            MERGE_NODE(h_, c1, cn, w.ns, 1);
            mf = 1, K = c1;
        } else if (isNew(c1)) {
            MERGE_NODE(h_, cn, c1, w.ns, 1);
            mf = 2, K = cn;
        }
        if (mf != 0) {
            // K takes the (u, v) that the chain holds for it.
            ChainPt k = mf == 1 ? ch_[1] : ch_[n];
            k.id = K;
            auto node = [&](int id) {
                ChainPt c{id, 0, 0, 0};
                h_.getNodeUV(id, c.u, c.v);
                return c;
            };
            std::vector<ChainPt> r;
            // The ring runs from the kept node round the far side of E to ch_[2] and back along
            // the chain, 6 points for n = 5. The chain's last entry is left out because K stands
            // for both ends. Side 2 lists the ring in reverse.
            if (side_ == 1) {
                r = {k, node(e3), node(e4), ch_[2]};
                for (int i = 3; i <= n - 1; ++i) r.push_back(ch_[i]);
            } else {
                r = {ch_[2], node(e4), node(e3), k};
                for (int i = n - 1; i >= 3; --i) r.push_back(ch_[i]);
            }
            deleteElement(h_, E);
            auto l = std::make_unique<patch::PatchLoop>();
            for (const ChainPt& c : r) l->push(c.id, c.u, c.v);
            l->close();
            for (int c = 1; c <= 4; ++c) l->pushCorner(c);
            patch::PatchCtx pc{h_, w.ns, w.part, w.size, 0};
            const int err = patch::MESH_CAP(pc, *l);
            if (err != 0) {
                w.err = err;
                return;
            }
            consume();
            if (mf == 1) {
                a_.cls[besti_] = 0;
                if (side_ == 2) w.ic = anchor_;
            } else {
                a_.cls[anchor_] = 0;
                if (side_ == 1) w.ic = anchor_;
            }
            ++w.closures;
            return;
        }
    } else if (ne == 3 && !alt_ && dmin < 0.3f * H) {
        // The longer edge is cut by nq - 1 nodes, giving nq quads. For n = 5, nq is 2 and side 1
        // stores c1, out[1], c4, c5 and out[1], c2, c3, c4. out runs from A to B, so side 2 reads
        // it from the other end.
        const int nq = n - 3;
        std::vector<int> out(nq + 1, 0);
        int err = 0;
        const int A = side_ == 1 ? ch_[1].id : ch_[2].id, B = side_ == 1 ? ch_[2].id : ch_[1].id;
        TRI_TRANSITION(h_, w.ns, w.part, A, B, nq, out.data(), err);
        if (err != 0) return;
        auto c = [&](int k) { return ch_[k].id; };
        if (side_ == 1) {
            if (!store({c(1), out[1], c(n - 1), c(n)})) return;
            for (int k = 2; k <= nq - 1; ++k)
                if (!store({out[k - 1], out[k], c(n - k), c(n - k + 1)})) return;
            if (!store({out[nq - 1], c(2), c(3), c(4)})) return;
        } else {
            if (!store({out[nq - 1], c(1), c(n), c(n - 1)})) return;
            for (int k = 2; k <= nq - 1; ++k)
                if (!store({out[nq - k], out[nq - k + 1], c(n - k + 1), c(n - k)})) return;
            if (!store({c(2), out[1], c(4), c(3)})) return;
        }
        consume();
        ++w.closures;
        return;
    }
    branchC(E, ne, e3, e4);
}

// Cuts the longer edge with one or two new nodes, re-makes E to fit them, then fills the gap with
// polygons from the sharp end outwards. E comes first so that both sides of the edge share the new
// nodes.
void Wedge::branchC(int E, int ne, int e3, int e4)
{
    WedgeCall& w = w_;
    const float H = h2_;
    const int n = nch();
    const bool longChain = n > (w.mode == 0 ? 5 : 6);
    float u1, v1, u2, v2;
    h_.getNodeUV(ch_[1].id, u1, v1);
    h_.getNodeUV(ch_[2].id, u2, v2);
    int N1 = 0, N2 = 0;
    if (longChain) {
        // N1 is the one nearer the sharp end: with u2 = 3 and u1 = 0, N1 gets u of about 2 and N2
        // about 1.
        N1 = newNode(u2 + 0.3333f * (u1 - u2), v2 + 0.3333f * (v1 - v2));
        if (N1 == 0) return;
        N2 = newNode(u2 + 0.6667f * (u1 - u2), v2 + 0.6667f * (v1 - v2));
        if (N2 == 0) return;
    } else {
        N1 = newNode(0.5f * (u1 + u2), 0.5f * (v1 + v2));
        if (N1 == 0) return;
    }
    const int c1 = ch_[1].id, c2 = ch_[2].id;
    auto replace = [&](int from, int to) {
        int* q = h_.elm(E);
        for (int k = 1; k <= ne; ++k)
            if (q[1 + k] == from) q[1 + k] = to;
        h_.linkElm(&from, 1, E, 1);
        h_.linkElm(&to, 1, E, 0);
    };
    if (longChain) {
        if (ne == 4) {
            if (!(side_ == 1 ? cap({c1, e3, e4, c2, N1, N2}, E) : cap({c2, e4, e3, c1, N2, N1}, E)))
                return;
        } else {
            // E shrinks to the triangle N2, N1, e3, and two new triangles cover the rest, one at
            // each end of the edge.
            replace(c1, N2);
            replace(c2, N1);
            if (side_ == 1) {
                if (!store({c1, e3, N2}) || !store({c2, N1, e3})) return;
            } else {
                if (!store({c1, N2, e3}) || !store({c2, e3, N1})) return;
            }
        }
    } else if (ne == 3) {
        replace(c2, N1);
        if (!(side_ == 1 ? store({c2, N1, e3}) : store({c2, e3, N1}))) return;
    } else {
        if (!(side_ == 1 ? cap({c1, e3, e4, c2, N1}, E) : cap({c2, e4, e3, c1, N1}, E))) return;
    }
    // The chain points nearest the new nodes.
    auto nearest = [&](int node, int from, int to) {
        int best = from;
        float bd = 100000.0f;
        for (int k = from; k <= to; ++k) {
            const float d = vec::dist3(xyz(node), xyz(ch_[k].id));
            if (d < bd) bd = d, best = k;
        }
        return best;
    };
    // The search starts past the sharp points and leaves k2 a point between k1 and the chain's
    // end: with n = 7 in mode 0, k1 lies in 3..5 and k2 in k1 + 1..6.
    const int ks = w.mode == 0 ? 3 : 4, ke = longChain ? n - 2 : n - 1;
    const int k1 = nearest(N1, ks, ke);
    const int k2 = longChain ? (k1 == n - 2 ? n - 1 : nearest(N2, k1 + 1, n - 1)) : 0;
    std::vector<int> chain(n + 1, 0);
    for (int k = 1; k <= n; ++k) chain[k] = ch_[k].id;
    auto run = [&](int from, int to) {
        std::vector<int> r;
        for (int k = from; k <= to; ++k) r.push_back(chain[k]);
        return r;
    };
    int merged = 0, style = w.mode;
    // One polygon: head node(s), then the chain from..to; merges joined.
    auto polygon = [&](int head, int prev, int from, int to, int tryMerge) {
        std::vector<int> p{head};
        // merged still holds the result of the polygon before. After a merge, prev and chain[from]
        // are one node, so adding prev would list it twice.
        if (prev != 0 && merged == 0) p.push_back(prev);
        const auto r = run(from, to);
        p.insert(p.end(), r.begin(), r.end());
        if (!fill(p, style, tryMerge, merged)) return false;
        // Without a merge the next polygon begins at a two-node end, prev and chain[from]; after
        // one it begins at a single node. style takes the same values as mode for these.
        style = merged == 0 ? 1 : 0;
        return true;
    };
    // After a call that merged, the new node and its chain point are one node.
    auto join = [&](int& node, int k) {
        if (merged == 1) chain[k] = node;
        if (merged == 2) node = chain[k];
    };
    int N3 = 0;
    // A short opening is closed up to its ends, which the last polygon may merge. A wide one gets
    // N3 at its middle, and no merge is tried in the polygons that touch N3.
    if (bestd_ < 1.3f * H) {
        if (longChain) {
            if (!polygon(N1, 0, 2, k1, 1)) return;
            join(N1, k1);
            if (!polygon(N2, N1, k1, k2, 1)) return;
            join(N2, k2);
            if (!polygon(c1, N2, k2, n, 1)) return;
        } else {
            if (!polygon(N1, 0, 2, k1, 1)) return;
            join(N1, k1);
            if (!polygon(c1, N1, k1, n, 1)) return;
        }
    } else {
        float un, vn;
        h_.getNodeUV(ch_[n].id, un, vn);
        N3 = newNode(0.5f * (u1 + un), 0.5f * (v1 + vn));
        if (N3 == 0) return;
        if (!polygon(N1, 0, 2, k1, 1)) return;
        join(N1, k1);
        if (longChain) {
            if (!polygon(N2, N1, k1, k2, 1)) return;
            join(N2, k2);
            if (!polygon(N3, N2, k2, n, 0)) return;
        } else {
            if (!polygon(N3, N1, k1, n, 0)) return;
        }
        int m = 0;
        if (!fill({c1, longChain ? N2 : N1, N3}, 0, 0, m)) return;
        // A join further inside must not be taken below for a merge of the wedge's two ends.
        merged = 0;
    }
    consume();
    if (merged == 1) a_.cls[besti_] = 0;
    if (merged == 2) a_.cls[anchor_] = 0;
    if (N3 != 0) {
        float u3, v3;
        h_.getNodeUV(N3, u3, v3);
        // N3 reuses ic's slot, which lies between the chain's ends in loop order. consume() has
        // cleared that slot, so its class is set afterwards, and ic moves only after that.
        a_.ids[w.ic] = N3, a_.u[w.ic] = u3, a_.v[w.ic] = v3, a_.cls[w.ic] = 5;
    }
    ++w.closures;
    w.ic = w.ip;
}

}  // namespace

void CLOSE_WEDGE(SurfaceHost& h, LoopArrays& a, int s, int e, WedgeCall& w)
{
    Wedge(h, a, s, e, w, false).run();
}

void CLOSE_WEDGE_ALT(SurfaceHost& h, LoopArrays& a, int s, int e, WedgeCall& w)
{
    Wedge(h, a, s, e, w, true).run();
}

void CHAIN_EDGE_DIST(SurfaceHost& h, const int* L, int n, float& dmin, int& flag)
{
    dmin = 100000.0f;
    flag = 1;
    // L[3] follows L[2] directly, so it is not measured, and a list this short keeps the not-found
    // values.
    if (n <= 3) return;
    for (int k = 4; k <= n; ++k) {
        float d = 0;
        if (projPtSeg(h.xyz(L[k]), h.xyz(L[1]), h.xyz(L[2]), d) >= 0) {
            flag = 0;
            dmin = std::fmin(dmin, d);
        }
    }
}

// A positive tag makes loop k a hole of loop tag, -1 the leader of a group, 0 a loop on its own. A
// hole goes behind its leader and the other holes in the primary arrays; a leader has its holes in
// the secondary ones. The current loop is the last primary loop in each case.
void chordLoopsOf(const LoopArrays& a, int first, int last, const surf::FrontLists* f, int k,
                  ChordLoops& l, int& pos0)
{
    l = ChordLoops{};
    auto addPrimary = [&](const LoopArrays& src, int from, int to, bool current, int tag) {
        const int start = int(l.pid.size());
        for (int p = from; p <= to; ++p) {
            l.pid.push_back(src.ids[p]), l.pu.push_back(src.u[p]), l.pv.push_back(src.v[p]);
            l.act.push_back(current ? src.cls[p] : 1);
        }
        l.pid.push_back(src.ids[from]), l.pu.push_back(src.u[from]), l.pv.push_back(src.v[from]);
        l.act.push_back(current ? src.cls[from] : 1);
        ++l.f;
        l.pend.push_back(int(l.pid.size()) - 1);
        l.ptag.push_back(tag);
        return start;
    };
    auto addSecondary = [&](const LoopArrays& src, int from, int to, int owner) {
        for (int p = from; p <= to; ++p)
            l.sid.push_back(src.ids[p]), l.su.push_back(src.u[p]), l.sv.push_back(src.v[p]);
        l.sid.push_back(src.ids[from]), l.su.push_back(src.u[from]), l.sv.push_back(src.v[from]);
        ++l.b;
        l.send.push_back(int(l.sid.size()) - 1);
        l.sown.push_back(owner);
    };
    const int tag = f && k >= 1 && k <= f->nfront ? f->fgroup[k] : 0;
    // The entry at frontEnd[q] is left out, as the helpers append their own closing point: with
    // frontEnd[1] = 5, loop 1 is 1..4 and loop 2 starts at 6. Only a nonzero tag leads here, which
    // needs a non-null f.
    auto loopFirst = [&](int q) { return q == 1 ? 1 : f->frontEnd[q - 1] + 1; };
    if (tag > 0) {
        // A hole: its group's outer loop encloses it and the other holes.
        addPrimary(f->front, loopFirst(tag), f->frontEnd[tag] - 1, false, -1);
        for (int q = 1; q <= f->nfront; ++q)
            if (q != k && f->fgroup[q] == tag)
                addPrimary(f->front, loopFirst(q), f->frontEnd[q] - 1, false, 1);
        l.uenc = 1;
        pos0 = addPrimary(a, first, last, true, 1);
        return;
    }
    if (k == 0 && f && !f->groupHoles.empty()) {
        // A loop of the rebuild that leads a group: its holes are still new loops.
        pos0 = addPrimary(a, first, last, true, -1);
        l.uenc = 1;
        for (const surf::OpenLoop& hole : f->groupHoles) {
            const std::size_t n = hole.ids.size();
            for (std::size_t i = 0; i <= n; ++i)
                l.sid.push_back(hole.ids[i % n]), l.su.push_back(hole.u[i % n]), l.sv.push_back(hole.v[i % n]);
            ++l.b;
            l.send.push_back(int(l.sid.size()) - 1);
            l.sown.push_back(1);
        }
        return;
    }
    pos0 = addPrimary(a, first, last, true, tag == -1 ? -1 : 0);
    l.uenc = 1;
    if (tag == -1)
        for (int q = 1; q <= f->nfront; ++q)
            if (f->fgroup[q] == k) addSecondary(f->front, loopFirst(q), f->frontEnd[q] - 1, 1);
}

namespace {

// The loop sets are built anew for each call, and position p becomes pos0 + (p - first): with
// first = 6 and pos0 = 11, position 8 is index 13.
int segCross(SurfaceHost& h, const LoopArrays& a, int first, int last, const surf::FrontLists* f,
             int k, int p, int q)
{
    if (p == q || a.ids[p] == a.ids[q]) return 0;
    ChordLoops l;
    int pos0 = 0;
    chordLoopsOf(a, first, last, f, k, l, pos0);
    const int s = pos0, e = pos0 + (last - first);
    const std::vector<std::array<int, 2>> seg{{a.ids[p], a.ids[q]}};
    return SEG_CROSS_CHECK(h, l, pos0 + (p - first), pos0 + (q - first), seg, s, e);
}

}  // namespace

int loopSegCross(SurfaceHost& h, const LoopArrays& a, int first, int last, int p, int q)
{
    return segCross(h, a, first, last, nullptr, 0, p, q);
}

// Turns a corner step into a wedge closing and copies the outcome back. vn starts at j2, so a
// single sharp point needs j2 at j's node. closures starts from the caller's counter.
void FrontCorners::cornerStrip(const CornerCall& c, LoopArrays& a, int first, int& last, int j,
                               int j2, int jm, int jp, int& counter, int kind, int& result,
                               int& general, int& status)
{
    WedgeCall w;
    w.ns = c.ns, w.part = c.part, w.size = c.size, w.mode = kind == 1 ? 1 : 0;
    w.ic = j, w.ic2 = j2, w.ip = jm, w.in = jp;
    vec::sub3(h_.xyz(a.ids[jm]), h_.xyz(a.ids[j]), w.vp);
    vec::unitv3(w.vp, w.lp);
    vec::sub3(h_.xyz(a.ids[jp]), h_.xyz(a.ids[j2]), w.vn);
    vec::unitv3(w.vn, w.ln);
    w.closures = counter;
    if (c.edgeCheck == 1) w.chord = [&](int pa, int pb) { return checkNewEdges(c, a, first, last, pa, pb); };
    CLOSE_WEDGE(h_, a, first, last, w);
    counter = w.closures;
    result = w.chordStatus;
    general = w.decline;
    status = w.err;
}

// Works on copied loop sets, so a stays as it is; a repair reaches the caller through the status
// and f_->pieces.
int FrontCorners::checkNewEdges(const CornerCall& c, LoopArrays& a, int first, int last, int p,
                                int q)
{
    if (!repairs || !f_ || k_ != 0 || p == q || a.ids[p] == a.ids[q])
        return segCross(h_, a, first, last, f_, k_, p, q) != 0 ? kEdgeCrossed : 0;
    ChordLoops l;
    int pos0 = 0;
    chordLoopsOf(a, first, last, f_, k_, l, pos0);
    const int current = l.f;
    const std::vector<std::array<int, 2>> seg{{a.ids[p], a.ids[q]}};
    const int st = CHECK_CHORD(h_, c.ns, l, pos0 + (p - first), pos0 + (q - first), seg, c.size, pos0,
                               pos0 + (last - first));
    if (st == 0) return 0;
    // 1 is a split and -1 a bridge; another nonzero status brought no new loops and counts as a
    // crossing.
    if (st != 1 && st != -1) return kEdgeCrossed;
    ++*repairs;
    if (st == -1 && merges) ++*merges;
    // The loops from the current one up are what the split or bridge left;
    // the holes not bridged in follow them, each with the piece around it.
    f_->pieces.clear();
    f_->pieceTags.clear();
    for (int k = current; k <= l.f; ++k) {
        surf::OpenLoop o;
        for (int x = l.first(k); x < l.pend[k]; ++x)
            o.ids.push_back(l.pid[x]), o.u.push_back(l.pu[x]), o.v.push_back(l.pv[x]);
        if (o.ids.size() >= 3) f_->pieces.push_back(std::move(o)), f_->pieceTags.push_back(0);
    }
    const std::size_t outer = f_->pieces.size();
    for (int j = l.a; j >= 1 && j <= l.b; ++j) {
        if (j == l.bridged || l.sown[j] == -10 || outer == 0) continue;
        surf::OpenLoop o;
        for (int x = l.sfirst(j); x < l.send[j]; ++x)
            o.ids.push_back(l.sid[x]), o.u.push_back(l.su[x]), o.v.push_back(l.sv[x]);
        if (o.ids.size() < 3) continue;
        // The smallest piece around the hole's first point leads it.
        std::size_t around = outer;
        double aroundArea = 0;
        for (std::size_t k = 0; k < outer; ++k) {
            const surf::OpenLoop& p = f_->pieces[k];
            bool in = false;
            double area = 0;
            // One pass sums twice the signed area and flips in at each side that crosses the
            // point's v level to its right. Using > for both ends counts a shared vertex once and
            // rules out a division by zero.
            for (std::size_t i = 0, n = p.ids.size(); i < n; ++i) {
                const std::size_t m = (i + 1) % n;
                area += double(p.u[i]) * p.v[m] - double(p.u[m]) * p.v[i];
                if ((p.v[i] > o.v[0]) != (p.v[m] > o.v[0]) &&
                    o.u[0] < p.u[i] + (o.v[0] - p.v[i]) / (p.v[m] - p.v[i]) * (p.u[m] - p.u[i]))
                    in = !in;
            }
            if (in && (around == outer || std::fabs(area) < aroundArea)) around = k, aroundArea = std::fabs(area);
        }
        if (around == outer) around = 0;
        // The hole's tag is its leader's 1-based number: two outer pieces with a hole in the
        // second give the tags 0, -1, 2. If no piece contains the point, the first one leads.
        f_->pieceTags[around] = -1;
        f_->pieces.push_back(std::move(o));
        f_->pieceTags.push_back(int(around) + 1);
    }
    return st;
}

// Hands on the raw status, where checkNewEdges turns a crossing into kEdgeCrossed or a repair.
int FrontCorners::segCrossCheck(const CornerCall&, LoopArrays& a, int first, int last, int p,
                                int q)
{
    return segCross(h_, a, first, last, f_, k_, p, q);
}

}  // namespace pellum::front
