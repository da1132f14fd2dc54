// Joining the row end to another loop of its group that the row crossed.
#include "JoinLoop.h"
#include "FrontGeom.h"
#include "EdgeSplit.h"
#include "LoopContain.h"
#include "MergeCross.h"
#include "NodeMerge.h"
#include "PatchCore.h"
#include "store/VecUtil.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace pellum::front {

namespace {

// The row end in the closed front list.
struct RowEndAt {
    std::vector<int>& l;
    int n, i1;
    int at(int q) const { return l[q < 1 ? q + n : (q > n ? q - n : q)]; }
    int sI() const { return l[i1]; }
    int prev() const { return at(i1 - 1); }
    int next() const { return at(i1 + 1); }
};

bool validEnd(const RowHandover& ho)
{
    return ho.n >= 3 && ho.split >= 1 && ho.split <= ho.n && int(ho.list.size()) > ho.n;
}

// The crossed loop: its set, first and last distinct entry.
struct Crossed {
    int kind = 0, loop = 0, first = 0, last = 0;
    LoopArrays* set = nullptr;
    int id(int q) const { return set->ids[q]; }
    int after(int q) const { return q >= last ? first : q + 1; }
    int before(int q) const { return q <= first ? last : q - 1; }
    bool has(int q) const { return q >= first && q <= last; }
};

bool crossed(surf::FrontLists& f, int kind, int loop, Crossed& x)
{
    if (kind < 3) return false;
    x.kind = kind, x.loop = loop, x.set = &loopSet(f, kind);
    return loopRange(f, kind, loop, x.first, x.last);
}

// The last node of element e that is none of a, b, c (0 when none).
int otherCorner(SurfaceHost& h, int e, int a, int b, int c)
{
    const int* w = h.elm(e);
    int m = 0;
    for (int q = 1; q <= h.elmNodeCount(e); ++q) {
        const int id = w[1 + q];
        if (id != a && id != b && id != c) m = id;
    }
    return m;
}

// The only element of node s, 0 when it has none or several.
int onlyElement(SurfaceHost& h, int s)
{
    int list[10];
    if (h.getNodeElms(s, list) != 1) return 0;
    return h.elm(list[0])[0] > 0 ? list[0] : 0;
}

// The point of the crossed run from p1 to p2 (wrapping from LAST to FIRST)
// whose node lies nearest to segment a-b with a foot on it; 0 when none.
int nearestOnRun(SurfaceHost& h, const Crossed& x, int p1, int p2, int a, int b)
{
    int best = 0;
    float dmin = 1000000.0f;
    for (int q = p1, guard = 0; guard <= x.last - x.first + 1; q = x.after(q), ++guard) {
        float d = 0;
        int st = 0;
        st = projPtSeg(h.xyz(x.id(q)), h.xyz(a), h.xyz(b), d);
        if (st >= 0 && d < dmin) dmin = d, best = q;
        if (q == p2) break;
    }
    return best;
}

// Of crossing position p and the next one, the one whose node is nearer to
// node from (p on a tie).
int nearerEnd(SurfaceHost& h, const Crossed& x, int p, int from)
{
    const int q = x.after(p);
    return dist2(h, from, x.id(p)) <= dist2(h, from, x.id(q)) ? p : q;
}

// The point of the crossed loop that a far join goes to.  Both crossings
// on one loop: of the run between them the point nearest to segment a-b
// with its foot on it (the row edge's crossing when none has one and
// fallback is set); one crossing: the end of its edge nearer to b.
// Returns the mode: 1 both, 3 the row edge's, 2 the rung's, 0 no point.
int chooseFar(SurfaceHost& h, surf::FrontLists& f, const RowHandover& ho, int a, int b,
              bool fallback, Crossed& x, int& best)
{
    const RowCrossing& c1 = ho.rung;
    const RowCrossing& c2 = ho.edge;
    best = 0;
    if (c1.kind == c2.kind && c2.kind > 0) {
        if (!crossed(f, c2.kind, c2.loop, x) || !x.has(c1.index) || !x.has(c2.index)) return 0;
        best = nearestOnRun(h, x, c1.index, c2.index, a, b);
        if (best == 0 && fallback) best = c2.index;
        return best == 0 ? 0 : 1;
    }
    if (c1.kind == 0 && c2.kind > 0) {
        if (!crossed(f, c2.kind, c2.loop, x) || !x.has(c2.index)) return 0;
        best = nearerEnd(h, x, c2.index, b);
        return 3;
    }
    if (c1.kind > 0 && c2.kind == 0) {
        if (!crossed(f, c1.kind, c1.loop, x) || !x.has(c1.index)) return 0;
        best = nearerEnd(h, x, c1.index, b);
        return 2;
    }
    return 0;
}

bool uvOf(SurfaceHost& h, int node, float p[2]) { return h.getNodeUV(node, p[0], p[1]) == 0; }

// Whether the (u, v) edge a-b runs through the crossed loop's inside when
// that loop is a hole (it turns against the fronts' outer loops): its
// midpoint lies inside the loop's polygon.
bool edgeThroughHole(SurfaceHost& h, const surf::FrontLists& f, const Crossed& x, int a, int b)
{
    std::vector<int> ids;
    for (int q = x.first; q <= x.last; ++q) ids.push_back(x.id(q));
    if (ids.size() < 3 || turnsAsRegion(f, loopArea2(h, ids), 0)) return false;
    float pa[2], pb[2];
    if (!uvOf(h, a, pa) || !uvOf(h, b, pb)) return false;
    const float mu = 0.5f * (pa[0] + pb[0]), mv = 0.5f * (pa[1] + pb[1]);
    bool in = false;
    const size_t n = ids.size();
    for (size_t k = 0; k < n; ++k) {
        float p[2], q[2];
        if (!uvOf(h, ids[k], p) || !uvOf(h, ids[(k + 1) % n], q)) return false;
        if ((p[1] > mv) != (q[1] > mv) && p[0] + (q[0] - p[0]) * (mv - p[1]) / (q[1] - p[1]) > mu)
            in = !in;
    }
    return in;
}

void addFront(std::vector<int>& w, const RowEndAt& r, int from, int to)
{
    for (int q = from; q <= to; ++q) w.push_back(r.l[q]);
}

// The crossed loop from `from` to its LAST, then from FIRST to `to`.
void addAround(std::vector<int>& w, const Crossed& x, int from, int to)
{
    for (int q = from; q <= x.last; ++q) w.push_back(x.id(q));
    for (int q = x.first; q <= to; ++q) w.push_back(x.id(q));
}

int store(SurfaceHost& h, surf::FrontLists& f, const Crossed& x, const std::vector<int>& w,
          const char* routine)
{
    return STORE_JOINED_LOOP(h, f, x.kind, x.loop, w, routine) == 0 ? 0 : 2;
}


int turnOf(SurfaceHost& h, int a, int b, int c, int factor)
{
    float pa[2], pb[2], pc[2];
    if (!uvOf(h, a, pa) || !uvOf(h, b, pb) || !uvOf(h, c, pc)) return 0;
    return UV_TURN_SIGN(pa, pb, pc, factor);
}

// Whether nodes a and b share an element.
bool shareElement(SurfaceHost& h, int a, int b)
{
    int la[10], lb[10];
    const int na = h.getNodeElms(a, la), nb = h.getNodeElms(b, lb);
    for (int i = 0; i < na; ++i)
        for (int k = 0; k < nb; ++k)
            if (la[i] == lb[k]) return true;
    return false;
}

// A needle at a joint narrower than this share of the element size is zipped.
constexpr float kNeedle = 0.3f;

// Closes a needle at the joint of a joined loop w (cyclic, first node not
// repeated): where the loop comes to the joint from node a and goes on to
// node b, and a and b lie in nearly one direction from it (less than 30
// degrees apart) and much closer to each other than the element size (0.3
// of it), the loop would run out to the joint and back along a sliver that
// no element can fill: a and b are joined, the joint's occurrence and the
// node that went leave w.  A boundary node stays (of two new nodes, the
// front's); two boundary nodes, nodes of one element, or a move that would
// turn an element over leave the loop as it is.
void zipAtJoint(SurfaceHost& h, surf::FrontLists& f, std::vector<int>& w, int joint, float size)
{
    constexpr float kCos30 = 0.8660253f;
    int kept = 0;  // occurrences of the joint left as they are
    for (int occ = 1; occ <= 2; ++occ) {
        const size_t n = w.size();
        if (n <= 4) return;
        size_t i = n;
        for (size_t k = 0, seen = 0; k < n; ++k)
            if (w[k] == joint && int(++seen) == kept + 1) {
                i = k;
                break;
            }
        if (i == n) return;
        const size_t ia = (i + n - 1) % n, ib = (i + 1) % n;
        const int a = w[ia], b = w[ib];
        const bool newA = a > h.nodeOffset(), newB = b > h.nodeOffset();
        float d1[3], d2[3], la = 0, lb = 0;
        vec::sub3(h.xyz(a), h.xyz(joint), d1);
        vec::sub3(h.xyz(b), h.xyz(joint), d2);
        const float lim = kNeedle * size;
        bool zip = a != b && a != joint && b != joint && (newA || newB) &&
                   vec::unitv3(d1, la) >= 0 && vec::unitv3(d2, lb) >= 0 &&
                   vec::dot3(d1, d2) > kCos30 && vec::dist3(h.xyz(a), h.xyz(b)) < lim &&
                   !shareElement(h, a, b);
        const int front = occ == 1 ? a : b, other = front == a ? b : a;
        const int keep = front > h.nodeOffset() && other <= h.nodeOffset() ? other : front;
        const int gone = keep == a ? b : a;
        if (zip && MOVE_FLIPS_ELM(h, h.xyz(keep), gone)) zip = false;
        if (!zip) {
            ++kept;
            continue;
        }
        MERGE_NODE(h, keep, gone, f.ns, 0);
        for (int& id : w) id = id == gone ? keep : id;
        const int nf = f.nfront >= 1 ? f.frontEnd[f.nfront] : 0;
        for (int q = 1; q <= nf; ++q) f.front.ids[q] = f.front.ids[q] == gone ? keep : f.front.ids[q];
        for (int q = 1; q <= f.newfcnt; ++q) f.newf.ids[q] = f.newf.ids[q] == gone ? keep : f.newf.ids[q];
        // The loop went a, joint, b; it now passes the kept node once.
        if (i == 0) {
            w.pop_back();
            w.erase(w.begin());
        } else {
            w.erase(w.begin() + long(i));
            w.erase(w.begin() + long(ia));
        }
    }
}

// The choice of the near case: TARGET and STATE, the midpoint and its point.
struct NearChoice {
    int target = 0, state = 0;
    float mid[2] = {0, 0}, pm[3] = {0, 0, 0};
};

// Whether (pu, pv) lies inside the polygon u, v of n corners (even-odd rule).
bool insidePolygon(const float* u, const float* v, int n, float pu, float pv)
{
    bool in = false;
    for (int k = 0; k < n; ++k) {
        const int q = (k + 1) % n;
        if ((v[k] > pv) != (v[q] > pv) && pu < u[k] + (u[q] - u[k]) * (pv - v[k]) / (v[q] - v[k]))
            in = !in;
    }
    return in;
}

// Whether the row end's element e, with node from merged into node to, would
// turn over in (u, v) or take in one of the crossed loop's nodes near the
// joint (unless it lies within zipReach of a new node of the element, where
// the joint's needle is zipped): such a merge folds the mesh over the
// crossed loop.
bool mergeFolds(SurfaceHost& h, int e, int from, int to, const Crossed& x,
                std::initializer_list<int> near, float zipReach)
{
    if (e <= 0 || h.elm(e)[0] <= 0) return false;
    const int nn = h.elmNodeCount(e);
    if (nn < 3 || nn > 4) return false;
    float u[4], v[4], u0[4], v0[4];
    int ids[4];
    for (int k = 0; k < nn; ++k) {
        const int id = h.elm(e)[2 + k];
        ids[k] = id == from ? to : id;
        if (h.getNodeUV(id, u0[k], v0[k]) != 0 || h.getNodeUV(ids[k], u[k], v[k]) != 0) return false;
    }
    double before = 0, after = 0;
    for (int k = 0; k < nn; ++k) {
        const int q = (k + 1) % nn;
        before += double(u0[k]) * v0[q] - double(u0[q]) * v0[k];
        after += double(u[k]) * v[q] - double(u[q]) * v[k];
    }
    if (before * after <= 0) return true;
    for (const int p : near) {
        const int id = x.id(p);
        if (std::find(ids, ids + nn, id) != ids + nn) continue;
        float pu = 0, pv = 0;
        if (h.getNodeUV(id, pu, pv) != 0 || !insidePolygon(u, v, nn, pu, pv)) continue;
        // A node that close to one of the element's new nodes is zipped to it.
        bool zipped = false;
        for (int k = 0; k < nn && !zipped; ++k)
            zipped = isNew(h, ids[k]) && ids[k] != to && dist3(h, ids[k], id) < zipReach;
        if (!zipped) return true;
    }
    return false;
}

float uvTurn(const float (&u)[5], const float (&v)[5], int a, int b, int c)
{
    return (u[b] - u[a]) * (v[c] - v[a]) - (v[b] - v[a]) * (u[c] - u[a]);
}

// The row edge crossed two sides of the crossed loop that meet at its nodes
// A = pb and B = p2, and a merge of the row end into either would fold the
// row end's quad over the other.  The quad is remade through both nodes as a
// triangle and a convex quad (or three triangles from one corner), the row
// end goes, and the joined list follows the crossed loop from B round to A.
// False when no such split exists.
bool joinAcross(SurfaceHost& h, surf::FrontLists& f, const RowEndAt& r, const Crossed& x, int e0,
                int sI, int prev, int pb, int p2, std::vector<int>& w)
{
    if (e0 <= 0 || h.elmNodeCount(e0) != 4) return false;
    const int* el = h.elm(e0);
    int k0 = -1;
    for (int k = 0; k < 4; ++k)
        if (el[2 + k] == sI) k0 = k;
    if (k0 < 0) return false;
    int c[4];
    for (int k = 0; k < 4; ++k) c[k] = el[2 + (k0 + k) % 4];
    const int a = x.id(pb), b = x.id(p2);
    // sI gives way to the two nodes: B next to prev, where the joined list
    // leaves the front for the crossed loop.
    if (prev != c[1] && prev != c[3]) return false;
    const int pent[5] = {c[1], c[2], c[3], prev == c[1] ? a : b, prev == c[1] ? b : a};
    float u[5], v[5], su[4], sv[4];
    for (int k = 0; k < 5; ++k)
        if (h.getNodeUV(pent[k], u[k], v[k]) != 0) return false;
    for (int k = 0; k < 4; ++k)
        if (h.getNodeUV(c[k], su[k], sv[k]) != 0) return false;
    double turn = 0;
    for (int k = 0; k < 4; ++k) turn += double(su[k]) * sv[(k + 1) % 4] - double(su[(k + 1) % 4]) * sv[k];
    const float sense = turn > 0 ? 1.0f : -1.0f;
    int best = -1;
    float bestTri = 0;
    for (int i = 0; i < 5; ++i) {
        const int t0 = (i + 4) % 5, t2 = (i + 1) % 5;
        const float tri = sense * uvTurn(u, v, t0, i, t2);
        if (tri <= 0) continue;
        const int q[4] = {t2, (i + 2) % 5, (i + 3) % 5, t0};
        bool convex = true;
        for (int k = 0; k < 4 && convex; ++k)
            convex = sense * uvTurn(u, v, q[k], q[(k + 1) % 4], q[(k + 2) % 4]) > 0;
        if (!convex) continue;
        const float l = (u[t2] - u[t0]) * (u[t2] - u[t0]) + (v[t2] - v[t0]) * (v[t2] - v[t0]);
        const float shape = l > 0 ? tri / l : 0;
        if (best < 0 || shape > bestTri) best = i, bestTri = shape;
    }
    // Without a convex quad: three triangles from one corner.
    int fan = -1;
    float fanShape = 0;
    for (int i = 0; i < 5 && best < 0; ++i) {
        float worst = 1e30f;
        for (int k = 1; k <= 3; ++k) {
            const int b1 = (i + k) % 5, b2 = (i + k + 1) % 5;
            const float t = sense * uvTurn(u, v, i, b1, b2);
            const float l = (u[b1] - u[i]) * (u[b1] - u[i]) + (v[b1] - v[i]) * (v[b1] - v[i]) +
                            (u[b2] - u[i]) * (u[b2] - u[i]) + (v[b2] - v[i]) * (v[b2] - v[i]);
            worst = std::fmin(worst, l > 0 ? t / l : 0.0f);
        }
        if (worst > 0 && (fan < 0 || worst > fanShape)) fan = i, fanShape = worst;
    }
    if (best < 0 && fan < 0) return false;
    // The crossed loop's next nodes stay outside the new elements.
    for (const int o : {x.before(pb), x.after(p2)}) {
        float pu = 0, pv = 0;
        const int id = x.id(o);
        if (std::find(pent, pent + 5, id) == pent + 5 && h.getNodeUV(id, pu, pv) == 0 &&
            insidePolygon(u, v, 5, pu, pv))
            return false;
    }
    deleteElement(h, e0);
    if (best >= 0) {
        const int i = best;
        const int tri[3] = {pent[(i + 4) % 5], pent[i], pent[(i + 1) % 5]};
        const int quad[4] = {pent[(i + 1) % 5], pent[(i + 2) % 5], pent[(i + 3) % 5], pent[(i + 4) % 5]};
        if (addLinked(h, quad, 4, f.part) == 0 || addLinked(h, tri, 3, f.part) == 0) return false;
    } else {
        for (int k = 1; k <= 3; ++k) {
            const int tri[3] = {pent[fan], pent[(fan + k) % 5], pent[(fan + k + 1) % 5]};
            if (addLinked(h, tri, 3, f.part) == 0) return false;
        }
    }
    MERGE_NODE(h, b, sI, f.ns, 0);
    addFront(w, r, 1, r.i1 - 1);
    for (int q = p2;; q = x.after(q)) {
        w.push_back(x.id(q));
        if (q == pb) break;
    }
    addFront(w, r, r.i1 + 1, r.n);
    return true;
}

// The near case after the row end's element exists: sI merged into the
// chosen node of X (or into a new node on the crossed segment), the joined
// list stored.  prev/next/m: the row end's neighbours and opposite corner;
// whole: the front part is positions i1 .. n only.
int joinNear(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& done, const float uv[4],
             int sI, int prev, int next, int m, int factor, bool whole, const char* routine)
{
    RowEndAt r{ho.list, ho.n, ho.split};
    const RowCrossing& c1 = ho.rung;
    const RowCrossing& c2 = ho.edge;
    Crossed x;
    if (!crossed(f, c2.kind, c2.loop, x) || !x.has(c1.index) || !x.has(c2.index)) {
        done = 1;
        return 0;
    }
    const int p1 = c1.index, p2 = c2.index;
    const int gap = std::abs(p1 - p2);
    if (!joinInReach(h, sI, x.id(p1), x.id(x.after(p1)), mergeSize(f, ho)) &&
        !joinInReach(h, sI, x.id(p2), x.id(x.after(p2)), mergeSize(f, ho))) {
        done = 1;
        return 0;
    }
    NearChoice ch;
    ch.mid[0] = 0.5f * (uv[0] + uv[2]);
    ch.mid[1] = 0.5f * (uv[1] + uv[3]);
    auto evalMid = [&] { h.evalSurf(f.ns, ch.mid[0], ch.mid[1], ch.pm); };
    if (gap == 1) {
        ch.target = p2;
    } else if (gap == 2) {
        const int pb = x.before(p2);
        if (dist2(h, m, x.id(p2)) < dist2(h, m, x.id(pb))) {
            ch.target = p2;
            float seg[8], ui, vi, t, s;
            int flag = 1;
            if (uvOf(h, next, seg) && uvOf(h, x.id(p2), seg + 2) && uvOf(h, x.id(pb), seg + 4) &&
                uvOf(h, x.id(p1), seg + 6)) {
                patch::SEGINT2D(seg, ui, vi, t, s, flag);
            }
            if (flag == 0) ch.target = pb;
        } else {
            ch.target = pb;
        }
        // A merge into one candidate that folds the row end's element over
        // the crossed loop goes to the other; when both fold, the element is
        // remade through both.
        const int e0 = onlyElement(h, sI);
        const std::initializer_list<int> around = {x.before(pb), pb, p2, x.after(p2)};
        const float reach = kNeedle * mergeSize(f, ho);
        if (mergeFolds(h, e0, sI, x.id(ch.target), x, around, reach)) {
            const int other = ch.target == p2 ? pb : p2;
            if (mergeFolds(h, e0, sI, x.id(other), x, around, reach)) {
                std::vector<int> w;
                if (whole || !joinAcross(h, f, r, x, e0, sI, prev, pb, p2, w)) {
                    done = 1;
                    return 0;
                }
                return store(h, f, x, w, routine);
            }
            ch.target = other;
        }
    } else if (gap == 0) {
        const int a = x.id(p2), b = x.id(x.after(p2));
        const float len = vec::dist3(h.xyz(a), h.xyz(b));
        const float avg = 0.5f * (vec::dist3(h.xyz(m), h.xyz(next)) + vec::dist3(h.xyz(m), h.xyz(prev)));
        if (1.5f * avg < len) {
            evalMid();
            const float da = vec::dist3(ch.pm, h.xyz(a)), db = vec::dist3(ch.pm, h.xyz(b));
            const bool nearA = da < db;
            const float ratio = std::fmin(da, db) / std::fmax(std::fmax(da, db), 1e-30f);
            if (ratio > 0.3333f) {
                ch.state = 1;
            } else if (nearA && turnOf(h, a, m, next, factor) == 1) {
                ch.target = p2;
            } else if (!nearA && turnOf(h, b, prev, m, factor) == 1) {
                ch.target = x.after(p2);
            } else {
                ch.state = nearA ? 2 : 3;
            }
        } else if (turnOf(h, a, m, next, factor) == 1) {
            ch.target = p2;
        } else if (turnOf(h, b, prev, m, factor) == 1) {
            ch.target = x.after(p2);
        } else {
            evalMid();
            ch.state = 1;
        }
    } else {
        done = 1;
        return 0;
    }

    int z1 = 0, z2 = 0;
    if (ch.state == 0) {
        MERGE_NODE(h, x.id(ch.target), sI, f.ns, 0);
    } else {
        const int a = x.id(p2), b = x.id(x.after(p2));
        int st = 0;
        if (ch.state == 1) {
            SPLIT_EDGE(h, f.ns, f.part, a, b, ch.mid[0], ch.mid[1], ch.pm, z1, st);
        } else {
            SPLIT_EDGE_MID(h, f.ns, f.part, mergeSize(f, ho), a, b, ch.mid[0], ch.mid[1], ch.pm, z1,
                           z2, st, ch.state == 2 ? 1 : 0);
        }
        if (st != 0) {
            done = 1;
            return 0;
        }
        MERGE_NODE(h, ch.state == 3 ? z2 : z1, sI, f.ns, 0);
        ch.target = p2;
    }

    std::vector<int> w;
    if (whole) addFront(w, r, r.i1, r.n);
    else addFront(w, r, 1, r.i1 - 1);
    const int after = ch.target == x.last ? x.last + 1 : ch.target + 1;
    switch (ch.state) {
    case 0: addAround(w, x, ch.target, ch.target); break;
    case 1:
        w.push_back(z1);
        addAround(w, x, after, ch.target);
        w.push_back(z1);
        break;
    case 2:
        w.insert(w.end(), {z1, z2});
        addAround(w, x, after, ch.target);
        w.push_back(z1);
        break;
    default:
        w.push_back(z2);
        addAround(w, x, after, ch.target);
        w.insert(w.end(), {z1, z2});
        break;
    }
    if (whole) {
        // The joint replaces the row's newest node at the head of the list.
        if (!w.empty() && w.front() == sI) w.erase(w.begin());
    } else {
        addFront(w, r, r.i1 + 1, r.n);
    }
    const int joint = ch.state == 0 ? x.id(ch.target) : (ch.state == 3 ? z2 : z1);
    zipAtJoint(h, f, w, joint, mergeSize(f, ho));
    return store(h, f, x, w, routine);
}

// The start of the far and near joins: the row end sI with its neighbours, its one
// element e0 and that element's corner m opposite sI.  False when there is nothing to
// join (done 1 when the row end is not valid or has no such corner).
struct RowEndCorner {
    int sI = 0, prev = 0, next = 0, e0 = 0, m = 0;
};

bool rowEndCorner(SurfaceHost& h, const surf::FrontLists& f, RowHandover& ho, int& done,
                  RowEndCorner& c)
{
    done = 0;
    if (f.ns <= 0) return false;
    if (!validEnd(ho)) {
        done = 1;
        return false;
    }
    const RowEndAt r{ho.list, ho.n, ho.split};
    c.sI = r.sI();
    c.prev = r.prev();
    c.next = r.next();
    c.e0 = onlyElement(h, c.sI);
    c.m = c.e0 ? otherCorner(h, c.e0, c.sI, c.next, c.prev) : 0;
    if (c.m == 0) {
        done = 1;
        return false;
    }
    return true;
}

}  // namespace

