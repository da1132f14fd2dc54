// Surface point services of the advancing front on the current surface: the point and
// its first derivatives, the unit normal and the metric E, F, G from them, metric
// lengths of parameter steps, the surface length of a straight parameter segment, the
// projection of a 3-D point onto the surface and the side test of a triangle.
#pragma once

#include <limits>

#include "alt/SurfaceHandles.h"

namespace pellum::alt {

// error 1 for a surface number below 1, a missing net, a rational surface without
// weights or binomial table, or a failed evaluation.
void surf_point_and_derivs(const SurfaceHandles& h, double u, double v, float* S, float* Su,
                           float* Sv, int& error);
// normal = unit(unit(Su) x unit(Sv)); status 0, or 1 when a normalisation failed.
void surf_unit_normal_from_derivs(const float* Su, const float* Sv, float* normal, int& status,
                                  double tol);
void surf_metric_from_derivs(const float* Su, const float* Sv, float& E, float& F, float& G,
                             int& error);
void surf_metric_at(const SurfaceHandles& h, double u, double v, float& E, float& F, float& G,
                    int& error);
void metric_length(float E, float F, float G, double ua, double va, double ub, double vb,
                   float& length, int& error);
// Metrics are (E, F, G).
void mean_metric_length(const float* start, const float* end, double ua, double va, double ub,
                        double vb, float& length, int& error);
// The length of S(ua + s (ub - ua), va + s (vb - va)), s in 0..1, from pieces no longer
// than about tol; the metrics at the ends are used where their flags are 1.  A caller that
// only needs to know whether the length exceeds some value passes it as `enough`: the
// measuring stops once the length is past it, and the length given is then some value
// above `enough` (at most the full length).
void surf_length_of_param_segment(const SurfaceHandles& h, int startFlag, int endFlag,
                                  const double* startMetric, const double* endMetric, double ua,
                                  double va, double ub, double vb, float& length, double tol,
                                  double enough = std::numeric_limits<double>::infinity());
// The surface point nearest to P from (u0, v0) and its point there; error is always 0.
void project_point_to_surface(const SurfaceHandles& h, const float* P, double u0, double v0,
                              const float* start, float* point, float& u, float& v, int& error);
// 1 when unit(a x (R - Q)) . N > 0.2999.
int triangle_normal_agrees(const float* N, const float* a, const float* Q, const float* R);

}  // namespace pellum::alt
