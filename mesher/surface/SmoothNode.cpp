/*
 * Smooths free mesh nodes: each is moved to a length-weighted mean of its neighbours, put back on
 * the surface and kept there only if its elements neither turn over nor fold. SMOOTH_NODE drives
 * this; it orders the ring of neighbours, derives a local normal and tangents from it, and calls
 * SURF_NEAREST to find where the normal line meets the surface. That search narrows a (u, v) box
 * with CELL_HIT and settles on a point with CELL_PICK. The trial position lives in the node store
 * itself, so a refusal after the move has to put the old coordinates back.
 */
#include "SmoothNode.h"
#include "store/VecUtil.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace pellum {

using namespace pellum::vec;

// Tells whether the line through target, at right angles to t1 and t2, passes through the cell.
// The corners are projected onto t1 and t2 with target as the origin, and crossings of the upward
// y axis are counted.
int CELL_HIT(const float p[4][3], const float target[3], const float t1[3], const float t2[3],
             float avg)
{
    const float tol = avg > 5.0f ? 0.005f : 0.001f;
    float x[5], y[5];
    for (int k = 0; k < 4; ++k) {
        float d[3];
        sub3(p[k], target, d);
        x[k] = dot3(d, t1);
        y[k] = dot3(d, t2);
    }
    x[4] = x[0], y[4] = y[0];
    int above = 0;
    for (int k = 0; k < 4; ++k) {
        const float xa = x[k], xb = x[k + 1];
        // A side lying on the axis has no single crossing. It hits when it reaches the origin
        // within tol and is otherwise left out of the count.
        if (xa == 0.0f && xb == 0.0f) {
            if ((y[k] <= tol && y[k + 1] >= -tol) || (y[k + 1] <= tol && y[k] >= -tol)) return 1;
            continue;
        }
        // Zero counts as positive here, so an axis passing through a corner from one side to the
        // other is counted once, not twice. A side from (-1, 2) to (3, 6) crosses at y = 2 + 4 * 1
        // / 4 = 3, above the origin.
        if ((xa < 0.0f && xb >= 0.0f) || (xb < 0.0f && xa >= 0.0f)) {
            const float yc = y[k] + (y[k + 1] - y[k]) * (0.0f - xa) / (xb - xa);
            if (std::fabs(yc) <= tol) return 1;
            if (yc > 0.0f) ++above;
        }
    }
    return above % 2 == 1 ? 1 : 0;
}

// Chooses the sample that lies best along n from target: 1 to 4 for a corner, 5 for the centre pc.
// A negative code names the best one when it is still too far off the line. target may be moved
// along n, and the caller keeps the moved one.
int CELL_PICK(const float* p1, const float* p2, const float* p3, const float* p4,
              const float* pc, float target[3], const float n[3], float avg)
{
    float A, B;
    if (avg > 5.0f)
        A = 0.05f, B = 0.01f;
    else if (avg > 1.0f)
        A = 0.01f, B = 0.005f;
    else
        A = 0.005f, B = 0.001f;
    // The cell is already so small that its centre will do.
    if (0.5f * std::fmin(dist3(p1, p3), dist3(p2, p4)) < A) return 5;
    const float* cand[5] = {pc, p2, p3, p4, p1};
    const int code[5] = {5, 2, 3, 4, 1};
    for (int pass = 0; pass < 2; ++pass) {
        int kc = 0;
        float bestDev = 10000.0f, lastL = 0.0f;
        bool restart = false;
        for (int k = 0; k < 5; ++k) {
            float e[3], L;
            sub3(cand[k], target, e);
            // A sample practically on the target is taken at once; its direction would mean
            // nothing.
            if (unitv3(e, L) < 0 || L < B) return code[k];
            const float c = dot3(e, n);
            // From far away the directions to all samples look alike. The target is brought along
            // n to about 30 from the centre and the pass restarts: at L 80 straight along n it
            // moves by 50. Only the first pass may do this, so there is no endless restart.
            if (k == 0 && pass == 0 && L > 50.0f && std::fabs(c) > 0.5f) {
                const float m = c > 0.0f ? (L - 30.0f) : -(L - 30.0f);
                for (int i = 0; i < 3; ++i) target[i] += m * n[i];
                restart = true;
                break;
            }
            // 0 when the sample lies exactly along n, on either side of the target, so the sense
            // of the normal does not matter.
            const float dev = std::fabs(std::fabs(c) - 1.0f);
            if (dev < bestDev) bestDev = dev, kc = code[k];
            lastL = L;
        }
        if (restart) continue;
        float acc;
        // The same sideways miss gives a smaller angle at a longer distance, so the tolerance
        // tightens. At distance 20, 0.0005 allows about 0.032 radians, or roughly 0.63 sideways.
        if (lastL < 10.0f)
            acc = 0.005f;
        else if (lastL < 40.0f)
            acc = 0.0005f;
        else if (lastL < 100.0f)
            acc = 0.00005f;
        else
            acc = 0.00001f;
        return bestDev > acc ? -kc : kc;
    }
    return 0;
}

