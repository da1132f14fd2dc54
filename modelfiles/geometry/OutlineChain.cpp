/*
 * Evaluates the arcs, splines and lines of an outline: their start and end points, and point
 * sequences along them. Arcs and lines lie at z = 0, while splines carry their own z. The start,
 * end and sampling functions agree on the direction of travel, so a clockwise arc is reversed in
 * all three.
 */
#include "OutlineChain.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegree = M_PI / 180.0;

// The result lies above 0 and up to 360: from 350 to 10 the difference of -340 becomes 20, and
// equal angles give a full circle.
double arc_sweep(const OutlineArc& a) {
    double sweep = a.endAngle - a.startAngle;
    while (sweep <= 0.0) sweep += 360.0;
    while (sweep > 360.0) sweep -= 360.0;
    return sweep;
}

BlankPoint arc_point(const OutlineArc& a, double degrees) {
    return {a.cx + a.radius * std::cos(degrees * kDegree), a.cy + a.radius * std::sin(degrees * kDegree), 0.0};
}
}  // namespace

BlankPoint outline_spline_point(const OutlineSpline& s, double t) {
    const int p = s.degree;
    const int n = int(s.controlPoints.size() / 3);  // control points
    BlankPoint out;
    // Too few control points or knots for the degree give a default point instead of reading past
    // the arrays.
    if (p < 1 || n < p + 1 || int(s.knots.size()) < n + p + 1) return out;
    const std::vector<double>& U = s.knots;
    t = std::clamp(t, U[size_t(p)], U[size_t(n)]);
    // Finds the knot span of t. Stopping at n - 1 keeps the end parameter in the last span.
    int k = p;
    while (k < n - 1 && t >= U[size_t(k + 1)]) ++k;
    // de Boor on the p + 1 affected control points
    std::vector<double> d(size_t(3 * (p + 1)));
    for (int j = 0; j <= p; ++j)
        for (int c = 0; c < 3; ++c) d[size_t(3 * j + c)] = s.controlPoints[size_t(3 * (j + k - p) + c)];
    // j runs downwards because each step needs d[j - 1] from the previous round. With degree 1,
    // knots 0 0 1 1 and t = 0.25, alpha is 0.25 and the result is 0.75 of the first point plus
    // 0.25 of the second.
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const double denom = U[size_t(j + 1 + k - r)] - U[size_t(j + k - p)];
            // Repeated knots can make the denominator 0; alpha 0 then avoids the division.
            const double alpha = denom == 0.0 ? 0.0 : (t - U[size_t(j + k - p)]) / denom;
            for (int c = 0; c < 3; ++c)
                d[size_t(3 * j + c)] = (1.0 - alpha) * d[size_t(3 * (j - 1) + c)] + alpha * d[size_t(3 * j + c)];
        }
    out.x = d[size_t(3 * p)];
    out.y = d[size_t(3 * p + 1)];
    out.z = d[size_t(3 * p + 2)];
    return out;
}

BlankPoint outline_item_start(const OutlineItem& item) {
    switch (item.kind) {
    case OutlineItem::Arc:
        // The angles run counterclockwise from startAngle either way; the flag only swaps the
        // ends.
        return arc_point(item.arc, item.arc.clockwise ? item.arc.endAngle : item.arc.startAngle);
    case OutlineItem::Spline: {
        const int p = item.spline.degree;
        return item.spline.knots.size() > size_t(p) ? outline_spline_point(item.spline, item.spline.knots[size_t(p)])
                                                    : BlankPoint{};
    }
    default:
        return {item.line.x0, item.line.y0, 0.0};
    }
}

BlankPoint outline_item_end(const OutlineItem& item) {
    switch (item.kind) {
    case OutlineItem::Arc:
        return arc_point(item.arc, item.arc.clockwise ? item.arc.startAngle : item.arc.endAngle);
    case OutlineItem::Spline: {
        const size_t n = item.spline.controlPoints.size() / 3;
        return n > 0 && item.spline.knots.size() > n ? outline_spline_point(item.spline, item.spline.knots[n])
                                                     : BlankPoint{};
    }
    default:
        return {item.line.x1, item.line.y1, 0.0};
    }
}

std::vector<BlankPoint> outline_item_points(const OutlineItem& item, int segments) {
    std::vector<BlankPoint> pts;
    segments = std::max(segments, 1);
    if (item.kind == OutlineItem::Arc) {
        const double sweep = arc_sweep(item.arc);
        // No step exceeds 5 degrees: a 90 degree arc with 4 segments asked for gets 18, hence 19
        // points.
        const int n = std::max(segments, int(std::ceil(sweep / 5.0)));
        for (int i = 0; i <= n; ++i) {
            const int k = item.arc.clockwise ? n - i : i;
            pts.push_back(arc_point(item.arc, item.arc.startAngle + sweep * k / n));
        }
    } else if (item.kind == OutlineItem::Spline) {
        const OutlineSpline& s = item.spline;
        const size_t n = s.controlPoints.size() / 3;
        if (s.degree < 1 || n < size_t(s.degree) + 1 || s.knots.size() < n + s.degree + 1) return pts;
        const double t0 = s.knots[size_t(s.degree)], t1 = s.knots[n];
        // At least 8 segments for each control point beyond the degree: 6 points of degree 3 give
        // 24.
        const int count = std::max(segments, int(8 * (n - size_t(s.degree))));
        for (int i = 0; i <= count; ++i) pts.push_back(outline_spline_point(s, t0 + (t1 - t0) * i / count));
    } else {
        pts.push_back(outline_item_start(item));
        pts.push_back(outline_item_end(item));
    }
    return pts;
}

// m holds three rows of four values, the shift in the fourth column; null means no transformation.
BlankPoint transform_point(const double* m, const BlankPoint& p) {
    if (!m) return p;
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}
