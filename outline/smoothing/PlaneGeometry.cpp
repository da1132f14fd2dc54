/*
 * Computes turning angles, segment intersections, line distances and polyline offsets from
 * coordinates alone, with no shared state. TurningAngle on points and TurningAngle3D each judge
 * collinearity by their own measure and pass the verdict to one common routine, which tries a test
 * along one axis before it falls back on atan2. OffsetPolylineVertices builds on these: it takes
 * the angle at each vertex and scales the bisector of the two edge normals by it. The thresholds
 * are absolute, so results near them depend on the size of the coordinates.
 */
#include "PlaneGeometry.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Straight run (pi), reversal (2pi) or neither (negative) of collinear a, b, c,
// judged on x when b.x differs from a.x, otherwise on y.
double CollinearTurn(double a, double b, double c)
{
    if (a > b && b > c)
        return kPi;
    if ((b > a && b > c) || (b < a && b < c))
        return 2.0 * kPi;
    // A rising run a < b < c also ends here, as do coincident points; the caller's atan2
    // difference then supplies the angle. For x = 0, 1, 2 at one height it is -pi/2 - pi/2 + 2pi =
    // pi.
    return -1.0;
}

double CollinearTurn(double ax, double ay, double bx, double by, double cx, double cy)
{
    if (bx != ax)
        return CollinearTurn(ax, bx, cx);
    return CollinearTurn(ay, by, cy);
}

// Turning angle at b from the plane coordinates; collinear selects the
// straight-run and reversal tests, smallIsReversal maps a vanishing angle to 2pi.
double TurningAngle(double ax, double ay, double bx, double by, double cx, double cy, bool collinear,
                    bool smallIsReversal)
{
    if (collinear) {
        const double turn = CollinearTurn(ax, ay, bx, by, cx, cy);
        if (turn >= 0.0)
            return turn;
    }
    // With x passed first, atan2 measures clockwise from +y, so the difference is the
    // counterclockwise angle from b->c to b->a: (0,0), (1,0), (1,1) gives pi - pi/2 = pi/2, a left
    // turn.
    double angle = std::atan2(bx - cx, by - cy) - std::atan2(bx - ax, by - ay);
    if (angle < 0.0)
        angle += 2.0 * kPi;
    if (smallIsReversal && std::fabs(angle) < 1e-4)
        angle = 2.0 * kPi;
    return angle;
}

} // namespace

double OrientationValue(const QZVPt2D& a, const QZVPt2D& b, const QZVPt2D& c)
{
    return (b.y - a.y) * (c.x - a.x) - (c.y - a.y) * (b.x - a.x);
}

double TurningAngle(const QZVPt2D& a, const QZVPt2D& b, const QZVPt2D& c)
{
    // The orientation value is twice the signed triangle area, so this bound is wider than the
    // area bound in TurningAngle3D.
    const bool collinear = std::fabs(OrientationValue(a, b, c)) < 1e-7;
    return TurningAngle(a.x, a.y, b.x, b.y, c.x, c.y, collinear, true);
}

