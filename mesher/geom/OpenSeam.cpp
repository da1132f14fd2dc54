#include "geom/OpenSeam.h"

#include "base/MesherState.h"
#include "geom/BSpline.h"

#include <cmath>

namespace pellum {

namespace {

// Whether the box sides u = lo and u = hi (alongV: v = lo and v = hi) are one
// line in space.
bool joined(Mesher& m, int ns, bool alongV, float lo, float hi, float a, float b, float tol)
{
    for (int k = 0; k <= 4; ++k) {
        const float t = a + (b - a) * float(k) / 4.0f;
        float p[3], q[3];
        EVAL_SURF(m, ns, 1, alongV ? t : lo, alongV ? lo : t, p);
        EVAL_SURF(m, ns, 1, alongV ? t : hi, alongV ? hi : t, q);
        const float d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                  (p[2] - q[2]) * (p[2] - q[2]));
        if (!(d <= tol)) return false;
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
