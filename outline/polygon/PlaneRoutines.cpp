/*
 * Provides plane geometry for outlines: angles, segment and line crossings, extreme points and the
 * offsetting of polygon corners. The crossing routines share one determinant and the parameters
 * derived from it, and differ in their tolerances and in whether the crossing must lie within the
 * segments. Their overlap and hit arguments are only ever set to 1, so the caller has to clear
 * them first. Offsetting runs in single precision with its own angle routine.
 */
#include "PlaneRoutines.h"

#include <cmath>
#include <vector>

double Distance2D(const PolygonVertex& a, const PolygonVertex& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

double Cross2D(const PolygonVertex& a, const PolygonVertex& b) { return a.x * b.y - b.x * a.y; }

// Twice the signed area of the triangle, negative when a, b, c turn left: (0, 0), (1, 0), (0, 1)
// gives -1.
double Orient2D(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c)
{
    return (b.y - a.y) * (c.x - a.x) - (c.y - a.y) * (b.x - a.x);
}

double VectorAngle(double x, double y) { return std::atan2(y, x); }

double DirectionAngle(const PolygonVertex& a, const PolygonVertex& b)
{
    if (a.x == b.x) {
        if (a.y == b.y)
            return 0.0;
        return a.y < b.y ? 90.0 : 270.0;
    }
    if (a.y == b.y)
        return a.x < b.x ? 0.0 : 180.0;
    // atan covers only -90 to 90 degrees, so the quadrant is added: from the origin towards (-1,
    // 1) t = -45 becomes 135, towards (1, -1) it becomes 315.
    const double t = std::atan((b.y - a.y) / (b.x - a.x)) * kPolyRadToDeg;
    if (a.x < b.x && a.y < b.y)
        return t;
    return a.x > b.x ? t + 180.0 : t + 360.0;
}

double VertexAngle(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c)
{
    // Near-collinear corners are decided by order along one axis. A path that doubles back gets 2
    // pi, where the arctangents could give 0, so that a spike reads as the sharpest notch.
    if (std::fabs(Orient2D(a, b, c)) < 1e-7) {
        const bool byX = a.x != b.x;
        const double pa = byX ? a.x : a.y;
        const double pb = byX ? b.x : b.y;
        const double pc = byX ? c.x : c.y;
        if (pa > pb && pb > pc)
            return kPolyPi;
        if ((pa < pb && pb > pc) || (pa > pb && pb < pc))
            return kPolyTwoPi;
    }
    const double angle = std::atan2(b.x - c.x, b.y - c.y) - std::atan2(b.x - a.x, b.y - a.y);
    if (angle >= 0.0)
        return angle;
    const double sum = angle + kPolyTwoPi;
    return std::fabs(sum) < 0.0001 ? kPolyTwoPi : sum;
}

namespace {

bool AnyEndsNear(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c, const PolygonVertex& d)
{
    return a.IsNear(c) || a.IsNear(d) || b.IsNear(c) || b.IsNear(d);
}

double Determinant(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c, const PolygonVertex& d)
{
    return (a.y - b.y) * (c.x - d.x) + (c.y - d.y) * (b.x - a.x);
}

// 0 at a and 1 at b. For a (0, 0), b (2, 0), c (1, -1), d (1, 1) det is -4 and the numerator -2,
// so t = 0.5 and the crossing is (1, 0).
double ParamOnFirst(const PolygonVertex& a, const PolygonVertex& c, const PolygonVertex& d, double det)
{
    return (c.x * (a.y - d.y) + (c.y - a.y) * d.x + a.x * (d.y - c.y)) / det;
}

double ParamOnSecond(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c, double det)
{
    return -((a.y - c.y) * b.x + (c.y - b.y) * a.x + (b.y - a.y) * c.x) / det;
}

// Parallel case of the tolerant intersections: sets overlap for collinear overlapping segments.
void CollinearOverlap(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c,
                      const PolygonVertex& d, int& overlap)
{
    if (std::fabs(Orient2D(a, b, c)) > 0.001)
        return;
    // The positions of c and d along AB. u = 0.5, v = 2 overlaps; u = 1, v = 2 only touches and
    // does not count.
    double u, v;
    if (a.x != b.x) {
        u = (c.x - a.x) / (b.x - a.x);
        v = (d.x - a.x) / (b.x - a.x);
    } else {
        u = (c.y - a.y) / (b.y - a.y);
        v = (d.y - a.y) / (b.y - a.y);
    }
    if ((u < 1.0 && v > 0.0) || (v < 1.0 && u > 0.0))
        overlap = 1;
}

}  // namespace

PolygonVertex SegmentIntersection(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c,
                                  const PolygonVertex& d)
{
    const double det = Determinant(a, b, c, d);
    if (std::fabs(det) < 1e-7 || AnyEndsNear(a, b, c, d))
        return {};
    const double t = ParamOnFirst(a, c, d, det);
    const double s = ParamOnSecond(a, b, c, det);
    if (t >= -1e-7 && t <= 1.0000001 && s >= -1e-7 && s <= 1.0000001)
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    return {};
}

namespace {

// The tolerant intersections' common part: false for near end points and for
// parallel lines (which may set overlap); else the parameter t on AB.
bool CrossingParameter(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c,
                       const PolygonVertex& d, int& overlap, double& det, double& t)
{
    det = Determinant(a, b, c, d);
    // Near end points end the search only for lines that are not parallel; parallel ones go on,
    // since collinear segments with a common end can still overlap.
    if (std::fabs(det) > 0.001 && AnyEndsNear(a, b, c, d))
        return false;
    if (std::fabs(det) < 0.001) {
        CollinearOverlap(a, b, c, d, overlap);
        return false;
    }
    t = ParamOnFirst(a, c, d, det);
    return true;
}

}  // namespace

PolygonVertex SegmentIntersectionTol(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c,
                                     const PolygonVertex& d, int& overlap, int& hit)
{
    double det = 0.0, t = 0.0;
    // The 0.001 is a fraction of the length: a segment 100 long accepts a crossing up to 0.1
    // beyond its ends.
    if (!CrossingParameter(a, b, c, d, overlap, det, t) || t < -0.001 || t > 1.001)
        return {};
    const double s = ParamOnSecond(a, b, c, det);
    if (s < -0.001 || s > 1.001)
        return {};
    hit = 1;
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

PolygonVertex LineIntersection(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c,
                               const PolygonVertex& d, int& overlap)
{
    double det = 0.0, t = 0.0;
    if (!CrossingParameter(a, b, c, d, overlap, det, t))
        return {};
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// Ties go to the leftmost point, in the highest-point search below to the rightmost; an empty
// array leaves out untouched.
void LowestPointOfArray(const double* xy, int n, PolygonVertex& out)
{
    if (n <= 0)
        return;
    out.SetXY(xy[0], xy[1]);
    for (int i = 1; i < n; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        if (y < out.y || (y == out.y && x < out.x))
            out.SetXY(x, y);
    }
}

void HighestPointOfArray(const double* xy, int n, PolygonVertex& out)
{
    if (n <= 0)
        return;
    out.SetXY(xy[0], xy[1]);
    for (int i = 1; i < n; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        if (y > out.y || (y == out.y && x > out.x))
            out.SetXY(x, y);
    }
}

namespace {

constexpr float kPiF = 3.14159265358f;
constexpr float kTwoPiF = 6.28318530716f;

float VertexAngleF(float ax, float ay, float bx, float by, float cx, float cy)
{
    const float area = 0.5f * std::fabs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay));
    if (area < 0.001f) {
        const bool byX = ax != bx;
        const float pa = byX ? ax : ay, pb = byX ? bx : by, pc = byX ? cx : cy;
        if (pa > pb && pb > pc)
            return kPiF;
        if ((pa < pb && pb > pc) || (pa > pb && pb < pc))
            return kTwoPiF;
    }
    float angle = std::atan2(bx - cx, by - cy) - std::atan2(bx - ax, by - ay);
    if (angle < 0.0f)
        angle += kTwoPiF;
    return angle;
}

void NormalizeF(float& x, float& y)
{
    const float len = std::sqrt(x * x + y * y);
    if (len > 0.001f) {
        x /= len;
        y /= len;
    }
}

// The offset vertex of corner (a, p, c) in single precision.
void OffsetCorner(float ax, float ay, float px, float py, float cx, float cy, float d, float& ox, float& oy)
{
    const float f = VertexAngleF(ax, ay, px, py, cx, cy);
    // Each edge direction turned right, which points outwards on a counterclockwise polygon, so a
    // positive d enlarges it.
    float ux = cy - py, uy = -(cx - px);
    float wx = -(ay - py), wy = ax - px;
    NormalizeF(ux, uy);
    NormalizeF(wx, wy);
    float nx = ux + wx, ny = uy + wy;
    NormalizeF(nx, ny);
    float g = d;
    // The corner moves by d / cos of half the turn to keep both edges at distance d. For (0, 0),
    // (1, 0), (1, 1) and d = 1, f = pi / 2 gives g = 1.414 and the new vertex (2, -1). Near 0 and
    // 2 pi the cosine tends to 0, so plain d is used.
    if (!(std::fabs(f - kPiF) < 0.0001f || std::fabs(f - kTwoPiF) < 0.0002f || std::fabs(f) < 0.0001f))
        g = static_cast<float>(d / std::cos((kPiF - f) / 2.0f));
    ox = px + g * nx;
    oy = py + g * ny;
}

}  // namespace

void OffsetPolygonVertices(Polygon2D& polygon, float distance)
{
    const int n = polygon.GetCount();
    if (n < 3)
        return;
    std::vector<float> in(2 * static_cast<std::size_t>(n)), out(in.size());
    for (int i = 0; i < n; ++i) {
        in[2 * i] = static_cast<float>(polygon[i].x);
        in[2 * i + 1] = static_cast<float>(polygon[i].y);
    }
    OffsetPointArray(in.data(), n, out.data(), distance);
    for (int i = 0; i < n; ++i)
        polygon[i].SetXY(out[2 * i], out[2 * i + 1]);
}

// out must not be the same array as xy: corner i still reads the original vertex i - 1, and the
// last corner reads vertex 0.
void OffsetPointArray(const float* xy, int n, float* out, float distance)
{
    for (int i = 0; i < n; ++i) {
        const int a = i == 0 ? n - 1 : i - 1;
        const int c = i == n - 1 ? 0 : i + 1;
        OffsetCorner(xy[2 * a], xy[2 * a + 1], xy[2 * i], xy[2 * i + 1], xy[2 * c], xy[2 * c + 1], distance,
                     out[2 * i], out[2 * i + 1]);
    }
}
