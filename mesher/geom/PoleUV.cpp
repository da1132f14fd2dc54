#include "geom/PoleUV.h"

#include "base/MesherState.h"
#include "geom/BSpline.h"

#include <cmath>

namespace pellum {

namespace {

float dist(const float* a, const float* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Whether the iso-line of the box through the parameter t (the line v = t when
// alongU, else u = t) lies within tol of the point x.
bool collapsed(Mesher& m, int ns, bool alongU, float t, const float* x, float tol)
{
    const float a = alongU ? m.cur.UMIN : m.cur.VMIN, b = alongU ? m.cur.UMAX : m.cur.VMAX;
    if (!(b > a)) return false;
    for (int k = 0; k <= 4; ++k) {
        const float s = a + (b - a) * float(k) / 4.0f;
        float p[3];
        if (alongU)
            EVAL_SURF(m, ns, 1, s, t, p);
        else
            EVAL_SURF(m, ns, 1, t, s, p);
        if (!(dist(p, x) <= tol)) return false;
    }
    return true;
}

}  // namespace

int PLACE_POLES(Mesher& m, int ns, const int* ids, float* u, float* v, const int* lend, int nl, float tol)
{
    int moved = 0;
    const float bu = m.cur.UMAX - m.cur.UMIN, bv = m.cur.VMAX - m.cur.VMIN;
    for (int k = 1; k <= nl; ++k) {
        const int first = k == 1 ? 1 : lend[k - 1] + 1;
        const int last = ids[lend[k]] == ids[first] ? lend[k] - 1 : lend[k];
        if (last - first < 2) continue;
        for (int p = first; p <= last; ++p) {
            const int id = ids[p];
            if (id < 1 || id > m.ctl.NNODE) continue;
            const int prev = p == first ? last : p - 1, next = p == last ? first : p + 1;
            const float* x = m.nod.XYZ[id].data();
            // On a side v = const, the neighbours' u values differ and the
            // whole side is one point; likewise on a side u = const.
            if (std::fabs(v[p] - m.cur.VMIN) <= 1e-4f * bv || std::fabs(v[p] - m.cur.VMAX) <= 1e-4f * bv) {
                if (std::fabs(u[prev] - u[next]) > 1e-3f * bu && collapsed(m, ns, true, v[p], x, tol)) {
                    u[p] = 0.5f * (u[prev] + u[next]);
                    if (p == first) u[lend[k]] = u[p];
                    ++moved;
                    continue;
                }
            }
            if (std::fabs(u[p] - m.cur.UMIN) <= 1e-4f * bu || std::fabs(u[p] - m.cur.UMAX) <= 1e-4f * bu) {
                if (std::fabs(v[prev] - v[next]) > 1e-3f * bv && collapsed(m, ns, false, u[p], x, tol)) {
                    v[p] = 0.5f * (v[prev] + v[next]);
                    if (p == first) v[lend[k]] = v[p];
                    ++moved;
                }
            }
        }
    }
    return moved;
}

}  // namespace pellum
