/*
 * Closes a loop at its shortest corner-to-corner side, when that side is a single segment, by
 * laying elements between the two sides that leave it, pair after pair inwards. CLOSE_CORNER_PAIR
 * meshes loops of three and four vertices directly; otherwise it picks the corner pair and hands
 * it to Pair::zip, which works in the caller's loop arrays. A used-up vertex keeps its position
 * but gets class 0, so positions stay valid until COMPACT_LOOP runs at the end. A loop closed by
 * its last triangle or quad is reported by last = first; errors go out through status, findings on
 * new edges through result.
 */
#include "CornerPair.h"

#include "EdgeSplit.h"
#include "LoopContain.h"
#include "LoopRoutines.h"
#include "NodeMerge.h"
#include "PatchCore.h"
#include "store/VecUtil.h"
#include "Wedge.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace pellum::front {

namespace {

// Used negated: a cosine below -0.819 is an angle above 145 degrees, too flat to count as a corner
// to close.
constexpr float kCos35 = 0.8191519f;

struct UV {
    float u, v;
};

// Whether the quads, corners in (u, v), are all simple and turned one way
// (one diagonal splits each into two triangles turned as the first quad).
bool turnedAlike(std::initializer_list<std::array<UV, 4>> quads)
{
    // The first quad's signed area, doubled, sets the sense for the others. The unit square gives
    // 1 + 1 = 2; a bow-tie such as (0,0), (1,1), (1,0), (0,1) gives -1 + 1 = 0 and is refused at
    // once.
    double sense = 0;
    for (const auto& q : quads) {
        auto turn = [&](int a, int b, int c) {
            return (double(q[b].u) - q[a].u) * (double(q[c].v) - q[a].v) -
                   (double(q[b].v) - q[a].v) * (double(q[c].u) - q[a].u);
        };
        if (sense == 0) {
            sense = turn(0, 1, 2) + turn(0, 2, 3);
            if (sense == 0) return false;
        }
        // Either diagonal may do the splitting, so a quad with one re-entrant corner still passes
        // through the diagonal from that corner. The tests are strict: a triangle of zero area
        // fails its diagonal.
        const bool a = turn(0, 1, 2) * sense > 0 && turn(0, 2, 3) * sense > 0;
        const bool b = turn(1, 2, 3) * sense > 0 && turn(1, 3, 0) * sense > 0;
        if (!a && !b) return false;
    }
    return true;
}

// One run of the zipper on one loop. It holds references to the caller's arrays, last, result and
// status, so its changes reach the caller directly and the object must not outlive the call.
class Pair {
public:
    Pair(SurfaceHost& h, int ns, LoopArrays& a, int first, int& last, int part, float size,
         int edgeCheck, int& result, int& status, CornerSteps* steps)
        : h_(h), ns_(ns), a_(a), first_(first), last_(last), part_(part), size_(size),
          edgeCheck_(edgeCheck), result_(result), status_(status), steps_(steps)
    {
    }

    // The zipper from the pair (c0, c1); false when the route ended early.
    bool zip(int c0, int c1);
    // Set once a pass has altered the loop, and kept over later passes; the caller compacts the
    // loop on it even if a later pass gives up.
    bool changed = false;

private:
    SurfaceHost& h_;
    int ns_;
    LoopArrays& a_;
    int first_;
    // Set to first_ when the final triangle or quad has closed the loop.
    int& last_;
    int part_;
    float size_;
    // 2 tests the new edges of the first pair and builds nothing; 1 tests them and builds; below 1
    // the edge checks are skipped and the plain crossing tests stand in for them.
    int edgeCheck_;
    int& result_;
    int& status_;
    // May be null: the crossing test then falls back on loopSegCross, and the edge checks and the
    // corner strip are left out.
    CornerSteps* steps_;