int UV_TURN_SIGN(const float a[2], const float b[2], const float c[2], int factor)
{
    const float z = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    const int sign = z > 0 ? 1 : (z < 0 ? -1 : 0);
    return factor != 0 ? sign * factor : sign;
}

int elementTurn(SurfaceHost& h, int e)
{
    if (e <= 0 || h.elm(e)[0] <= 0 || h.elmNodeCount(e) < 3) return 0;
    const int* w = h.elm(e);
    return turnOf(h, w[2], w[3], w[4], 0);
}

int JOIN_LOOP_FAR(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& done)
{
    RowEndCorner c;
    if (!rowEndCorner(h, f, ho, done, c)) return 0;
    RowEndAt r{ho.list, ho.n, ho.split};
    const int sI = c.sI, prev = c.prev, next = c.next, e0 = c.e0, m = c.m;
    Crossed x;
    int best = 0;
    const int mode = chooseFar(h, f, ho, prev, m, true, x, best);
    // Crossings of two different kinds choose no point: the closing step.
    if (mode == 0) {
        done = 1;
        return 0;
    }
    // The triangle that stays (the row end's element less the dropped
    // corner, the row end at the joint) must turn as the element does: a
    // joint beyond the rung turns it over.  A single crossing then takes
    // its edge's other end when that one keeps the turn; else the closing
    // step takes the row end.
    const int drop = mode == 2 ? prev : next;
    const int turn0 = elementTurn(h, e0);
    auto turnsRight = [&](int tt) {
        if (turn0 == 0) return true;
        const int* we = h.elm(e0);
        float p[3][2];
        int k = 0;
        for (int q = 1; q <= h.elmNodeCount(e0) && k < 3; ++q) {
            const int id = we[1 + q];
            if (id == drop) continue;
            if (!uvOf(h, id == sI ? tt : id, p[k++])) return false;
        }
        return k == 3 && UV_TURN_SIGN(p[0], p[1], p[2], turn0) == 1;
    };
    if (!turnsRight(x.id(best))) {
        const int cross = mode == 2 ? ho.rung.index : ho.edge.index;
        const int other = best == cross ? x.after(cross) : cross;
        if (mode == 1 || !turnsRight(x.id(other))) {
            done = 1;
            return 0;
        }
        best = other;
    }
    const int t = x.id(best);
    if (!joinInReach(h, sI, t, x.id(x.after(best)), mergeSize(f, ho)) &&
        !joinInReach(h, sI, t, x.id(x.before(best)), mergeSize(f, ho))) {
        done = 1;
        return 0;
    }
    // The row end's neighbour that stays is joined straight to t: an edge
    // through the hole (a row node on or inside the hole's front) would lay
    // the element over it, so the closing step takes such a row end.
    const int kept = mode == 2 ? next : prev;
    if (edgeThroughHole(h, f, x, kept, t) || edgeThroughHole(h, f, x, m, t)) {
        done = 1;
        return 0;
    }
    int* w0 = h.elm(e0);
    const int nn = h.elmNodeCount(e0);
    int keep[8], k = 0;
    for (int q = 1; q <= nn; ++q)
        if (w0[1 + q] != drop) keep[k++] = w0[1 + q];
    // A triangle holding the dropped corner, or a quad without it: the
    // element stays and the closing step takes the row end.
    if (k != 3) {
        done = 1;
        return 0;
    }
    for (int q = 0; q < 3; ++q) w0[2 + q] = keep[q];
    w0[5] = 0;
    h.packElm(e0, 4, f.part, 3);
    h.linkElm(&drop, 1, e0, 1);
    MERGE_NODE(h, t, sI, f.ns, 0);

    std::vector<int> w;
    addFront(w, r, 1, r.i1 - 1);
    if (mode == 2) w.push_back(m);
    addAround(w, x, best, best);
    if (mode != 2) w.push_back(m);
    addFront(w, r, r.i1 + 1, r.n);
    zipAtJoint(h, f, w, t, mergeSize(f, ho));
    return store(h, f, x, w, "JOIN_LOOP_FAR");
}

