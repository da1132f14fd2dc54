// Float-to-integer conversion of a value derived from the geometry: the value is
// brought into [lo, hi] first (NaN gives lo), so that no conversion leaves the range
// of int whatever the input held.
#pragma once

namespace pellum {

inline int clampToInt(float x, int lo, int hi) {
  if (!(x >= static_cast<float>(lo))) return lo;
  if (x >= static_cast<float>(hi)) return hi;
  return static_cast<int>(x);
}

}  // namespace pellum
