// Offset lines and the grid patch mesher.
#include "CornerNode.h"
#include "PatchMeshers.h"
#include "base/FloatToInt.h"
#include "store/VecUtil.h"

#include <cmath>
#include <vector>

namespace pellum::patch {

using namespace pellum::vec;

// Fills a four-sided patch with rows of quads and builds the offset line that can place each row.
// OFFSET_LINE walks boundary points i1 to i2, sets one offset point opposite each inner one,
// samples the surface in between and has the host divide the polyline. MESH_GRID gives it the
// previous row as guide and turns each division into node parameters through polyAt; where the
// line fails, it crosses straight lines in the parameter plane instead. Samples are 1-based in u,
// v and divs but 0-based in xyz, and parameter t lies between samples floor(t) + 1 and floor(t) +
// 2.
int OFFSET_LINE(PatchCtx& c, const PatchLoop& l, int i1, int i2, int a, float ua, float va,
                int b, float ub, float vb, int& ndiv, OffsetPolyline& out, int keepDiv)
{
    if (i1 >= i2) return 0;
    // Each segment adds five samples to the starting one, so 4 segments need 21. Testing this up
    // front lets append write without a bound check.
    if (1 + 5 * (i2 - i1) > OffsetPolyline::kCap) return listFull(c, "OFFSET_LINE");
    SurfaceHost& h = c.host;
    auto X = [&](int node) { return h.xyz(node); };
    auto P = [&](int j) { return X(l.ids[j]); };

    // End distances across the boundary.
    auto across = [&](int node, int j, int jn) {
        float av[3], bv[3], la, lb;
        sub3(X(node), P(j), av);
        float d = std::sqrt(dot3(av, av));
        sub3(P(jn), P(j), bv);
        if (unitv3(av, la) > 0 && unitv3(bv, lb) > 0) {
            // Only the distance square to the boundary counts, so the length is multiplied by the
            // sine of the angle between edge and boundary. An edge of length 2 leaning at 30
            // degrees gives 1. Rounding can push q just below zero, which must not reach the
            // square root.
            const float q = 1.0f - dot3(av, bv) * dot3(av, bv);
            d = q < 0.0f ? 0.0f : d * std::sqrt(q);
        }
        return d;
    };
    const float dA = across(a, i1, i1 + 1);
    const float dB = across(b, i2, i2 - 1);
    // The offset distance runs linearly from one end to the other: with dA = 1, dB = 2 and 4
    // segments, the middle point gets 1.5.
    const float step = (dB - dA) / float(i2 - i1);

    float tPrev[2] = {0, 0}, ePrev[3] = {0, 0, 0}, w[3] = {0, 0, 0};
    float lenPrev = 0, lenPrev3 = 0, dUV = 0.0001f, lw;
    // The backward directions are needed only at inner points, so a stretch of one segment leaves
    // them zero.
    if (i1 + 1 < i2) {
        tPrev[0] = l.u[i1] - l.u[i1 + 1];
        tPrev[1] = l.v[i1] - l.v[i1 + 1];
        unitv2(tPrev, lenPrev);
        sub3(P(i1), P(i1 + 1), ePrev);
        unitv3(ePrev, lenPrev3);
        sub3(X(a), P(i1), w);
        unitv3(w, lw);
        const float du = ua - l.u[i1], dv = va - l.v[i1];
        dUV = du * du + dv * dv < 1e-8f ? 0.0001f : std::sqrt(du * du + dv * dv);
    }

    std::vector<float> par(OffsetPolyline::kCap + 1);
    int np = 0;
    auto append = [&](const float* p, float pu, float pv) {
        ++np;
        out.xyz[3 * np - 3] = p[0];
        out.xyz[3 * np - 2] = p[1];
        out.xyz[3 * np - 1] = p[2];
        out.u[np] = pu;
        out.v[np] = pv;
        par[np] = float(np - 1);
    };
    float prevU = ua, prevV = va;
    for (int j = i1; j <= i2; ++j) {
        float tu, tv, tp[3];
        const float* tx = tp;
        if (j == i1) {
            append(X(a), ua, va);
            continue;
        }
        float t[2] = {0, 0}, e[3] = {0, 0, 0}, len = 0, len3 = 0;
        if (j < i2) {
            float d = float(j - i1) * step + dA;
            t[0] = l.u[j + 1] - l.u[j];
            t[1] = l.v[j + 1] - l.v[j];
            unitv2(t, len);
            sub3(P(j + 1), P(j), e);
            unitv3(e, len3);
            float n[3], ln, tol = 0.01f;
            cross3(e, ePrev, n);
            int bend = 5;
            if (unitv3t(n, ln, tol) > 0 && ln >= 0.05f) {
                float wx[3];
                cross3(w, ePrev, wx);
                // w points from the boundary to the latest offset point, so this sign tells on
                // which side of the bend the line runs. Nearly straight points keep 5.
                bend = dot3(wx, n) < 0.0f ? 6 : 5;
                const float cc = dot3(ePrev, e);
                // s is the sine of half the angle between the two edges. Dividing by it keeps the
                // line at distance d from both: at a right angle s is 0.707 and d grows by 1.41.
                // Very sharp angles are left alone, which holds the growth below tenfold.
                const float s = std::sqrt(std::fmax(0.0f, (1.0f - cc) * 0.5f));
                if (s > 0.1f) d /= s;
            }
            const int err = OFFSET_POINT(h, c.ns, tPrev, lenPrev, t, len, ePrev, lenPrev3, e, len3,
                                         dUV, d, l.u.data(), l.v.data(), l.ids.data(), j, bend,
                                         tu, tv, tp);
            if (err != 0) {
                // divs is not filled on this path, so a caller must not use the line after a
                // nonzero return.
                out.np = np;
                return err;
            }
            // Evaluating the surface again at (tu, tv) makes the stored position agree with the
            // stored parameters.
            h.evalSurf(c.ns, tu, tv, tp);
        } else {
            tx = X(b);
            tu = ub;
            tv = vb;
        }
        for (int q = 1; q <= 4; ++q) {
            const float iu = prevU + float(q) * 0.2f * (tu - prevU);
            const float iv = prevV + float(q) * 0.2f * (tv - prevV);
            float ip[3];
            h.evalSurf(c.ns, iu, iv, ip);
            append(ip, iu, iv);
        }
        append(tx, tu, tv);
        prevU = tu;
        prevV = tv;
        if (j < i2) {
            sub3(tx, P(j), w);
            unitv3(w, lw);
            // Seen from the next point this segment runs backward, so its directions are negated
            // while its lengths carry over.
            tPrev[0] = -t[0];
            tPrev[1] = -t[1];
            ePrev[0] = -e[0];
            ePrev[1] = -e[1];
            ePrev[2] = -e[2];
            lenPrev = len;
            lenPrev3 = len3;
        }
    }
    out.np = np;
    if (keepDiv == 0) {
        float L = 0.0f;
        for (int k = 2; k <= np; ++k) L += dist3(&out.xyz[3 * k - 6], &out.xyz[3 * k - 3]);
        // The boundary's own count is kept while the mean piece is within a tenth of the wanted
        // size. With L = 10, 4 segments and size 2, the mean 2.5 is too far off and ndiv becomes
        // 5.
        if (std::fabs(L / float(i2 - i1) - c.size) >= 0.1f * c.size)
            ndiv = clampToInt(L / c.size, 0, OffsetPolyline::kCap);
        else
            ndiv = i2 - i1;
        if (ndiv < 1) ndiv = 1;
    }
    if (ndiv + 1 > OffsetPolyline::kCap) return listFull(c, "OFFSET_LINE");
    return h.dividePoly(out.xyz.data(), par.data() + 1, np, ndiv, out.divs.data() + 1);
}

// Interpolates linearly between neighbouring samples: t = 7.25 lies a quarter of the way from
// sample 8 to sample 9. From t = np - 1 onward the last sample is returned, so k + 1 never runs
// past the line.
void polyAt(const OffsetPolyline& pl, float t, float& u, float& v)
{
    const int k = clampToInt(std::floor(t), -1, pl.np) + 1;
    const float f = t - std::floor(t);
    if (k < pl.np) {
        u = pl.u[k] + f * (pl.u[k + 1] - pl.u[k]);
        v = pl.v[k] + f * (pl.v[k + 1] - pl.v[k]);
    } else {
        u = pl.u[pl.np];
        v = pl.v[pl.np];
    }
}

// The loop must hold 2 n1 + 2 n2 points, starting with the n1 segments of side 1; this is not
// checked here. Rows grow from side 1 to side 3, with sides 4 and 2 supplying their ends, so only
// inner nodes are created. An error returns at once and leaves earlier nodes and elements in
// place.
int MESH_GRID(PatchCtx& c, const PatchLoop& l, int n1, int n2)
{
    if (n1 < 1 || n2 < 1) return 0;
    if (n1 >= 1000) return listFull(c, "MESH_GRID");
    const int ntot = 2 * n1 + 2 * n2;
    std::vector<int> prev(n1 + 2), cur(n1 + 2);
    std::vector<float> pu(n1 + 2), pv(n1 + 2), cu(n1 + 2), cv(n1 + 2);
    auto side2 = [&](int j) { return n1 + 1 + j; };
    auto side4 = [&](int j) { return ntot + 1 - j; };
    // Sides 3 and 4 are numbered against the grid direction, so their positions count down. For n1
    // = 3 and n2 = 2, column 1 meets side 3 at position 9 and column 4 at position 6.
    auto side3 = [&](int i) { return 2 * n1 + n2 + 2 - i; };
    auto at = [&](int pos) { return pos > ntot ? 1 : pos; };
    for (int i = 1; i <= n1 + 1; ++i) {
        prev[i] = l.ids[i];
        pu[i] = l.u[i];
        pv[i] = l.v[i];
    }
    OffsetPolyline* pl = nullptr;
    std::vector<OffsetPolyline> plStore;
    for (int j = 1; j <= n2; ++j) {
        if (j == n2) {
            for (int i = 1; i <= n1 + 1; ++i) {
                const int p = at(side3(i));
                cur[i] = l.ids[p];
                cu[i] = l.u[p];
                cv[i] = l.v[p];
            }
        } else {
            const int a = at(side4(j)), b = side2(j);
            cur[1] = l.ids[a];
            cu[1] = l.u[a];
            cv[1] = l.v[a];
            cur[n1 + 1] = l.ids[b];
            cu[n1 + 1] = l.u[b];
            cv[n1 + 1] = l.v[b];
            bool offset = false;
            if (c.lineMode != 0 && n1 >= 2) {
                // The previous row guides an offset line.
                PatchLoop guide;
                for (int i = 1; i <= n1 + 1; ++i) guide.push(prev[i], pu[i], pv[i]);
                if (plStore.empty()) plStore.resize(1);
                pl = &plStore[0];
                int ndiv = n1;
                // The final 1 keeps ndiv at n1, so divs[i] belongs to column i.
                offset = OFFSET_LINE(c, guide, 1, n1 + 1, cur[1], cu[1], cv[1], cur[n1 + 1],
                                     cu[n1 + 1], cv[n1 + 1], ndiv, *pl, 1) == 0;
            }
            for (int i = 2; i <= n1; ++i) {
                float u = 0, v = 0;
                if (offset) {
                    polyAt(*pl, pl->divs[i], u, v);
                } else {
                    const int o = at(side3(i));
                    const float seg[8] = {cu[1], cv[1], cu[n1 + 1], cv[n1 + 1],
                                          l.u[i], l.v[i], l.u[o], l.v[o]};
                    float t, s;
                    int flag;
                    SEGINT2D(seg, u, v, t, s, flag);
                    if (flag != 0) {
                        // No crossing of the construction lines: take the
                        // transfinite blend of the four sides instead, so that
                        // the patch is never left partly meshed.
                        const float xi = float(i - 1) / float(n1), eta = float(j) / float(n2);
                        // For n1 = 3 and n2 = 2 the corners are positions 1, 4, 6 and 9. Their
                        // weighted sum is subtracted below because both side blends already
                        // contain it.
                        const int k2 = n1 + 1, k3 = n1 + n2 + 1, k4 = 2 * n1 + n2 + 1;
                        u = (1 - eta) * l.u[i] + eta * l.u[o] + (1 - xi) * cu[1] + xi * cu[n1 + 1]
                            - ((1 - xi) * (1 - eta) * l.u[1] + xi * (1 - eta) * l.u[k2]
                               + xi * eta * l.u[k3] + (1 - xi) * eta * l.u[k4]);
                        v = (1 - eta) * l.v[i] + eta * l.v[o] + (1 - xi) * cv[1] + xi * cv[n1 + 1]
                            - ((1 - xi) * (1 - eta) * l.v[1] + xi * (1 - eta) * l.v[k2]
                               + xi * eta * l.v[k3] + (1 - xi) * eta * l.v[k4]);
                    }
                }
                int id = 0;
                if (int err = newNode(c, u, v, id)) return err;
                cur[i] = id;
                cu[i] = u;
                cv[i] = v;
            }
        }
        for (int i = 1; i <= n1; ++i)
            if (int err = quad(c, prev[i], prev[i + 1], cur[i + 1], cur[i])) return err;
        // The finished row becomes the base and guide of the next one; the swapped-out arrays are
        // simply overwritten.
        if (j < n2) {
            prev.swap(cur);
            pu.swap(cu);
            pv.swap(cv);
        }
    }
    return 0;
}

}  // namespace pellum::patch