int JOIN_LOOP_FAR_TRI(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& done, int g1,
                      int g2, int g3)
{
    done = 0;
    if (f.ns <= 0) return 0;
    if (!validEnd(ho) || g1 <= 0 || g2 <= 0 || g3 <= 0) {
        done = 1;
        return 0;
    }
    RowEndAt r{ho.list, ho.n, ho.split};
    Crossed x;
    int best = 0;
    const int mode = chooseFar(h, f, ho, g2, g3, false, x, best);
    if (mode == 0) {
        done = 1;
        return 0;
    }
    const int t = x.id(best);
    if (!joinInReach(h, g3, t, x.id(x.after(best)), mergeSize(f, ho)) &&
        !joinInReach(h, g3, t, x.id(x.before(best)), mergeSize(f, ho))) {
        done = 1;
        return 0;
    }
    const int tri[3] = {t, mode == 2 ? g3 : g2, mode == 2 ? g1 : g3};
    const int e = h.addElm(tri, 3, f.part);
    if (e == 0) {
        done = 1;
        return 0;
    }
    h.linkElm(tri, 3, e, 0);

    std::vector<int> w;
    if (mode == 2) {
        addFront(w, r, 2, r.n);
        w.push_back(g3);
    } else {
        addFront(w, r, 1, r.n);
    }
    addAround(w, x, best, best);
    zipAtJoint(h, f, w, t, mergeSize(f, ho));
    return store(h, f, x, w, "JOIN_LOOP_FAR_TRI");
}

