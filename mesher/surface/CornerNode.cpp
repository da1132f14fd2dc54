/*
 * Places a new node beside a loop vertex by two searches in (u,v), each judged by the 3-D point
 * that the surface returns. The first turns the direction between the two edges until the 3-D
 * angles fit; the second keeps the best direction and scales the step until the 3-D distance is
 * near the target H. Both call the lambda search, which reads d and s and leaves its result in s,
 * cu, cv, P, D and wv, so d must be set before each call. OFFSET_POINT fills the input for an
 * equal-angle placement at a given distance.
 */
#include "CornerNode.h"
#include "store/VecUtil.h"

#include <cmath>

namespace pellum {

using namespace pellum::vec;

void CORNER_NODE(SurfaceHost& h, int ns, const CornerNodeIn& in, float& step, float& uNew,
                 float& vNew, float pNew[3], int& status)
{
    // Returns with every output untouched, status included. OFFSET_POINT therefore starts its
    // status at 1, so that this case reads as no point.
    if (ns <= 0) return;
    status = 0;
    const int mode = h.sizeMode();
    float H;
    switch (in.sizeMode) {
    // The mean of both sizes and the average edge length: sizes 1 and 2 with edges 2 and 4 give (1
    // + 2 + 3) / 3 = 2.
    case 0: H = (in.size + in.size2 + 0.5f * (in.L1 + in.L2)) / 3.0f; break;
    case 1: H = in.size; break;
    case 2: H = in.size2; break;
    default:
        H = 0.5f * (in.L1 + in.L2);
        if (H > in.size2 && mode == 1 && in.ncorner >= 2) H = in.size2;
    }
    if (mode == 1 && H > h.segMax()) H = h.segMax();

    float umin, umax, vmin, vmax;
    h.surfBox(umin, umax, vmin, vmax);
    const float DU = umax - umin, DV = vmax - vmin;
    const float TU = std::fmin(DU / 20.0f, 0.0001f), TV = std::fmin(DV / 20.0f, 0.0001f);
    // When one parameter range is over ten times the other, directions and steps are taken as
    // fractions of the ranges, so that a step weighs the same in u and v.
    const bool stretched = DU > 0.001f && DV > 0.001f && (DU / DV > 10.0f || DU / DV < 0.1f);
    const float* XC = h.xyz(in.node);

    float cstar = 0.0f, f = 0.5f, w1 = 1.0f, w2 = 1.0f;
    if (in.angMode == 1) {
        float th = std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot3(in.t1, in.t2))));
        // A class above 5 takes the reflex angle, as acos cannot exceed 180 degrees: edges 90
        // degrees apart then count as 270, and a ratio of 0.5 aims at 135 from t1.
        if (in.cls > 5) th = 2.0f * float(M_PI) - th;
        cstar = std::cos(in.ratio * th);
        // The ratio counts from the first edge but the rotation below starts at d2, hence the
        // complement: a ratio of 1/3 turns d2 by 2/3 of the angle.
        f = 1.0f - in.ratio;
    }
    float d1[2], d2[2], s, len;
    if (!stretched) {
        d1[0] = in.e1[0], d1[1] = in.e1[1];
        d2[0] = in.e2[0], d2[1] = in.e2[1];
        s = in.useStep == 1 ? step : 0.5f * (in.l1 + in.l2);
    } else {
        d1[0] = in.e1[0] * in.l1 / DU, d1[1] = in.e1[1] * in.l1 / DV;
        d2[0] = in.e2[0] * in.l2 / DU, d2[1] = in.e2[1] * in.l2 / DV;
        unitv2(d1, len);
        unitv2(d2, len);
        s = 0.5f * (in.l1 / DU + in.l2 / DV);
    }

    float d[2];
    float cu = 0, cv = 0, P[3] = {0, 0, 0}, D = 0, wv[3] = {0, 0, 0};
    // The step search along d: false when it leaves the box too often.
    auto search = [&]() {
        for (int m = 0;; ) {
            float u, v;
            if (!stretched) {
                u = in.uc + s * d[0], v = in.vc + s * d[1];
            } else {
                u = in.uc + s * d[0] * DU, v = in.vc + s * d[1] * DV;
            }
            // Steps out of the box and distance corrections share the counter m. The eleventh
            // correction fails if it is for leaving the box, whereas after ten a point inside is
            // accepted at whatever distance it has.
            if (u > umax + TU || u < umin - TU || v < vmin - TV || v > vmax + TV) {
                s *= 0.5f;
                if (++m > 10) return false;
                continue;
            }
            u = std::fmin(std::fmax(u, umin), umax);
            v = std::fmin(std::fmax(v, vmin), vmax);
            h.evalSurf(ns, u, v, P);
            sub3(P, XC, wv);
            if (unitv3(wv, D) < 0) return false;
            cu = u, cv = v;
            if (m >= 10) return true;
            // A coarse band is enough here, as the distance fit refines it later. Halving from
            // just over 2H lands near H, and growing by 1.2 from just under H/2 stays well inside
            // the band, so on an evenly scaled surface the two corrections do not undo each other.
            if (D > 2.0f * H) {
                s *= 0.5f;
                ++m;
            } else if (D < 0.5f * H) {
                s *= 1.2f;
                ++m;
            } else {
                return true;
            }
        }
    };

    float best = 10000.0f, bu = 0, bv = 0, bP[3] = {0, 0, 0}, bD = 0, bd[2] = {0, 0};
    int k = 0;
    bool bisect = false;
    for (int n = 1;; ++n) {
        const float z = d2[0] * d1[1] - d2[1] * d1[0];
        if (in.angMode == 1) {
            float phi = std::acos(std::fmax(-1.0f, std::fmin(1.0f, d1[0] * d2[0] + d1[1] * d2[1])));
            // The corner's interior runs counter-clockwise from d2 to d1, so a negative cross
            // product means an angle over 180 degrees.
            if (z < 0.0f) phi = 2.0f * float(M_PI) - phi;
            const float a = f * phi;
            d[0] = d2[0] * std::cos(a) - d2[1] * std::sin(a);
            d[1] = d2[0] * std::sin(a) + d2[1] * std::cos(a);
            unitv2(d, len);
        } else {
            float zz = z;
            // Edges within about 5.7 degrees of a straight line count as straight, because their
            // sum nearly cancels and gives no dependable direction; the normal to the left of d2
            // is used instead.
            if (std::fabs(d1[0] * d2[0] + d1[1] * d2[1] + 1.0f) < 0.005f) zz = 0.0f;
            if (std::fabs(zz) <= 0.005f) {
                d[0] = -d2[1], d[1] = d2[0];
            } else {
                d[0] = w1 * d1[0] + w2 * d2[0];
                d[1] = w1 * d1[1] + w2 * d2[1];
                // In a reflex corner the sum of the edge directions points out of the region, so
                // it is reversed.
                if (zz < 0.0f) d[0] = -d[0], d[1] = -d[1];
                if (unitv2(d, len) < 0) d[0] = -d2[1], d[1] = d2[0];
            }
        }
        if (!search()) {
            status = 1;
            return;
        }
        const float c1 = dot3(wv, in.t1);
        float delta;
        float target = cstar;
        if (in.angMode == 1) {
            delta = std::fabs(c1 - cstar);
        } else {
            const float c2 = dot3(wv, in.t2);
            delta = std::fabs(c1 - c2);
            target = c2;
        }
        if (delta < best) {
            best = delta;
            bu = cu, bv = cv, bD = D;
            bP[0] = P[0], bP[1] = P[1], bP[2] = P[2];
            bd[0] = d[0], bd[1] = d[1];
        }
        // Stops after eleven directions or once the cosines agree within 0.06. The best try is
        // kept apart because the last one need not be the closest.
        if (n > 10 || delta <= 0.06f) break;
        // A small miss keeps the next direction near the one just tried, and a large miss sends it
        // further towards the other limit: with low set, delta 0.3 gives weights 0.5 for d1 and
        // 1.5 for d2.
        auto weights = [&](bool low) {
            static const float lim[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.5f};
            static const float wl[6][2] = {{0.2f, 1.8f}, {0.5f, 1.5f}, {0.8f, 1.2f}, {1, 1}, {1.2f, 0.8f}, {1.4f, 0.6f}};
            static const float wh[6][2] = {{1.8f, 0.2f}, {1.5f, 0.5f}, {1.2f, 0.8f}, {1, 1}, {0.8f, 1.2f}, {0.4f, 1.6f}};
            int i = 0;
            while (i < 5 && delta >= lim[i]) ++i;
            w1 = low ? wl[i][0] : wh[i][0];
            w2 = low ? wl[i][1] : wh[i][1];
        };
        // A cosine below the target means the direction lies too far from t1, so it replaces d2 as
        // the limit; otherwise it replaces d1. While the misses stay on one side the next try
        // leans on the new limit, and once the side changes the interval is halved from then on.
        if (c1 < target) {
            d2[0] = d[0], d2[1] = d[1];
            if (!bisect && (k == 0 || k == 1)) {
                f = k == 0 ? 0.2f : 0.4f;
                weights(true);
            } else {
                f = 0.5f, w1 = w2 = 1.0f, bisect = true;
            }
            k = 1;
        } else {
            d1[0] = d[0], d1[1] = d[1];
            if (!bisect && (k == 0 || k == 2)) {
                f = k == 0 ? 0.8f : 0.6f;
                weights(false);
            } else {
                f = 0.5f, w1 = w2 = 1.0f, bisect = true;
            }
            k = 2;
        }
    }

    // Distance fit along the best direction.
    d[0] = bd[0], d[1] = bd[1];
    D = bD;
    float B = std::fabs(bD - H), lo = 0, hi = 0;
    int state = 0;
    bool bis = false;
    // Takes the distance as proportional to the step: H = 1, D = 0.8 and s = 0.1 give s = 0.125,
    // with lo and hi at those two steps. Scaling goes on while the misses stay on the first side;
    // after a change of side the bracket is halved. It ends within 5 percent of H or after five
    // more evaluations.
    for (int t = 1;; ++t) {
        if (std::fabs(H - D) <= H / 20.0f) break;
        if (t == 1) {
            if (H > D) {
                lo = s, state = 1;
            } else {
                hi = s, state = 2;
            }
            s = s * H / D;
            if (H > D)
                hi = s;
            else
                lo = s;
        } else if (H > D) {
            if (state == 1 && !bis) {
                lo = s, s = s * H / D, hi = s;
            } else if (state == 2 && !bis) {
                s = 0.5f * (lo + hi), bis = true;
            } else {
                lo = s, s = 0.5f * (lo + hi);
            }
        } else {
            if (state == 2 && !bis) {
                hi = s, s = s * H / D, lo = s;
            } else if (state == 1 && !bis) {
                s = 0.5f * (lo + hi), bis = true;
            } else {
                hi = s, s = 0.5f * (lo + hi);
            }
        }
        if (t + 1 > 6) break;
        // A failed search here just ends the fit; status stays 0 and the best point so far is
        // used.
        if (!search()) break;
        if (std::fabs(D - H) < B) {
            B = std::fabs(D - H);
            bu = cu, bv = cv;
            bP[0] = P[0], bP[1] = P[1], bP[2] = P[2];
        }
    }
    uNew = bu, vNew = bv;
    pNew[0] = bP[0], pNew[1] = bP[1], pNew[2] = bP[2];
    step = s;
}

int OFFSET_POINT(SurfaceHost& h, int ns, const float* tPrev, float lenPrev, const float* t,
                 float len, const float* ePrev, float lenPrev3, const float* e, float len3,
                 float dUV, float d, const float* u, const float* v, const int* ids, int j,
                 int bend, float& uOut, float& vOut, float* pOut)
{
    CornerNodeIn in{};
    in.e1 = tPrev, in.l1 = lenPrev, in.e2 = t, in.l2 = len;
    in.t1 = ePrev, in.L1 = lenPrev3, in.t2 = e, in.L2 = len3;
    // sizeMode 2 makes d the target distance, still capped by segMax in mode 1. With angMode 0 the
    // ratio and class set below are not read, and dUV serves as the first step unless the
    // surface's ranges are stretched.
    in.size = d, in.size2 = d, in.sizeMode = 2;
    in.uc = u[j], in.vc = v[j], in.node = ids[j];
    in.useStep = 1, in.cls = bend, in.ratio = 0.5f, in.angMode = 0, in.ncorner = 4;
    float step = dUV;
    int status = 1;
    CORNER_NODE(h, ns, in, step, uOut, vOut, pOut, status);
    return status;
}

}  // namespace pellum
