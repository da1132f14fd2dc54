#pragma once

// B-spline basis and surface evaluation, and the loop operations that keep a
// surface's trim loops and display curves on the surface.

class BSplineSurface;
class ModelCurve;
class SurfaceModel;

// kestor::clampedBasis in single precision: clamps t into [U[p], U[n]], returns the
// first non-zero index in *first and the p + 1 values in N[0..p] (N holds p + 2).
void bspline_basis_f(float t, int p, int n, const float* U, int* first, float* N);
// The same rules in double precision (float knots, double results).
void bspline_basis_d(double t, int p, int n, const float* U, int* first, double* N);

// S(u, v) in single precision with caller work arrays of nu + 2 and nv + 2 floats.
void bspline_surface_point(float u, float v, float* workU, float* workV, float point[3],
                           const BSplineSurface* surface);
// S(u, v) in single precision; 1 when the work arrays cannot be allocated, else 0.
int bspline_surface_eval(float u, float v, float point[3], const BSplineSurface* surface);
// S(u, v) evaluated in double precision from the surface's float data.
void bspline_surface_point_d(double u, double v, double point[3], const BSplineSurface* surface);

// Copy of the surface data; the loops of both lists only when withLoops is 1.
// Parameter ranges and area are left 0.
BSplineSurface* bspline_surface_copy(const BSplineSurface* surface, int withLoops);

// Refines both loop lists (allowance 0.005, factor 0.05); returns the points inserted.
int bspline_surface_refine_loops(BSplineSurface* surface);
// Refinement with the model's cap (min extent of the all-geometry box / 150, at most
// 0.005); updates the surface's bounds in the model when points were inserted.
int refine_surface_loops_in_model(BSplineSurface* surface, SurfaceModel* model);

// A new closed loop along the parameter rectangle with 2 su + 2 sv + 1 points; x, y, z 0.
ModelCurve* natural_boundary_loop(double umin, double vmin, double umax, double vmax, int stepsU,
                                  int stepsV, BSplineSurface* surface);
// Rebuilds the display curves: iso-lines at 1/3 and 2/3 of the loops' (u, v) box,
// clipped to the trim loops, three subdivisions each; x, y, z left 0.
void build_display_curves(BSplineSurface* surface);
// Sets x, y, z of every point of both loop lists to S(u, v).
void evaluate_loop_points(BSplineSurface* surface);