// Finds the surface point on the normal line through the node by refining a grid over boxIn. On
// success the node is moved and found is 1; on every other way out the node, uOut and vOut stay as
// they were.
void SURF_NEAREST(SurfaceHost& h, int ns, int node, const float t1[3], const float t2[3],
                  const float n[3], int& found, const float boxIn[4], float& uOut, float& vOut,
                  float avg)
{
    found = 0;
    float su0, su1, sv0, sv1;
    h.surfBox(su0, su1, sv0, sv1);
    float box[4] = {boxIn[0], boxIn[1], boxIn[2], boxIn[3]};
    // The trimming tolerance is a 200th of the smaller box side, at most 0.005 and at least 1e-6,
    // so that a tiny or empty box still gives a positive value.
    float tolIn = std::fmin(0.005f, std::fmin((box[1] - box[0]) / 200.0f, (box[3] - box[2]) / 200.0f));
    if (tolIn < 1e-6f) tolIn = 1e-6f;
    float target[3] = {h.xyz(node)[0], h.xyz(node)[1], h.xyz(node)[2]};
    int ng = 4;
    // The first three rounds only narrow the box. From the fourth a good sample ends the search,
    // and the ninth takes the best one there is, so the loop is bounded.
    for (int it = 1;; ++it) {
        if (box[0] < su0) box[0] = su0;
        if (box[1] > su1) box[1] = su1;
        if (box[2] < sv0) box[2] = sv0;
        if (box[3] > sv1) box[3] = sv1;
        float uv[5], vv[5], pts[5 * 5 * 3];
        for (int k = 0; k <= ng; ++k) {
            // The last grid line takes the box end itself, so rounding cannot push it past the
            // surface's range.
            uv[k] = k == ng ? box[1] : box[0] + float(k) * (box[1] - box[0]) / float(ng);
            vv[k] = k == ng ? box[3] : box[2] + float(k) * (box[3] - box[2]) / float(ng);
        }
        h.surfGrid(ns, uv, ng + 1, vv, ng + 1, pts);
        // The grid runs over v fastest, with ng + 1 points for each u; pts has room for the first
        // and largest grid, 5 by 5.
        auto P = [&](int i, int j) { return &pts[3 * (i * (ng + 1) + j)]; };
        int ci = -1, cj = -1;
        float cell[4][3];
        for (int i = 0; i < ng && ci < 0; ++i) {
            for (int j = 0; j < ng && ci < 0; ++j) {
                const float* c4[4] = {P(i, j), P(i, j + 1), P(i + 1, j + 1), P(i + 1, j)};
                for (int k = 0; k < 4; ++k)
                    for (int d = 0; d < 3; ++d) cell[k][d] = c4[k][d];
                if (CELL_HIT(cell, target, t1, t2, avg)) ci = i, cj = j;
            }
        }
        if (ci < 0) return;
        // Same corner order as c4 above, so a code from 1 to 4 picks matching parameters and
        // coordinates.
        const float cu[4] = {uv[ci], uv[ci], uv[ci + 1], uv[ci + 1]};
        const float cv[4] = {vv[cj], vv[cj + 1], vv[cj + 1], vv[cj]};
        int kc = 0;
        bool accept = false;
        float pc[3];
        const float mu = 0.25f * (cu[0] + cu[1] + cu[2] + cu[3]);
        const float mv = 0.25f * (cv[0] + cv[1] + cv[2] + cv[3]);
        if (it >= 4) {
            h.evalSurf(ns, mu, mv, pc);
            kc = CELL_PICK(cell[0], cell[1], cell[2], cell[3], pc, target, n, avg);
            if (kc > 0 || it > 8) {
                kc = std::abs(kc);
                if (kc == 0) return;
                accept = true;
            }
        }
        if (!accept) {
            // The next box is the hit cell plus a tenth of a grid step all round, since on a
            // curved surface the finer cells need not cover quite the same area. A box 0 to 4 with
            // a hit in 1 to 2 becomes 0.9 to 2.1.
            const float du = 0.1f * (box[1] - box[0]) / float(ng);
            const float dv = 0.1f * (box[3] - box[2]) / float(ng);
            box[0] = uv[ci] - du, box[1] = uv[ci + 1] + du;
            box[2] = vv[cj] - dv, box[3] = vv[cj + 1] + dv;
            ng = 2;
            continue;
        }
        const float u = kc == 5 ? mu : cu[kc - 1];
        const float v = kc == 5 ? mv : cv[kc - 1];
        // On a surface with trimming, a point outside the trimmed region is no result.
        if (h.surfFlag(ns) > 0 && h.insideTrimmed(u, v, tolIn) == 0) return;
        float p[3];
        if (kc == 5)
            p[0] = pc[0], p[1] = pc[1], p[2] = pc[2];
        else
            p[0] = cell[kc - 1][0], p[1] = cell[kc - 1][1], p[2] = cell[kc - 1][2];
        float* x = h.xyz(node);
        x[0] = p[0], x[1] = p[1], x[2] = p[2];
        uOut = u;
        vOut = v;
        found = 1;
        return;
    }
}

