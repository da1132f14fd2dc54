// The peel steps of the structured patch mesher: row peeler, two-row
// transition, corner peel, and the small patch template.
#include "PatchMeshers.h"

#include <cmath>
#include <vector>

namespace pellum::patch {

namespace {

// A construction line in (u, v) divided into m equal-length pieces: the m + 1
// division points.
struct Line {
    // Slot 0 stays unused. Slot 1 holds the start node's (u, v) and slot m + 1 the end node's, so
    // the candidates for new row nodes are slots 2 .. m.
    std::vector<float> u, v;  // 1-based, m + 1 points
};

// Builds a construction line from node a to node b: an offset line over the
// stretch i1 .. i2 of the loop in line mode, else (or when that fails) a
// straight line sampled 5m + 1 times.
int buildLine(PatchCtx& c, const PatchLoop& l, int i1, int i2, int a, float ua, float va, int b,
              float ub, float vb, int m, Line& out)
{
    // The polyline's arrays hold about 30,000 floats, some 120 KB, so a one-element vector keeps
    // them on the heap instead of the stack.
    std::vector<OffsetPolyline> store(1);
    OffsetPolyline& pl = store[0];
    bool ok = false;
    if (c.lineMode != 0) {
        // OFFSET_LINE takes the division count by reference, so it works on a copy and m keeps
        // sizing the output below.
        int nd = m;
        ok = OFFSET_LINE(c, l, i1, i2, a, ua, va, b, ub, vb, nd, pl, 1) == 0;
    }
    if (!ok) {
        int ns = 5 * m;
        // The cap keeps the ns + 1 samples within the 5000 points the arrays hold. It first acts
        // at m = 1000, since 5 * 999 is 4995.
        if (ns > 4998) ns = 4998;
        std::vector<float> par(ns + 2);
        for (int i = 1; i <= ns + 1; ++i) {
            const float f = float(i - 1) / float(ns);
            pl.u[i] = ua + f * (ub - ua);
            pl.v[i] = va + f * (vb - va);
            float* p = &pl.xyz[3 * i - 3];
            // The two ends copy the stored node positions instead of evaluating the surface, so
            // the measured line starts and ends exactly on the mesh nodes.
            if (i == 1) {
                const float* x = c.host.xyz(a);
                p[0] = x[0], p[1] = x[1], p[2] = x[2];
            } else if (i == ns + 1) {
                const float* x = c.host.xyz(b);
                p[0] = x[0], p[1] = x[1], p[2] = x[2];
            } else {
                c.host.evalSurf(c.ns, pl.u[i], pl.v[i], p);
            }
            // The parameter counts sample steps from 0, so a division value of 7.5 lies halfway
            // between samples 8 and 9.
            par[i] = float(i - 1);
        }
        pl.np = ns + 1;
        // If the equal-length division fails, the line is cut evenly in the sample parameter
        // instead: m = 4 gives ns = 20 and divisions at 0, 5, 10, 15 and 20. The + 1 offsets hand
        // a 0-based routine the 1-based arrays.
        if (c.host.dividePoly(pl.xyz.data(), par.data() + 1, pl.np, m, pl.divs.data() + 1) != 0)
            for (int i = 1; i <= m + 1; ++i) pl.divs[i] = float(ns) * float(i - 1) / float(m);
    }
    out.u.assign(m + 2, 0.0f);
    out.v.assign(m + 2, 0.0f);
    out.u[1] = ua, out.v[1] = va, out.u[m + 1] = ub, out.v[m + 1] = vb;
    for (int i = 2; i <= m; ++i) polyAt(pl, pl.divs[i], out.u[i], out.v[i]);
    // A failed offset line falls back on the straight one, so a full line always comes out and the
    // callers can ignore this result.
    return 0;
}

// The inner loop of a row step starts with the part of the loop before
// side K: on side 1 from `start1` points after corner 1 when K is the last
// side, up to `endBack` points before corner K.  Its corners are recorded.
bool innerHead(const PatchLoop& l, int K, int start1, int endBack, NewLoop& in)
{
    auto add = [&](int p) { return in.push(l.ids[p], l.u[p], l.v[p]); };
    // Nothing precedes side 1, so its head is a single point counted back from corner 1 across the
    // loop's end: endBack 1 takes position n, endBack 2 takes n - 1. It becomes corner 1 of the
    // inner loop.
    if (K == 1) return add(l.n + 1 - endBack) && in.pushCorner(in.n);
    bool ok = true;
    for (int i = 1; i <= K - 1 && ok; ++i) {
        // A side's first corner was already copied as the end of the side before it, hence the +
        // 1. Side 1 has no predecessor and starts at its corner, or start1 points later when K is
        // 4, because the new row then ends at that point.
        int from = l.corners[i] + 1, to = l.corners[i + 1];
        if (i == 1) from = K == 4 ? l.corners[1] + start1 : l.corners[1];
        if (i == K - 1) to = l.corners[K] - endBack;
        for (int j = from; j <= to && ok; ++j) ok = add(j);
        // Corner 1 is recorded once, on the first pass, and then the end of each copied side. The
        // head so leaves exactly K corners, and innerTail adds the other 4 - K; both must change
        // together.
        if (i == 1) ok = ok && in.pushCorner(1);
        ok = ok && in.pushCorner(in.n);
    }
    return ok;
}

// ... and ends, unless K is the last side, with the point fp (a corner) and
// the part after side K: from `skip` points after corner Kn, up to the
// loop's end (`endBack` points before it when K is 1).
bool innerTail(const PatchLoop& l, int K, int fp, int skip, int endBack, NewLoop& in)
{
    // For K = 4 the row ends at the inner loop's first point, which innerHead has already copied
    // and recorded as corner 1. Adding it again would duplicate it.
    if (K == 4) return true;
    auto add = [&](int p) { return in.push(l.ids[p], l.u[p], l.v[p]); };
    bool ok = add(fp) && in.pushCorner(in.n);
    for (int i = K + 1; i <= l.ncorner && ok; ++i) {
        // fp is already in, so copying resumes one point beyond it: skip must be one more than the
        // distance of fp from corner Kn.
        const int from = i == K + 1 ? l.corners[i] + skip : l.corners[i] + 1;
        // With K = 1 the head took position n + 1 - endBack, so the copy has to stop at n -
        // endBack to avoid repeating that point.
        const int to = i == l.ncorner ? (K == 1 ? l.n - endBack : l.n) : l.corners[i + 1];
        for (int j = from; j <= to && ok; ++j) ok = add(j);
        if (i != l.ncorner) ok = ok && in.pushCorner(in.n);
    }
    return ok;
}

}  // namespace

// Side K of SK segments becomes an inner side of SK - 1. With sub 2 the three-quadrilateral
// transition sits at corner K and uses two segments of side Kp and one of Kn; otherwise it sits at
// corner Kn and the two uses swap. For SK = 5 and sub 2 it covers the first two segments of side
// K, and three plain quadrilaterals cover the rest. Head, new nodes and tail go into the inner
// loop in that order, which is its loop order.
int PEEL_ROW(PatchCtx& c, PatchLoop& l, int K, NewLoop& in, int sub, int node0, int& nofit)
{
    // A row that does not fit is not an error: the result is 0 with nofit 1, set before any node
    // is made or moved.
    nofit = 0;
    if (c.ns <= 0 || K < 1 || K > 4) {
        nofit = 1;
        return 0;
    }
    int s[5];
    l.sideCounts(s);
    const int Kp = wrap4(K - 1), Kn = wrap4(K + 1);
    const int SK = s[K];
    // The transition at corner K needs a side Kp of three segments once the
    // row has nodes of its own.
    if (SK < 2 || (sub == 2 && s[Kp] < 2) || (sub == 3 && s[Kn] < 2)
        || (sub == 2 && SK >= 3 && s[Kp] < 3)) {
        nofit = 1;
        return 0;
    }
    if (SK >= 999) return listFull(c, "PEEL_ROW");
    l.close();
    const int N = l.n;
    // On side 4 the end corner is counted as N + 1 instead of 1, so cKn - cK equals SK and
    // positions rise along the side; P wraps them on access.
    const int cK = l.corners[K], cKn = K == 4 ? N + 1 : l.corners[Kn];
    auto P = [&](int j) { return wrapPos(l, j); };
    const int ps = P(cK - 1), ps2 = P(cK - 2), pe = P(cKn + 1), pe2 = P(cKn + 2);
    const int* I = l.ids.data();
    // The inner loop starts with the part of the loop before side K.
    bool ok = innerHead(l, K, sub == 2 ? 1 : 2, sub == 2 ? 2 : 1, in);
    if (!ok) return listFull(c, "PEEL_ROW");

    Line r1, r2;
    // r1 runs between the ends of the new inner side and r2 one segment in from side K. Both are
    // cut into SK pieces, but r2 supplies just the transition's centre M.
    const int l1a = sub == 2 ? ps2 : ps, l1b = sub == 2 ? pe : pe2;
    buildLine(c, l, cK, cKn, I[l1a], l.u[l1a], l.v[l1a], I[l1b], l.u[l1b], l.v[l1b], SK, r1);
    buildLine(c, l, cK, cKn, I[ps], l.u[ps], l.v[ps], I[pe], l.u[pe], l.v[pe], SK, r2);

    auto moveToward = [&](int pos, int toward, float f) {
        // Nodes numbered up to node0 keep their place. For a moved node the loop's own (u, v) is
        // updated too, because later steps read it from there.
        if (I[pos] <= node0) return;
        const float u = l.u[pos] + f * (l.u[toward] - l.u[pos]);
        const float v = l.v[pos] + f * (l.v[toward] - l.v[pos]);
        moveNode(c, I[pos], u, v);
        l.u[pos] = u, l.v[pos] = v;
    };
    int C = I[ps];
    int q3 = 0;
    if (sub == 3) {
        int j = cK;
        for (int i = 2; i <= SK - 1; ++i, ++j) {
            int q = 0;
            if (int e = newNode(c, r1.u[i], r1.v[i], q)) return e;
            if (!in.push(q, r1.u[i], r1.v[i])) return listFull(c, "PEEL_ROW");
            if (int e = quad(c, I[j], I[P(j + 1)], q, C)) return e;
            C = q;
        }
    } else if (SK >= 3) {
        // The inner side has one segment fewer than r1 has pieces, so slots 2 and 3 merge into one
        // node at their midpoint. For SK = 5, slots 2 to 5 give three nodes and thus four
        // segments.
        r1.u[3] = 0.5f * (r1.u[3] + r1.u[2]);
        r1.v[3] = 0.5f * (r1.v[3] + r1.v[2]);
        if (int e = newNode(c, r1.u[3], r1.v[3], q3)) return e;
        if (!in.push(q3, r1.u[3], r1.v[3])) return listFull(c, "PEEL_ROW");
    }
    // With two segments the inner side is one segment without nodes of its own, so M goes halfway
    // between the middle of r1 and the middle node of side K. Slot 2 is the one read below for
    // either sub-mode.
    if (SK == 2) {
        const int k1 = P(cK + 1);
        r2.u[2] = 0.5f * (r1.u[2] + l.u[k1]);
        r2.v[2] = 0.5f * (r1.v[2] + l.v[k1]);
    }
    int M = 0;
    const int mi = sub == 2 ? 2 : SK;
    if (int e = newNode(c, r2.u[mi], r2.v[mi], M)) return e;

    if (sub == 2) {
        // Ps 20 % toward Ps2, P(cK + 1) 20 % toward P(cK + 2).
        if (I[ps] > node0) {
            const float u = r2.u[1] + 0.2f * (r1.u[1] - r2.u[1]);
            const float v = r2.v[1] + 0.2f * (r1.v[1] - r2.v[1]);
            moveNode(c, I[ps], u, v);
            l.u[ps] = u, l.v[ps] = v;
        }
        moveToward(P(cK + 1), P(cK + 2), 0.2f);
        // The first six entries go round the hexagon and the last is its centre. With SK = 2 the
        // inner side is the single edge from ps2 to pe, so pe takes the place of q3.
        const int b[7] = {SK >= 3 ? q3 : I[pe], I[ps2], I[ps], I[cK], I[P(cK + 1)], I[P(cK + 2)], M};
        if (int e = THREE_QUADS(c, b)) return e;
        if (SK >= 3) {
            C = q3;
            int j = cK + 2;
            // Slot 4 is shifted to even out the gap left by the merge. On a line with slots 1 to 5
            // at 0, 1, 2, 3, 4, slot 3 has moved to 1.5 and slot 4 goes to 1.5 + 0.25 * 5.5 =
            // 2.875. For SK = 4 it goes from 3 to 2.7.
            if (4 < SK) {
                r1.u[4] = 0.5f * r1.u[4] + 0.25f * (r1.u[3] + r1.u[5]);
                r1.v[4] = 0.5f * r1.v[4] + 0.25f * (r1.v[3] + r1.v[5]);
            } else if (SK == 4) {
                r1.u[4] += 0.2f * (r1.u[3] - r1.u[4]);
                r1.v[4] += 0.2f * (r1.v[3] - r1.v[4]);
            }
            for (int i = 4; i <= SK; ++i, ++j) {
                int q = 0;
                if (int e = newNode(c, r1.u[i], r1.v[i], q)) return e;
                if (!in.push(q, r1.u[i], r1.v[i])) return listFull(c, "PEEL_ROW");
                if (int e = quad(c, I[P(j)], I[P(j + 1)], q, C)) return e;
                C = q;
            }
            if (int e = quad(c, I[P(cKn - 1)], I[P(cKn)], I[pe], C)) return e;
        }
    } else {
        moveToward(P(cKn - 1), P(cKn - 2), 0.2f);
        const float mu = 0.5f * (r1.u[SK - 1] + r1.u[SK]), mv = 0.5f * (r1.v[SK - 1] + r1.v[SK]);
        if (C > node0) moveNode(c, C, mu, mv);
        if (in.n > 0 && in.ids[in.n] == C) in.u[in.n] = mu, in.v[in.n] = mv;
        const int b[7] = {C, I[P(cKn - 2)], I[P(cKn - 1)], I[P(cKn)], I[pe], I[pe2], M};
        if (int e = THREE_QUADS(c, b)) return e;
    }

    // The inner loop ends with the part of the loop after side K.
    ok = innerTail(l, K, sub == 2 ? pe : pe2, sub == 2 ? 2 : 3, sub == 2 ? 2 : 1, in);
    if (!ok) return listFull(c, "PEEL_ROW");
    return 0;
}

// Each of the two rows loses one segment, at a bump of three quadrilaterals around W7. The bump
// takes two segments of side K, one of the middle line and none of the inner one. With SK = 6 and
// pos = 3 there are two plain segments on either side of it in both rows, so the inner side has
// four.
int PEEL_TWO_ROWS(PatchCtx& c, PatchLoop& l, int K, NewLoop& in, int& nseg, int& pos, int& nofit)
{
    nofit = 0;
    if (c.ns <= 0 || K < 1 || K > 4) {
        nofit = 1;
        return 0;
    }
    int s[5];
    l.sideCounts(s);
    const int Kp = wrap4(K - 1), Kn = wrap4(K + 1);
    const int SK = s[K];
    if (SK < 3 || s[Kp] < 2 || s[Kn] < 2) {
        nofit = 1;
        return 0;
    }
    if (SK >= 999) return listFull(c, "PEEL_TWO_ROWS");
    l.close();
    const int N = l.n;
    // When both neighbours have two segments, the two rows reach the opposite side and use up the
    // loop. Its existing nodes then serve as the inner line, so that side must have SK - 2
    // segments.
    const bool two = s[Kp] == 2 && s[Kn] == 2;
    const int cK = l.corners[K], cKn = K == 4 ? N + 1 : l.corners[Kn];
    // E is the end of the opposite side, counted as N + 1 when that is corner 1, so stepping back
    // from E stays on that side.
    const int E = Kp == 1 ? N + 1 : l.corners[Kp];
    auto P = [&](int j) { return wrapPos(l, j); };
    const int* I = l.ids.data();
    const int ps = P(cK - 1), ps2 = P(cK - 2), pe = P(cKn + 1), pe2 = P(cKn + 2);
    const int M1 = SK - 1, M2 = SK - 2;
    bool ok = true;

    if (!two && !innerHead(l, K, 2, 2, in)) return listFull(c, "PEEL_TWO_ROWS");
    // A position outside 1 .. SK - 1 is replaced by the middle, SK / 2, and the value used goes
    // back to the caller through the reference.
    if (pos < 1 || pos > M1) pos = SK / 2;
    if (pos < 1) pos = 1;
    if (pos > M1) pos = M1;
    // Both sides beside a two-segment strip need a right part; keep the bump
    // inside the side.
    if (two && pos == M1 && M1 > 1) pos = M1 - 1;

    int W1 = 0;
    float w1u = 0, w1v = 0;
    Line line2, line1;
    if (two) {
        // The opposite side runs against side K, so its nodes are counted back from E: pos = 1
        // gives E itself, pos = 3 gives E - 2.
        const int p = P(E - pos + 1);
        W1 = I[p], w1u = l.u[p], w1v = l.v[p];
    } else {
        buildLine(c, l, cK, cKn, I[ps2], l.u[ps2], l.v[ps2], I[pe2], l.u[pe2], l.v[pe2], M2, line2);
        if (pos == 1) {
            W1 = I[ps2], w1u = l.u[ps2], w1v = l.v[ps2];
        } else {
            w1u = line2.u[pos], w1v = line2.v[pos];
            if (int e = newNode(c, w1u, w1v, W1)) return e;
        }
    }
    buildLine(c, l, cK, cKn, I[ps], l.u[ps], l.v[ps], I[pe], l.u[pe], l.v[pe], M1, line1);
    int W2, W3;
    float w2u, w2v, w3u, w3v;
    if (pos == 1) {
        W2 = I[ps], w2u = l.u[ps], w2v = l.v[ps];
    } else {
        w2u = line1.u[pos], w2v = line1.v[pos];
        // W2 is pulled a fifth toward W1 and then a fifth toward the slot before it. W3 mirrors
        // this toward the slot after it, which widens the gap in which W7 must fit.
        w2u += 0.2f * (w1u - w2u), w2v += 0.2f * (w1v - w2v);
        w2u += 0.2f * (line1.u[pos - 1] - w2u), w2v += 0.2f * (line1.v[pos - 1] - w2v);
        if (int e = newNode(c, w2u, w2v, W2)) return e;
    }
    if (pos == M1) {
        W3 = I[pe], w3u = l.u[pe], w3v = l.v[pe];
    } else {
        // Slot pos + 2 exists here, because pos is below M1 and line1 has M1 + 1 slots.
        w3u = line1.u[pos + 1], w3v = line1.v[pos + 1];
        w3u += 0.2f * (w1u - w3u), w3v += 0.2f * (w1v - w3v);
        w3u += 0.2f * (line1.u[pos + 2] - w3u), w3v += 0.2f * (line1.v[pos + 2] - w3v);
        if (int e = newNode(c, w3u, w3v, W3)) return e;
    }
    const int w4 = P(cK + pos - 1), w5 = P(cK + pos), w6 = P(cK + pos + 1);
    int W7 = 0;
    if (int e = newNode(c, (w2u + w3u + l.u[w5]) / 3.0f, (w2v + w3v + l.v[w5]) / 3.0f, W7)) return e;

    // Left of the bump.
    if (pos > 1) {
        NewLoop work;
        // MESH_ROW appends just the new inner points, so the chain's two end nodes are pushed by
        // hand, one before the call and one after. The finished chain is the outer line of the
        // second row.
        work.push(I[ps], l.u[ps], l.v[ps]);
        if (int e = MESH_ROW(c, l, cK, cK + pos - 1, I[ps], l.u[ps], l.v[ps], W2, w2u, w2v, work,
                             pos - 1, 1))
            return e;
        work.push(W2, w2u, w2v);
        nseg = pos - 1;
        if (two) {
            // The middle chain and the matching stretch of the opposite side form a closed loop
            // one element thick. Its corners are ps, W2, W1 and E, in loop order.
            const int first = work.n;
            for (int j = E - pos + 1; j <= E && ok; ++j) ok = work.push(I[P(j)], l.u[P(j)], l.v[P(j)]);
            if (!ok) return listFull(c, "PEEL_TWO_ROWS");
            work.ncorner = 4;
            work.corners[1] = 1, work.corners[2] = first, work.corners[3] = first + 1;
            work.corners[4] = work.n;
            int nf = 0;
            if (int e = MESH_STRIP(c, work, 1, nf)) return e;
        } else {
            work.close();
            if (int e = MESH_ROW(c, work, 1, work.n, I[ps2], l.u[ps2], l.v[ps2], W1, w1u, w1v, in,
                                 pos - 1, 1))
                return e;
        }
    }
    if (int e = quad(c, W1, W2, W7, W3)) return e;
    if (int e = quad(c, W2, I[w4], I[w5], W7)) return e;
    if (int e = quad(c, I[w5], I[w6], W3, W7)) return e;
    // W1 must go in after the left row's nodes and before the right row's to keep loop order. At
    // pos = 1 it is ps2, which the head already holds.
    if (pos > 1 && !two && !in.push(W1, w1u, w1v)) return listFull(c, "PEEL_TWO_ROWS");

    // Right of the bump.
    if (pos < M1) {
        NewLoop work;
        work.push(W3, w3u, w3v);
        if (int e = MESH_ROW(c, l, cK + pos + 1, cK + SK, W3, w3u, w3v, I[pe], l.u[pe], l.v[pe],
                             work, SK - pos - 1, 1))
            return e;
        work.push(I[pe], l.u[pe], l.v[pe]);
        nseg = SK - pos - 1;
        if (two) {
            const int first = work.n;
            // This stretch starts at the opposite side's first corner, E - M2, and ends at W1. For
            // SK = 6 and pos = 3 it is E - 4 .. E - 2, two segments, and the left strip took E - 2
            // .. E.
            for (int j = E - M2; j <= E - pos + 1 && ok; ++j)
                ok = work.push(I[P(j)], l.u[P(j)], l.v[P(j)]);
            if (!ok) return listFull(c, "PEEL_TWO_ROWS");
            work.ncorner = 4;
            work.corners[1] = 1, work.corners[2] = first, work.corners[3] = first + 1;
            work.corners[4] = work.n;
            int nf = 0;
            if (int e = MESH_STRIP(c, work, 1, nf)) return e;
            // The two strips have filled the whole loop, so the inner loop goes back empty.
            in.n = 0;
            in.ncorner = 0;
            return 0;
        }
        work.close();
        if (int e = MESH_ROW(c, work, 1, work.n, W1, w1u, w1v, I[pe2], l.u[pe2], l.v[pe2], in,
                             SK - pos - 1, 1))
            return e;
    }
    if (two) {
        in.n = 0;
        in.ncorner = 0;
        return 0;
    }
    ok = innerTail(l, K, pe2, 3, 2, in);
    if (!ok) return listFull(c, "PEEL_TWO_ROWS");
    return 0;
}

// The layer follows side K up to its end corner and then side K2: leg 1, a three-quadrilateral
// transition at the corner, leg 2. Unlike the row steps it rewrites l in place, and corners are
// tracked by node id because positions shift.
int PEEL_CORNER(PatchCtx& c, PatchLoop& l, int K, int& cnt1, int& cnt2, int& nofit)
{
    nofit = 0;
    if (c.ns <= 0 || K < 1 || K > 4) return 0;
    int s[5];
    l.sideCounts(s);
    const int K2 = wrap4(K + 1);
    const int A = s[K], B = s[K2];
    // The transition takes two segments of each side, so the default legs cover what is left: A =
    // 6 gives cnt1 = 4. The chosen counts go back to the caller.
    if (cnt1 <= 0) cnt1 = A - 2;
    if (cnt2 <= 0) cnt2 = B - 2;
    if (!(A > 1 && B > 1 && cnt1 + 2 <= A && cnt2 + 2 <= B)) return 0;
    l.close();
    const int N = l.n;
    auto P = [&](int j) { return wrapPos(l, j); };
    const int* I = l.ids.data();
    const int cc = K == 4 ? 1 : l.corners[K2];
    const int pm1 = P(cc - 1), pm2 = P(cc - 2), pp1 = P(cc + 1), pp2 = P(cc + 2);
    const int cK = l.corners[K];                         // first corner of side K
    const int cEnd = K2 == 4 ? N + 1 : l.corners[wrap4(K2 + 1)];  // last corner of side K2
    const int pa = P(cK - 1), pb = P(cEnd + 1);
    PatchLoop r;
    bool ok = true;

    // Old corners by node id, to find their new places.
    int oldCorner[5];
    for (int k = 1; k <= 4; ++k) oldCorner[k] = I[l.corners[k]];
    const int kFirst = K, kEnd = wrap4(K2 + 1);  // corners: first of side K, last of side K2

    // A side of two segments leaves no room for a leg, so one hexagon around M does the whole
    // step, with the point beyond the short side as its sixth corner.
    if (A == 2 || B == 2) {
        const int px = A == 2 ? pa : pb;
        int M = 0;
        const float mu = (l.u[pm1] + l.u[pp1] + l.u[px]) / 3.0f;
        const float mv = (l.v[pm1] + l.v[pp1] + l.v[px]) / 3.0f;
        if (int e = newNode(c, mu, mv, M)) return e;
        const int b[7] = {I[px], I[pm2], I[pm1], I[cc], I[pp1], I[pp2], M};
        if (int e = THREE_QUADS(c, b)) return e;
        // The new loop: the old one without pm1, cc, pp1 and the corner that
        // px replaces.
        const int dropped = A == 2 ? pm2 : pp2;
        const int replCC = A == 2 ? pp2 : pm2;
        int newCornerIds[5];
        for (int k = 1; k <= 4; ++k) newCornerIds[k] = oldCorner[k];
        newCornerIds[A == 2 ? kFirst : kEnd] = I[px];
        newCornerIds[K2] = I[replCC];
        // Four nodes leave the loop and none join it, since M lies inside the hexagon. The points
        // px and replCC become neighbours.
        for (int j = 1; j <= N && ok; ++j) {
            if (j == pm1 || j == cc || j == pp1 || j == dropped) continue;
            ok = r.push(I[j], l.u[j], l.v[j]);
        }
        if (!ok) return listFull(c, "PEEL_CORNER");
        // Corners in loop order, each once, the loop starting at corner 1.
        int cpos[5], nc = 0;
        for (int j = 1; j <= r.n; ++j)
            for (int k = 1; k <= 4; ++k)
                if (r.ids[j] == newCornerIds[k]) {
                    // With A and B both 2, pp2 is the new corner of K2 and also the last corner of
                    // that side. It is recorded once, so the loop goes on with three corners.
                    bool dup = false;
                    for (int q = 1; q <= nc; ++q) dup = dup || r.ids[cpos[q]] == r.ids[j];
                    if (!dup && nc < 4) cpos[++nc] = j;
                }
        int start = 1;
        for (int j = 1; j <= r.n; ++j)
            if (r.ids[j] == newCornerIds[1]) start = j;
        l.n = 0;
        for (int k = 0; k < r.n; ++k) {
            // The loop is turned so that corner 1 is at position 1, which the side copying above
            // relies on. With start 9 and 10 points the order is 9, 10, 1, 2 and so on.
            const int j = (start - 1 + k) % r.n + 1;
            l.push(r.ids[j], r.u[j], r.v[j]);
        }
        l.ncorner = 0;
        for (int j = 1; j <= l.n; ++j)
            for (int q = 1; q <= nc; ++q)
                if (l.ids[j] == r.ids[cpos[q]]) l.pushCorner(j);
        l.close();
        return 0;
    }

    float x1u, x1v, x2u, x2v, t, sp;
    int f1, f2;
    const float s1[8] = {l.u[pa], l.v[pa], l.u[pp2], l.v[pp2], l.u[pm2], l.v[pm2], l.u[pb], l.v[pb]};
    const float s2[8] = {l.u[pa], l.v[pa], l.u[pp1], l.v[pp1], l.u[pm1], l.v[pm1], l.u[pb], l.v[pb]};
    SEGINT2D(s1, x1u, x1v, t, sp, f1);
    SEGINT2D(s2, x2u, x2v, t, sp, f2);
    if (f1 != 0 || f2 != 0) {
        nofit = 1;
        return 0;
    }
    // On a unit grid with A = B = 4 and the corner at (4, 0), the lines cross at (2.4, 1.6) and
    // (3, 1). N1 goes 30 % from the first toward the second, to (2.58, 1.42), and N2 to the mean
    // of N1, pm1 and pp1, about (3.19, 0.81).
    x1u += 0.3f * (x2u - x1u);
    x1v += 0.3f * (x2v - x1v);
    x2u = (x1u + l.u[pm1] + l.u[pp1]) / 3.0f;
    x2v = (x1v + l.v[pm1] + l.v[pp1]) / 3.0f;
    int N1 = 0, N2 = 0;
    if (int e = newNode(c, x1u, x1v, N1)) return e;
    if (int e = newNode(c, x2u, x2v, N2)) return e;
    NewLoop leg1, leg2;
    // Leg 1 stops two points before the corner. For K = 4 the corner is position 1, or N + 1
    // counted onward, which makes that N - 1.
    const int legEnd = K == 4 ? N - 1 : cc - 2;
    if (int e = MESH_ROW(c, l, cK, legEnd, I[pa], l.u[pa], l.v[pa], N1, x1u, x1v, leg1, cnt1, 1))
        return e;
    for (int pair = 0; pair < 2; ++pair) {
        const int from = pair == 0 ? pm1 : pp1, to = pair == 0 ? pm2 : pp2;
        // The corner's two neighbours move a fifth away from it to give its quadrilateral more
        // room, but nodes up to the host's node offset stay fixed.
        if (I[from] <= c.host.nodeOffset()) continue;
        const float u = l.u[from] + 0.2f * (l.u[to] - l.u[from]);
        const float v = l.v[from] + 0.2f * (l.v[to] - l.v[from]);
        moveNode(c, I[from], u, v);
        l.u[from] = u, l.v[from] = v;
    }
    const int b[7] = {N1, I[pm2], I[pm1], I[cc], I[pp1], I[pp2], N2};
    if (int e = THREE_QUADS(c, b)) return e;
    const int leg2From = P(cc + 2);
    if (int e = MESH_ROW(c, l, leg2From, cEnd, N1, x1u, x1v, I[pb], l.u[pb], l.v[pb], leg2, cnt2, 1))
        return e;
    // The new loop: the run from PA to PB replaced by PA, leg 1, N1, leg 2, PB.
    std::vector<int> id;
    std::vector<float> uu, vv;
    auto put = [&](int nid, float pu, float pv) { id.push_back(nid), uu.push_back(pu), vv.push_back(pv); };
    put(I[pa], l.u[pa], l.v[pa]);
    for (int k = 1; k <= leg1.n; ++k) put(leg1.ids[k], leg1.u[k], leg1.v[k]);
    put(N1, x1u, x1v);
    for (int k = 1; k <= leg2.n; ++k) put(leg2.ids[k], leg2.u[k], leg2.v[k]);
    put(I[pb], l.u[pb], l.v[pb]);
    for (int j = wrapPos(l, pb + 1); j != pa; j = wrapPos(l, j + 1)) put(I[j], l.u[j], l.v[j]);
    int newCornerIds[5];
    for (int k = 1; k <= 4; ++k) newCornerIds[k] = oldCorner[k];
    newCornerIds[kFirst] = I[pa];
    newCornerIds[K2] = N1;
    newCornerIds[kEnd] = I[pb];
    // These vectors count from 0, unlike the loop arrays, so start is an index and the wrap below
    // needs no shift by one.
    int start = 0;
    for (std::size_t j = 0; j < id.size(); ++j)
        if (id[j] == newCornerIds[1]) start = int(j);
    l.n = 0;
    l.ncorner = 0;
    for (std::size_t k = 0; k < id.size() && ok; ++k) {
        const std::size_t j = (start + k) % id.size();
        ok = l.push(id[j], uu[j], vv[j]);
    }
    if (!ok) return listFull(c, "PEEL_CORNER");
    for (int j = 1; j <= l.n; ++j)
        for (int k = 1; k <= 4; ++k)
            if (l.ids[j] == newCornerIds[k]) l.pushCorner(j);
    l.close();
    return 0;
}

int MESH_SMALL(PatchCtx& c, PatchLoop& l)
{
    if (c.ns <= 0 || l.ncorner != 4) return 0;
    int s[5];
    l.sideCounts(s);
    for (int k = 1; k <= 4; ++k)
        if (s[k] < 2 || s[k] > 3) return 0;
    return MESH_SMALL_FILL(c, l);
}

// The template needs side counts 2, 3, 3, 2 in loop order from side start. Any other loop returns
// 0 with nothing added, so a result of 0 alone does not show that the patch was filled.
int MESH_SMALL_FILL(PatchCtx& c, PatchLoop& l)
{
    int s[5];
    l.sideCounts(s);
    // Only two neighbouring sides of 3 and two of 2 fit the template.
    int start = 0;
    // start must be the second of the two neighbouring sides of 2. The scan keeps the highest such
    // side, which is right for 3, 2, 2, 3 (side 3) but would pick side 4 for 2, 3, 3, 2, where the
    // pair wraps round and side 1 is needed.
    if (s[4] == 2 && s[1] == 2) {
        start = 1;
    } else {
        for (int k = 1; k <= 4; ++k)
            if (s[k] == 2) start = k;
    }
    const int n2 = wrap4(start + 1), n3 = wrap4(start + 2), n4 = wrap4(start + 3);
    if (l.n != 10 || s[start] != 2 || s[n2] != 3 || s[n3] != 3 || s[n4] != 2) return 0;
    int R[11];
    float Ru[11], Rv[11];
    // R renumbers the loop from the first corner of side start, which puts the four corners at
    // R[1], R[3], R[6] and R[9].
    for (int k = 0; k < 10; ++k) {
        const int j = (l.corners[start] - 1 + k) % l.n + 1;
        R[k + 1] = l.ids[j], Ru[k + 1] = l.u[j], Rv[k + 1] = l.v[j];
    }
    int C1 = 0, C2 = 0;
    const float c1u = 0.5f * (Ru[4] + Ru[10]), c1v = 0.5f * (Rv[4] + Rv[10]);
    if (int e = newNode(c, c1u, c1v, C1)) return e;
    if (int e = newNode(c, (c1u + Ru[5] + Ru[7]) / 3.0f, (c1v + Rv[5] + Rv[7]) / 3.0f, C2)) return e;
    // Ten boundary and two inner nodes give 10 / 2 + 2 - 1 = 6 quadrilaterals. C1 joins R[2],
    // R[4], R[8], R[10] and C2; C2 joins R[5], R[7] and C1. The corners are listed in the loop's
    // direction.
    const int q[6][4] = {{R[1], R[2], C1, R[10]}, {R[2], R[3], R[4], C1}, {R[4], R[5], C2, C1},
                         {R[5], R[6], R[7], C2},  {R[7], R[8], C1, C2},   {R[8], R[9], R[10], C1}};
    for (const auto& e4 : q)
        if (int e = quad(c, e4[0], e4[1], e4[2], e4[3])) return e;
    return 0;
}

}  // namespace pellum::patch
