// 2-D segment intersection with its span and line-distance tests, orientation and
// point-in-triangle tests, the box test of a segment and the projection onto a plane.
// 2-D coordinates are doubles; a debug flag of 1 prints the test's trace.
#pragma once

namespace pellum::alt {

int segments_intersect_2d(double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4, int debug);
int segments_intersect_2d_tol(double dx1, double dy1, double dx2, double dy2, double x1,
                              double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4, int debug, double parallelTol, double pointTol,
                              double margin);
int point_within_segment_span(double x1, double y1, double x2, double y2, double x, double y,
                              double tol);
int point_outside_segment_span(double x, double y, double x1, double y1, double x2, double y2,
                               double tol);
// -1 (after "Input data error") when the two line points are within tol of each other.
double distance_point_to_line_2d(double x1, double y1, double x2, double y2, double x,
                                 double y, double tol);
int orientation_test_2d(double xp, double yp, double xa, double ya, double xb, double yb,
                        int sense);
int point_in_triangle_2d(double x, double y, double xa, double ya, double xb, double yb,
                         double xc, double yc);
int segment_box_overlap(double xmin, double xmax, double ymin, double ymax, double dx,
                        double dy, double xe, double ye, double xs, double ys, double tol);
void project_point_to_plane(const float* origin, const float* normal, float* point);

}  // namespace pellum::alt
