// Small stateless geometric routines shared by the pipeline's meshers: triangle quality,
// quadrilateral and apex checks, the chord test of an edge, grid bands and plane
// coordinates (the point-to-segment distances are in base/SegmentDistance.h).  3-D
// vectors are three floats, 2-D vectors two floats, (u, v) pairs two doubles.  Normalising uses a length tolerance: a vector
// not longer than it stays as it is and the normalisation fails (status -1).
#pragma once

#include "alt/SurfacePoint.h"

namespace pellum::alt {

// Normalises v in place when its squared length exceeds tol squared (tol <= 0 means
// 0.01): status 1; else status -1 and v unchanged.
int normalise3(float* v, float tol);

float dist_squared3(const float* a, const float* b);
float vector_length2(const float* v);
float point_distance2d(const float* a, const float* b, float& result);
float cross2d(const float* a, const float* b);
void normalise2d(float* v, int& status, double tol);
int boxes_overlap4(const float* regionLow, const float* regionHigh, const float* queryLow,
                   const float* queryHigh);
int index_of_largest3(float a, float b, float c);
void sort_floats_descending(float* values, int count);
void to_plane_coordinates(const float* p, const float* axis1, const float* axis2,
                          const float* origin, float& x, float& y);
void from_plane_coordinates(double x, double y, const float* axis1, const float* axis2,
                            const float* origin, float* point);

// Quality in [-1, 1]: 1 for an equilateral triangle facing n, negative facing away, 0
// for a degenerate one.
float triangle_quality3(const float* a, const float* b, const float* c, const float* n);

// 1 when the corner and normal checks of the quadrilateral candidate pass, else -1.
int check_quad_corners(const float* n, const float* A, const float* B, const float* C,
                       const float* D, const float* E);

// 1 when the apex X, projected in place onto the plane through O with normal n, makes
// admissible corners at B and C; -1 also for degenerate (u, v) pairs uv[0..3].
int check_projected_apex(const float* n, const float* B, const float* O, const float* C,
                         float* X, const double (*uv)[2]);
int check_projected_apex_with_edges(const float* n, const float* B, const float* O,
                                    const float* C, const float* X, const float* e1,
                                    const float* e2, const float* f1, const float* f2,
                                    const double (*uv)[2], double cosLimit);

// 1 when the surface bulges more than 1.25 h from the chord A-B, 2 when less than 0.8 h
// everywhere sampled, else 0 (0 also for a chord shorter than 0.001).
int check_edge_chord(const SurfacePoint& surface, const float* A, const float* B,
                     const double* uvA, const double* uvB, const float& h);

void set_quarter_bands(int count, const float* g, float* upper, float* lower);
int count_lines_in_band(int n1, int n2, const float* g1, const float* g2, const float* up1,
                        const float* low1, const float* up2, const float* low2, double a,
                        double b, double c, double d);

}  // namespace pellum::alt
