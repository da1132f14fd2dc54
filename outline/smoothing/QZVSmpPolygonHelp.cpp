/*
 * Measures a closed polygon, marks its sharp points and cuts the outline there into runs of
 * points. Initialize comes first: it stores the pointer, computes the measures and runs
 * MarkControlPoints, whose marks SplitAtCorners then reads. The points are read through the stored
 * pointer on each call and not copied, except into the stretches, so a polygon that changes its
 * point count needs Initialize again.
 */
#include "QZVSmpPolygonHelp.h"

#include "PlaneGeometry.h"
#include "QZVPointList2D.h"
#include "SmoothingError.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

} // namespace

void QZVSmpPolygonHelp::Initialize(const QZVPointList2D* polygon, double bandWidth)
{
    // The old state goes before the input is checked, so after a rejected polygon the measures
    // read 0, GetPointCount gives 0 and GetPoint throws. The negated comparison below also refuses
    // a not-a-number band width.
    m_initialized = false;
    m_meanEdgeLength = m_longestEdge = m_shortestEdge = m_edgeDeviation = 0.0;
    m_lengthScale = m_area = m_bandWidth = 0.0;
    m_counterclockwise = false;
    m_polygon = nullptr;
    if (polygon == nullptr || polygon->GetCount() <= 2 || !(bandWidth >= 0.0))
        throw SmoothingError("Invalid input polygon in QZVSmpPolygonHelp::Initialize.");
    m_polygon = polygon;
    m_bandWidth = bandWidth;

    const int n = polygon->GetCount();
    m_meanEdgeLength = polygon->Perimeter() / n;
    std::vector<double> lengths(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        lengths[static_cast<std::size_t>(i)] = Distance(polygon->Point(i), polygon->Point((i + 1) % n));
    m_longestEdge = *std::max_element(lengths.begin(), lengths.end());
    m_shortestEdge = *std::min_element(lengths.begin(), lengths.end());
    double squares = 0.0;
    for (double length : lengths)
        squares += (length - m_meanEdgeLength) * (length - m_meanEdgeLength);
    // Root mean square distance from the mean edge, divided by n: edges 1, 1, 1 and 5 have mean 2
    // and deviation sqrt(12 / 4), about 1.73.
    m_edgeDeviation = std::sqrt(squares / n);
    const double signedArea = polygon->SignedArea();
    m_counterclockwise = signedArea > 0.0;
    m_area = m_counterclockwise ? signedArea : -signedArea;

    // Must be set before the call below, which throws on an uninitialized object.
    m_initialized = true;
    MarkControlPoints();
}

void QZVSmpPolygonHelp::MarkControlPoints()
{
    if (!m_initialized)
        throw SmoothingError("Mark control points before initialization in QZVSmpPolygonHelp::MarkControlPoints.");
    m_marks.clear();
    // A polygon of area 100 gets the length scale 0.2.
    m_lengthScale = 0.02 * std::sqrt(m_area);
    const int n = m_polygon->GetCount();
    m_marks.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QZVPt2D& previous = m_polygon->Point(i == 0 ? n - 1 : i - 1);
        const QZVPt2D& next = m_polygon->Point(i == n - 1 ? 0 : i + 1);
        const double degrees = TurningAngle(previous, m_polygon->Point(i), next) * kDegreesPerRadian;
        // With the default corner angle of 105, angles below 105 or above 255 degrees give a mark.
        // The angle is read here, so a later SetCornerAngle takes effect only when the marks are
        // computed again.
        m_marks.push_back(degrees < m_cornerAngle || degrees > 360.0 - m_cornerAngle ? 1 : 0);
    }
}

int QZVSmpPolygonHelp::SplitAtCorners(int isOpen)
{
    // The marks must belong to the polygon as it is now.
    if (!m_initialized || m_marks.size() != static_cast<std::size_t>(m_polygon->GetCount()))
        throw SmoothingError("Error in QZVSmpPolygonHelp::SplitAtCorners.");
    const int n = m_polygon->GetCount();
    std::vector<QZVPt2D> stretch;
    bool open = false;
    for (int i = 0; i < n; ++i) {
        if (!open) {
            stretch.clear();
            open = true;
            if (i > 0)
                stretch.push_back(m_polygon->Point(i - 1));
        }
        stretch.push_back(m_polygon->Point(i));
        // The size test keeps a mark on point 0 from closing a stretch of one point. With five
        // points and a mark on point 2, a closed polygon gives the stretches 0 1 2 and 2 3 4 0.
        if (stretch.size() > 1 && m_marks[static_cast<std::size_t>(i)] == 1) {
            m_stretches.push_back(std::move(stretch));
            stretch = {};
            open = false;
        }
    }
    if (open) {
        if (isOpen == 0)
            stretch.push_back(m_polygon->Point(0));
        m_stretches.push_back(std::move(stretch));
    } else if (isOpen == 0) {
        // The last point was itself a corner, so the closing edge becomes a stretch of its own.
        m_stretches.push_back({m_polygon->Point(n - 1), m_polygon->Point(0)});
    }
    return 0;
}

double QZVSmpPolygonHelp::EstimateCurvature(int index) const
{
    if (!m_initialized || index < 0 || index >= m_polygon->GetCount())
        throw SmoothingError("Error in QZVSmpPolygonHelp::EstimateCurvature.");
    const int n = m_polygon->GetCount();
    auto at = [&](int offset) -> const QZVPt2D& { return m_polygon->Point(((index + offset) % n + n) % n); };
    const QZVPt2D &pm2 = at(-2), &pm1 = at(-1), &p0 = at(0), &pp1 = at(1), &pp2 = at(2);
    // Five-point central differences with a parameter step of 1/4 between neighbours: the usual
    // divisors 12h and 12h² become 3 and 0.75.
    const QZVVector2D d1((pm2.x - 8 * pm1.x + 8 * pp1.x - pp2.x) / 3.0, (pm2.y - 8 * pm1.y + 8 * pp1.y - pp2.y) / 3.0);
    const QZVVector2D d2((-pm2.x + 16 * pm1.x - 30 * p0.x + 16 * pp1.x - pp2.x) / 0.75,
                         (-pm2.y + 16 * pm1.y - 30 * p0.y + 16 * pp1.y - pp2.y) / 0.75);
    const double dot = Dot(d1, d2);
    // Squared cross product of d1 and d2; the floor keeps straight runs from dividing by zero.
    // Collinear points one unit apart give |d1| = 4 and a radius of about 2e6.
    const double g = std::max(SquaredLength(d1) * SquaredLength(d2) - dot * dot, 1e-9);
    return std::pow(Length(d1), 3) / std::sqrt(g);
}

int QZVSmpPolygonHelp::GetPointCount() const { return m_polygon == nullptr ? 0 : m_polygon->GetCount(); }

const QZVPt2D& QZVSmpPolygonHelp::GetPoint(int i) const
{
    if (m_polygon == nullptr)
        throw SmoothingError("Error index in QZVPointList2D::Point.");
    return m_polygon->Point(i);
}