namespace {

// The ring of a node: its neighbours along the edges of its live elements (the
// previous and the next node of each element), without repeats in the order met,
// and per live element the ring positions of its previous and next node.
// Diagonal nodes of quadrilaterals do not enter the ring.
struct NodeRing {
    std::vector<int> nodes;
    std::vector<std::array<int, 2>> pairs;
};

void collectRing(SurfaceHost& h, int node, const int* elms, int ne, NodeRing& ring)
{
    auto ringPos = [&](int id) {
        for (int r = 0; r < int(ring.nodes.size()); ++r)
            if (ring.nodes[r] == id) return r;
        ring.nodes.push_back(id);
        return int(ring.nodes.size()) - 1;
    };
    for (int k = 0; k < ne; ++k) {
        // w[0] marks a live element and the nodes start at w[2], so place p, counted from 1, is
        // w[1 + p].
        const int* w = h.elm(elms[k]);
        if (w[0] <= 0) continue;
        const int n = h.elmNodeCount(elms[k]);
        int j = 0;
        for (int p = 1; p <= n && j == 0; ++p)
            if (w[1 + p] == node) j = p;
        if (j == 0) continue;
        const int prev = ringPos(w[1 + (j == 1 ? n : j - 1)]);
        const int next = ringPos(w[1 + (j == n ? 1 : j + 1)]);
        ring.pairs.push_back({prev, next});
    }
}

// Chains the element pairs into a cycle from ring position 0: the scan restarts
// at the first pair after every link; a closing repeat of the start is dropped.
// The ring positions in chain order.
std::vector<int> chainRing(const NodeRing& ring)
{
    // Needs at least one ring node. Pairs are matched from either end, so neighbouring elements
    // need not wind the same way. If the ring falls into separate cycles, only the one through
    // position 0 comes back, which callers notice by its length.
    std::vector<int> order{0};
    std::vector<bool> used(ring.pairs.size(), false);
    int cur = 0;
    for (bool linked = true; linked;) {
        linked = false;
        for (std::size_t k = 0; k < ring.pairs.size(); ++k) {
            if (used[k]) continue;
            if (ring.pairs[k][0] == cur) {
                cur = ring.pairs[k][1];
            } else if (ring.pairs[k][1] == cur) {
                cur = ring.pairs[k][0];
            } else {
                continue;
            }
            used[k] = true;
            order.push_back(cur);
            linked = true;
            break;
        }
    }
    if (order.size() > 1 && order.back() == order.front()) order.pop_back();
    return order;
}

// Normal of an element (unnormalised): the cross product of its diagonals,
// or of two edges for a triangle.
void elementNormal(SurfaceHost& h, const int* nodes, int n, float* nrm)
{
    float a[3], b[3];
    if (n >= 4) {
        sub3(h.xyz(nodes[2]), h.xyz(nodes[0]), a);
        sub3(h.xyz(nodes[3]), h.xyz(nodes[1]), b);
    } else {
        sub3(h.xyz(nodes[1]), h.xyz(nodes[0]), a);
        sub3(h.xyz(nodes[2]), h.xyz(nodes[0]), b);
    }
    cross3(a, b, nrm);
}

// Whether elements a and b both hold the node and one more common node.
bool shareSide(SurfaceHost& h, int a, int b, int node)
{
    const int* wa = h.elm(a);
    const int* wb = h.elm(b);
    const int na = h.elmNodeCount(a), nb = h.elmNodeCount(b);
    for (int i = 0; i < na; ++i) {
        if (wa[2 + i] == node) continue;
        for (int j = 0; j < nb; ++j)
            if (wb[2 + j] == wa[2 + i]) return true;
    }
    return false;
}

// The cosine between two (unnormalised) normals; 1 when either is zero.
float unitDot(const float* a, const float* b)
{
    const float la = std::sqrt(dot3(a, a)), lb = std::sqrt(dot3(b, b));
    // Returning 1 means that an element without area cannot cause a refusal in the fold test.
    return la > 0.0f && lb > 0.0f ? dot3(a, b) / (la * lb) : 1.0f;
}

}  // namespace

