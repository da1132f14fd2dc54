#include "ArcRadiusLines.h"

#include "QZVBSplineArcTool.h"
#include "QZVVector2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Angle swept from the arc's first point to x about its centre, in its direction.
double AngleAlong(const QZVArcGeometry& arc, const QZVPt2D& x)
{
    const QZVPt2D centre(arc.cx, arc.cy);
    return DirectedAngle(QZVPt2D(arc.x1, arc.y1) - centre, x - centre, arc.ccw != 0);
}

// The point of the arc's circle at the angle swept from its first point.
QZVPt2D PointAlong(const QZVArcGeometry& arc, double angle)
{
    const double a = arc.ccw != 0 ? angle : -angle;
    const double dx = arc.x1 - arc.cx, dy = arc.y1 - arc.cy;
    return QZVPt2D(arc.cx + dx * std::cos(a) - dy * std::sin(a), arc.cy + dx * std::sin(a) + dy * std::cos(a));
}

FitSample EndSample(const QZVPt2D& p)
{
    FitSample s;
    s.point = p;
    s.curvePoint = p;
    return s;
}

// The data points along the arc, each with its angle, in the arc's direction.
std::vector<std::pair<double, FitSample>> PointsAlong(const QZVArcGeometry& arc, double sweep, const ArcLineBand& band)
{
    // A point at the arc's very start may come out a full turn round.
    constexpr double kSlack = 1e-9;
    const QZVPt2D centre(arc.cx, arc.cy);
    const double reach = 2.0 * (std::fabs(band.upper) + std::fabs(band.lower)) + 1e-9;
    std::vector<std::pair<double, FitSample>> along;
    for (const FitSample& s : band.data) {
        if (s.data == 0 || std::fabs(Distance(s.curvePoint, centre) - arc.radius) > reach) continue;
        double angle = AngleAlong(arc, s.curvePoint);
        if (angle > 2.0 * std::numbers::pi - kSlack) angle = 0.0;
        if (angle <= sweep + kSlack) along.emplace_back(angle, s);
    }
    std::stable_sort(along.begin(), along.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return along;
}

// Whether the chords of n equal pieces keep the points along the arc in the band.
bool PiecesKeepBand(const QZVArcGeometry& arc, double sweep, int n,
                    const std::vector<std::pair<double, FitSample>>& along, const ArcLineBand& band)
{
    constexpr double kSlack = 1e-9;
    for (int k = 0; k < n; ++k) {
        const double from = sweep * k / n, to = sweep * (k + 1) / n;
        std::vector<FitSample> window{EndSample(k == 0 ? QZVPt2D(arc.x1, arc.y1) : PointAlong(arc, from))};
        for (const auto& [angle, s] : along)
            if (angle >= from - kSlack && angle <= to + kSlack) window.push_back(s);
        window.push_back(EndSample(k + 1 == n ? QZVPt2D(arc.x2, arc.y2) : PointAlong(arc, to)));
        int side = 0;
        if (!QZVBSplineArcTool::ChordWithinTolerance(band.ccw, band.upper, band.lower, window, side)) return false;
    }
    return true;
}

}  // namespace

std::vector<QZVPt2D> ArcReplacementPoints(const QZVArcGeometry& arc, const ArcLineBand* band)
{
    const QZVPt2D first(arc.x1, arc.y1), second(arc.x2, arc.y2);
    if (band == nullptr) return {first, second};
    const double sweep = AngleAlong(arc, second);
    const std::vector<std::pair<double, FitSample>> along = PointsAlong(arc, sweep, *band);
    for (int n = 1; n <= kMaxArcLinePieces; n *= 2) {
        if (!PiecesKeepBand(arc, sweep, n, along, *band)) continue;
        std::vector<QZVPt2D> points{first};
        for (int k = 1; k < n; ++k) points.push_back(PointAlong(arc, sweep * k / n));
        points.push_back(second);
        return points;
    }
    std::vector<QZVPt2D> points{first};
    for (const auto& [angle, s] : along)
        if (Distance(s.curvePoint, points.back()) > 0.0 && Distance(s.curvePoint, second) > 0.0)
            points.push_back(s.curvePoint);
    points.push_back(second);
    return points;
}
