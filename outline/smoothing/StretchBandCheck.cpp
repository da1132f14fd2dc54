/*
 * Tests fitted lines and arcs against the points they replace. For each data sample the nearest
 * point over all items is found, the sample's tangent tells on which side it lies, and the
 * distance is held against that side's limit. The first sample out of the band ends the test.
 */
#include "StretchBandCheck.h"

#include "QZVVector2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The point of the item nearest to x; false for an item of neither kind.
bool NearestOnItem(const QZVCmpLineArcNode& item, const QZVPt2D& x, QZVPt2D& nearest)
{
    QZVPt2D a, b, c;
    if (item.LineEnds(a, b) == 0) {
        const QZVVector2D d = b - a;
        const double length2 = SquaredLength(d);
        // Clamping keeps the foot of the perpendicular on the segment; a line of zero length uses
        // its start point.
        const double t = length2 > 0.0 ? std::clamp(Dot(x - a, d) / length2, 0.0, 1.0) : 0.0;
        nearest = a + t * d;
        return true;
    }
    unsigned char ccw = 1;
    double sweep = 0.0;
    if (item.ArcData(a, c, b, ccw, sweep) != 0) return false;
    // Angle from the arc's start to x in the arc's own direction, in degrees to compare with
    // sweep. A point just before the start gives nearly 360 and so falls to the end points below.
    const double along = DirectedAngle(a - c, x - c, ccw != 0) * 180.0 / std::numbers::pi;
    const QZVVector2D radial = x - c;
    if (along <= sweep && SquaredLength(radial) > 0.0) {
        nearest = c + item.GetArc()->radius * UnitVector(radial);
        return true;
    }
    nearest = Distance(x, a) <= Distance(x, b) ? a : b;
    return true;
}

}  // namespace

bool ItemsKeepBand(const QZVLineArcItems& items, const ArcLineBand& band)
{
    // Limits of 0.01 and -0.02 give a spare of about 0.0003.
    const double spare = 0.01 * (std::fabs(band.upper) + std::fabs(band.lower)) + 1e-9;
    for (const FitSample& s : band.data) {
        if (s.data == 0) continue;
        double best = std::numeric_limits<double>::infinity();
        QZVPt2D nearest;
        for (const auto& item : items) {
            QZVPt2D p;
            if (item && NearestOnItem(*item, s.curvePoint, p) && Distance(p, s.curvePoint) < best) {
                best = Distance(p, s.curvePoint);
                nearest = p;
            }
        }
        // No item could be measured: an empty list passes, a list without a usable line or arc
        // fails.
        if (!std::isfinite(best)) return items.empty();
        // The outer side of the point: to the right of its tangent on a counterclockwise outline.
        const QZVVector2D& t = s.tangent;
        // For the tangent (1, 0) on a counterclockwise outline this is (0, -1).
        const QZVVector2D outward = band.ccw != 0 ? QZVVector2D(t.y, -t.x) : QZVVector2D(-t.y, t.x);
        const bool outer = Dot(nearest - s.curvePoint, outward) >= 0.0;
        if (best > (outer ? std::fabs(band.upper) : std::fabs(band.lower)) + spare) return false;
    }
    return true;
}
