/*
 * Solves a 2-by-2 linear system by Cramer's rule for the point where two segments or two infinite
 * lines meet and its parameter on each; with flag 1, x and y are left unset.
 */
#include "edges/SegInt.h"

#include <cmath>

namespace pellum {

void SEGINT2D(const float* p, float& x, float& y, float& t, float& s, int& flag) {
  flag = 0;
  const float x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3], x3 = p[4], y3 = p[5], x4 = p[6],
              y4 = p[7];
  const float tol = 1e-6f;
  float d = (x2 - x1) * (y3 - y4) - (x3 - x4) * (y2 - y1);
  if (std::fabs(d) < tol * tol) {
    flag = 1;
    return;
  }
  t = ((x3 - x1) * (y3 - y4) - (x3 - x4) * (y3 - y1)) / d;
  s = ((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)) / d;
  if (s > 1 + tol || s < -tol || t < -tol || t > 1 + tol) {
    flag = 1;
    return;
  }
  // A parameter up to 1e-6 outside 0 to 1 still counts and is snapped to the end: t = -5e-7
  // becomes 0 and gives exactly (x1, y1).
  if (t >= -tol && t <= 0) t = 0;
  if (t >= 1 && t <= 1 + tol) t = 1;
  if (s >= -tol && s <= 0) s = 0;
  if (s >= 1 && s <= 1 + tol) s = 1;
  x = x1 + (x2 - x1) * t;
  y = y1 + (y2 - y1) * t;
}

void LINEINT2D(const float* p, const float* d1, const float* q, const float* d2, float& x,
               float& y, float& t, float& s, int& flag) {
  flag = 0;
  float d = d2[0] * d1[1] - d1[0] * d2[1];
  if (std::fabs(d) < 0.0001f) {
    flag = 1;
    return;
  }
  t = ((q[1] - p[1]) * d2[0] - (q[0] - p[0]) * d2[1]) / d;
  s = ((q[1] - p[1]) * d1[0] - (q[0] - p[0]) * d1[1]) / d;
  x = p[0] + t * d1[0];
  y = p[1] + t * d1[1];
}

}  // namespace pellum
