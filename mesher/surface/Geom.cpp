/*
 * Geometry shared by the meshing steps, computed from raw coordinates or from the nodes' stored
 * places in space and in (u, v). Nothing here changes the mesher, and results come back through
 * the reference and array arguments.
 */
#include "surface/Geom.h"

#include <cmath>

#include "base/MesherState.h"
#include "store/VecUtil.h"
#include "store/NodeTables.h"

namespace pellum {

void PROJ_PT_SEG(const float* p, const float* a, const float* b, float& dist, float* foot,
                 int& status) {
  // On a negative status dist and foot keep what the caller had in them, so the status must be
  // tested first.
  status = 0;
  float d[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
  float e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  float len = std::sqrt(DOT3(e, e));
  if (len < 1e-10f) {
    status = -1;
    return;
  }
  for (float& c : e) c /= len;
  // The end tolerance grows with the segment but stops at 0.00001: length 0.05 gives 0.000005,
  // while length 2 is capped.
  float tol = 0.0001f * len;
  if (tol > 0.00001f) tol = 0.00001f;
  // Since e is now a unit vector, t is a length along the segment, not a fraction of it.
  float t = DOT3(d, e);
  if (std::fabs(t) <= tol) {
    for (int k = 0; k < 3; ++k) foot[k] = a[k];
    dist = DIST3F(p, a);
    status = 1;
  } else if (std::fabs(t - len) <= tol) {
    for (int k = 0; k < 3; ++k) foot[k] = b[k];
    dist = DIST3F(p, b);
    status = 2;
  } else if (t > 0 && t > len) {
    status = -2;
  } else if (t < 0) {
    status = -3;
  } else {
    for (int k = 0; k < 3; ++k) foot[k] = a[k] + t * e[k];
    dist = DIST3F(p, foot);
  }
}

void TRI_AREA3(const float* a, const float* b, const float* c, float& area) {
  float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  float n[3];
  CROSS3(u, v, n);
  area = 0.5f * std::sqrt(DOT3(n, n));
}

void UV_CCW(Mesher& m, int p, int q, int s, int& flag) {
  float up = 0, vp = 0, uq = 0, vq = 0, us = 0, vs = 0;
  int err = 0;
  GET_NODE_UV(m, p, up, vp, err);
  GET_NODE_UV(m, q, uq, vq, err);
  GET_NODE_UV(m, s, us, vs, err);
  float c = (uq - up) * (vs - vp) - (us - up) * (vq - vp);
  flag = c >= 0 ? 1 : 0;
}

// The normal is not scaled to unit length: its length is twice the area of the triangle.
void TRI_NORMAL(Mesher& m, int p, int q, int s, float* n) {
  const P3& xp = m.nod.XYZ[p];
  const P3& xq = m.nod.XYZ[q];
  const P3& xs = m.nod.XYZ[s];
  float a[3] = {xq[0] - xp[0], xq[1] - xp[1], xq[2] - xp[2]};
  float b[3] = {xs[0] - xp[0], xs[1] - xp[1], xs[2] - xp[2]};
  CROSS3(a, b, n);
}

}  // namespace pellum
