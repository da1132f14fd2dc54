/*
 * Decides by plane geometry whether two segments cross, and supplies the small tests that this
 * decision and other callers need. Both intersection variants compute a cross product f of the two
 * directions and hand it to one shared core. The core solves for the crossing when f is large
 * enough, and otherwise treats the segments as parallel and compares their extents. Segments that
 * merely share an end do not count as intersecting, but parallel ones that run over each other
 * from that end do. No state is kept between calls.
 */
#include "alt/Intersect2d.h"

#include <algorithm>
#include <cmath>

#include "alt/AltConsole.h"

namespace pellum::alt {

namespace {

struct Tolerances {
  double parallel, point, margin;
};

bool coincide(double xa, double ya, double xb, double yb, double tol) {
  // The tolerance applies to each coordinate separately, so the points may be up to about 1.4 tol
  // apart diagonally.
  return std::fabs(xa - xb) < tol && std::fabs(ya - yb) < tol;
}

void trace(int debug, const char* text) {
  if (debug == 1) altFputs(text);
}

// Steps shared by both variants once f is known.
int intersectCore(float f, double x1, double y1, double x2, double y2, double x3, double y3,
                  double x4, double y4, int debug, const Tolerances& tol) {
  const bool p1p3 = coincide(x1, y1, x3, y3, tol.point), p1p4 = coincide(x1, y1, x4, y4, tol.point),
             p2p3 = coincide(x2, y2, x3, y3, tol.point), p2p4 = coincide(x2, y2, x4, y4, tol.point);
  // The size of f is the product of both lengths and the sine of the angle between them, so this
  // limit depends on length as well as direction.
  if (std::fabs(f) >= tol.parallel) {
    trace(debug, "In checking intersection: before final check\n");
    const double x13 = static_cast<float>(x1 - x3), y13 = static_cast<float>(y1 - y3);
    // t runs from P1 to P2 and s from P3 to P4. For (0,0)-(2,0) and (1,-1)-(1,1), f is 4, x13 is
    // -1 and y13 is 1, which gives t = s = 0.5.
    const double t = ((y3 - y4) * x13 - (x3 - x4) * y13) / f;
    const double s = ((x2 - x1) * y13 - (y2 - y1) * x13) / f;
    const bool inside = t >= -tol.margin && t <= 1.0 + tol.margin && s >= -tol.margin &&
                        s <= 1.0 + tol.margin;
    // Lines that are not parallel meet only once, so if the segments share an end, that end is the
    // meeting point and not a crossing.
    return inside && !(p1p3 || p1p4 || p2p3 || p2p4) ? 1 : 0;
  }
  // Both ends match, in either direction: this is the same segment twice, which is not reported.
  if ((p1p3 && p2p4) || (p1p4 && p2p3)) {
    trace(debug, "chk int in <f: 1\n");
    return 0;
  }
  // With one shared end, the segments overlap unless that end lies between the two free ends. From
  // a shared end at 0, free ends at 1 and 2 give 1, while free ends at 1 and -1 give 0.
  if (p1p3 && !p2p4) {
    trace(debug, "chk int in <f: 2\n");
    return point_outside_segment_span(x1, y1, x2, y2, x4, y4, tol.point);
  }
  if (p1p4 && !p2p3) {
    trace(debug, "chk int in <f: 3\n");
    return point_outside_segment_span(x1, y1, x2, y2, x3, y3, tol.point);
  }
  if (p2p3 && !p1p4) {
    trace(debug, "chk int in <f: 4\n");
    return point_outside_segment_span(x2, y2, x1, y1, x4, y4, tol.point);
  }
  if (p2p4 && !p1p3) {
    trace(debug, "chk int in <f: 5\n");
    return point_outside_segment_span(x2, y2, x1, y1, x3, y3, tol.point);
  }
  trace(debug, "chk int in <f: 6\n");
  // A first segment no longer than the tolerance yields -1, which passes the next check; the span
  // tests then decide.
  const float d = static_cast<float>(distance_point_to_line_2d(x1, y1, x2, y2, x3, y3, tol.point));
  if (debug == 1) altPrintf("dist = %f\n", d);
  if (!(d < tol.point)) return 0;
  return point_within_segment_span(x1, y1, x2, y2, x3, y3, tol.point) == 1 ||
                 point_within_segment_span(x1, y1, x2, y2, x4, y4, tol.point) == 1
             ? 1
             : 0;
}

void tracePoints(int debug, const char* format, double x1, double y1, double x2, double y2,
                 double x3, double y3, double x4, double y4) {
  if (debug != 1) return;
  const double p[4][2] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  for (int i = 0; i < 4; ++i) altPrintf(format, i + 1, i + 1, p[i][0], p[i][1]);
}

}  // namespace

int segments_intersect_2d(double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4, int debug) {
  const double box = 0.001;
  // The cheap box test comes first; its margin of 0.001 is wider than the tolerances used later,
  // so near touches still reach the exact test.
  if (std::min(x1, x2) > std::max(x3, x4) + box || std::min(x3, x4) > std::max(x1, x2) + box)
    return 0;
  if (std::min(y1, y2) > std::max(y3, y4) + box || std::min(y3, y4) > std::max(y1, y2) + box)
    return 0;
  trace(debug, "In checking intersection: pass box check\n");
  const float f = static_cast<float>((x3 - x4) * (y2 - y1) - (y3 - y4) * (x2 - x1));
  tracePoints(debug, "In checking intersection: x%d, y%d = %f, %f\n", x1, y1, x2, y2, x3, y3, x4, y4);
  if (debug == 1) altPrintf("In checking intersection: f = %f\n", f);
  return intersectCore(f, x1, y1, x2, y2, x3, y3, x4, y4, debug, {0.00001, 0.00001, 0.0001});
}

int segments_intersect_2d_tol(double dx1, double dy1, double dx2, double dy2, double x1,
                              double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4, int debug, double parallelTol, double pointTol,
                              double margin) {
  // The directions must be P2 - P1 and P3 - P4, the second running backwards. With P4 - P3 the
  // sign of f flips, and a crossing at t = 0.5 would come out as -0.5 and be lost. This variant
  // makes no box test.
  const float f = static_cast<float>(dx2 * dy1 - dy2 * dx1);
  trace(debug, "Check segment intersection:\n");
  tracePoints(debug, "   x%d, y%d = %f, %f\n", x1, y1, x2, y2, x3, y3, x4, y4);
  if (debug == 1) altPrintf("In checking intersection: f = %f\n", f);
  return intersectCore(f, x1, y1, x2, y2, x3, y3, x4, y4, debug, {parallelTol, pointTol, margin});
}

int point_within_segment_span(double x1, double y1, double x2, double y2, double x, double y,
                              double tol) {
  // Compares along the axis where the segment is longer, y on a tie, and ignores the distance from
  // the line. The point must clear both ends by more than tol: on 0 to 1 with tol 0.1, 0.5 is
  // within and 0.95 is not.
  const bool useX = std::fabs(y2 - y1) < std::fabs(x2 - x1);
  const double a = useX ? x1 : y1, b = useX ? x2 : y2, c = useX ? x : y;
  return (a < c - tol && c + tol < b) || (b < c - tol && c + tol < a) ? 1 : 0;
}

int point_outside_segment_span(double x, double y, double x1, double y1, double x2, double y2,
                               double tol) {
  // Here the point comes first and the segment second, the reverse of the call it makes. A point
  // at an end counts as outside.
  return point_within_segment_span(x1, y1, x2, y2, x, y, tol) == 1 ? 0 : 1;
}

double distance_point_to_line_2d(double x1, double y1, double x2, double y2, double x,
                                 double y, double tol) {
  const float ex = static_cast<float>(x2) - static_cast<float>(x1),
              ey = static_cast<float>(y2) - static_cast<float>(y1);
  const float len = std::sqrt(ex * ex + ey * ey);
  if (len <= static_cast<float>(tol)) {
    altFputs("Input data error\n");
    return -1.0;
  }
  const float ux = ex / len, uy = ey / len;
  const float wx = static_cast<float>(x) - static_cast<float>(x1),
              wy = static_cast<float>(y) - static_cast<float>(y1);
  // Removing the part along the line leaves the perpendicular part. The line is unbounded: from
  // (0,0)-(2,0) the point (5,3) is at distance 3.
  const float along = wx * ux + wy * uy;
  const float rx = wx - along * ux, ry = wy - along * uy;
  return std::sqrt(rx * rx + ry * ry);
}

int orientation_test_2d(double xp, double yp, double xa, double ya, double xb, double yb,
                        int sense) {
  // c is positive when P lies left of A to B, as (0,1) does for (0,0) to (1,0). A point exactly on
  // the line fails for both senses.
  const double c = (xa - xp) * (yb - yp) - (xb - xp) * (ya - yp);
  return (sense == 1 ? c > 0.0 : c < 0.0) ? 1 : 0;
}

int point_in_triangle_2d(double x, double y, double xa, double ya, double xb, double yb,
                         double xc, double yc) {
  // The side on which C lies gives the triangle's winding, so corners may come in either order.
  // Points on an edge are not inside.
  const int sense = orientation_test_2d(xc, yc, xa, ya, xb, yb, 1) == 1 ? 1 : -1;
  return orientation_test_2d(x, y, xa, ya, xb, yb, sense) == 1 &&
                 orientation_test_2d(x, y, xb, yb, xc, yc, sense) == 1 &&
                 orientation_test_2d(x, y, xc, yc, xa, ya, sense) == 1
             ? 1
             : 0;
}

int segment_box_overlap(double xmin, double xmax, double ymin, double ymax, double dx,
                        double dy, double xe, double ye, double xs, double ys, double tol) {
  // The signs of dx and dy must be those of end minus start, since they alone pick the lower and
  // upper bounds. Only the segment's own box is compared, so a diagonal passing just outside a
  // corner can still give 1.
  const double xl = dx > 0 ? xs : xe, xu = dx > 0 ? xe : xs;
  const double yl = dy > 0 ? ys : ye, yu = dy > 0 ? ye : ys;
  return xl <= xmax + tol && xu >= xmin - tol && yl <= ymax + tol && yu >= ymin - tol ? 1 : 0;
}

void project_point_to_plane(const float* origin, const float* normal, float* point) {
  float d[3];
  for (int i = 0; i < 3; ++i) d[i] = point[i] - origin[i];
  // The normal must have unit length, because s is not divided by its square. With normal (0,0,1)
  // at the origin, (3,4,5) becomes (3,4,0).
  const float s = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
  for (int i = 0; i < 3; ++i) point[i] = origin[i] + d[i] - s * normal[i];
}

}  // namespace pellum::alt
