// The row mesher of the patch meshers: one layer of elements along a stretch.
#include "PatchMeshers.h"
#include "base/FloatToInt.h"
#include "store/VecUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pellum::patch {

using namespace pellum::vec;

namespace {

// A straight chain from (su, sv) to (eu, ev), sampled nsmp times and divided
// into m equal pieces (m < 1: chosen from the size, nseg kept when near it).
// The chain is written as a polyline of np = nsmp + 1 samples.
int straightChain(PatchCtx& c, int sid, float su, float sv, int eid, float eu, float ev,
                  int nsmp, int nseg, int& m, OffsetPolyline& pl)
{
    std::vector<float> par(nsmp + 2);
    for (int i = 1; i <= nsmp + 1; ++i) {
        const float f = float(i - 1) / float(nsmp);
        const float u = su + f * (eu - su), v = sv + f * (ev - sv);
        float* p = &pl.xyz[3 * i - 3];
        if (i == 1) {
            const float* x = c.host.xyz(sid);
            p[0] = x[0], p[1] = x[1], p[2] = x[2];
        } else if (i == nsmp + 1) {
            const float* x = c.host.xyz(eid);
            p[0] = x[0], p[1] = x[1], p[2] = x[2];
        } else {
            c.host.evalSurf(c.ns, u, v, p);
        }
        pl.u[i] = u;
        pl.v[i] = v;
        par[i] = float(i - 1);
    }
    pl.np = nsmp + 1;
    if (m < 1) {
        float L = 0.0f;
        for (int k = 2; k <= pl.np; ++k) L += dist3(&pl.xyz[3 * k - 6], &pl.xyz[3 * k - 3]);
        const float a = L / float(nseg);
        m = std::fabs(a - c.size) >= 0.1f * c.size ? clampToInt(L / c.size, 0, OffsetPolyline::kCap) : nseg;
        if (m < 1) m = 1;
    }
    if (m + 1 > OffsetPolyline::kCap) return listFull(c, "MESH_ROW");
    return c.host.dividePoly(pl.xyz.data(), par.data() + 1, pl.np, m, pl.divs.data() + 1);
}

// The division of the chain into m pieces spread as the stretch's segments
// are: inner point j lies at the share of the chain's length that the stretch
// has run up to its point (j - 1) nseg / m.  In the size range the boundary is
// graded (short segments where it bends), and pieces of equal length sheared
// the row against it by several elements, folding its quads.  False when the
// stretch or the chain has no length.
bool divideAlongStretch(PatchCtx& c, const PatchLoop& l, int from, int to, int m, OffsetPolyline& pl)
{
    const int nseg = to - from;
    std::vector<double> outer(nseg + 1, 0.0), chain(pl.np + 1, 0.0);
    for (int o = 1; o <= nseg; ++o)
        outer[o] = outer[o - 1] + dist3(c.host.xyz(l.ids[from + o - 1]), c.host.xyz(l.ids[from + o]));
    for (int k = 2; k <= pl.np; ++k) chain[k] = chain[k - 1] + dist3(&pl.xyz[3 * k - 6], &pl.xyz[3 * k - 3]);
    if (!(outer[nseg] > 0.0) || !(chain[pl.np] > 0.0)) return false;
    int k = 1;
    for (int j = 2; j <= m; ++j) {
        const double s = double(j - 1) * nseg / m;
        const int o = std::min(int(s), nseg - 1);
        const double share = (outer[o] + (s - o) * (outer[o + 1] - outer[o])) / outer[nseg];
        const double at = share * chain[pl.np];
        while (k + 1 < pl.np && chain[k + 1] < at) ++k;
        const double piece = chain[k + 1] - chain[k];
        const double f = piece > 0.0 ? std::clamp((at - chain[k]) / piece, 0.0, 1.0) : 0.0;
        pl.divs[j] = float(k - 1 + f);
    }
    pl.divs[1] = 0.0f;
    pl.divs[m + 1] = float(pl.np - 1);
    return true;
}

}  // namespace