int JOIN_LOOP_NEAR(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& done,
                   const float uv[4])
{
    RowEndCorner c;
    if (!rowEndCorner(h, f, ho, done, c)) return 0;
    return joinNear(h, f, ho, done, uv, c.sI, c.prev, c.next, c.m, elementTurn(h, c.e0), false,
                    "JOIN_LOOP_NEAR");
}

int JOIN_LOOP_NEAR_QUAD(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& done,
                        const float uv[4], int g1, int g2, int g3)
{
    done = 0;
    if (f.ns <= 0) return 0;
    const int s = ho.newNode;
    if (!validEnd(ho) || g1 <= 0 || g2 <= 0 || g3 <= 0 || s <= 0) {
        done = 1;
        return 0;
    }
    // The row end's quad, turned like the row's quads (g2, g3, g1 run
    // along the front before the new node).
    const int q[4] = {g2, g3, g1, s};
    const int e = h.addElm(q, 4, f.part);
    if (e == 0) {
        done = 1;
        return 0;
    }
    h.linkElm(q, 4, e, 0);
    return joinNear(h, f, ho, done, uv, s, g2, g1, g3, elementTurn(h, e), true,
                    "JOIN_LOOP_NEAR_QUAD");
}

int JOIN_CROSSED_LOOP(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int g1, int g2,
                      int g3, int variant, const float uv[4])
{
    int done = 0;
    const RowCrossing& c1 = ho.rung;
    const RowCrossing& c2 = ho.edge;
    if (c2.kind == 0 && ho.kind >= 3 && c1.kind == 0) return CLOSE_ROW_END(h, f, ho);
    int st = 0;
    const bool near = c1.kind == c2.kind && std::abs(c1.index - c2.index) <= 2;
    if (variant == 0) {
        st = near ? JOIN_LOOP_NEAR(h, f, ho, done, uv) : JOIN_LOOP_FAR(h, f, ho, done);
    } else if (variant == 1) {
        st = near ? JOIN_LOOP_NEAR_QUAD(h, f, ho, done, uv, g1, g2, g3)
                  : JOIN_LOOP_FAR_TRI(h, f, ho, done, g1, g2, g3);
    }
    if (st != 0) return st;
    if (done == 1) return CLOSE_ROW_END(h, f, ho);
    return 0;
}

