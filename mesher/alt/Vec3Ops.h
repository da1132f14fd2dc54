// Three-float vector arithmetic of the meshers' passes.
#pragma once

#include <cmath>

namespace pellum::alt::v3 {

// Each component is read before it is written, so r may be the same array as a or b.
inline void sub(const float* a, const float* b, float* r) {
  for (int i = 0; i < 3; ++i) r[i] = a[i] - b[i];
}
inline float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float distance(const float* a, const float* b) {
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(dot(d, d));
}
// r must be a separate array from a and b, because r[0] is written before a[0] and b[0] are read;
// (1,0,0) and (0,1,0) give (0,0,1).
inline void cross(const float* a, const float* b, float* r) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace pellum::alt::v3
