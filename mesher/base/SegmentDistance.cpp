#include "base/SegmentDistance.h"

#include <cmath>

namespace pellum {

namespace {

template <int K>
float segmentDistance(const float* p, const float* a, const float* b, float shortLength) {
  float d[K], pa[K];
  float dd = 0, pd = 0;
  for (int i = 0; i < K; ++i) d[i] = b[i] - a[i], pa[i] = p[i] - a[i], dd += d[i] * d[i];
  const auto dist = [&](const float* q) {
    float s = 0;
    for (int i = 0; i < K; ++i) s += (p[i] - q[i]) * (p[i] - q[i]);
    return std::sqrt(s);
  };
  const float len = std::sqrt(dd);
  if (len <= shortLength) return dist(a);
  for (int i = 0; i < K; ++i) pd += pa[i] * d[i];
  const float t = pd / len;
  if (t < 0.0f) return dist(a);
  if (t > len) return dist(b);
  float s = 0;
  for (int i = 0; i < K; ++i) {
    const float f = pa[i] - t * d[i] / len;
    s += f * f;
  }
  return std::sqrt(s);
}

}  // namespace

float point_segment_distance3d(const float* p, const float* a, const float* b) {
  return segmentDistance<3>(p, a, b, 0.0001f);
}

float POINT_SEG_DIST3(const float* p, const float* a, const float* b) {
  return point_segment_distance3d(p, a, b);
}

float point_segment_distance2d(const float* p, const float* a, const float* b) {
  return segmentDistance<2>(p, a, b, 0.00001f);
}

}  // namespace pellum
