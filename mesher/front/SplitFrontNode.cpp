#include "SplitFrontNode.h"

#include "NodeMerge.h"

#include <vector>

namespace pellum::front {

namespace {

struct UV {
    float u = 0, v = 0;
};

UV lerp(UV a, UV b, float t) { return {a.u + t * (b.u - a.u), a.v + t * (b.v - a.v)}; }

// Position (0-based) of node n in element e, -1 when it is not there.
int posIn(SurfaceHost& h, int e, int n)
{
    const int* w = h.elm(e) + 2;
    for (int p = 0; p < h.elmNodeCount(e); ++p)
        if (w[p] == n) return p;
    return -1;
}

// The node `steps` places after position p of element e.
int nodeAfter(SurfaceHost& h, int e, int p, int steps)
{
    const int nn = h.elmNodeCount(e);
    return h.elm(e)[2 + (p + steps) % nn];
}

// Replaces node from by node to in element e, with the element lists.
void replaceIn(SurfaceHost& h, int e, int from, int to)
{
    const int p = posIn(h, e, from);
    if (p < 0) return;
    h.elm(e)[2 + p] = to;
    h.linkElm(&from, 1, e, 1);
    h.linkElm(&to, 1, e, 0);
}

}  // namespace

void SPLIT_FRONT_NODE(SurfaceHost& h, surf::FrontLists& f, int k, int a, int b, int quadSplit,
                      int& collapse, int& status)
{
    collapse = 0;
    status = 0;
    if (f.newfcnt <= 2 || k < 1) return;
    const int ns = f.ns, part = f.part;
    const int lastIdx = f.frontEnd[f.ifront] - 1;
    // N: the front vertex after segment k (the loop's first vertex after its last).
    const int nIdx = k + 1 > lastIdx ? f.frontFirst : k + 1;
    const int fk = f.front.ids[k], n = f.front.ids[nIdx];
    const int cnt = f.newfcnt;
    const int x1 = f.newf.ids[cnt - 2], x2 = f.newf.ids[cnt - 1], x3 = f.newf.ids[cnt];
    const UV uvFk{f.front.u[k], f.front.v[k]}, uvN{f.front.u[nIdx], f.front.v[nIdx]};
    UV uvB;
    if (h.getNodeUV(b, uvB.u, uvB.v) != 0) {
        const int bIdx = nIdx + 1 > lastIdx ? f.frontFirst : nIdx + 1;
        uvB = {f.front.u[bIdx], f.front.v[bIdx]};
    }
    int elems[10] = {};
    const int ne = h.getNodeElms(n, elems);

    auto add = [&](std::initializer_list<int> q) {
        if (status != 0) return;
        if (addLinked(h, q.begin(), int(q.size()), part) <= 0) status = 3;
    };

    if (quadSplit == 1) {
        add({a, fk, n, x1});
        add({x1, n, x2});
        add({x2, n, x3});
        return;
    }
    const UV uvX1{f.newf.u[cnt - 2], f.newf.v[cnt - 2]}, uvX2{f.newf.u[cnt - 1], f.newf.v[cnt - 1]};
    const UV uvX3{f.newf.u[cnt], f.newf.v[cnt]};
    // The new nodes' places: N1 40 % of the way from N to front(k), N2 40 %
    // of the way to B, each pushed a further 20 % away from its row node; N
    // itself moves a fifth of the way towards X2.
    const UV y1 = lerp(lerp(uvN, uvFk, 0.4f), uvX1, -0.2f);
    const UV y2 = lerp(lerp(uvN, uvB, 0.4f), uvX3, -0.2f);
    const UV m = lerp(uvN, uvX2, 0.2f);

    int o = 0, eK = 0, eB = 0, eM = 0, p = 0, q = 0, mm = 0;
    bool split = ne == 2 || ne == 3;
    if (ne == 2) {
        o = h.otherNbr(n, fk);
        split = o != 0 && o == h.otherNbr(n, b);
    } else if (ne == 3) {
        // A fan of three quads: the one holding front(k), the one holding B
        // and the one between, each holding N next to its neighbours.
        for (int j = 0; j < 3; ++j) {
            const int e = elems[j];
            if (posIn(h, e, fk) >= 0) eK = e;
            else if (posIn(h, e, b) >= 0) eB = e;
            else eM = e;
        }
        split = eK != 0 && eB != 0 && eM != 0 && h.elmNodeCount(eK) == 4 &&
                h.elmNodeCount(eB) == 4 && h.elmNodeCount(eM) == 4;
        if (split) {
            p = nodeAfter(h, eK, posIn(h, eK, fk), 2);
            q = nodeAfter(h, eB, posIn(h, eB, b), 2);
            mm = nodeAfter(h, eM, posIn(h, eM, n), 2);
            split = p != n && q != n && p != q && mm != p && mm != q;
        }
    }
    if (split) {
        // The split must fold no element in (u, v): every element it makes or
        // changes turns the way N's elements turn now.
        auto uvOf = [&](int node) {
            if (node == n) return m;
            if (node == -1) return y1;
            if (node == -2) return y2;
            UV r{};
            h.getNodeUV(node, r.u, r.v);
            return r;
        };
        auto turn = [&](std::initializer_list<int> nodes) {
            const int* w = nodes.begin();
            const int nn = int(nodes.size());
            double t = 0;
            for (int j = 0; j < nn; ++j) {
                const UV c = uvOf(w[j]), d = uvOf(w[(j + 1) % nn]);
                t += double(c.u) * d.v - double(d.u) * c.v;
            }
            return t;
        };
        auto replaced = [&](int e, int from, int to) {
            std::vector<int> w(h.elm(e) + 2, h.elm(e) + 2 + h.elmNodeCount(e));
            for (int& x : w)
                if (x == from) x = to;
            return w;
        };
        auto turnOf = [&](const std::vector<int>& w) {
            double t = 0;
            for (std::size_t j = 0; j < w.size(); ++j) {
                const UV c = uvOf(w[j]), d = uvOf(w[(j + 1) % w.size()]);
                t += double(c.u) * d.v - double(d.u) * c.v;
            }
            return t;
        };
        // N at its present place, for the reference turn.
        std::vector<int> ref(h.elm(elems[0]) + 2, h.elm(elems[0]) + 2 + h.elmNodeCount(elems[0]));
        double sign = 0;
        for (std::size_t j = 0; j < ref.size(); ++j) {
            UV c{}, d{};
            h.getNodeUV(ref[j], c.u, c.v);
            h.getNodeUV(ref[(j + 1) % ref.size()], d.u, d.v);
            sign += double(c.u) * d.v - double(d.u) * c.v;
        }
        std::vector<double> turns{turn({a, fk, -1, x1}), turn({x1, -1, n, x2}), turn({x2, n, -2, x3})};
        if (ne == 2) {
            for (int j = 0; j < 2; ++j) {
                const int e = elems[j];
                const bool hasK = posIn(h, e, fk) >= 0, hasB = posIn(h, e, b) >= 0;
                turns.push_back(turnOf(replaced(e, n, hasK ? -1 : hasB ? -2 : n)));
            }
            turns.push_back(turn({-1, o, -2, n}));
        } else {
            turns.push_back(turnOf(replaced(eK, n, -1)));
            turns.push_back(turnOf(replaced(eB, n, -2)));
            turns.push_back(turn({p, mm, n, -1}));
            turns.push_back(turn({mm, q, -2, n}));
        }
        for (double t : turns) split = split && sign != 0 && t * sign > 0;
    }
    if (!split) {
        // Abandon the widening: X2 alone takes the segment.
        collapse = 1;
        h.delNode(x1, 0);
        h.delNode(x3, 0);
        f.newf.ids[cnt - 2] = x2;
        f.newf.u[cnt - 2] = f.newf.u[cnt - 1];
        f.newf.v[cnt - 2] = f.newf.v[cnt - 1];
        f.newfcnt = cnt - 2;
        add({a, fk, n, x2});
        return;
    }

    auto newNode = [&](UV y, int& id) {
        float pt[3];
        h.evalSurf(ns, y.u, y.v, pt);
        status = h.addNode(ns, pt, y.u, y.v, 0, id);
        return status == 0;
    };
    int n1 = 0, n2 = 0;
    if (!newNode(y1, n1)) return;
    if (!newNode(y2, n2)) return;

    f.front.u[nIdx] = m.u, f.front.v[nIdx] = m.v;
    h.evalSurf(ns, m.u, m.v, h.xyz(n));
    h.setNodeUV(n, m.u, m.v);

    add({a, fk, n1, x1});
    add({x1, n1, n, x2});
    add({x2, n, n2, x3});
    if (status != 0) return;

    if (ne == 2) {
        for (int j = 0; j < 2; ++j) {
            const int e = elems[j];
            int mark = 0;
            for (int j2 = 0; j2 < h.elmNodeCount(e); ++j2) {
                const int w = h.elm(e)[2 + j2];
                if (w == fk) mark = 1;
                else if (w == b) mark = 2;
            }
            if (mark == 1) replaceIn(h, e, n, n1);
            if (mark == 2) replaceIn(h, e, n, n2);
        }
        add({n1, o, n2, n});
        if (status != 0) return;
        RELAX_NODE3(h, ns, n);
    } else {
        replaceIn(h, eK, n, n1);
        replaceIn(h, eB, n, n2);
        const int nn = h.elmNodeCount(eM);
        int* w = h.elm(eM) + 2;
        w[0] = p, w[1] = mm, w[2] = n, w[3] = n1;
        for (int j = 4; j < nn; ++j) w[j] = 0;
        h.linkElm(&n1, 1, eM, 0);
        h.linkElm(&q, 1, eM, 1);
        add({mm, q, n2, n});
        if (status != 0) return;
    }
    f.front.ids[nIdx] = n2;
    h.getNodeUV(n2, f.front.u[nIdx], f.front.v[nIdx]);
    if (nIdx == f.frontFirst) {
        // The loop's closing entry repeats its first vertex.
        f.front.ids[lastIdx + 1] = n2;
        f.front.u[lastIdx + 1] = f.front.u[nIdx], f.front.v[lastIdx + 1] = f.front.v[nIdx];
    }
}

}  // namespace pellum::front