int MESH_ROW(PatchCtx& c, const PatchLoop& l, int from, int to, int sid, float su, float sv,
             int eid, float eu, float ev, NewLoop& out, int target, int given)
{
    if (c.ns <= 0 || to <= from || (given == 1 && target <= 0)) return 0;
    const int nseg = to - from;
    int nsmp = 7 * nseg;
    if (nsmp > 4999) nsmp = 4999;
    std::vector<OffsetPolyline> store(1);
    OffsetPolyline& pl = store[0];
    int m = given == 1 ? target : 0;
    bool ready = false;
    if (c.lineMode != 0) {
        int nd = m > 0 ? m : nseg;
        if (OFFSET_LINE(c, l, from, to, sid, su, sv, eid, eu, ev, nd, pl, given) == 0) {
            m = nd;
            ready = true;
        }
    }
    if (!ready) {
        // Straight chain; also taken when no offset line could be built, so
        // that the row is never left without elements.
        const int err = straightChain(c, sid, su, sv, eid, eu, ev, nsmp, nseg, m, pl);
        if (err == kErrListFull) return err;
        if (err != 0) {
            // A degenerate chain: divide it evenly by parameter.
            for (int i = 1; i <= m + 1; ++i) pl.divs[i] = float(nsmp) * float(i - 1) / float(m);
        } else if (c.host.sizeMode() != 0) {
            divideAlongStretch(c, l, from, to, m, pl);
        }
    }

    // Pairing of inner points with outer points.
    const int diff = m - nseg;
    std::vector<int> pin, pout;
    pin.reserve(2 * (m + 2));
    pout.reserve(2 * (m + 2));
    if (diff == 0) {
        for (int i = 1; i <= m + 1; ++i) pin.push_back(i), pout.push_back(i);
    } else if (diff < 0) {
        int step = m / (1 - diff);
        if (step < 1) step = 1;
        int o = 0, extra = 0;
        for (int i = 1; i <= m + 1; ++i) {
            pin.push_back(i), pout.push_back(++o);
            if (i > 1 && (i - 1) % step == 0 && extra < -diff) {
                pin.push_back(i), pout.push_back(++o);
                ++extra;
            }
        }
    } else {
        int step = m / (diff + 1);
        if (step < 1) step = 1;
        int o = 0, held = 0;
        for (int i = 1; i <= m + 1; ++i) {
            if (i > 1 && (i - 1) % step == 0 && held < diff)
                ++held;
            else
                ++o;
            pin.push_back(i), pout.push_back(o);
        }
    }

    int o = from, prevInner = sid;
    std::size_t k = 0;
    while (k < pin.size() && pin[k] == 1) ++k;
    for (int j = 2; j <= m + 1; ++j) {
        int inner = eid;
        if (j <= m) {
            float u, v;
            polyAt(pl, pl.divs[j], u, v);
            if (int err = newNode(c, u, v, inner)) return err;
            if (!out.push(inner, u, v)) return listFull(c, "MESH_ROW");
        }
        bool first = true;
        for (; k < pin.size() && pin[k] == j; ++k) {
            const int op = from + pout[k] - 1;
            int err = 0;
            if (first) {
                if (op == o) {
                    err = tri(c, l.ids[o], inner, prevInner);
                } else {
                    err = quad(c, l.ids[o], l.ids[o + 1], inner, prevInner);
                    ++o;
                }
                first = false;
            } else {
                err = tri(c, l.ids[o], l.ids[o + 1], inner);
                ++o;
            }
            if (err) return err;
        }
        prevInner = inner;
    }
    // Outer segments that the inner chain had no place for are closed with
    // triangles to its end, so that the row leaves no gap.
    for (; o < to; ++o)
        if (int err = tri(c, l.ids[o], l.ids[o + 1], eid)) return err;
    return 0;
}

}  // namespace pellum::patch