    // Next live position before (dir -1) or after (dir 1) p. Look it up again after a class is set
    // to 0, since the neighbours change with it.
    int live(int p, int dir) const { return liveNeighbour(a_, first_, last_, p, dir); }
    const float* xyz(int pos) { return h_.xyz(a_.ids[pos]); }
    float dist(int p, int q) { return vec::dist3(xyz(p), xyz(q)); }
    // Cosine of the angle at position o between positions p and q.
    float cosAt(int o, int p, int q)
    {
        float e1[3], e2[3], l1, l2;
        vec::sub3(xyz(p), xyz(o), e1);
        vec::sub3(xyz(q), xyz(o), e2);
        vec::unitv3(e1, l1);
        vec::unitv3(e2, l2);
        return vec::dot3(e1, e2);
    }
    // Copies the node's (u, v) back into the loop arrays, which hold their own copy. It must
    // follow each routine that may move the node or each change of ids, or later midpoints are
    // taken from old values; if the lookup fails the old values stay.
    void refresh(int pos)
    {
        float u, v;
        if (h_.getNodeUV(a_.ids[pos], u, v) == 0) a_.u[pos] = u, a_.v[pos] = v;
    }
    // Stores an element of loop positions; false (status 3) when the table is full.
    bool add(std::initializer_list<int> pos, int* elem = nullptr)
    {
        // Room for four corners, so callers pass three or four positions.
        int q[4], n = 0;
        for (int p : pos) q[n++] = a_.ids[p];
        return addNodes(q, n, elem);
    }
    bool addNodes(const int* q, int n, int* elem = nullptr)
    {
        // The element is linked to its nodes right after it is stored, so the two tables stay in
        // step; element number 0 means there was no room.
        const int e = h_.addElm(q, n, part_);
        if (e == 0) {
            status_ = patch::kErrElemFull;
            return false;
        }
        h_.linkElm(q, n, e, 0);
        if (elem) *elem = e;
        return true;
    }
    // A new node at (u, v); 0 with the status set when it cannot be added.
    int newNode(float u, float v)
    {
        float p[3];
        // The space point is evaluated from (u, v) first, so the node is stored with both and they
        // agree.
        h_.evalSurf(ns_, u, v, p);
        int id = 0;
        const int err = h_.addNode(ns_, p, u, v, 0, id);
        if (err > 0) {
            status_ = err;
            return 0;
        }
        return id;
    }
    void uvOf(int node, float& u, float& v) { h_.getNodeUV(node, u, v); }
    int crossing(int p, int q)
    {
        if (steps_) return steps_->segCrossCheck(call(), a_, first_, last_, p, q);
        return loopSegCross(h_, a_, first_, last_, p, q);
    }
    CornerCall call() const { return CornerCall{ns_, part_, size_, edgeCheck_}; }
    bool checked(int p, int q)
    {
        // With no check to run the edge counts as accepted. A non-zero finding is passed on in
        // result_ and ends the route.
        if (edgeCheck_ < 1 || !steps_) return true;
        const int r = steps_->checkNewEdges(call(), a_, first_, last_, p, q);
        if (r != 0) result_ = r;
        return r == 0;
    }
    // Whether a live loop vertex lies inside the (u, v) quad of the positions.
    bool holdsVertex(int q1, int q2, int q3, int q4)
    {
        return LOOP_PT_IN_QUAD(h_, a_.ids[q1], a_.ids[q2], a_.ids[q3], a_.ids[q4], a_.ids.data(), first_,
                               last_, a_.cls.data()) != 0;
    }
    // The closing quad (c0, c1, n, p) with p and n straightened.
    bool closeQuad(int c0, int c1, int n, int p)
    {
        // The quad is stored before its nodes are straightened, N after P, so that N is set
        // against the new place of P. c0 and c1 then leave the loop and P-N becomes its front
        // side.
        if (!add({c0, c1, n, p})) return false;
        STRAIGHTEN_NODE(h_, ns_, a_.ids[p], a_.ids[n], a_.ids[c0]);
        refresh(p);
        STRAIGHTEN_NODE(h_, ns_, a_.ids[n], a_.ids[p], a_.ids[c1]);
        refresh(n);
        a_.cls[c0] = a_.cls[c1] = 0;
        return true;
    }
};

// Each pass looks at the live neighbours P, PP before c0 and N, NN after c1, picks one of seven
// ways to fill the notch (kind), and writes the new front side back into the loop. It goes on from
// that side as long as the pass allows. True also covers a notch left as it is; false means the
// loop is closed, an error is set or an edge check has spoken.
bool Pair::zip(int c0, int c1)
{
    const int mode = h_.sizeMode();
    for (;;) {
        // Only c0 and c1 are left alive, so there is nothing to fill.
        const int P = live(c0, -1);
        if (P == c1) return true;
        const int N = live(c1, 1), PP = live(P, -1), NN = live(N, 1);
        // Only the first pair's new edges are to be tested: no element.
        if (edgeCheck_ == 2 && (P == N || PP == N || NN == P)) return true;
        // Three live vertices: one triangle ends the loop, unless CHECK_TRI has already dealt with
        // it.
        if (P == N) {
            const int t[3] = {a_.ids[c0], a_.ids[c1], a_.ids[N]};
            int dealt = 0;
            CHECK_TRI(h_, ns_, t, dealt, part_, size_);
            if (dealt == 0 && !addNodes(t, 3)) return false;
            last_ = first_;
            return false;
        }
        // Four live vertices: the neighbours beyond P and N are N and P themselves, and one quad
        // ends the loop.
        if (PP == N || NN == P) {
            int e = 0;
            if (!add({c0, c1, N, P}, &e)) return false;
            int r = 0;
            CHECK_QUAD(h_, ns_, 4, e, size_, r);
            last_ = first_;
            return false;
        }
        // Live corners are classes 1 to 4; class 0 is left out because used-up vertices still lie
        // in the range.
        int corners = 0;
        for (int i = first_; i <= last_; ++i) corners += a_.cls[i] >= 1 && a_.cls[i] <= 4;
        if (corners == 4 && a_.cls[P] <= 4 && a_.cls[N] <= 4 && edgeCheck_ != 2) {
            // The loop is a patch of four corners with one side of one segment.
            if (!add({c0, PP, P})) return false;
            // Five live vertices: the triangle (c0, PP, P) takes P away, and what is left is
            // exactly the quad (c0, c1, N, PP).
            if (live(PP, -1) == N) {
                int e = 0;
                if (!add({c0, c1, N, PP}, &e)) return false;
                int r = 0;
                CHECK_QUAD(h_, ns_, 4, e, size_, r);
                last_ = first_;
                return false;
            }
            // With a longer far side only the triangle is laid: P leaves, c0 now follows PP, and
            // the rest is not zipped here.
            a_.cls[P] = 0;
            changed = true;
            return true;
        }
        // Both angles are measured between the pair's own segment and the side leaving it; if
        // either is above 145 degrees the sides do not face each other and the notch is left.
        const float cos0 = cosAt(c0, c1, P), cos1 = cosAt(c1, c0, N);
        if (cos0 < -kCos35 || cos1 < -kCos35) return true;
        const float dPN = dist(P, N), dPNN = dist(P, NN), dPPN = dist(PP, N), dPPNN = dist(PP, NN);
        // The length the gaps are measured against: the given size in mode 0, else the pair's own
        // segment, capped by the two size limits.
        const float hs = mode == 0 ? size_ : std::min({dist(c0, c1), h_.segMax(), h_.sizeMax()});
        if (mode != 0 && steps_ && edgeCheck_ != 2) {
            // The counter goes in as 1 if earlier passes changed the loop and comes back above 0
            // if there is something to compact. It is read before status and result so that no
            // change is lost on an early return.
            int general = 0, r = 0, st = 0, counter = changed ? 1 : 0;
            steps_->cornerStrip(call(), a_, first_, last_, c0, c1, P, N, counter, 1, r, general, st);
            if (counter > 0) changed = true;
            if (st >= 1) {
                status_ = st;
                return false;
            }
            if (r != 0) {
                result_ = r;
                return false;
            }
            // The strip has settled the pair; only a positive value sends it on to the general
            // choice below.
            if (general <= 0) return true;
        }
        // Noted now, because the classes of P and N may be set to 0 below while the end of the
        // pass still needs to know whether both were straight.
        const bool straightP = a_.cls[P] == 5, straightN = a_.cls[N] == 5;
        int kind;
        // The shortest of P-N, P-NN and PP-N decides the family. With P-N shortest, hs = 1 and all
        // four vertices straight: dPN 1.4 and dPPNN 1.5 give one quad (1); dPN 1.8 and dPPNN 2.0
        // give a triangle and a quad (2); dPPNN 2.5 reaches 2.4 and gives five quads (3). If P or
        // N is a corner the gap is not widened further: one quad, or kind 2 in mode 1 when P-N is
        // over 1.1 times the segment limit.
        if (dPN <= dPNN && dPN <= dPPN) {
            if (!straightN || !straightP || (1.6f * hs > dPPNN && 1.6f * hs > dPN))
                kind = mode == 1 && dPN > 1.1f * h_.segMax() ? 2 : 1;
            else
                kind = a_.cls[NN] == 5 && a_.cls[PP] == 5 && 2.4f * hs <= dPPNN ? 3 : 2;
        } else if (dPNN < dPPN) {
            // A skew gap above 1.5 hs has room for new nodes (kinds 4 and 6); a narrower one is
            // closed with the nodes at hand (5 and 7).
            kind = dPNN > 1.5f * hs ? 4 : 5;
        } else {
            kind = dPPN > 1.5f * hs ? 6 : 7;
        }
        // The edge tested is the one the chosen kind bridges: P-NN, PP-N or P-N, and for the five
        // quads PP-NN as well. This comes before anything is built, so a refusal leaves the mesh
        // as it was.
        if (kind == 4 ? !checked(P, NN) : kind == 6 ? !checked(PP, N) : !checked(P, N)) return false;
        if (kind == 3 && !checked(PP, NN)) return false;
        if (edgeCheck_ == 2) return true;
        // Without the edge checks the pair's new edge still may not cross the
        // loop or a hole of its group: the notch is left to the rows.
        if (edgeCheck_ != 1 && kind != 5 && kind != 7 &&
            (kind == 4 ? crossing(P, NN) : kind == 6 ? crossing(PP, N) : crossing(P, N)) != 0)
            return true;
        // Kinds 5 and 7 are exempt from the crossing test above because they run their own and
        // have a second way out; the five quads also need PP-NN to be free.
        if (edgeCheck_ != 1 && kind == 3 && crossing(PP, NN) != 0) return true;

        // The pair for the next pass; kinds that put new nodes on the front set stop instead.
        int nc0 = c0, nc1 = c1;
        bool stop = false;
        if (kind == 1) {
            // A live loop vertex inside the quad (the loop folds back behind
            // P and N) would be left outside the loop: the notch stays for
            // the rows.
            if (holdsVertex(c0, c1, N, P)) return true;
            STRAIGHTEN_NODE(h_, ns_, a_.ids[P], a_.ids[N], a_.ids[c0]);
            refresh(P);
            STRAIGHTEN_NODE(h_, ns_, a_.ids[N], a_.ids[P], a_.ids[c1]);
            refresh(N);
            int e = 0;
            if (!add({c0, c1, N, P}, &e)) return false;
            int r = 0;
            CHECK_QUAD(h_, ns_, 4, e, size_, r);
            // CHECK_QUAD may have altered the quad. After 31 the loop runs P, c0, NN and the next
            // pair is (P, c0); after 42 it runs PP, c1, N and the next pair is (c1, N). Otherwise
            // P-N is the new front side.
            if (r == 31) {
                refresh(c0);
                a_.cls[N] = a_.cls[c1] = 0;
                nc0 = P, nc1 = c0;
            } else if (r == 42) {
                refresh(c1);
                a_.cls[P] = a_.cls[c0] = 0;
                nc0 = c1, nc1 = N;
            } else {
                refresh(P);
                refresh(N);
                a_.cls[c0] = a_.cls[c1] = 0;
                nc0 = P, nc1 = N;
            }
        } else if (kind == 2) {
            // The new node X starts at the (u, v) midpoint of P and N.
            const float um = 0.5f * (a_.u[P] + a_.u[N]), vm = 0.5f * (a_.v[P] + a_.v[N]);
            const int X = newNode(um, vm);
            if (X == 0) return false;
            const int c0n = a_.ids[c0], c1n = a_.ids[c1], Pn = a_.ids[P], Nn = a_.ids[N];
            const int t1[3] = {c0n, X, Pn}, q1[4] = {c0n, c1n, Nn, X};
            const int q2[4] = {c0n, c1n, X, Pn}, t2[3] = {c1n, Nn, X};
            // The edge to X divides the wider of the two angles: the smaller cosine is the larger
            // angle, so cos0 < cos1 puts the triangle at c0, otherwise it goes to c1.
            if (cos0 < cos1 ? !(addNodes(t1, 3) && addNodes(q1, 4)) : !(addNodes(q2, 4) && addNodes(t2, 3)))
                return false;
            // X keeps the balanced point with its own (u, v).
            BALANCE_NODE(h_, ns_, Pn, X, Nn);
            // Here only nodes numbered above nodeOffset() are straightened; others keep their
            // place.
            if (Pn > h_.nodeOffset()) {
                STRAIGHTEN_NODE(h_, ns_, Pn, X, c0n);
                refresh(P);
            }
            if (Nn > h_.nodeOffset()) {
                STRAIGHTEN_NODE(h_, ns_, Nn, X, c1n);
                refresh(N);
            }
            // X takes over the position of c0, so the loop reads P, X, N once c1 is out. The id is
            // set before refresh, which looks up (u, v) by it.
            a_.ids[c0] = X;
            refresh(c0);
            a_.cls[c1] = 0;
            stop = true;
        } else if (kind == 3) {
            const float du = a_.u[NN] - a_.u[PP], dv = a_.v[NN] - a_.v[PP];
            const float pu = a_.u[P], pv = a_.v[P], nu = a_.u[N], nv = a_.v[N];
            // X1 and X2 divide PP-NN in thirds. X3 lies 0.625 of the way from P to N, and X4 a
            // third of the way, then a fifth towards X1. With P (0,1), N (3,1), PP (0,2), NN
            // (3,2): X1 (1,2), X2 (2,2), X3 (1.875,1), X4 (1,1.2). X1 and X2 form the new front,
            // X3 and X4 lie inside.
            const float x1u = a_.u[PP] + du / 3.0f, x1v = a_.v[PP] + dv / 3.0f;
            const float x2u = a_.u[PP] + 2.0f * du / 3.0f, x2v = a_.v[PP] + 2.0f * dv / 3.0f;
            const float x3u = pu + (nu - pu) / 1.6f, x3v = pv + (nv - pv) / 1.6f;
            float x4u = pu + (nu - pu) / 3.0f, x4v = pv + (nv - pv) / 3.0f;
            x4u += 0.2f * (x1u - x4u), x4v += 0.2f * (x1v - x4v);
            {
                const UV C0{a_.u[c0], a_.v[c0]}, C1{a_.u[c1], a_.v[c1]}, Pu{pu, pv}, Nu{nu, nv};
                const UV PPu{a_.u[PP], a_.v[PP]}, NNu{a_.u[NN], a_.v[NN]};
                const UV X1{x1u, x1v}, X2{x2u, x2v}, X3{x3u, x3v}, X4{x4u, x4v};
                // Quads that would lie turned over: the notch stays for the rows.
                if (!turnedAlike({{C0, X3, X4, Pu}, {C0, C1, Nu, X3}, {Pu, X4, X1, PPu}, {X4, X3, X2, X1},
                                  {X3, Nu, NNu, X2}}))
                    return true;
            }
            // A failed node gives 0 and stops the ones after it; status_ is already set by then.
            const int X1 = newNode(x1u, x1v);
            const int X2 = X1 ? newNode(x2u, x2v) : 0;
            const int X3 = X2 ? newNode(x3u, x3v) : 0;
            const int X4 = X3 ? newNode(x4u, x4v) : 0;
            if (X4 == 0) return false;
            const int C0 = a_.ids[c0], C1 = a_.ids[c1], Pn = a_.ids[P], Nn = a_.ids[N];
            const int PPn = a_.ids[PP], NNn = a_.ids[NN];
            const int quads[5][4] = {{C0, X3, X4, Pn},   {C0, C1, Nn, X3}, {Pn, X4, X1, PPn},
                                     {X4, X3, X2, X1}, {X3, Nn, NNn, X2}};
            for (const auto& q : quads)
                if (!addNodes(q, 4)) return false;
            RELAX_NODE3(h_, ns_, X4);
            int liveCount = 0;
            for (int i = first_; i <= last_; ++i) liveCount += a_.cls[i] != 0;
            // Eight live vertices are the six of the notch and one more on each side. The
            // remaining gap is closed by merging X1 and X2 with those two, so no live vertex is
            // left.
            if (liveCount == 8) {
                const int before = live(PP, -1), after = live(NN, 1);
                MERGE_NODE(h_, a_.ids[before], X1, ns_, 0);
                MERGE_NODE(h_, a_.ids[after], X2, ns_, 0);
                for (int i = first_; i <= last_; ++i) a_.cls[i] = 0;
            } else {
                // Otherwise the loop goes on PP, X1, X2, NN: the new nodes take the positions of P
                // and c0, which keeps the loop order, and c1 and N drop out.
                a_.ids[P] = X1, a_.u[P] = x1u, a_.v[P] = x1v;
                a_.ids[c0] = X2, a_.u[c0] = x2u, a_.v[c0] = x2v;
                a_.cls[c1] = a_.cls[N] = 0;
            }
            stop = true;
        } else if (kind == 4 || kind == 6) {
            // A quad pair towards the nearer of NN (kind 4) and PP (kind 6).
            const bool fwd = kind == 4;
            const int far = fwd ? NN : PP, near = fwd ? P : N;
            // Y1 is the middle of the bridged gap and Y2 the mean of Y1 and two notch vertices.
            // For kind 4 with c0 (0,0), N (2,1), P (-1,2), NN (1,2): Y1 = (0,2), Y2 = (0.667,1).
            // Three quads meet at Y2.
            const float y1u = 0.5f * (a_.u[near] + a_.u[far]), y1v = 0.5f * (a_.v[near] + a_.v[far]);
            const int a1 = fwd ? c0 : P, a2 = fwd ? N : c1;
            const float y2u = (a_.u[a1] + a_.u[a2] + y1u) / 3.0f, y2v = (a_.v[a1] + a_.v[a2] + y1v) / 3.0f;
            {
                auto at = [&](int p) { return UV{a_.u[p], a_.v[p]}; };
                const UV Y1{y1u, y1v}, Y2{y2u, y2v};
                // Quads that would lie turned over: the notch stays for the rows.
                if (fwd ? !turnedAlike({{at(c0), at(c1), at(N), Y2}, {at(c0), Y2, Y1, at(P)}, {Y2, at(N), at(NN), Y1}})
                        : !turnedAlike({{at(c0), at(c1), Y2, at(P)}, {at(P), Y2, Y1, at(PP)}, {Y2, at(c1), at(N), Y1}}))
                    return true;
            }
            const int Y1 = newNode(y1u, y1v);
            const int Y2 = Y1 ? newNode(y2u, y2v) : 0;
            if (Y2 == 0) return false;
            const int C0 = a_.ids[c0], C1 = a_.ids[c1], Pn = a_.ids[P], Nn = a_.ids[N];
            const int PPn = a_.ids[PP], NNn = a_.ids[NN];
            if (fwd) {
                const int q[3][4] = {{C0, C1, Nn, Y2}, {C0, Y2, Y1, Pn}, {Y2, Nn, NNn, Y1}};
                for (const auto& e : q)
                    if (!addNodes(e, 4)) return false;
            } else {
                const int q[3][4] = {{C0, C1, Y2, Pn}, {Pn, Y2, Y1, PPn}, {Y2, C1, Nn, Y1}};
                for (const auto& e : q)
                    if (!addNodes(e, 4)) return false;
            }
            RELAX_NODE3(h_, ns_, Y2);
            // Y1 joins the front in a position between its neighbours: P, Y1, NN for kind 4 and
            // PP, Y1, N for kind 6. Y2 is inside the mesh and never enters the loop.
            const int slot = fwd ? c0 : P;
            a_.ids[slot] = Y1, a_.u[slot] = y1u, a_.v[slot] = y1v;
            if (fwd)
                a_.cls[c1] = a_.cls[N] = 0;
            else
                a_.cls[c0] = a_.cls[c1] = 0;
            stop = true;
        } else if (kind == 5) {
            // If P-N is blocked, only one corner is cut off, on the side with the shorter segment:
            // edge c0-N drops c1, edge P-c1 drops c0.
            if (crossing(P, N) == 0) {
                // A loop vertex inside the quad: the notch stays for the rows.
                if (holdsVertex(c0, c1, N, P)) return true;
                if (!closeQuad(c0, c1, N, P)) return false;
                nc0 = P, nc1 = N;
            } else {
                const float d01 = dist(c0, c1), d1N = dist(c1, N), d0P = dist(c0, P);
                const bool atN = d1N <= d0P;
                const int e0 = atN ? c0 : P, e1 = atN ? N : c1;
                // With the edge checks the check of the new edges decides
                // (and may split the loop or bridge a hole in).
                if (edgeCheck_ == 1 && steps_) {
                    if (!checked(e0, e1)) return false;
                } else if (crossing(e0, e1) != 0) {
                    result_ = kEdgeCrossed;
                    return false;
                }
                const float side = atN ? d1N : d0P;
                // With c0-c1 at 1.4 and the side at 1 a triangle will do; at 2 it would be too
                // stretched, so c0-c1 is split at W and the element becomes a quad. W lies behind
                // the new front and does not enter the loop.
                if (d01 <= 1.5f * side) {
                    if (atN ? !add({c0, c1, N}) : !add({P, c0, c1})) return false;
                } else {
                    int W = 0, err = 0;
                    SPLIT_EDGE_PULL(h_, ns_, part_, a_.ids[c0], a_.ids[c1], W, atN ? 2 : 1, err);
                    // Without W no element is added and the notch stays.
                    if (err != 0 || W == 0) return true;
                    const int q[4] = {a_.ids[atN ? N : P], a_.ids[c0], W, a_.ids[c1]};
                    if (!addNodes(q, 4)) return false;
                }
                if (atN) {
                    a_.cls[c1] = 0;
                    nc0 = c0, nc1 = N;
                } else {
                    a_.cls[c0] = 0;
                    nc0 = P, nc1 = c1;
                }
            }
        } else {
            const int* act = a_.cls.data();
            // First choice is the plain quad. For edgeCheck_ 1 the edge P-N has been through
            // checked() above, so its crossing test is not repeated.
            if (LOOP_PT_IN_QUAD(h_, a_.ids[c0], a_.ids[c1], a_.ids[N], a_.ids[P], a_.ids.data(),
                                first_, last_, act) == 0 &&
                (edgeCheck_ == 1 || crossing(P, N) == 0)) {
                if (!closeQuad(c0, c1, N, P)) return false;
                nc0 = P, nc1 = N;
            } else if (LOOP_PT_IN_QUAD(h_, a_.ids[c0], a_.ids[c1], a_.ids[PP], a_.ids[P],
                                       a_.ids.data(), first_, last_, act) == 0 &&
                       crossing(PP, c1) == 0) {
                // The quad takes the front sides PP-P, P-C0 and C0-C1: P and
                // C0 leave the loop, which goes on PP, C1.
                if (!add({c0, c1, PP, P})) return false;
                // P and PP are the far corners of this quad, so they are the ones straightened,
                // each followed by a refresh.
                STRAIGHTEN_NODE(h_, ns_, a_.ids[P], a_.ids[PP], a_.ids[c0]);
                refresh(P);
                STRAIGHTEN_NODE(h_, ns_, a_.ids[PP], a_.ids[P], a_.ids[c1]);
                refresh(PP);
                a_.cls[c0] = a_.cls[P] = 0;
                nc0 = PP, nc1 = c1;
            } else {
                // Loop vertices inside both quads: the notch stays for the rows.
                return true;
            }
        }
        changed = true;
        // The zipper goes on only while both P and N were straight; a corner there ends a side,
        // and the next pair would no longer lie between the same two sides.
        if (stop || !straightP || !straightN) return true;
        c0 = nc0, c1 = nc1;
    }
}

}  // namespace