void SMOOTH_NODE(SurfaceHost& h, int ns, int node, int flag)
{
    // Nodes up to nodeOffset, nodes with a positive attribute and nodes that are not live keep
    // their place.
    if (node <= h.nodeOffset() || h.nodeAttr(node) > 0 || h.nodeStatus(node) <= 0) return;
    int elms[10];
    const int ne = h.getNodeElms(node, elms);
    // A full list may not hold all of the node's elements: such a node stays.
    if (ne == 0 || ne >= 10) return;
    // Flag 1 passes over nodes that are already well surrounded: four elements with at most one
    // triangle, or five with exactly one.
    if (flag == 1 && (ne == 4 || ne == 5)) {
        int tris = 0;
        for (int k = 0; k < ne; ++k) tris += h.elmNodeCount(elms[k]) == 3;
        if ((ne == 4 && tris <= 1) || (ne == 5 && tris == 1)) return;
    }
    NodeRing ring;
    collectRing(h, node, elms, ne, ring);
    const int nr = int(ring.nodes.size());
    // Around a closed ring there are as many neighbours as elements. An open fan of three elements
    // has four, so a node on an open edge stays.
    if (nr <= 1 || nr != int(ring.pairs.size())) return;
    const std::vector<int> order = chainRing(ring);
    const int no = int(order.size());
    if (no != nr) return;

    float* x = h.xyz(node);
    const float old[3] = {x[0], x[1], x[2]};
    float sumd = 0.0f, sde[3] = {0, 0, 0};
    // Starts inside out, so the first neighbour with a readable (u, v) sets all four limits.
    float box[4] = {100000.0f, -100000.0f, 100000.0f, -100000.0f};
    float e[20][3];
    for (int k = 0; k < no; ++k) {
        const int r = ring.nodes[order[k]];
        sub3(h.xyz(r), old, e[k]);
        const float d = std::sqrt(dot3(e[k], e[k]));
        sumd += d;
        // Each offset is weighted by its own length, so distant neighbours pull harder. With
        // neighbours at -1 and 3 along a line, the shift is (-1 + 9) / 4 = 2, past the midpoint 1.
        for (int i = 0; i < 3; ++i) sde[i] += d * e[k][i];
        float u, v;
        if (h.getNodeUV(r, u, v) == 0) {
            box[0] = std::fmin(box[0], u), box[1] = std::fmax(box[1], u);
            box[2] = std::fmin(box[2], v), box[3] = std::fmax(box[3], v);
        }
    }
    if (sumd < 0.01f) return;
    const float avg = sumd / float(nr);
    // Written to the node now because SURF_NEAREST takes its target from there.
    for (int i = 0; i < 3; ++i) x[i] = old[i] + sde[i] / sumd;

    auto restore = [&]() { x[0] = old[0], x[1] = old[1], x[2] = old[2]; };
    float N[3] = {0, 0, 0}, l;
    // From here on e holds unit vectors. A neighbour at the same point as the node has no
    // direction, and the move is given up.
    for (int k = 0; k < no; ++k)
        if (unitv3(e[k], l) < 0) return restore();
    // Sums the cross products of successive ring directions, which makes sense only in chain
    // order. With unit vectors each sector counts by the sine of its angle, not by its size.
    for (int k = 0; k < no; ++k) {
        float c[3];
        cross3(e[k == 0 ? no - 1 : k - 1], e[k], c);
        for (int i = 0; i < 3; ++i) N[i] += c[i];
    }
    if (unitv3(N, l) < 0) return restore();
    // T1 is built from the largest component of N so that it cannot come out near zero, and its
    // two terms cancel in the product with N. For N = (0, 0, 1), T1 is (1, 0, 0) and T2 is (0, 1,
    // 0).
    int k0 = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(N[i]) > std::fabs(N[k0])) k0 = i;
    const int km = (k0 + 2) % 3, kp = (k0 + 1) % 3;
    float T1[3];
    T1[km] = 0.0f;
    T1[k0] = -N[kp];
    T1[kp] = N[k0];
    if (unitv3(T1, l) < 0) return restore();
    float T2[3];
    cross3(N, T1, T2);
    if (unitv3(T2, l) < 0) return restore();
    int found = 0;
    float u = 0, v = 0;
    SURF_NEAREST(h, ns, node, T1, T2, N, found, box, u, v, avg);
    if (found != 1) return restore();
    // A move that would turn one of the node's elements over is refused: the
    // weighted average can fall outside a strongly graded ring.  So is one that
    // folds two of its elements sharing a side back onto each other, past a right
    // angle and further than they were.
    const float moved[3] = {x[0], x[1], x[2]};
    float before[10][3], after[10][3];
    for (int k = 0; k < ne; ++k) {
        const int* w = h.elm(elms[k]);
        if (w[0] <= 0) continue;
        const int n = h.elmNodeCount(elms[k]);
        // The normals are read through the node store, so the node is switched to its old place
        // and back for each element and ends at the new one.
        x[0] = old[0], x[1] = old[1], x[2] = old[2];
        elementNormal(h, w + 2, n, before[k]);
        x[0] = moved[0], x[1] = moved[1], x[2] = moved[2];
        elementNormal(h, w + 2, n, after[k]);
        if (dot3(before[k], after[k]) <= 0.0f) return restore();
    }
    for (int i = 0; i < ne; ++i)
        for (int j = i + 1; j < ne; ++j) {
            if (h.elm(elms[i])[0] <= 0 || h.elm(elms[j])[0] <= 0) continue;
            if (!shareSide(h, elms[i], elms[j], node)) continue;
            const float was = unitDot(before[i], before[j]), now = unitDot(after[i], after[j]);
            // A fold that was there before may stay if it gets no worse: -0.2 to -0.1 passes, 0.3
            // to -0.1 is refused.
            if (now < 0.0f && now < was) return restore();
        }
    // The parameters are stored only once the move is accepted, which is why restore deals with
    // coordinates alone.
    h.setNodeUV(node, u, v);
}