namespace {

bool inList(const RowHandover& ho, int node)
{
    for (int q = 1; q <= ho.n && q < int(ho.list.size()); ++q)
        if (ho.list[q] == node) return true;
    return false;
}

// Runs the merge of a hand-over; returns JOIN_CROSSED_LOOP's status.
int frontMerge(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, const float uv[4])
{
    if (ho.rung.kind == 0 && ho.edge.kind == 0) return CLOSE_ROW_END(h, f, ho);
    const int s = ho.newNode;
    int variant = -1;
    int elms[10];
    const int cnt = s > 0 ? h.getNodeElms(s, elms) : 0;
    if (validEnd(ho) && ho.list[ho.split] == s && cnt == 1) {
        variant = 0;
    } else if (ho.closing == 1 && cnt == 0 && validEnd(ho) && ho.split == 2 && !inList(ho, s)) {
        // The row's first node, its element not yet made: the list runs
        // from the anchor corner on, the row edge's start closing it.
        const int g1 = ho.rung.start, g2 = ho.edge.start, g3 = ho.anchor;
        if (ho.list[1] == g3 && ho.list[2] == g1 && ho.list[ho.n] == g2 && g1 != g2)
            variant = 1;
    }
    int st = 0;
    if (variant < 0) {
        st = CLOSE_ROW_END(h, f, ho);
    } else {
        st = JOIN_CROSSED_LOOP(h, f, ho, ho.rung.start, ho.edge.start, ho.anchor, variant, uv);
    }
    // A new node that no element and no list took is not kept.
    if (s > h.nodeOffset() && h.nodeStatus(s) != 0 && h.getNodeElms(s, elms) == 0 && !inList(ho, s))
        h.delNode(s, 0);
    return st;
}

}  // namespace

void FRONT_MERGE(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho)
{
    const float uv[4] = {ho.rung.u, ho.rung.v, ho.edge.u, ho.edge.v};
    frontMerge(h, f, ho, uv);
}

void FRONT_MERGE_ALT(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& failFlag)
{
    const float uv[4] = {ho.edge.u, ho.edge.v, ho.edge.u, ho.edge.v};
    if (frontMerge(h, f, ho, uv) != 0) failFlag = 1;
}

}  // namespace pellum::front
