/*
 * Judges, repairs or deletes one shell element in place, depending on the mode. CLEAN_ELMS first
 * turns away corner counts the mode does not take, then handles repeated nodes, and from there
 * sends quads through the diagonal and corner tests and triangles to combine. The element records
 * and the node-to-element lists must agree: an element is unlinked from the corners it loses
 * before its record is rewritten, and linked to those it gains afterwards. Nodes that survive a
 * merge are collected and smoothed at the very end, in mode 1 only.
 */
#include "quality/CleanElms.h"

#include <algorithm>
#include <vector>

#include "NodeMerge.h"
#include "SmoothNode.h"
#include "SurfaceHost.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

constexpr float kCos10 = 0.9848076f;
constexpr float kCos30 = 0.8660253f;

void diff(SurfaceHost& h, int a, int b, float* v) {  // b - a
  const float* pa = h.xyz(a);
  const float* pb = h.xyz(b);
  for (int k = 0; k < 3; ++k) v[k] = pb[k] - pa[k];
}

float dist(SurfaceHost& h, int a, int b) { return DIST3F(h.xyz(a), h.xyz(b)); }

bool unit(float* v, float& len) {
  int st = 0;
  UNITV3(v, st, len);
  return st > 0;
}

// The coincident-node check with the element lists kept current: 1 deleted, 2 the quad
// became a triangle.
int coincident(SurfaceHost& h, int e, int& k, int part) {
  int* nd = h.elm(e) + 2;
  int t[3];
  const int rule = COINCIDENT_RULE(nd, k, t);
  if (rule == 1) {
    deleteElement(h, e);
  } else if (rule == 2) {
    // nd points into the element's own record, so the four old corners must be unlinked before t
    // is copied over them; otherwise the list of a dropped corner would go on naming e.
    h.linkElm(nd, 4, e, 1);
    std::copy_n(t, 3, nd);
    h.packElm(e, 4, part, 3);
    h.linkElm(nd, 3, e, 0);
    k = 3;
  }
  return rule;
}

void clearElm(SurfaceHost& h, int e) {
  // The merge before this call may already have deleted the element.
  if (h.elm(e)[0] > 0) deleteElement(h, e);
}

// Combines triangle e with a neighbouring triangle into a quad where both make a good
// one; removes triangles on the same three nodes on the way.
void combine(SurfaceHost& h, int e, int part) {
  int* w = h.elm(e);
  int T[3] = {w[2], w[3], w[4]};
  std::vector<int> visited;
  for (int i = 0; i < 3; ++i) {
    const int X = T[i], P = T[(i + 2) % 3], Q = T[(i + 1) % 3];
    int list[10];
    const int cnt = h.getNodeElms(X, list);
    if (cnt < 1 || cnt > 12) continue;
    for (int c = 0; c < cnt && c < 10; ++c) {
      const int J = list[c];
      if (J == e || std::find(visited.begin(), visited.end(), J) != visited.end()) continue;
      int* wj = h.elm(J);
      if (wj[0] <= 0 || h.elmNodeCount(J) != 3) continue;
      const int* jn = wj + 2;
      int shared = 0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) shared += jn[a] == T[b];
      if (shared >= 3) {
        deleteElement(h, J);
        visited.push_back(J);
        continue;
      }
      int px = -1;
      for (int a = 0; a < 3; ++a)
        if (jn[a] == X) px = a;
      if (px < 0) continue;
      const int PB = jn[(px + 2) % 3], NB = jn[(px + 1) % 3];
      int Y, R1, R2;
      // X-Y is the shared side, R1 and R2 the corners facing it, ordered so that the quad X, R1,
      // Y, R2 keeps e's turn. With e = (1, 2, 3), X = 1 and J = (1, 3, 4), NB is P = 3, which
      // gives Y = 3, R1 = 2, R2 = 4 and the quad (1, 2, 3, 4).
      if (PB == P) Y = P, R1 = Q, R2 = NB;
      else if (PB == Q) Y = Q, R1 = NB, R2 = P;
      else if (NB == P) Y = P, R1 = Q, R2 = PB;
      else if (NB == Q) Y = Q, R1 = PB, R2 = P;
      else continue;
      // J is also listed at Y, where the same quad would come out, so one trial is enough.
      visited.push_back(J);
      float U[3], V[3], W1[3], W2[3], l = 0;
      diff(h, X, R1, U);
      diff(h, X, R2, V);
      diff(h, Y, R1, W1);
      diff(h, Y, R2, W2);
      if (!unit(U, l) || !unit(V, l) || !unit(W1, l) || !unit(W2, l)) continue;
      float uv[3], ww[3];
      CROSS3(U, V, uv);
      CROSS3(W2, W1, ww);
      // The four cosine tests keep each corner of the quad at 150 degrees or less. The test on uv
      // and ww compares the turns at X and Y, which oppose each other when the quad is reentrant
      // at one of them.
      if (DOT3(U, V) >= -kCos30 && DOT3(W1, W2) >= -kCos30 && DOT3(uv, ww) >= 0 &&
          DOT3(V, W2) >= -kCos30 && DOT3(U, W1) >= -kCos30) {
        h.linkElm(T, 3, e, 1);
        int quad[4] = {X, R1, Y, R2};
        std::copy_n(quad, 4, w + 2);
        h.packElm(e, 4, part, 4);
        h.linkElm(quad, 4, e, 0);
        deleteElement(h, J);
        return;
      }
    }
  }
}

// Only nodes numbered above the offset may be merged away; each MERGE_NODE call below passes such
// a node as its second node.
bool isNew(SurfaceHost& h, int n) { return n > h.nodeOffset(); }

}  // namespace

