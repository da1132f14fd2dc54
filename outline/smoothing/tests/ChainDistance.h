/*
 * Measures how far a point lies from a smoothed chain, as the smallest distance over its items.
 * DistanceFromChain picks the measure by the geometry an item holds; a B-spline is cut into chords
 * that go through the same segment distance as lines. ItemEnds reads the ends of a line or arc by
 * the same angle convention.
 */
#pragma once

#include "BSplineCurve.h"
#include "QZVCmpLineArcNode.h"
#include "QZVPt2D.h"
#include "SmoothResultChain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// Distance of x from a result chain: lines, arcs running counterclockwise
// from their start angle to their end angle (degrees), B-splines sampled densely.
inline double DistanceFromSegment(const QZVPt2D& x, const QZVPt2D& a, const QZVPt2D& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // The foot of the perpendicular is clamped to the segment: from (0, 0) to (2, 0), the point
    // (3, 1) gives t = 1.5, cut to 1. A segment of no length counts as its point a.
    const double t = len2 > 0 ? std::clamp(((x.x - a.x) * dx + (x.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(x.x - (a.x + t * dx), x.y - (a.y + t * dy));
}

inline double DistanceFromChainArc(const QZVPt2D& x, const QZVChainArcGeometry& arc)
{
    const double degree = std::numbers::pi / 180.0;
    // Adding two turns keeps fmod's argument positive across the zero direction: from 350 to 10
    // degrees, -340 + 720 = 380 gives a sweep of 20.
    const double sweep = std::fmod(arc.endAngle - arc.startAngle + 720.0, 360.0);
    double along = std::atan2(x.y - arc.cy, x.x - arc.cx) / degree - arc.startAngle;
    along = std::fmod(along + 720.0, 360.0);
    // Within the sweep the nearest point lies on the same radius; beyond it, one of the arc's ends
    // is nearest.
    if (along <= sweep)
        return std::fabs(std::hypot(x.x - arc.cx, x.y - arc.cy) - arc.radius);
    const QZVPt2D s(arc.cx + arc.radius * std::cos(arc.startAngle * degree),
                    arc.cy + arc.radius * std::sin(arc.startAngle * degree));
    const QZVPt2D e(arc.cx + arc.radius * std::cos(arc.endAngle * degree),
                    arc.cy + arc.radius * std::sin(arc.endAngle * degree));
    return std::min(Distance(x, s), Distance(x, e));
}

inline double DistanceFromBSpline(const QZVPt2D& x, const BSplineCurve& curve, int samples = 4000)
{
    // The curve is defined between these two knots; the ones outside only support the end basis
    // functions.
    const double u0 = curve.knots[curve.degree];
    const double u1 = curve.knots[curve.lastControlPoint + 1];
    double best = std::numeric_limits<double>::infinity();
    double p[3], q[3];
    curve.EvaluatePoint(u0, p);
    for (int i = 1; i <= samples; ++i) {
        curve.EvaluatePoint(u0 + (u1 - u0) * i / samples, q);
        // Each chord joins the last two samples, so the result is as exact as the chords are close
        // to the curve.
        best = std::min(best, DistanceFromSegment(x, QZVPt2D(p[0], p[1]), QZVPt2D(q[0], q[1])));
        p[0] = q[0];
        p[1] = q[1];
    }
    return best;
}

inline double DistanceFromChain(const QZVPt2D& x, const SmoothResultChain& chain)
{
    // An empty chain yields infinity, which no tolerance check can pass.
    double best = std::numeric_limits<double>::infinity();
    for (const auto& item : chain) {
        if (const QZVLineGeometry* l = item->GetLine())
            best = std::min(best, DistanceFromSegment(x, QZVPt2D(l->x1, l->y1), QZVPt2D(l->x2, l->y2)));
        else if (const QZVChainArcGeometry* a = item->GetChainArc())
            best = std::min(best, DistanceFromChainArc(x, *a));
        else if (const BSplineCurve* c = item->GetBSpline())
            best = std::min(best, DistanceFromBSpline(x, *c));
    }
    return best;
}

// Start and end point of a line or chain arc item.
inline void ItemEnds(const QZVCmpLineArcNode& item, QZVPt2D& start, QZVPt2D& end)
{
    // For any other item, such as a B-spline, start and end keep the caller's values.
    if (const QZVLineGeometry* l = item.GetLine()) {
        start = QZVPt2D(l->x1, l->y1);
        end = QZVPt2D(l->x2, l->y2);
    } else if (const QZVChainArcGeometry* a = item.GetChainArc()) {
        const double degree = std::numbers::pi / 180.0;
        start = QZVPt2D(a->cx + a->radius * std::cos(a->startAngle * degree),
                        a->cy + a->radius * std::sin(a->startAngle * degree));
        end = QZVPt2D(a->cx + a->radius * std::cos(a->endAngle * degree),
                      a->cy + a->radius * std::sin(a->endAngle * degree));
    }
}
