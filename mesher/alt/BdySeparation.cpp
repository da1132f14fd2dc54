#include "alt/BdySeparation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "alt/AltExit.h"
#include "alt/SamplePoints.h"
#include "alt/SurfBdyMeasures.h"

namespace pellum::alt {

namespace {

// A sample of the chord walk: point and parameters.
struct ChordSample {
  float p[3];
  float u, v;
};

}  // namespace

void refine_chord_ratio(int surf, const float* a, const float* b, float ua, float va, float ub,
                        float vb, double& ratio, const SurfaceEval& surface) {
  const double r0 = ratio;
  if (r0 < 0 || r0 > 1) return;
  double t = r0;
  for (int k = 0; k < 50; ++k) {
    float s[3];
    surface(surf, static_cast<float>(ua + t * (ub - ua)), static_cast<float>(va + t * (vb - va)), s);
    const double as = bdy_distance3(a, s), sb = bdy_distance3(s, b);
    if (!(as + sb > 0)) break;
    const double achieved = as / (as + sb);
    if (std::fabs(r0 - achieved) <= 0.006) break;
    t += r0 >= achieved ? (r0 - achieved) * (1 - t) : (r0 - achieved) * t;
  }
  ratio = t;
}

void get_parameter_and_projected_point(int surf, const float* a, const float* b, float ua,
                                       float va, float ub, float vb, const float* target,
                                       float* q, float& u, float& v, int chords,
                                       const SurfaceEval& surface, const float* uvBox) {
  if ((std::fabs(ua - ub) < 1e-6f && std::fabs(va - vb) < 1e-6f) || bdy_distance3(a, b) < 0.0001f) {
    std::copy(a, a + 3, q);
    u = ua;
    v = va;
    return;
  }
  ua = std::clamp(ua, uvBox[0], uvBox[1]);
  ub = std::clamp(ub, uvBox[0], uvBox[1]);
  va = std::clamp(va, uvBox[2], uvBox[3]);
  vb = std::clamp(vb, uvBox[2], uvBox[3]);
  ChordSample A{{a[0], a[1], a[2]}, ua, va}, B{{b[0], b[1], b[2]}, ub, vb};
  int n = std::max(chords, 2);
  std::vector<ChordSample> s;
  float d1 = 0, d2 = 0;
  for (int pass = 1;;) {
    double* t = get_parameters_for_split_points(surf, A.p, B.p, A.u, A.v, B.u, B.v, n, surface);
    try {
      s.assign(static_cast<std::size_t>(n) + 1, ChordSample{});
    } catch (const std::bad_alloc&) {
      delete[] t;
      std::fputs("get_parameter_and_projected_point ...: out of memory\n", stdout);
      altExit(1);
    }
    s[0] = A;
    s[static_cast<std::size_t>(n)] = B;
    for (int i = 1; i < n; ++i) {
      ChordSample& c = s[static_cast<std::size_t>(i)];
      c.u = static_cast<float>(A.u + t[i] * (B.u - A.u));
      c.v = static_cast<float>(A.v + t[i] * (B.v - A.v));
      surface(surf, c.u, c.v, c.p);
    }
    delete[] t;
    float best = 1e8f, nearest[3] = {};
    int kept = 0, keptCode = -1;
    for (int i = 0; i < n; ++i) {
      float f[3];
      int code = 0;
      const float d = project_point_to_segment(target, s[static_cast<std::size_t>(i)].p, s[static_cast<std::size_t>(i) + 1].p, f, code);
      if (d < best) {
        best = d;
        kept = i;
        keptCode = code;
        std::copy(f, f + 3, nearest);
      }
    }
    const ChordSample& start = s[static_cast<std::size_t>(kept)];
    const ChordSample& end = s[static_cast<std::size_t>(kept) + 1];
    const ChordSample* result = nullptr;
    if (keptCode == -10 || keptCode == -1) {
      result = &start;
    } else if (keptCode == 1) {
      result = &end;
    } else {
      d1 = bdy_distance3(nearest, start.p);
      d2 = bdy_distance3(nearest, end.p);
      if (d1 < 0.002f) result = &start;
      else if (d2 < 0.002f) result = &end;
    }
    if (result != nullptr) {
      std::copy(result->p, result->p + 3, q);
      u = result->u;
      v = result->v;
      return;
    }
    A = start;
    B = end;
    if (d1 + d2 > 0.005f && ++pass <= 3) {
      n = 10;
      continue;
    }
    break;
  }
  double r = d1 / (d1 + d2);
  refine_chord_ratio(surf, A.p, B.p, A.u, A.v, B.u, B.v, r, surface);
  u = static_cast<float>(A.u + r * (B.u - A.u));
  v = static_cast<float>(A.v + r * (B.v - A.v));
  surface(surf, u, v, q);
}

}  // namespace pellum::alt
