#include "geom/OpenSeam.h"

#include "base/MesherState.h"
#include "geom/BSpline.h"

#include <cmath>

namespace pellum {

namespace {

// Whether the box sides u = lo and u = hi (alongV: v = lo and v = hi) are one
// line in space.  They are only where the surface goes round between them:
// a strip narrower than the tolerance has its sides as far apart as its way
// across, and is not closed.
bool joined(Mesher& m, int ns, bool alongV, float lo, float hi, float a, float b, float tol)
{
    auto at = [&](float across, float along, float p[3]) {
        EVAL_SURF(m, ns, 1, alongV ? along : across, alongV ? across : along, p);
    };
    auto dist = [](const float* p, const float* q) {
        return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                         (p[2] - q[2]) * (p[2] - q[2]));
    };
    for (int k = 0; k <= 4; ++k) {
        const float t = a + (b - a) * float(k) / 4.0f;
        float p[3], q[3];
        at(lo, t, p);
        at(hi, t, q);
        const float d = dist(p, q);
        if (!(d <= tol)) return false;
        // The way across from side to side, in sixteen chords.
        float way = 0, prev[3] = {p[0], p[1], p[2]};
        for (int j = 1; j <= 16; ++j) {
            float r[3];
            at(lo + (hi - lo) * float(j) / 16.0f, t, r);
            way += dist(prev, r);
            prev[0] = r[0], prev[1] = r[1], prev[2] = r[2];
        }
        if (!(10.0f * d <= way)) return false;
    }
    return true;
}

// Whether some loop value lies on lo and another on hi.
bool onBoth(const float* w, int n, float lo, float hi)
{
    const float eps = 1e-4f * (hi - lo);
    bool atLo = false, atHi = false;
    for (int k = 1; k <= n; ++k) {
        atLo = atLo || std::fabs(w[k] - lo) <= eps;
        atHi = atHi || std::fabs(w[k] - hi) <= eps;
    }
    return atLo && atHi;
}

}  // namespace

bool HAS_OPEN_SEAM(Mesher& m, int ns, const float* u, const float* v, int n, float tol)
{
    const CurSurf& c = m.cur;
    if (!(c.UMAX > c.UMIN) || !(c.VMAX > c.VMIN)) return false;
    if (onBoth(u, n, c.UMIN, c.UMAX) && joined(m, ns, false, c.UMIN, c.UMAX, c.VMIN, c.VMAX, tol)) return true;
    return onBoth(v, n, c.VMIN, c.VMAX) && joined(m, ns, true, c.VMIN, c.VMAX, c.UMIN, c.UMAX, tol);
}

}  // namespace pellum