QZVVector3D operator+(const QZVVector3D& a, const QZVVector3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
QZVVector3D operator-(const QZVVector3D& a, const QZVVector3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
QZVVector3D operator*(double s, const QZVVector3D& v) { return {s * v.x, s * v.y, s * v.z}; }
double Dot(const QZVVector3D& a, const QZVVector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

QZVVector3D Normalized(const QZVVector3D& v)
{
    const double length = std::sqrt(Dot(v, v));
    if (length > 1e-9)
        return {v.x / length, v.y / length, v.z / length};
    return v;
}

QZVVector3D QuarterTurnClockwise(const QZVVector3D& v) { return {v.y, -v.x, v.z}; }
QZVVector3D QuarterTurnCounterclockwise(const QZVVector3D& v) { return {-v.y, v.x, v.z}; }

double TriangleArea(const QZVVector3D& a, const QZVVector3D& b, const QZVVector3D& c)
{
    const QZVVector3D u = b - a;
    const QZVVector3D v = c - a;
    const QZVVector3D n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    return 0.5 * std::sqrt(Dot(n, n));
}

double TurningAngle3D(const QZVVector3D& a, const QZVVector3D& b, const QZVVector3D& c)
{
    return TurningAngle(a.x, a.y, b.x, b.y, c.x, c.y, TriangleArea(a, b, c) < 1e-9, false);
}

SegmentIntersection IntersectSegments(const QZVPt2D& a, const QZVPt2D& b, const QZVPt2D& c,
                                      const QZVPt2D& d)
{
    SegmentIntersection result;
    const QZVVector2D d1 = b - a;
    const QZVVector2D d2 = d - c;
    const QZVVector2D w = c - a;
    const double e = d1.x * d2.y - d1.y * d2.x;
    if (std::fabs(e) < 1e-9) {
        // The lines are parallel; w, which joins them, is parallel too only when they coincide.
        // The point and both on-segment flags keep their defaults.
        if (std::fabs(w.x * d1.y - w.y * d1.x) >= 1e-9)
            result.parallel = true;
        else
            result.collinear = true;
        return result;
    }
    // Solves a + t * d1 = c + u * d2 by cross products. For (0,0)-(4,0) and (1,-1)-(1,3), e = 16
    // and t = u = 4/16, giving the point (1,0).
    const double t = (w.x * d2.y - w.y * d2.x) / e;
    const double u = (w.x * d1.y - w.y * d1.x) / e;
    result.point = a + t * d1;
    // Axis-parallel segments give their exact coordinate.
    if (d1.x == 0.0)
        result.point.x = a.x;
    else if (d2.x == 0.0)
        result.point.x = c.x;
    if (d1.y == 0.0)
        result.point.y = a.y;
    else if (d2.y == 0.0)
        result.point.y = c.y;
    result.onFirst = t >= 0.0 && t <= 1.0;
    result.onSecond = u >= 0.0 && u <= 1.0;
    return result;
}

int DistanceFromLine(const QZVPt2D& x, const QZVPt2D& a, const QZVVector2D& d, double& distance)
{
    const double squared = SquaredLength(d);
    if (squared < 1e-9)
        return 1;
    const QZVPt2D foot = a + (Dot(x - a, d) / squared) * d;
    distance = Distance(x, foot);
    return 0;
}

std::vector<QZVPt2D> OffsetPolylineVertices(const std::vector<QZVPt2D>& points, double w)
{
    const std::size_t n = points.size();
    std::vector<QZVPt2D> result;
    result.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QZVPt2D& p = points[i];
        // Neighbours wrap round, so the closing edge is implied; a repeated first point would add
        // an edge of no length.
        const QZVPt2D& prev = points[i == 0 ? n - 1 : i - 1];
        const QZVPt2D& next = points[i + 1 == n ? 0 : i + 1];
        const QZVVector3D vertex{p.x, p.y, 0.0};
        const QZVVector3D before{prev.x, prev.y, 0.0};
        const QZVVector3D after{next.x, next.y, 0.0};
        const double d = TurningAngle3D(before, vertex, after);
        const QZVVector3D nextNormal = Normalized(QuarterTurnClockwise(after - vertex));
        const QZVVector3D prevNormal = Normalized(QuarterTurnCounterclockwise(before - vertex));
        // At a full reversal the normals cancel and Normalized returns the tiny sum undivided, so
        // the vertex hardly moves.
        const QZVVector3D bisector = Normalized(nextNormal + prevNormal);
        double along = w;
        // Near 0 and 2pi the cosine below vanishes and the quotient would grow without limit, so w
        // is used as it is.
        const bool straight = std::fabs(d - kPi) < 1e-4 || std::fabs(d - 2.0 * kPi) < 2e-4 || std::fabs(d) < 1e-4;
        // A left turn with d = pi/2 gives w / cos(pi/4), about 1.414w: for w = 1 the corner (1,0)
        // above moves to (2,-1).
        if (!straight)
            along = d < kPi ? w / std::cos((d - kPi) / 2.0) : w / std::cos((kPi - d) / 2.0);
        result.emplace_back(p.x + bisector.x * along, p.y + bisector.y * along);
    }
    return result;
}
