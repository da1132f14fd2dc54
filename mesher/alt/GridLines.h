// The parameter grid the domain triangulation is built on: sorted u-lines and v-lines
// with the upper and lower band half-widths of every line (line j's band is
// [g_j - lower_j, g_j + upper_j)).
#pragma once

namespace pellum::alt {

struct GridLines {
  const float* u = nullptr;
  const float* v = nullptr;
  const float* uUpper = nullptr;
  const float* uLower = nullptr;
  const float* vUpper = nullptr;
  const float* vLower = nullptr;
  int nu = 0, nv = 0;
};

}  // namespace pellum::alt
