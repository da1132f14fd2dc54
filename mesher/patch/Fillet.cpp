/*
 * Fills three- and four-sided loops of boundary nodes with quads and triangles. fillet_mesh cuts a
 * four-sided loop into layers between two opposite sides and passes each strip to quad_patch_mesh,
 * which peels rows off until check_final_mesh recognises a shape it can finish. The triangular
 * entry points cut off one corner and send the four-sided rest to fillet_mesh, or fan the loop
 * when two sides are single segments. Positions and corners count from 1, side k runs from corner
 * k to the next, and a nonzero return is an error that callers pass straight up.
 */
#include "Fillet.h"
#include "PatchMeshers.h"
#include "store/VecUtil.h"

#include <cmath>
#include <cstdlib>

namespace pellum::patch {

using namespace pellum::vec;

namespace {

// How surplus items are dealt over slots: per for a receiving slot, one more for the first extra
// of them, and a pattern of empty slots. A positive step is the number of empty slots between
// receiving ones; a negative one is the number of receiving slots between empty ones.
struct Spread {
    int per = 0, extra = 0, empty = 0, step = 0;
};

Spread spreadOf(int n, int m)
{
    Spread s;
    if (n > m) {
        // 7 items in 3 slots give per 2 and extra 1, so the slots get 3, 2, 2.
        s.per = m > 0 ? n / m : n;
        s.extra = m > 0 ? n % m : 0;
    } else {
        s.per = 1;
        s.empty = m - n;
        if (n == 0 || s.empty == 0)
            s.step = 0;
        else if (s.empty > n)
            s.step = s.empty / (n + 1);
        else
            s.step = -(n / s.empty);
    }
    return s;
}

// c is the place in the repeating pattern that advance moves on. Place 0 is the one receiving slot
// when step is positive and the one empty slot when it is negative. With step 0 and empty slots,
// which means no items, nothing receives.
bool receives(const Spread& s, int c)
{
    return s.empty <= 0 || (s.step > 0 && c == 0) || (s.step < 0 && c > 0);
}

void advance(const Spread& s, int& c)
{
    if (s.step > 0)
        c = c < s.step ? c + 1 : 0;
    else if (s.step < 0)
        c = c < -s.step ? c + 1 : 0;
}

}  // namespace

void arrange_n_in_m(int n, int m, int* out)
{
    const Spread s = spreadOf(n, m);
    // Starting at c = 1 puts an empty slot first when slots outnumber items well: 2 in 5 come out
    // as 0, 1, 0, 1, 0. With a negative step it starts on a receiving slot: 3 in 5 come out as 1,
    // 0, 1, 0, 1.
    int left = n, extra = s.extra, c = 1;
    for (int k = 0; k < m; ++k) {
        if (left <= 0) {
            out[k] = 0;
            continue;
        }
        if (receives(s, c)) {
            int g = s.per;
            if (extra > 0) ++g, --extra;
            if (g > left) g = left;
            out[k] = g;
            left -= g;
        } else {
            out[k] = 0;
        }
        advance(s, c);
    }
}

// Finishes the loop in one go if its segment counts allow it. done stays 0 with return 0 when no
// shape fits, which tells quad_patch_mesh to go on peeling; ones reports how many sides are single
// segments.
int check_final_mesh(PatchCtx& c, PatchLoop& l, int& done, int& ones)
{
    done = 0;
    ones = 0;
    if (l.ncorner != 4) return 1;
    int s[5];
    l.sideCounts(s);
    for (int k = 1; k <= 4; ++k) ones += s[k] == 1;
    int err = 0, nofit = 0;
    l.close();
    // The order of the tests matters. Three single sides are taken before the strip tests, which
    // would match them too, and the corner case requires both opposite pairs to differ, so its two
    // single sides are neighbours.
    if (ones == 3)
        err = MESH_CAP(c, l);
    else if (ones == 2 && s[3] != s[1] && s[4] != s[2])
        err = MESH_CORNER(c, l);
    else if (s[1] == 1 && s[3] == 1)
        err = MESH_STRIP(c, l, s[2] < s[4] ? 4 : 2, nofit);
    else if (s[2] == 1 && s[4] == 1)
        err = MESH_STRIP(c, l, s[1] < s[3] ? 3 : 1, nofit);
    else if (s[1] == s[3] && s[2] == s[4])
        err = MESH_GRID(c, l, s[1], s[2]);
    else
        return 0;
    if (err == 0) done = 1;
    return err;
}

// Works in two passes. The first only simulates segment counts in M and writes a plan of rows; the
// second builds the rows and lets check_final_mesh end the work as soon as the remaining loop fits
// a closing shape. For counts 4, 3, 6, 3 the plan is two rows on side 3 with one triangle each: 6
// becomes 5, then 4, while sides 2 and 4 fall to 1, which leaves a strip.
int quad_patch_mesh(PatchCtx& c, PatchLoop& l)
{
    if (l.ncorner != 4) return 1;
    int done = 0, ones = 0;
    if (int err = check_final_mesh(c, l, done, ones)) return err;
    if (done) return 0;
    int s[5];
    l.sideCounts(s);
    // P and R are the longer sides of the two opposite pairs, Q and S the sides facing them. When
    // one pair is equal, the unequal pair becomes P and Q. Both differences cannot be 0 here,
    // because check_final_mesh would have finished such a loop.
    const int D1 = s[3] - s[1], D2 = s[4] - s[2];
    int P, Q, R, S;
    auto bySign13 = [&](int& hi, int& lo) { hi = D1 > 0 ? 3 : 1, lo = hi == 3 ? 1 : 3; };
    auto bySign24 = [&](int& hi, int& lo) { hi = D2 > 0 ? 4 : 2, lo = hi == 4 ? 2 : 4; };
    if (D1 == 0) {
        bySign24(P, Q);
        R = 1, S = 3;
    } else if (D2 == 0) {
        bySign13(P, Q);
        R = 2, S = 4;
    } else if (ones == 1) {
        const int order[4] = {1, 3, 2, 4};
        int single = 1;
        for (int k : order)
            if (s[k] == 1) {
                single = k;
                break;
            }
        // A single-segment side cannot give up a row's segment, so it is made Q and the rows start
        // on the side facing it.
        Q = single;
        P = wrap4(single + 2);
        if (single == 1 || single == 3)
            bySign24(R, S);
        else
            bySign13(R, S);
    } else if (std::abs(D1) >= std::abs(D2)) {
        bySign13(P, Q);
        bySign24(R, S);
    } else {
        bySign24(P, Q);
        bySign13(R, S);
    }
    // The differences are the segments that the rows along P and along R must lose. They are
    // spread over the number of rows each direction has, counted by the side the rows use up.
    const int ntri1 = std::abs(s[P] - s[Q]), ntri2 = std::abs(s[R] - s[S]);
    Spread sp1 = spreadOf(ntri1, s[S]), sp2 = spreadOf(ntri2, s[Q] - 1);
    if (ntri2 > 0 && s[Q] - 1 == 0) sp2.per = ntri2, sp2.extra = 0;

    struct Entry {
        int kind, side, count;
    };
    std::vector<Entry> plan;
    int M[5] = {0, s[1], s[2], s[3], s[4]};
    int T1 = ntri1, T2 = ntri2, C1 = 1, C2 = 1, A = 1;
    int e1 = sp1.extra, e2 = sp2.extra;
    for (;;) {
        if (int(plan.size()) >= 1000) return listFull(c, "quad_patch_mesh");
        if (T1 <= 0 && T2 <= 0) {
            plan.push_back({6, P, 0});
            break;
        }
        bool primary = true;
        // A alternates the turns: after a row on P comes one on R while R still has a surplus, and
        // the reverse. A row on P uses up a segment of S, so S must have more than one left;
        // likewise Q for a row on R.
        if (A == 1 && T1 > 0 && M[S] > 1)
            primary = true;
        else if (T2 > 0 && M[Q] > 1)
            primary = false;
        // Plans one row on side: if the pattern lets it receive, the row's inner line gets count
        // segments fewer than its outer one, never more than the T still to lose. The pattern
        // moves on in either case.
        auto entry = [&](int side, int& T, Spread& sp, int& extra, int& C) {
            int count = 0;
            if (T > 0 && receives(sp, C)) {
                if (extra > 0) {
                    count = sp.per + 1;
                    --extra;
                    if (count > T) count = T, extra = 0;
                } else {
                    count = std::min(sp.per, T);
                }
                T -= count;
                M[side] -= count;
                plan.push_back({1, side, count});
            } else {
                plan.push_back({2, side, 0});
            }
            advance(sp, C);
        };
        if (primary) {
            entry(P, T1, sp1, e1, C1);
            // The row also takes one segment off each of the two sides next to it.
            M[R] -= 1, M[S] -= 1;
            A = 0;
        } else {
            entry(R, T2, sp2, e2, C2);
            M[P] -= 1, M[Q] -= 1;
            A = 1;
        }
        // From here the tests repeat those of check_final_mesh on the simulated counts, to stop
        // planning where the second pass will be able to finish.
        int n1 = 0;
        for (int k = 1; k <= 4; ++k) n1 += M[k] == 1;
        bool bad = false;
        for (int k = 1; k <= 4; ++k) bad = bad || M[k] < 1;
        if (bad) break;
        if (n1 == 3) {
            plan.push_back({5, P, 0});
            break;
        }
        if (n1 == 2 && M[1] != M[3] && M[2] != M[4]) {
            plan.push_back({4, P, 0});
            break;
        }
        if (M[1] == 1 && M[3] == 1) {
            plan.push_back({3, R, 0});
            break;
        }
        if (M[2] == 1 && M[4] == 1) {
            plan.push_back({3, P, 0});
            break;
        }
        if (M[1] == M[3] && M[2] == M[4]) {
            plan.push_back({6, P, 0});
            break;
        }
    }

    // The plan has used up M, so the second pass starts again from the real counts.
    for (int k = 1; k <= 4; ++k) M[k] = s[k];
    for (const auto& e : plan) {
        // Only kinds 1 and 2 build a row. The others mark where planning ended; for them the call
        // of check_final_mesh below chooses the closing shape by itself.
        if (e.kind == 1 || e.kind == 2) {
            const int k = e.side;
            l.close();
            const int N = l.n;
            const int nsem = M[k] - e.count;
            const int cs = l.corners[k], ce = k == 4 ? N + 1 : l.corners[k + 1];
            // ltop and rtop are the nodes one step up the neighbouring sides, between which the
            // row's inner line runs. They wrap round the loop: before corner 1 comes position N,
            // and side 4 ends at position 1, so the node after it is 2.
            const int ltop = k == 1 ? N : cs - 1;
            const int rtop = k == 4 ? 2 : (ce == N ? 1 : ce + 1);
            int cornerIds[5];
            for (int q = 1; q <= 4; ++q) cornerIds[q] = l.ids[l.corners[q]];
            // The new loop keeps two corners and replaces the ends of side k by ltop and rtop.
            // Corners are remembered by node id because positions shift when the loop is rebuilt.
            cornerIds[k] = l.ids[ltop];
            cornerIds[wrap4(k + 1)] = l.ids[rtop];
            NewLoop w;
            bool ok = true;
            auto add = [&](int p) { ok = ok && w.push(l.ids[p], l.u[p], l.v[p]); };
            // w is filled in loop order round the MESH_ROW call, starting at the new corner 1.
            // That is ltop for side 1, position 2 for side 4 (its rtop), and the old position 1
            // otherwise.
            if (k == 1)
                add(ltop);
            else if (k == 4)
                for (int p = 2; p <= ltop; ++p) add(p);
            else
                for (int p = 1; p <= ltop; ++p) add(p);
            if (!ok) return listFull(c, "quad_patch_mesh");
            // lineMode is put back before err is tested, so an error return does not leave it at
            // 0.
            const int saved = c.lineMode;
            c.lineMode = 0;
            const int err = MESH_ROW(c, l, cs, ce, l.ids[ltop], l.u[ltop], l.v[ltop], l.ids[rtop],
                                     l.u[rtop], l.v[rtop], w, nsem, 1);
            c.lineMode = saved;
            if (err) return err;
            if (k == 1)
                for (int p = ce + 1; p <= N - 1; ++p) add(p);
            else if (k < 4)
                for (int p = ce + 1; p <= N; ++p) add(p);
            if (!ok) return listFull(c, "quad_patch_mesh");
            PatchLoop nl;
            for (int p = 1; p <= w.n; ++p) nl.push(w.ids[p], w.u[p], w.v[p]);
            nl.ncorner = 0;
            // Walking the positions in order makes the corners come out in loop order too, so side
            // k keeps its number for the rows still planned.
            for (int p = 1; p <= nl.n; ++p)
                for (int q = 1; q <= 4; ++q)
                    if (nl.ids[p] == cornerIds[q] && nl.ncorner < 4) nl.pushCorner(p);
            nl.close();
            l = nl;
            M[k] = nsem;
            M[wrap4(k - 1)] -= 1;
            M[wrap4(k + 1)] -= 1;
        }
        int done2 = 0, ones2 = 0;
        if (int err = check_final_mesh(c, l, done2, ones2)) return err;
        if (done2) return 0;
    }
    return 0;
}

// Joins two layer lines and the boundary nodes between their ends into a four-sided loop. Both
// lines must run from left to right: lower is taken forwards, upper backwards. Right-hand
// positions rise from rlow to rhigh and left-hand ones from lhigh to llow; the end nodes are left
// out since the lines already hold them. False when a push did not fit.
bool strip_loop(const PatchLoop& l, const PatchLoop& lower, const PatchLoop& upper, int rlow,
                int rhigh, int llow, int lhigh, PatchLoop& out)
{
    out = PatchLoop();
    bool ok = true;
    for (int k = 1; k <= lower.n; ++k) ok = ok && out.push(lower.ids[k], lower.u[k], lower.v[k]);
    out.pushCorner(1);
    out.pushCorner(out.n);
    for (int p = rlow + 1; p < rhigh; ++p) {
        const int q = wrapPos(l, p);
        ok = ok && out.push(l.ids[q], l.u[q], l.v[q]);
    }
    // The corner is recorded before its node is pushed, hence out.n + 1.
    out.pushCorner(out.n + 1);
    for (int k = upper.n; k >= 1; --k) ok = ok && out.push(upper.ids[k], upper.u[k], upper.v[k]);
    out.pushCorner(out.n);
    for (int p = lhigh + 1; p < llow; ++p) {
        const int q = wrapPos(l, p);
        ok = ok && out.push(l.ids[q], l.u[q], l.v[q]);
    }
    out.close();
    return ok;
}

// Sweeps layer lines from one side to the opposite one. First it chooses where each line meets the
// left and right sides, then it gives the lines node counts that pass gradually from one end side
// to the other, and last it places their nodes and meshes the strips between them. lin itself is
// not changed; start 1 to 4 names the first side, and 0 or less takes the side with the smallest
// sidemean.
int fillet_mesh(PatchCtx& c, PatchLoop& lin, const float sidemean[5], int start, int crit)
{
    if (lin.ncorner != 4) return 1;
    PatchLoop l = lin;
    l.close();
    int c0 = start - 1;
    if (start <= 0) {
        c0 = 0;
        for (int k = 2; k <= 4; ++k)
            if (sidemean[k] < sidemean[c0 + 1]) c0 = k - 1;
    }
    rotateLoop(l, l.corners[c0 + 1]);
    const int N = l.n;
    const int b1 = l.corners[2], b2 = l.corners[3], b3 = l.corners[4];
    // After the rotation the first side is positions 1 to b1 and the last b2 to b3. Going up the
    // sweep, the right side climbs from b1 to b2 while the left side descends from N + 1, which is
    // position 1 again, to b3.
    const int RIGHT1 = b1, RIGHT2 = b2, LEFT2 = b3, LEFT1 = N + 1;
    const int num1 = b1, num2 = b3 - b2 + 1;
    if (RIGHT2 <= RIGHT1 || LEFT1 <= LEFT2) return 1;
    // With one segment on both the left and the right there is no place for a layer between, so
    // the loop is closed directly.
    if (RIGHT2 == RIGHT1 + 1 && LEFT1 == LEFT2 + 1) {
        if (num1 == 2 || num2 == 2) return MESH_CAP(c, l);
        int nofit = 0;
        return MESH_STRIP(c, l, num1 >= num2 ? 1 : 3, nofit);
    }
    auto X = [&](int p) { return c.host.xyz(l.ids[wrapPos(l, p)]); };
    struct Layer {
        int left, right, count;
    };
    std::vector<Layer> layers;
    bool failed = false;
    int r = RIGHT1, lp = LEFT1;
    while ((r < RIGHT2 || lp > LEFT2) && !failed) {
        if (layers.size() >= 4000) return listFull(c, "fillet_mesh");
        // When either side has at most one segment left, the last layer is the end side itself and
        // takes up whatever remains of the other side.
        if (r + 1 >= RIGHT2 || lp - 1 <= LEFT2) {
            layers.push_back({LEFT2, RIGHT2, 0});
            break;
        }
        // Two segments left on both sides: one line joins the middle nodes, and the next pass adds
        // the end side.
        if (RIGHT2 == r + 2 && LEFT2 == lp - 2) {
            layers.push_back({lp - 1, r + 1, 0});
            ++r, --lp;
            continue;
        }
        float eR[3], eL[3], eX[3], eP[3], lR, lL, lX, lP = 0;
        sub3(X(r + 1), X(r), eR);
        sub3(X(lp - 1), X(lp), eL);
        sub3(X(lp - 1), X(r + 1), eX);
        // Coinciding nodes give no direction. The sweep is then given up and the whole loop goes
        // to quad_patch_mesh; nothing has been meshed yet at that point.
        bool ok = unitv3(eR, lR) > 0 && unitv3(eL, lL) > 0 && unitv3(eX, lX) > 0;
        if (crit != 0) {
            sub3(X(lp), X(r), eP);
            ok = ok && unitv3(eP, lP) > 0;
        }
        if (!ok) {
            failed = true;
            break;
        }
        // A cosine below 0.1 means the line is within about 6 degrees of square to the right side,
        // so both sides simply advance by one node.
        if (crit == 0 && std::fabs(dot3(eR, eX)) < 0.1f) {
            layers.push_back({lp - 1, r + 1, 0});
            ++r, --lp;
            continue;
        }
        // Rates a line between two positions: its length when crit is 0, where less is better,
        // otherwise the cosine of its angle to the previous line, where more is better.
        auto score = [&](int a, int b, float& s) {
            float w[3], lw;
            sub3(X(a), X(b), w);
            if (unitv3(w, lw) < 0) return false;
            s = crit == 0 ? lw : dot3(w, eP);
            return true;
        };
        // The side with the longer next segment moves by one node, and the other, finer side may
        // move by several. The search stops at the first node that does not improve the score, and
        // it leaves at least one segment before the end side.
        if (lL < lR) {
            float best = crit == 0 ? lX : dot3(eX, eP);
            int bl = lp - 1;
            for (int k = lp - 2; k >= LEFT2 + 1; --k) {
                float sc;
                if (!score(k, r + 1, sc)) break;
                if (crit == 0 ? sc < best : sc > best) {
                    best = sc, bl = k;
                } else {
                    break;
                }
            }
            layers.push_back({bl, r + 1, 0});
            r = r + 1;
            lp = bl;
        } else {
            float best = crit == 0 ? lX : dot3(eX, eP);
            int br = r + 1;
            for (int k = r + 2; k <= RIGHT2 - 1; ++k) {
                float sc;
                if (!score(lp - 1, k, sc)) break;
                if (crit == 0 ? sc < best : sc > best) {
                    best = sc, br = k;
                } else {
                    break;
                }
            }
            layers.push_back({lp - 1, br, 0});
            r = br;
            lp = lp - 1;
        }
    }
    if (failed || layers.empty()) return quad_patch_mesh(c, l);
    const int nl = int(layers.size());
    std::vector<int> share(nl);
    // The difference in node count is spread over the lines. From 5 to 8 nodes over 3 layers the
    // shares are 1, 1, 1 and the lines get 6, 7 and 8.
    arrange_n_in_m(std::abs(num2 - num1), nl, share.data());
    int prevCount = num1;
    for (int i = 0; i < nl; ++i) {
        layers[i].count = num2 > num1 ? prevCount + share[i] : prevCount - share[i];
        prevCount = layers[i].count;
    }
    // The last line is the end side itself, so its count is that side's own, whatever the shares
    // added up to.
    layers.back().count = num2;

    PatchLoop prev;
    for (int p = 1; p <= b1; ++p) prev.push(l.ids[p], l.u[p], l.v[p]);
    int rlow = RIGHT1, llow = LEFT1;
    for (int i = 0; i < nl; ++i) {
        const Layer& ly = layers[i];
        PatchLoop line;
        if (i == nl - 1) {
            // The end side is read backwards, because layer lines run from left to right.
            for (int p = b3; p >= b2; --p) line.push(l.ids[p], l.u[p], l.v[p]);
        } else {
            const int K = std::max(2, ly.count);
            const int a = wrapPos(l, ly.left), b = wrapPos(l, ly.right);
            // About ten samples a node, at least 30 and at most 4999: 8 nodes give 80 steps, 2
            // nodes give 30.
            int nstep = std::min(std::max(10 * K, 30), 4999);
            std::vector<float> pts(3 * (nstep + 1)), par(nstep + 1), su(nstep + 1), sv(nstep + 1);
            for (int k = 0; k <= nstep; ++k) {
                const float f = float(k) / float(nstep);
                su[k] = l.u[a] + f * (l.u[b] - l.u[a]);
                sv[k] = l.v[a] + f * (l.v[b] - l.v[a]);
                // The ends use the stored coordinates of the boundary nodes and not the surface's
                // value at their (u, v).
                const float* src = k == 0 ? X(a) : (k == nstep ? X(b) : nullptr);
                if (src)
                    pts[3 * k] = src[0], pts[3 * k + 1] = src[1], pts[3 * k + 2] = src[2];
                else
                    c.host.evalSurf(c.ns, su[k], sv[k], &pts[3 * k]);
                // The parameter of a sample is its own number, so a division value of 12.25 lies a
                // quarter of the way from sample 12 to 13. If dividePoly fails, the values are
                // spaced evenly in the same numbers.
                par[k] = float(k);
            }
            std::vector<float> divs(K);
            if (c.host.dividePoly(pts.data(), par.data(), nstep + 1, K - 1, divs.data()) != 0)
                for (int k = 0; k < K; ++k) divs[k] = float(nstep) * float(k) / float(K - 1);
            line.push(l.ids[a], l.u[a], l.v[a]);
            for (int k = 1; k < K - 1; ++k) {
                const float t = divs[k];
                const int s0 = int(std::floor(t));
                const float f = t - float(s0);
                float u = su[nstep], v = sv[nstep];
                // A value equal to nstep has no following sample; it keeps the last one, set just
                // above.
                if (s0 < nstep) {
                    u = su[s0] + f * (su[s0 + 1] - su[s0]);
                    v = sv[s0] + f * (sv[s0 + 1] - sv[s0]);
                }
                int id = 0;
                if (int err = newNode(c, u, v, id)) return err;
                if (!line.push(id, u, v)) return listFull(c, "fillet_mesh");
            }
            line.push(l.ids[b], l.u[b], l.v[b]);
        }
        PatchLoop strip;
        if (!strip_loop(l, prev, line, rlow, ly.right, llow, ly.left, strip))
            return listFull(c, "fillet_mesh");
        if (int err = quad_patch_mesh(c, strip)) return err;
        // The line becomes the lower side of the next strip, so neighbouring strips share its
        // nodes and no second set is made.
        prev = line;
        rlow = ly.right;
        llow = ly.left;
    }
    return 0;
}

namespace {

// Unit vector from node a to node b; false for a zero vector.
bool unitFrom(SurfaceHost& h, int a, int b, float* e)
{
    float len;
    sub3(h.xyz(b), h.xyz(a), e);
    return unitv3(e, len) > 0;
}

// The cut from D1 on the side P -> B to D2 on the side C -> P, for a loop
// rotated so that P is position 1 (A1 = 2, A2 = N).  lo1: last position D1 may
// reach; lo2: first position D2 may reach.  sum: the score is the sum.
void findCut(SurfaceHost& h, const PatchLoop& l, int hi1, int lo2, bool sum, int& d1, int& d2)
{
    const int N = l.n, P = l.ids[1], A1 = 2, A2 = N;
    d1 = A1, d2 = A2;
    // Without both directions at P the shortest cut, from position 2 to N, stands.
    float eA[3], eB[3];
    if (!unitFrom(h, P, l.ids[A1], eA) || !unitFrom(h, P, l.ids[A2], eB)) return;
    const float la = dist3(h.xyz(P), h.xyz(l.ids[A1])), lb = dist3(h.xyz(P), h.xyz(l.ids[A2]));
    // The cosines of the cut's angles with the lines from P to its two ends; a low score means a
    // cut nearly square to both. Cosines 0.6 and 0.2 score 0.8 as a sum and 0.6 as a maximum.
    auto scoreOf = [&](const float* a, const float* b, const float* w) {
        const float x = std::fabs(dot3(a, w)), y = std::fabs(dot3(b, w));
        return sum ? x + y : std::max(x, y);
    };
    float last = 0.0f;
    bool first = true;
    // Only one end of the cut moves, the one on the side whose first segment at P is not the
    // longer. The other stays next to P, which cornerPiece and tri_single_side_mesh rely on.
    if (la > lb) {
        for (int k = A2; k >= lo2; --k) {
            float w[3], eb[3] = {eB[0], eB[1], eB[2]};
            if (!unitFrom(h, l.ids[A1], l.ids[k], w)) break;
            if (k != A2 && !unitFrom(h, P, l.ids[k], eb)) break;
            const float sc = scoreOf(eA, eb, w);
            if (first || sc < last) {
                d2 = k, last = sc, first = false;
            } else {
                break;
            }
        }
    } else {
        for (int k = A1; k <= hi1; ++k) {
            float w[3], ea[3] = {eA[0], eA[1], eA[2]};
            if (!unitFrom(h, l.ids[A2], l.ids[k], w)) break;
            if (k != A1 && !unitFrom(h, P, l.ids[k], ea)) break;
            const float sc = scoreOf(ea, eB, w);
            if (first || sc < last) {
                d1 = k, last = sc, first = false;
            } else {
                break;
            }
        }
    }
}

// The corner piece between P (position 1) and the cut D1-D2; the new cut
// nodes from D2 towards D1 go to cut.
int cornerPiece(PatchCtx& c, const PatchLoop& l, int d1, int d2, std::vector<int>& cut,
                std::vector<float>& cu, std::vector<float>& cv)
{
    const int N = l.n, A1 = 2, A2 = N;
    const int* I = l.ids.data();
    cut.clear(), cu.clear(), cv.clear();
    if (d1 == A1 && d2 == A2) return tri(c, I[A1], I[A2], I[1]);
    if (d2 != A2) {
        // The cut gets as many segments as lie between P and D2. With N = 10 and d2 = 8 that is 3:
        // two new nodes, two quads and a closing triangle on nodes 8 and 9.
        const int cnt = A2 - d2 + 1;
        std::vector<int> nodes;
        for (int i = 1; i < cnt; ++i) {
            const float f = float(i) / float(cnt);
            const float u = l.u[d1] + f * (l.u[d2] - l.u[d1]), v = l.v[d1] + f * (l.v[d2] - l.v[d1]);
            int id = 0;
            if (int e = newNode(c, u, v, id)) return e;
            nodes.push_back(id);
            // nodes runs from D1 to D2 but cut must run from D2 to D1, so each id goes in at the
            // front.
            cut.insert(cut.begin(), id), cu.insert(cu.begin(), u), cv.insert(cv.begin(), v);
        }
        int prev = I[d1];
        for (int i = 1; i < cnt; ++i) {
            const int si = I[A2 - (i - 1)], sp = i == 1 ? I[1] : I[A2 - (i - 2)];
            if (int e = quad(c, prev, nodes[i - 1], si, sp)) return e;
            prev = nodes[i - 1];
        }
        return tri(c, nodes.back(), I[d2], I[d2 + 1]);
    }
    // The mirror case, with D2 next to P. The nodes already run from D2 to D1, and the quads list
    // their corners so that they turn the same way round as in the other case.
    const int cnt = d1 - A1 + 1;
    std::vector<int> nodes;
    for (int i = 1; i < cnt; ++i) {
        const float f = float(i) / float(cnt);
        const float u = l.u[d2] + f * (l.u[d1] - l.u[d2]), v = l.v[d2] + f * (l.v[d1] - l.v[d2]);
        int id = 0;
        if (int e = newNode(c, u, v, id)) return e;
        nodes.push_back(id);
        cut.push_back(id), cu.push_back(u), cv.push_back(v);
    }
    int prev = I[d2];
    for (int i = 1; i < cnt; ++i) {
        const int si = I[A1 + (i - 1)], sp = i == 1 ? I[1] : I[A1 + (i - 2)];
        if (int e = quad(c, prev, sp, si, nodes[i - 1])) return e;
        prev = nodes[i - 1];
    }
    return tri(c, nodes.back(), I[d1 - 1], I[d1]);
}

}  // namespace

// Meshes a triangular loop with at least two single-segment sides. With a right or acute angle at
// the corner T facing the long side it is a plain fan from T; a wider angle is split by a column
// of new nodes from T to the middle of the long side.
int tri_fan_mesh(PatchCtx& c, PatchLoop& l)
{
    if (l.ncorner != 3 || l.n < 3) return 1;
    l.close();
    const int N = l.n;
    int s[4] = {0, l.corners[2] - l.corners[1], l.corners[3] - l.corners[2], N - l.corners[3] + 1};
    int ones = 0, L = 0;
    for (int k = 1; k <= 3; ++k) {
        if (s[k] == 1)
            ++ones;
        else
            L = k;
    }
    if (ones < 2) return 1;
    const int* I = l.ids.data();
    if (ones == 3) return tri(c, I[1], I[2], I[3]);
    const int a = l.corners[L], b = L == 3 ? N + 1 : l.corners[L + 1];
    // The side after L is a single segment, so the position after its start is already the third
    // corner.
    const int T = wrapPos(l, b + 1);
    auto P = [&](int p) { return I[wrapPos(l, p)]; };
    float ea[3], eb[3];
    const bool okA = unitFrom(c.host, I[T], P(a), ea), okB = unitFrom(c.host, I[T], P(b), eb);
    if (!okA || !okB || dot3(ea, eb) >= 0.0f) {
        for (int j = a + 1; j <= b; ++j)
            if (int e = tri(c, P(j - 1), P(j), I[T])) return e;
        return 0;
    }
    // The column takes one long-side segment from each end at every step. With 5 segments H is 2
    // and R is 1: nodes at 1/3 and 2/3 of the way, four quads and a closing triangle. With 4 there
    // is one node, two quads and two triangles.
    const int H = (b - a) / 2, R = (b - a) % 2;
    float tu = l.u[wrapPos(l, a + H)], tv = l.v[wrapPos(l, a + H)];
    if (R == 1) {
        tu = 0.5f * (tu + l.u[wrapPos(l, a + H + 1)]);
        tv = 0.5f * (tv + l.v[wrapPos(l, a + H + 1)]);
    }
    int column = I[T], left = a, right = b;
    for (int i = 1; i <= H; ++i) {
        if (i >= H && R == 0) {
            if (int e = tri(c, P(left), P(left + 1), column)) return e;
            return tri(c, P(left + 1), P(right), column);
        }
        const float f = float(i) / float(H + R);
        int id = 0;
        if (int e = newNode(c, l.u[T] + f * (tu - l.u[T]), l.v[T] + f * (tv - l.v[T]), id)) return e;
        // The count before this step tells which elements to take back if one of its quads is
        // rejected.
        const int e0 = c.host.elemCount();
        int bad = 0;
        if (int e = quad(c, P(left), P(left + 1), id, column)) return e;
        bad = c.host.cleanElm(c.ns, c.host.elemCount(), c.size);
        if (!bad) {
            if (int e = quad(c, P(right - 1), P(right), column, id)) return e;
            bad = c.host.cleanElm(c.ns, c.host.elemCount(), c.size);
        }
        if (bad) {
            // Takes the step back: the elements go first, then the node they use. Columns already
            // accepted stay, and the remaining segments are fanned from the last good column node.
            for (int e = e0 + 1; e <= c.host.elemCount(); ++e) {
                int* w = c.host.elm(e);
                if (w[0] > 0) c.host.linkElm(w + 2, c.host.elmNodeCount(e), e, 1);
                c.host.packElm(e, 0, 0, 0);
                w[0] = w[1] = 0;
            }
            c.host.delNode(id, 0);
            for (int j = left + 1; j <= right; ++j)
                if (int e = tri(c, P(j - 1), P(j), column)) return e;
            return 0;
        }
        if (i == H && R == 1)
            if (int e = tri(c, P(left + 1), P(right - 1), id)) return e;
        ++left, --right;
        column = id;
    }
    return 0;
}

// Sends loops with single-segment sides to the special cases. Otherwise it cuts off the corner P
// opposite the chosen side B-C and sweeps the four-sided rest from B-C to the cut.
int tri_fillet_mesh(PatchCtx& c, PatchLoop& lin, const float sidemean[5], int start)
{
    if (lin.ncorner != 3) return 1;
    PatchLoop l = lin;
    l.close();
    int s[4] = {0, l.corners[2] - l.corners[1], l.corners[3] - l.corners[2], l.n - l.corners[3] + 1};
    const int ones = int(s[1] == 1) + int(s[2] == 1) + int(s[3] == 1);
    if (ones >= 2) return tri_fan_mesh(c, l);
    if (ones == 1) return tri_single_side_mesh(c, l, sidemean);
    int B = start - 1;
    if (start <= 0) {
        B = 0;
        for (int k = 2; k <= 3; ++k)
            if (sidemean[k] < sidemean[B + 1]) B = k - 1;
    }
    // B counts from 0 here: start 2 gives B = 1 and Pc = 0, so P is corner 1, which faces side 2.
    const int Pc = (B + 2) % 3;  // the corner before B
    const int bId = l.ids[l.corners[B + 1]], cId = l.ids[l.corners[(B + 1) % 3 + 1]];
    rotateLoop(l, l.corners[Pc + 1]);
    // The rotation moved the positions, so the corners are found again by their ids.
    int bpos = 0, cpos = 0;
    for (int p = 1; p <= l.n; ++p) {
        if (l.ids[p] == bId) bpos = p;
        if (l.ids[p] == cId) cpos = p;
    }
    if (bpos < 2 || cpos <= bpos) return 1;
    int d1 = 0, d2 = 0;
    // The limits keep at least one segment between the cut and B, and between the cut and C.
    findCut(c.host, l, bpos - 1, cpos + 1, false, d1, d2);
    std::vector<int> cut;
    std::vector<float> cu, cv;
    if (int e = cornerPiece(c, l, d1, d2, cut, cu, cv)) return e;
    PatchLoop rest;
    bool ok = true;
    // The rest runs C to D2, along the cut to D1, on to B and back to C. Side 4 is therefore B-C,
    // which the start value 4 below selects; the zero means are not looked at.
    for (int p = cpos; p <= d2; ++p) ok = ok && rest.push(l.ids[p], l.u[p], l.v[p]);
    const int c2 = rest.n;
    for (std::size_t k = 0; k < cut.size(); ++k) ok = ok && rest.push(cut[k], cu[k], cv[k]);
    const int c3 = rest.n + 1;
    for (int p = d1; p <= bpos; ++p) ok = ok && rest.push(l.ids[p], l.u[p], l.v[p]);
    const int c4 = rest.n;
    for (int p = bpos + 1; p < cpos; ++p) ok = ok && rest.push(l.ids[p], l.u[p], l.v[p]);
    if (!ok) return listFull(c, "tri_fillet_mesh");
    rest.ncorner = 4;
    rest.corners[1] = 1, rest.corners[2] = c2, rest.corners[3] = c3, rest.corners[4] = c4;
    rest.close();
    float means[5] = {0, 0, 0, 0, 0};
    return fillet_mesh(c, rest, means, 4, 0);
}

// For a loop with exactly one single-segment side. It cuts off the corner facing that side without
// new nodes on the cut, fans the piece, and sweeps the rest from the single side.
int tri_single_side_mesh(PatchCtx& c, PatchLoop& lin, const float* /*sidemean*/)
{
    if (lin.ncorner != 3 || lin.n <= 2) return 1;
    PatchLoop l = lin;
    l.close();
    int s[4] = {0, l.corners[2] - l.corners[1], l.corners[3] - l.corners[2], l.n - l.corners[3] + 1};
    int single = 0, count = 0;
    for (int k = 1; k <= 3; ++k)
        if (s[k] == 1) single = k, ++count;
    if (count != 1) return 1;
    // P: the corner not on the single side (the one after its end corner).
    const int startId = l.ids[l.corners[single]];
    const int endId = l.ids[l.corners[single % 3 + 1]];
    // The corner two after the start of the single side: for single 1, 2, 3 it is corner 3, 1, 2.
    const int Pc = (single + 1) % 3 + 1;
    rotateLoop(l, l.corners[Pc]);
    int spos = 0, epos = 0;
    for (int p = 1; p <= l.n; ++p) {
        if (l.ids[p] == startId) spos = p;
        if (l.ids[p] == endId) epos = p;
    }
    // Loop order: P (1) ... start of the single side, end of it ... back to P.
    if (spos < 2 || epos != spos + 1) return 1;
    int d1 = 0, d2 = 0;
    findCut(c.host, l, spos - 1, epos + 1, true, d1, d2);
    // The corner piece D2 .. P .. D1 with the single-segment cut D1-D2.
    PatchLoop piece;
    for (int p = d2; p <= l.n; ++p) piece.push(l.ids[p], l.u[p], l.v[p]);
    const int pPos = piece.n + 1;
    for (int p = 1; p <= d1; ++p) piece.push(l.ids[p], l.u[p], l.v[p]);
    piece.ncorner = 3;
    // The side from D1 back to D2 is one segment, and findCut moved at most one end, so a side at
    // P is single too. That meets the two single sides tri_fan_mesh asks for.
    piece.corners[1] = 1, piece.corners[2] = pPos, piece.corners[3] = piece.n;
    piece.close();
    if (int e = tri_fan_mesh(c, piece)) return e;
    PatchLoop rest;
    bool ok = true;
    for (int p = epos; p <= d2; ++p) ok = ok && rest.push(l.ids[p], l.u[p], l.v[p]);
    const int c2 = rest.n;
    for (int p = d1; p <= spos; ++p) ok = ok && rest.push(l.ids[p], l.u[p], l.v[p]);
    if (!ok) return listFull(c, "tri_single_side_mesh");
    rest.ncorner = 4;
    // D2 and D1 are neighbours here, so corners 2 and 3 are adjacent positions and side 2 is one
    // segment, as is side 4, the original single side.
    rest.corners[1] = 1, rest.corners[2] = c2, rest.corners[3] = c2 + 1, rest.corners[4] = rest.n;
    rest.close();
    float means[5] = {0, 0, 0, 0, 0};
    return fillet_mesh(c, rest, means, 4, 0);
}

}  // namespace pellum::patch