// Status and result are cleared first, so an early return reads as nothing done. Loops of three or
// four vertices are closed only for loop numbers up to 1, and longer ones need at least two
// corners and a side of one segment.
void CLOSE_CORNER_PAIR(SurfaceHost& h, int ns, LoopArrays& a, int first, int& last, int part,
                       float size, int loop, int edgeCheck, int& result, int& status,
                       CornerSteps* steps)
{
    status = 0;
    result = 0;
    if (ns < 1 || last - first + 1 <= 2) return;
    if (last - first + 1 == 3) {
        if (loop > 1) return;
        const int t[3] = {a.ids[first], a.ids[first + 1], a.ids[first + 2]};
        int dealt = 0;
        // CHECK_TRI goes first, as it may settle the three nodes without a new element.
        CHECK_TRI(h, ns, t, dealt, part, size);
        if (dealt == 0) {
            const int e = h.addElm(t, 3, part);
            if (e == 0) {
                status = patch::kErrElemFull;
                return;
            }
            h.linkElm(t, 3, e, 0);
        }
        last = first;
        return;
    }
    if (last - first + 1 == 4) {
        if (loop > 1) return;
        const int q[4] = {a.ids[first], a.ids[first + 1], a.ids[first + 2], a.ids[first + 3]};
        const int e = h.addElm(q, 4, part);
        if (e == 0) {
            status = patch::kErrElemFull;
            return;
        }
        h.linkElm(q, 4, e, 0);
        int r = 0;
        CHECK_QUAD(h, ns, 4, e, size, r);
        last = first;
        return;
    }
    // Starting at a corner makes each side a plain difference of positions, with only the last one
    // wrapping round.
    if (a.cls[first] > 4) ROTATE_LOOP(a, first, last);
    std::vector<int> corners;
    for (int i = first; i <= last; ++i)
        if (a.cls[i] <= 4) corners.push_back(i);
    if (corners.size() < 2) return;
    // The shortest side; on equal lengths the later one, the wrap-around side last.
    int best = 0, bestLen = 0;
    const int nc = int(corners.size());
    for (int k = 0; k < nc; ++k) {
        // With first 1, last 10 and corners at 1, 4, 5, 8 the sides are 3, 1, 3 and 10 - 8 + 1 = 3
        // segments long, so the pair is (4, 5).
        const int len = k + 1 < nc ? corners[k + 1] - corners[k] : last - corners[k] + 1;
        if (k == 0 || len <= bestLen) best = k, bestLen = len;
    }
    if (bestLen > 1) return;
    // The wrap-around side ends at first, which is a corner after the rotation.
    const int c0 = corners[best], c1 = best + 1 < nc ? corners[best + 1] : first;
    Pair pair(h, ns, a, first, last, part, size, edgeCheck, result, status, steps);
    // The return value is not needed: changed, status and last tell whether there is anything to
    // compact. A closed loop (last equal to first) is left alone.
    pair.zip(c0, c1);
    // A route that ended at a crossing or a strip leaves no used-up vertex either.
    if (pair.changed && status == 0 && last > first)
        COMPACT_LOOP(h, a, first, last, size, h.surfFlag(ns), ns);
}

}  // namespace pellum::front