void SMOOTH_RANGE(SurfaceHost& h, int ns, int first, int elmFirst, int flag)
{
    // elmFirst only decides whether there is anything to do; the loop goes by node number, and
    // later nodes see the new places of earlier ones.
    if (h.nodeCount() < first || h.elemCount() < elmFirst) return;
    for (int n = first; n <= h.nodeCount(); ++n) SMOOTH_NODE(h, ns, n, flag);
}

void SMOOTH_NODES(SurfaceHost& h, int ns, const int* list, int from, int to)
{
    // Both ends of the range are included, and flag 0 smooths the well-surrounded nodes too.
    for (int k = from; k <= to; ++k) SMOOTH_NODE(h, ns, list[k], 0);
}

// Gives the neighbours in the order met, not chained, and accepts open fans as well as closed
// rings.
std::vector<int> NBR_NODES(SurfaceHost& h, int node)
{
    int elms[10];
    const int ne = h.getNodeElms(node, elms);
    if (ne < 1 || ne > 10) return {};
    NodeRing ring;
    collectRing(h, node, elms, ne, ring);
    return ring.nodes;
}

// Returns 0 with the neighbours in cyclic order, 1 for a bad element count or a ring that does not
// close, and 2 when the chain covers only part of the ring. After an open ring, order still holds
// the neighbours, but unsorted.
int RING_ORDER(SurfaceHost& h, int node, const int* elist, int ne, std::vector<int>& order)
{
    order.clear();
    if (ne < 1 || ne > 100) return 1;
    NodeRing ring;
    collectRing(h, node, elist, ne, ring);
    const int nr = int(ring.nodes.size());
    if (nr <= 1 || nr != int(ring.pairs.size())) {
        order = ring.nodes;
        return 1;
    }
    for (int r : chainRing(ring)) order.push_back(ring.nodes[r]);
    return int(order.size()) == nr ? 0 : 2;
}

}  // namespace pellum