void CLEAN_ELMS(SurfaceHost& h, int ns, int e, float S, int mode, int& status, int qsplit) {
  status = 0;
  int* w = h.elm(e);
  if (w[0] <= 0) return;
  int k = h.elmNodeCount(e);
  const int part = h.elmPart(e);
  if (k > 4 || k < 3) {
    status = 1;
    return;
  }
  if ((k == 3 && (mode == 2 || mode == 4)) || (k == 4 && mode == 3)) {
    status = 1;
    return;
  }
  // In mode 1 a quad reduced to a triangle carries on with k = 3 and status 2, and so reaches
  // combine.
  if (mode < 2 || mode > 4) {
    status = coincident(h, e, k, part);
    if (status == 1 || mode == 5) return;
  }
  std::vector<int> smooth;
  if (k == 4) {
    int N[4] = {w[2], w[3], w[4], w[5]};
    float D1[3], D2[3], M[3], L1 = 0, L2 = 0;
    diff(h, N[0], N[2], D1);
    diff(h, N[1], N[3], D2);
    const bool ok1 = unit(D1, L1), ok2 = unit(D2, L2);
    // M gives the quad's own turning direction, against which each corner is compared below.
    CROSS3(D1, D2, M);
    int fa = -1, fb = -1;  // the failing diagonal
    if (mode != 2) {
      // A diagonal fails at a fifth of S or less: with S = 10, a length of 2 fails and 2.1 passes.
      if (!ok1 || L1 <= 0.2f * S) fa = 0, fb = 2;
      else if (!ok2 || L2 <= 0.2f * S) fa = 1, fb = 3;
    }
    if (fa >= 0) {
      status = 1;
      if (mode == 4) return;
      const int Na = N[fa], Nb = N[fb];
      int removed;
      // When neither end may go, the quad stays as it is, but status 1 still reports it.
      if (isNew(h, Na) && isNew(h, Nb)) MERGE_NODE(h, Na, Nb, ns, 1), removed = Nb;
      else if (isNew(h, Na)) MERGE_NODE(h, Nb, Na, ns, 0), removed = Na;
      else if (isNew(h, Nb)) MERGE_NODE(h, Na, Nb, ns, 0), removed = Nb;
      else return;
      clearElm(h, e);
      for (int n : N)
        if (n != removed) smooth.push_back(n);
    } else {
      for (int i = 0; i < 4; ++i) {
        const int Ni = N[i], Np = N[(i + 3) % 4], Nn = N[(i + 1) % 4], No = N[(i + 2) % 4];
        float A[3], B[3], BA[3], l = 0;
        diff(h, Ni, Np, A);
        diff(h, Ni, Nn, B);
        unit(A, l);
        unit(B, l);
        const float c = DOT3(A, B);
        CROSS3(B, A, BA);
        // Negative at a reentrant corner, where the turn from the next side to the previous one
        // runs against M.
        const float t = DOT3(M, BA);
        if (mode == 4) {
          if (t < 0 || c > kCos10 || c < -kCos30) {
            status = 1;
            return;
          }
          continue;
        }
        if (mode == 1 && c > kCos10) {
          status = 1;
          const float LA = dist(h, Np, Ni), LB = dist(h, Nn, Ni), G = dist(h, Np, Nn);
          // A corner under 10 degrees is closed across its narrowest part. With sides 5 and 4 and
          // a gap of 0.6, the two neighbours merge, which collapses the quad since they are
          // opposite; with sides 1 and 5 the gap is about 4, so the ends of the side of length 1
          // merge instead.
          if (G < LA && G < LB) {
            if (isNew(h, Np)) MERGE_NODE(h, Nn, Np, ns, 1), smooth = {Ni, Nn, No};
            else if (isNew(h, Nn)) MERGE_NODE(h, Np, Nn, ns, 0), smooth = {Ni, Np, No};
            else return;
            clearElm(h, e);
          } else if (LB <= LA && isNew(h, Nn)) {
            MERGE_NODE(h, Ni, Nn, ns, 1), smooth = {Ni, Np, No};
          } else if (LB <= LA && isNew(h, Ni)) {
            MERGE_NODE(h, Nn, Ni, ns, 1), smooth = {Np, Nn, No};
          } else if (LA < LB && isNew(h, Np)) {
            MERGE_NODE(h, Ni, Np, ns, 1), smooth = {Ni, Nn, No};
          } else if (LA < LB && isNew(h, Ni)) {
            MERGE_NODE(h, Np, Ni, ns, 1), smooth = {Np, Nn, No};
          } else {
            return;
          }
          // N no longer describes the mesh after a merge, so the remaining corners are not tested.
          break;
        }
        if (mode == 2 && (t < 0 || c < -kCos30)) {
          // The cut runs from the bad corner Ni to No and so divides its angle; both triangles
          // keep the quad's turn.
          int tri[3] = {Ni, No, Np}, fresh[3] = {Ni, Nn, No};
          // The corner Nn leaves this element: its list drops it.
          h.linkElm(&Nn, 1, e, 1);
          std::copy_n(tri, 3, w + 2);
          h.packElm(e, 4, part, 3);
          const int id = h.addElm(fresh, 3, part);
          if (id > 0) h.linkElm(fresh, 3, id, 0);
          break;
        }
      }
    }
  } else if (qsplit < 1 && mode != 2 && mode != 4) {
    combine(h, e, part);
  }
  if (mode == 1)
    for (int n : smooth) SMOOTH_NODE(h, ns, n, 0);
}

}  // namespace pellum
