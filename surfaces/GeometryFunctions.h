#pragma once

// Plain geometry on points, vectors, segments and polylines shared by the
// surface model's users. "Float points" are the positions of ModelPoint objects;
// vectors are double triples unless the name ends in f. Nothing here throws.

class BSplineSurface;
class ModelCurve;
class ModelPoint;

double dot3d(const double a[3], const double b[3]);
double dot3f(const float a[3], const float b[3]);
void cross3d(const double a[3], const double b[3], double out[3]);
// 1 when |source| is not above minLength (destination untouched), else
// destination = source / |source| and 0.
int normalize3d(const double source[3], double destination[3], double minLength);
// Unit length when |v|^2 >= 1e-12; otherwise divided by its largest absolute
// component when that is at least 1e-20 (not unit length then); -1 when neither.
int normalize3d_robust(double v[3], double* length);
// Cosine between a and b; -100 when either cannot be normalised.
double cos_between3d(const double a[3], const double b[3]);
// Angle between a and b in radians; 1000 when either cannot be normalised.
double angle_between3d(const double a[3], const double b[3]);
// Cosine of the angle at A between B - A and C - A.
double cos_angle_at_point3f(const ModelPoint* a, const ModelPoint* b, const ModelPoint* c);
// Cosine between P2 - P1 and Q2 - Q1.
double cos_between_segments3f(const ModelPoint* p1, const ModelPoint* p2, const ModelPoint* q1,
                              const ModelPoint* q2);
// Two points of the geometry closer than this (model units) are one point.
constexpr double kCoincidentPoints = 0.0001;

// 1 when |P2 - P1| < kCoincidentPoints, 2 when |Q2 - Q1| < kCoincidentPoints, else 0
// and the cosine.
int cos_between_segments3d(const ModelPoint* p1, const ModelPoint* p2, const ModelPoint* q1,
                           const ModelPoint* q2, double* cosine);

double point_distance3f(const ModelPoint* a, const ModelPoint* b);
double distance2d(double x1, double y1, double x2, double y2);

// True and the crossing when both segment parameters lie in [0, 1]; false for
// parallel segments.
bool intersect_segments2d(double ax, double ay, double bx, double by, double cx, double cy,
                          double dx, double dy, double* x, double* y);
// Foot of P on segment A-B: 0 inside, 1 at A, 2 at B (within min(L x 1e-4, 1e-5)),
// -2 beyond B, -3 before A (foot on the extension), -1 for a segment shorter than
// 1e-10 (nothing written).
int project_point_to_segment3f(const ModelPoint* p, const ModelPoint* a, const ModelPoint* b,
                               double* distance, float foot[3]);
// Segment A-B against the plane through planePoint with normal: 0 inside, 1 at A,
// 2 at B, 3 outside the segment, -1 for a short segment or one parallel to the plane.
int intersect_segment_plane3f(const ModelPoint* a, const ModelPoint* b, const double planePoint[3],
                              const double normal[3], float out[3]);
int intersect_segment_plane3d(const double a[3], const double b[3], const double planePoint[3],
                              const double normal[3], double out[3]);

// Box overlap with the second box widened by d on every side.
bool surfaces_boxes_overlap(const BSplineSurface* first, const BSplineSurface* second, double d);
bool curves_boxes_overlap(const ModelCurve* first, const ModelCurve* second, double d);
bool point_in_curve_box(const ModelCurve* curve, const ModelPoint* point, double d);

// Crossing-number test of (u, v) against the loop's parameter points (the last
// point is the first previous vertex), within the loop's (u, v) box, bounds included.
bool point_in_loop_uv(const ModelCurve* loop, double u, double v);

// Length-weighted mean of the segment midpoints; 1 for a null curve.
int polyline_centroid(const ModelCurve* curve, double out[3]);
// Second-moment tensor of the polyline as a wire of unit weight per length about c;
// 1 for a null curve.
int polyline_inertia(const ModelCurve* curve, const double c[3], double out[3][3]);
// Cyclic Jacobi on a symmetric matrix a[1..n][1..n] (destroyed above the
// diagonal); eigenvalues d[1..n], eigenvectors as columns of v[1..n][1..n].
// 0 when converged, 1 after 50 sweeps.
int jacobi_eigen(double** a, int n, double* d, double** v, int* rotations);
// Inserts a point where a segment crosses the plane inside it and reports the
// crossings in walk order (an array the caller frees with free()); -1 for a null
// curve. Throws QZVExceptionMemory when the array or a point cannot be allocated.
int cut_polyline_by_plane(ModelCurve* curve, const double planePoint[3], const double normal[3],
                          ModelPoint*** points, int* count);
// Nearest projection of P onto the polyline's segments (feet outside a segment
// skipped): the projection code 0, 1 or 2, or -1 when no segment takes P (or no curve).
int closest_point_on_polyline(const ModelPoint* p, const ModelCurve* curve, double* distance,
                              double out[3], ModelPoint** segmentStart, ModelPoint** segmentEnd);
