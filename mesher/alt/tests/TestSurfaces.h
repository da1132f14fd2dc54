// Surfaces of known shape for the tests of the surface services: a plane patch and a
// quarter cylinder, with the evaluation and the nearest-point search the mesher would
// hand the pipeline.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "alt/SurfaceHandles.h"

namespace pellum::alt::test {

struct TestSurface {
  std::vector<float> U, V;
  NurbsSurface shape;
  NurbsNet net;
  BinomialTable bin;

  void evaluate(float u, float v, float* p) const {
    Skl S;
    int err = 0;
    if (shape.rational)
      calculate_derivatives_of_nurbs(shape, net, bin, u, v, 0, S, err);
    else
      calculate_derivatives(shape, net, u, v, 0, S, err);
    for (int k = 0; k < 3; ++k) p[k] = S[0][0][k];
  }

  SurfaceHandles handles() const {
    SurfaceHandles h;
    h.surface = 1, h.shape = &shape, h.net = &net, h.bin = shape.rational ? &bin : nullptr;
    h.point = [this](float u, float v, float* p) { evaluate(u, v, p); };
    // A sampling search over the trimmed box, refined once around the best sample.
    h.nearestUv = [this](const float* p, float& u, float& v) {
      float best = 1e30f;
      float u0 = shape.umin, u1 = shape.umax, v0 = shape.vmin, v1 = shape.vmax;
      for (int pass = 0; pass < 2; ++pass) {
        const float du = (u1 - u0) / 100, dv = (v1 - v0) / 100;
        for (int i = 0; i <= 100; ++i)
          for (int j = 0; j <= 100; ++j) {
            float q[3];
            const float a = u0 + du * i, b = v0 + dv * j;
            evaluate(a, b, q);
            const float d = (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
            if (d < best) best = d, u = a, v = b;
          }
        u0 = std::max(shape.umin, u - du), u1 = std::min(shape.umax, u + du);
        v0 = std::max(shape.vmin, v - dv), v1 = std::min(shape.vmax, v + dv);
      }
    };
    return h;
  }
};

// S(u, v) = (a u, b v, 0) over [0, 1]^2.
inline std::unique_ptr<TestSurface> planeSurface(float a, float b) {
  auto s = std::make_unique<TestSurface>();
  s->U = s->V = {0, 0, 1, 1};
  s->shape.n = s->shape.p = s->shape.m = s->shape.q = 1;
  s->shape.U = s->U.data(), s->shape.V = s->V.data();
  s->net.n = s->net.m = 1;
  s->net.xyz = {0, 0, 0, 0, b, 0, a, 0, 0, a, b, 0};
  return s;
}

// S(u, v) = (a u, b v, c u^2) over [0, 1]^2.
inline std::unique_ptr<TestSurface> bentPlate(float a, float b, float c) {
  auto s = std::make_unique<TestSurface>();
  s->U = {0, 0, 0, 1, 1, 1};
  s->V = {0, 0, 1, 1};
  s->shape.n = 2, s->shape.p = 2, s->shape.m = 1, s->shape.q = 1;
  s->shape.U = s->U.data(), s->shape.V = s->V.data();
  s->net.n = 2, s->net.m = 1;
  const float z[3] = {0, 0, c};
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 1; ++j) s->net.xyz.insert(s->net.xyz.end(), {0.5f * a * i, b * j, z[i]});
  return s;
}

// A quarter cylinder of radius R about z (u around, from (R, 0) to (0, R)), height H in v.
inline std::unique_ptr<TestSurface> quarterCylinder(float R, float H) {
  auto s = std::make_unique<TestSurface>();
  s->U = {0, 0, 0, 1, 1, 1};
  s->V = {0, 0, 1, 1};
  s->shape.n = 2, s->shape.p = 2, s->shape.m = 1, s->shape.q = 1, s->shape.rational = true;
  s->shape.U = s->U.data(), s->shape.V = s->V.data();
  s->net.n = 2, s->net.m = 1;
  const float xy[3][2] = {{R, 0}, {R, R}, {0, R}}, w[3] = {1, float(M_SQRT1_2), 1};
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 1; ++j) {
      s->net.xyz.insert(s->net.xyz.end(), {xy[i][0], xy[i][1], H * j});
      s->net.weights.push_back(w[i]);
    }
  allocate_memory_for_bin(2, s->bin);
  fill_binomial_table(2, s->bin);
  return s;
}

}  // namespace pellum::alt::test
