/*
 * Normalises 2-D vectors in place and adds up straight segments along a point loop; the two
 * routines are independent and keep no state between calls.
 */
#include "surfmesh/LoopUtil.h"

#include <cmath>

#include "store/VecUtil.h"

namespace pellum {

void UNITV2(float* v, int& status, float& length, float& tol) {
  status = 1;
  if (tol < 1e-6f) tol = 1e-6f;
  float q = v[0] * v[0] + v[1] * v[1];
  if (q < tol * tol) {
    status = -1;
    length = q;
    return;
  }
  length = std::sqrt(q);
  if (length < tol) {
    status = -1;
    return;
  }
  v[0] /= length;
  v[1] /= length;
}

void LOOP_LEN(const float* pts, int i1, int i2, int first, int last, float& length) {
  auto P = [&](int i) { return pts + 3 * (i - 1); };
  length = 0;
  if (i1 < i2) {
    for (int k = i1 + 1; k <= i2; ++k) length += DIST3F(P(k - 1), P(k));
    return;
  }
  if (i1 < first || i1 > last || i2 < first || i2 > last) return;
  for (int k = i1 + 1; k <= last; ++k) length += DIST3F(P(k - 1), P(k));
  // Starts after first because last is the same point: from 4 to 2 in positions 1 to 5 adds 4-5,
  // then 1-2.
  for (int k = first + 1; k <= i2; ++k) length += DIST3F(P(k - 1), P(k));
}

}  // namespace pellum
