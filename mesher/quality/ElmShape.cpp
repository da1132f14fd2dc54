#include "quality/ElmShape.h"

#include <cmath>

#include "base/MesherState.h"
#include "store/VecUtil.h"

namespace pellum {

void sub3(const float* a, const float* b, float* c) {
  c[0] = a[0] - b[0];
  c[1] = a[1] - b[1];
  c[2] = a[2] - b[2];
}

float dist3(Mesher& m, int a, int b) { return DIST3F(m.nod.XYZ[a].data(), m.nod.XYZ[b].data()); }

bool cornerCos(const float* p, const float* a, const float* b, float& c) {
  float u[3], v[3], lu = 0, lv = 0;
  int su = 0, sv = 0;
  sub3(a, p, u);
  sub3(b, p, v);
  UNITV3(u, su, lu);
  UNITV3(v, sv, lv);
  c = 1.0f;
  if (su < 0 || sv < 0) return false;
  c = DOT3(u, v);
  return true;
}

void check_quad_shape(Mesher& m, const int* nd, QuadShape& q) {
  q = QuadShape{};
  const float* p[4];
  for (int i = 0; i < 4; ++i) p[i] = m.nod.XYZ[nd[i]].data();
  for (int i = 0; i < 4; ++i) {
    int st = 0;
    sub3(p[(i + 1) % 4], p[i], q.edge[i]);
    UNITV3(q.edge[i], st, q.len[i]);
    if (st < 0) {
      q.status = i + 1;
      return;
    }
  }
  for (int k = 0; k < 2; ++k) {
    int st = 0;
    sub3(p[k + 2], p[k], q.diag[k]);
    UNITV3(q.diag[k], st, q.dlen[k]);
    if (st < 0) {
      q.status = 5 + k;
      return;
    }
  }
  int st = 0;
  float l = 0;
  CROSS3(q.diag[0], q.diag[1], q.normal);
  UNITV3(q.normal, st, l);
  bool noNormal = st < 0;
  if (noNormal) q.status = 7;
  for (int i = 0; i < 4; ++i) {
    int pv = (i + 3) % 4;
    bool collinear = false;
    if (!noNormal) {
      CROSS3(q.edge[pv], q.edge[i], q.cnorm[i]);
      int cs = 0;
      float cl = 0;
      UNITV3(q.cnorm[i], cs, cl);
      if (cs < 0) {
        collinear = true;
        // The diagonal that does not pass through the corner, rounded toward zero.
        float dl = (i % 2 == 0) ? q.dlen[1] : q.dlen[0];
        float whole = std::trunc(dl);
        q.cosv[i] = (whole > q.len[pv] && whole > q.len[i]) ? -1.0f : 1.0f;
        q.cnorm[i][0] = q.cnorm[i][1] = q.cnorm[i][2] = 0;
        q.flag[i] = -1;
        q.status = 8;
      } else {
        q.flag[i] = DOT3(q.normal, q.cnorm[i]) < 0 ? 1 : 0;
      }
    }
    if (!collinear) q.cosv[i] = -DOT3(q.edge[i], q.edge[pv]);
  }
}

void check_tri_shape(Mesher& m, const int* nd, TriShape& t) {
  t = TriShape{};
  for (int i = 0; i < 3; ++i) {
    int st = 0;
    sub3(m.nod.XYZ[nd[(i + 1) % 3]].data(), m.nod.XYZ[nd[i]].data(), t.edge[i]);
    UNITV3(t.edge[i], st, t.len[i]);
    if (st < 0) {
      t.status = i + 1;
      return;
    }
  }
  int st = 0;
  float l = 0;
  CROSS3(t.edge[0], t.edge[1], t.normal);
  UNITV3(t.normal, st, l);
  if (st < 0) t.status = 4;
  for (int i = 0; i < 3; ++i) t.cosv[i] = -DOT3(t.edge[i], t.edge[(i + 2) % 3]);
}

}  // namespace pellum
