/*
 * Cuts triangles and quads off the sharp corners of a front loop, pass after pass, until a pass
 * cuts nothing or the loop is used up. SHARP_CORNERS picks candidate positions, finds their live
 * neighbours, chooses a kind of cut from the angle and the distances across, then builds the
 * element. Positions used up get class 0 and stay in the arrays, so position numbers hold within a
 * pass. COMPACT_LOOP runs between passes, after which candidates are collected again. After most
 * cuts that consume a side, the scan moves on to a surviving neighbour, which may have become
 * sharp itself.
 */
#include "SharpCorners.h"
#include "LoopRoutines.h"
#include "NodeMerge.h"
#include "store/VecUtil.h"

#include <cmath>
#include <vector>

namespace pellum {

using namespace pellum::vec;

namespace {
// Cosines of 50 and 30 degrees. A larger cosine means a narrower corner, so c < kCos50 reads as
// wider than 50 degrees.
constexpr float kCos50 = 0.6427875f;
constexpr float kCos30 = 0.8660253f;
}  // namespace

int liveNeighbour(const LoopArrays& a, int first, int last, int p, int dir)
{
    // The walk takes at most as many steps as there are positions, so it comes back to p last and
    // cannot run on when all classes are 0. With first 1, last 5, p 5 and dir 1, q becomes 6 and
    // wraps to 1.
    int q = p;
    for (int k = first; k <= last; ++k) {
        q += dir;
        if (q > last) q = first;
        if (q < first) q = last;
        if (a.cls[q] != 0) return q;
    }
    return p;
}

// Casts two rays from each live vertex, one towards larger v and one towards larger u, and counts
// the triangle sides each meets. Both counts must be odd for the vertex to be inside.
int TRI_HAS_VERTEX(const LoopArrays& l, int a, int b, int c, int first, int last)
{
    const int tri[4] = {a, b, c, a};
    for (int i = first; i <= last; ++i) {
        if (l.cls[i] == 0) continue;
        const int id = l.ids[i];
        // The comparison is by node id, not by position, so a corner node that occurs again
        // elsewhere in the loop does not count as an intruder.
        if (id == l.ids[a] || id == l.ids[b] || id == l.ids[c]) continue;
        int n1 = 0, n2 = 0;
        for (int k = 0; k < 3; ++k) {
            const float ua = l.u[tri[k]], va = l.v[tri[k]], ub = l.u[tri[k + 1]], vb = l.v[tri[k + 1]];
            const float ui = l.u[i], vi = l.v[i];
            // A side owns its start but not its end, so a ray through a vertex where the sides run
            // on in the same direction counts once. A side with ua equal to ub matches neither
            // branch, which also keeps the division below from being by zero.
            if ((ua < ub && ui >= ua && ui < ub) || (ub < ua && ui > ub && ui <= ua)) {
                if (va + (vb - va) * (ui - ua) / (ub - ua) > vi) ++n1;
            }
            if ((va < vb && vi >= va && vi < vb) || (vb < va && vi > vb && vi <= va)) {
                if (ua + (ub - ua) * (vi - va) / (vb - va) > ui) ++n2;
            }
        }
        if (n1 % 2 == 1 && n2 % 2 == 1) return 1;
    }
    return 0;
}

// Works on the loop in place: last shrinks as positions leave, and last equal to first tells the
// caller that the loop is closed. An element that cannot be added gives status 3 and returns at
// once, without compacting the loop.
void SHARP_CORNERS(SurfaceHost& h, int ns, LoopArrays& a, int first, int& last, int part,
                   float size, int corner, int edgeCheck, int& result, int& status,
                   CornerSteps* steps)
{
    status = 0;
    result = 0;
    if (ns < 1) return;
    const int mode = h.sizeMode();
    auto live = [&](int p, int dir) { return liveNeighbour(a, first, last, p, dir); };
    // The loop keeps its own copy of each node's (u, v). It has to be read again after a helper
    // may have moved the node, or the turn and containment tests would use old values.
    auto refreshUV = [&](int pos) {
        float u, v;
        if (h.getNodeUV(a.ids[pos], u, v) == 0) a.u[pos] = u, a.v[pos] = v;
    };
    auto fail = [&]() { status = 3; };
    // Elements cut off the loop turn the loop's way in (u, v); a corner whose
    // cut would turn over is left to the rows.
    float turn = 0;
    // The sum is twice the signed area, of which only the sign matters later. The unit square
    // taken counterclockwise gives 2, taken clockwise -2.
    for (int p = first; p <= last; ++p) {
        const int q = p == last ? first : p + 1;
        turn += a.u[p] * a.v[q] - a.u[q] * a.v[p];
    }
    auto keepsTurn = [&](int p, int q, int r) {
        // Twice the area of triangle p, q, r times the loop's own turn: positive only when both go
        // the same way round. A triangle of zero area is refused too.
        return ((a.u[q] - a.u[p]) * (a.v[r] - a.v[p]) - (a.v[q] - a.v[p]) * (a.u[r] - a.u[p])) * turn > 0;
    };
    int counter = 0;
    // An early end (a step's result code, a degenerate neighbourhood): the
    // corners cut so far leave the loop before it goes back to the route.
    auto endWith = [&](int r) {
        result = r;
        if (counter > 0) COMPACT_LOOP(h, a, first, last, size, h.surfFlag(ns), ns);
    };
    for (;;) {
        if (last <= first + 1) return;
        // The last three positions close as one triangle. CHECK_TRI comes first and may deal with
        // them itself, in which case no element is added here.
        if (last - first + 1 == 3) {
            const int t[3] = {a.ids[first], a.ids[first + 1], a.ids[first + 2]};
            int dealt = 0;
            CHECK_TRI(h, ns, t, dealt, part, size);
            if (dealt == 0 && addLinked(h, t, 3, part) == 0) return fail();
            last = first;
            return;
        }
        if (last - first + 1 == 4) {
            const int q[4] = {a.ids[first], a.ids[first + 1], a.ids[first + 2], a.ids[first + 3]};
            const int e = addLinked(h, q, 4, part);
            if (e == 0) return fail();
            int r;
            CHECK_QUAD(h, ns, 4, e, size, r);
            last = first;
            return;
        }
        std::vector<int> cand;
        if (corner >= 1) {
            cand.push_back(corner);
        } else {
            for (int i = first; i <= last; ++i)
                if (a.cls[i] == 9 || a.cls[i] == 1 || a.cls[i] == 2) cand.push_back(i);
        }
        if (cand.empty()) return;
        bool toStep4 = false;
        // Setting toStep4 abandons the remaining candidates, so that the loop is compacted and the
        // next ones are chosen from the changed front.
        for (std::size_t ci = 0; ci < cand.size() && !toStep4; ++ci) {
            int j = cand[ci];
            bool fromList = true;
            // Follows one corner: a cut that ends in continue has set j to a surviving neighbour,
            // which goes through the same tests; break gives up the corner.
            for (;;) {
                if (a.cls[j] == 0) {
                    if (!fromList && counter == 1) toStep4 = true;
                    break;
                }
                const int jm = live(j, -1), jp = live(j, 1);
                // Fewer than three live positions are left, so there is no corner to measure.
                if (jm == jp || jm == j || jp == j) return endWith(0);
                const int jmm = live(jm, -1), jpp = live(jp, 1);
                // The neighbour before jm is jp, so only three positions are live, and one
                // triangle closes the loop. With live positions 2, 5, 7 and j = 5, jm is 2 and
                // both jp and jmm are 7.
                if (jmm == jp) {
                    const int t[3] = {a.ids[j], a.ids[jp], a.ids[jm]};
                    if (addLinked(h, t, 3, part) == 0) return fail();
                    a.cls[j] = a.cls[jp] = a.cls[jm] = 0;
                    ++counter;
                    toStep4 = true;
                    break;
                }
                // Going two steps either way meets at the same position: four are live, and one
                // quad closes them.
                if (jpp == jmm) {
                    const int q[4] = {a.ids[j], a.ids[jp], a.ids[jpp], a.ids[jm]};
                    const int e = addLinked(h, q, 4, part);
                    if (e == 0) return fail();
                    int r;
                    CHECK_QUAD(h, ns, 4, e, size, r);
                    a.cls[j] = a.cls[jp] = a.cls[jpp] = a.cls[jm] = 0;
                    ++counter;
                    toStep4 = true;
                    break;
                }
                const float* P = h.xyz(a.ids[j]);
                // d1 spans the corner itself; d2 and d3 are the diagonals that would close a quad
                // with the next position on the jp side or on the jm side.
                const float d1 = dist3(h.xyz(a.ids[jm]), h.xyz(a.ids[jp]));
                const float d2 = dist3(h.xyz(a.ids[jm]), h.xyz(a.ids[jpp]));
                const float d3 = dist3(h.xyz(a.ids[jmm]), h.xyz(a.ids[jp]));
                float va[3], vb[3], la, lb;
                sub3(h.xyz(a.ids[jm]), P, va);
                sub3(h.xyz(a.ids[jp]), P, vb);
                unitv3(va, la);
                unitv3(vb, lb);
                const float c = dot3(va, vb);
                if (c < kCos50) {
                    if (counter != 0) toStep4 = true;
                    break;
                }
                // The length that the distances are judged against: the given size in mode 0,
                // otherwise the mean of the two sides at the corner.
                const float hl = mode == 0 ? size : 0.5f * (la + lb);
                if (mode != 0 && steps) {
                    int general = 0, r = 0, st = 0;
                    const CornerCall call{ns, part, size, edgeCheck};
                    steps->cornerStrip(call, a, first, last, j, j, jm, jp, counter, 0, r, general,
                                       st);
                    if (st >= 1) {
                        status = st;
                        return;
                    }
                    if (r != 0) return endWith(r);
                    // The strip step has had its say on this corner. If any elements were made in
                    // this pass, the loop is compacted before another corner is tried.
                    if (general <= 0) {
                        if (counter > 0) toStep4 = true;
                        break;
                    }
                }
                int kind, p, q;
                // Kind 1 cuts a triangle, 2 reshapes a neighbouring element and adds a quad, 3
                // closes the gap by merging jm and jp, and 4 and 5 cut towards jpp or jmm. With hl
                // 1, c 0.75, d1 0.8, d2 0.6 and d3 0.9, d1 is not the shortest and both diagonals
                // reach 0.5, so the shorter d2 gives kind 4.
                if (a.cls[jm] == 5 && a.cls[jp] == 5) {
                    const bool near1 = d1 <= d3 && d1 <= d2;
                    if (near1 && c >= kCos50 && c <= kCos30) {
                        kind = 1, p = jm, q = jp;
                    } else if (c <= kCos30 && d3 >= 0.5f * hl && d2 >= 0.5f * hl && !near1) {
                        if (d2 <= d3)
                            kind = 4, p = jm, q = jpp;
                        else
                            kind = 5, p = jmm, q = jp;
                    } else if (d1 > hl) {
                        // A gap longer than hl but narrower than 30 degrees would give a thin
                        // triangle, so a shorter diagonal on either side is preferred.
                        if (c > kCos30 && (d3 < d1 || d2 < d1)) {
                            kind = 2;
                            if (d2 < d3)
                                p = jm, q = jpp;
                            else
                                p = jmm, q = jp;
                        } else {
                            kind = 1, p = jm, q = jp;
                        }
                    } else {
                        kind = 3, p = jm, q = jp;
                    }
                } else if (d1 < h.sizeMin() || 0.4f * hl > d1) {
                    // With a neighbour of another class, merging is kept for gaps under the
                    // minimum size or under 0.4 of hl: with hl 2, under 0.8.
                    kind = 3, p = jm, q = jp;
                } else {
                    kind = 1, p = jm, q = jp;
                }
                if (edgeCheck == 1 && steps) {
                    // p and q are the ends of the edge the chosen kind would create, and serve
                    // only this check. It runs before any element is changed, so an early end
                    // leaves the corner as it was.
                    const int r = steps->checkNewEdges(CornerCall{ns, part, size, edgeCheck}, a,
                                                       first, last, p, q);
                    if (r != 0) return endWith(r);
                }
                const bool newJm = a.ids[jm] > h.nodeOffset(), newJp = a.ids[jp] > h.nodeOffset();
                if ((kind == 1 || kind == 3 || kind == 4 || kind == 5) && !keepsTurn(j, jp, jm)) break;
                // The quad is tested as two triangles split along jp-jm. The first half is covered
                // by the test above, the second reaches the far node.
                if ((kind == 4 && !keepsTurn(jp, jpp, jm)) || (kind == 5 && !keepsTurn(jp, jmm, jm))) break;
                if (kind == 1) {
                    if (TRI_HAS_VERTEX(a, j, jp, jm, first, last)) break;
                    const int t[3] = {a.ids[j], a.ids[jp], a.ids[jm]};
                    if (addLinked(h, t, 3, part) == 0) return fail();
                    // Only the tip leaves the loop; jm and jp stay and the new side between them
                    // becomes front.
                    a.cls[j] = 0;
                    ++counter;
                    toStep4 = true;
                    break;
                }
                // The element E on the side A-j swaps its node A for B, which closes the corner,
                // and a new quad A, X, B, C fills the space E gave up. X is the node of E that the
                // old and the new element share.
                if (kind == 2) {
                    const bool fwd = d2 < d3;
                    const int A = a.ids[fwd ? jm : jp], B = a.ids[fwd ? jp : jm],
                              C = a.ids[fwd ? jpp : jmm];
                    int la2[10], lj[10];
                    const int na = h.getNodeElms(A, la2), nj = h.getNodeElms(a.ids[j], lj);
                    int E = 0, shared = 0;
                    for (int x = 0; x < na; ++x)
                        for (int y = 0; y < nj; ++y)
                            if (la2[x] == lj[y]) E = la2[x], ++shared;
                    int X = 0;
                    // Exactly one element may hold both A and j; otherwise it is unclear which one
                    // borders the corner, and X stays 0.
                    if (shared == 1) {
                        int* w = h.elm(E);
                        const int n = h.elmNodeCount(E);
                        if (n == 3) {
                            for (int k = 1; k <= 3; ++k)
                                if (w[1 + k] != A && w[1 + k] != a.ids[j]) X = w[1 + k];
                        } else {
                            int pj = 0;
                            for (int k = 1; k <= n; ++k)
                                if (w[1 + k] == a.ids[j]) pj = k;
                            const int pprev = pj == 1 ? n : pj - 1, pnext = pj == n ? 1 : pj + 1;
                            // In a quad, X is the node opposite j, and A must be next to j for
                            // this to fit. With n 4 and j in place 3, 3 + 2 passes the end and
                            // wraps to place 1.
                            if (pj > 0 && (w[1 + pprev] == A || w[1 + pnext] == A))
                                X = w[1 + (pj + 2 > n ? pj + 2 - n : pj + 2)];
                        }
                        if (X > 0) {
                            for (int k = 1; k <= n; ++k)
                                if (w[1 + k] == A) w[1 + k] = B;
                            // The node links have to follow the changed node list of E for both A
                            // and B.
                            h.linkElm(&A, 1, E, 1);
                            h.linkElm(&B, 1, E, 0);
                        }
                    }
                    if (X == 0) {
                        // Nothing has been rewritten when X is 0, so the corner can simply be
                        // left.
                        if (counter != 0) toStep4 = true;
                        break;
                    }
                    const int q4[4] = {A, X, B, C};
                    // The mirrored case lists its nodes backwards so that the new quad winds the
                    // same way as in the forward case.
                    const int r4[4] = {C, B, X, A};
                    const int e = addLinked(h, fwd ? q4 : r4, 4, part);
                    if (e == 0) return fail();
                    int r;
                    FIX_QUAD_CORNER(h, ns, 4, e, r);
                    a.cls[j] = 0;
                    ++counter;
                    if (fwd) {
                        a.cls[jp] = 0;
                        j = jm;
                    } else {
                        a.cls[jm] = 0;
                        j = jp;
                    }
                    fromList = false;
                    continue;
                }
                if (kind == 3) {
                    // Both outer neighbours are looked up before the merge, because the merge
                    // changes the elements around these nodes.
                    const int o1 = h.otherNbr(a.ids[jp], a.ids[j]);
                    const int o2 = h.otherNbr(a.ids[jm], a.ids[j]);
                    // Nodes numbered up to nodeOffset are not merged away. With both sides of that
                    // sort, a triangle fills the gap instead.
                    if (!newJm && !newJp) {
                        const int t[3] = {a.ids[j], a.ids[jp], a.ids[jm]};
                        if (addLinked(h, t, 3, part) == 0) return fail();
                        a.cls[j] = 0;
                        ++counter;
                        toStep4 = true;
                        break;
                    }
                    // The node that goes is one above nodeOffset; when both are, jm goes and jp
                    // stays.
                    const int keep = !newJm ? jm : jp, gone = !newJm ? jp : jm;
                    MERGE_NODE(h, a.ids[keep], a.ids[gone], ns, 1);
                    a.cls[gone] = 0;
                    refreshUV(keep);
                    if (gone == jm && o1 > 0 && o2 > 0) {
                        BALANCE_NODE(h, ns, o2, a.ids[jp], o1);
                        refreshUV(jp);
                    }
                    if (o2 > 0) STRAIGHTEN_NODE(h, ns, a.ids[keep], o2, 0);
                    if (o1 > 0) STRAIGHTEN_NODE(h, ns, a.ids[keep], o1, 0);
                    refreshUV(keep);
                    a.cls[j] = 0;
                    // The tip is off the front now and is relaxed as an inner node.
                    RELAX_NODE3(h, ns, a.ids[j]);
                    refreshUV(j);
                    ++counter;
                    j = keep;
                    fromList = false;
                    continue;
                }
                // Kinds 4 and 5: a quad on one side of the corner.
                const bool fwd = kind == 4;
                // side is the position the quad would consume, far the one beyond it that becomes
                // the new neighbour across the cut.
                const int side = fwd ? jp : jm, far = fwd ? jpp : jmm;
                float e1[3], e2[3], l1, l2;
                sub3(h.xyz(a.ids[j]), h.xyz(a.ids[side]), e1);
                sub3(h.xyz(a.ids[far]), h.xyz(a.ids[side]), e2);
                unitv3(e1, l1);
                unitv3(e2, l2);
                const float cs = dot3(e1, e2);
                const int o = h.otherNbr(a.ids[side], a.ids[j]);
                const bool sideNew = a.ids[side] > h.nodeOffset();
                if (o > 0 && sideNew) {
                    float u, v, uo, vo;
                    if (h.getNodeUV(a.ids[side], u, v) == 0 && h.getNodeUV(o, uo, vo) == 0) {
                        // Shifts the side node a fifth of the way towards its other neighbour: u
                        // 1.0 with uo 2.0 becomes 1.2. The point is evaluated on the surface again
                        // so that xyz, the stored (u, v) and the loop's copy agree.
                        u += 0.2f * (uo - u);
                        v += 0.2f * (vo - v);
                        float pt[3];
                        h.evalSurf(ns, u, v, pt);
                        float* x = h.xyz(a.ids[side]);
                        x[0] = pt[0], x[1] = pt[1], x[2] = pt[2];
                        h.setNodeUV(a.ids[side], u, v);
                        a.u[side] = u, a.v[side] = v;
                    }
                }
                // At 150 degrees or more at the side node, a quad would be nearly a triangle, so a
                // triangle is cut and the side node stays in the loop. A side node that qualifies
                // for the shift gets the quad at any angle; cs was measured before the shift.
                if (cs > -kCos30 || (sideNew && o > 0)) {
                    const int qf[4] = {a.ids[j], a.ids[jp], a.ids[jpp], a.ids[jm]};
                    const int qb[4] = {a.ids[j], a.ids[jp], a.ids[jmm], a.ids[jm]};
                    if (addLinked(h, fwd ? qf : qb, 4, part) == 0) return fail();
                    a.cls[side] = 0;
                } else {
                    const int t[3] = {a.ids[j], a.ids[jp], a.ids[jm]};
                    if (addLinked(h, t, 3, part) == 0) return fail();
                }
                a.cls[j] = 0;
                ++counter;
                j = fwd ? jm : jp;
                fromList = false;
            }
        }
        // A pass without a cut ends the work. Otherwise positions move in the compaction, so the
        // counter starts again from 0 and no position is carried over.
        if (counter <= 0) return;
        COMPACT_LOOP(h, a, first, last, size, h.surfFlag(ns), ns);
        counter = 0;
    }
}

}  // namespace pellum
