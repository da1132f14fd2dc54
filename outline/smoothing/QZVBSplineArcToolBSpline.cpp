// B-spline services of the fitting tool: interpolation of a stretch, point
// parameters, tangents, and the reduction of a stretch to curve points whose
// connecting lines stay within the band.
#include "QZVBSplineArcTool.h"

#include "BSplineCurve.h"
#include "CurveFitting.h"
#include "PlaneGeometry.h"
#include "SmoothingError.h"

#include <cmath>
#include <deque>
#include <exception>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
const char* const kFitError = "B-Spline fitting error in QZVBSplineArcTool::FitBSpline";

// Chord test of the curve points of a parameter window against the band.
bool ChordOfWindowFits(const std::vector<QZVPt2D>& points, double upper, double lower, bool ccw)
{
    const QZVPt2D& a = points.front();
    const QZVVector2D c = points.back() - a;
    double dist = 0.0;
    // Both end points lie on the chord, so only interior points are measured, and a window of two
    // points fits whatever the band.
    for (std::size_t j = 1; j + 1 < points.size(); ++j) {
        const QZVPt2D& x = points[j];
        // For a chord shorter than about 3e-5 the line has no usable direction; dist then stays 0
        // and the window fits.
        if (SquaredLength(c) >= 1e-9)
            DistanceFromLine(x, a, c, dist);
        const double angle = DirectedAngle(c, x - a, ccw) * kDegreesPerRadian;
        // The angle picks the side and with it the limit. With upper 0.5 and lower -0.2, a
        // distance of 0.3 passes at 90 degrees but fails at 270.
        if (dist > (angle > 180.0 ? std::fabs(lower) : std::fabs(upper)))
            return false;
    }
    return true;
}

} // namespace

QZVPt2D QZVBSplineArcTool::CurvePoint(const BSplineCurve& curve, double u)
{
    // Curves are fitted from triples with z = 0, so evaluation fills three values and the third is
    // dropped.
    double point[3];
    if (curve.EvaluatePoint(u, point) != 0)
        throw SmoothingError("B-Spline evaluation error in QZVBSplineArcTool::CurvePoint.");
    return {point[0], point[1]};
}

bool QZVBSplineArcTool::AllFinite(const std::vector<QZVPt2D>& points)
{
    for (const QZVPt2D& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

int QZVBSplineArcTool::FitBSpline(const std::vector<QZVPt2D>& stretch, std::unique_ptr<BSplineCurve>& curve,
                                  int degree)
{
    if (!AllFinite(stretch))
        throw SmoothingError(kFitError);
    // A repeated point would repeat a row of the interpolation system; left out,
    // it changes none of the centripetal parameters.
    std::vector<double> triples;
    triples.reserve(3 * stretch.size());
    // Only a point equal to its direct predecessor is skipped: A, A, B gives two triples, while A,
    // B, A keeps all three.
    for (std::size_t i = 0; i < stretch.size(); ++i)
        if (i == 0 || Distance(stretch[i], stretch[i - 1]) > 0.0)
            triples.insert(triples.end(), {stretch[i].x, stretch[i].y, 0.0});
    std::unique_ptr<BSplineCurve> fitted;
    try {
        CurveFitting fitting;
        if (fitting.Init(static_cast<int>(triples.size() / 3), degree, triples.data()) != 0 || fitting.Fit() != 0)
            throw SmoothingError(kFitError);
        fitted.reset(fitting.TakeCurve());
    } catch (const std::exception&) {
        throw SmoothingError(kFitError);
    }
    // Coincident points leave parameters, and so control points, that are not finite.
    const int values = 3 * (fitted ? fitted->lastControlPoint + 1 : 0);
    if (!fitted || fitted->controlPoints == nullptr)
        throw SmoothingError(kFitError);
    for (int i = 0; i < values; ++i)
        if (!std::isfinite(fitted->controlPoints[i]))
            throw SmoothingError(kFitError);
    // The caller's curve is replaced only after every check has passed; a throw above leaves it as
    // it was.
    curve = std::move(fitted);
    return 0;
}

int QZVBSplineArcTool::GetFittedBSpline(const std::vector<QZVPt2D>& stretch,
                                        std::unique_ptr<BSplineCurve>& curve, int degree)
{
    const char* const text = "Error paramter in QZVBSplineArcTool::GetFittedBSpline";
    if (degree <= 0)
        throw SmoothingError(text);
    const long long count = static_cast<long long>(stretch.size());
    // Interpolating n points allows at most degree n - 1: three points asked for degree 5 get 2.
    // One point gives 0 and an empty stretch -1, which the second check rejects; the signed count
    // keeps that subtraction from wrapping.
    if (degree >= count)
        degree = static_cast<int>(count - 1);
    if (degree <= 0)
        throw SmoothingError(text);
    return FitBSpline(stretch, curve, degree);
}

// Centripetal parameters: each step is the square root of the segment's distance, divided by the
// sum of these roots. Distances 1 and 4 have roots 1 and 2, so the parameters are 0, 1/3 and 1.
// Values are appended, so the caller passes an empty vector to keep indices aligned with the
// stretch.
int QZVBSplineArcTool::CalPointParameters(const std::vector<QZVPt2D>& stretch, std::vector<double>& parameters)
{
    const std::size_t n = stretch.size();
    if (n == 0)
        return 0;
    double total = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        total += std::sqrt(Distance(stretch[i + 1], stretch[i]));
    // Up to two points get 0 and 1 without dividing by total, so a zero total matters only from
    // three points on.
    if (n > 2 && (!std::isfinite(total) || total <= 0.0))
        return 1;
    parameters.push_back(0.0);
    double u = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        u += std::sqrt(Distance(stretch[i], stretch[i - 1])) / total;
        parameters.push_back(u);
    }
    // The last parameter is set to exactly 1.0, not summed, so rounding cannot move it off the
    // curve's end.
    if (n > 1)
        parameters.push_back(1.0);
    return 0;
}

int QZVBSplineArcTool::TangentAtParameter(const BSplineCurve& curve, double u, QZVVector2D& tangent)
{
    constexpr double h = 0.0005;
    const double start = curve.knots ? curve.knots[curve.degree] : 0.0;
    const double end = curve.knots ? curve.knots[curve.lastKnot - curve.degree] : 1.0;
    const QZVPt2D here = CurvePoint(curve, u);
    QZVVector2D t;
    // At either end of the knot range only the neighbour inside the range is evaluated, giving a
    // one-sided difference.
    if (std::fabs(u - start) < 1e-9) {
        t = CurvePoint(curve, u + h) - here;
    } else if (std::fabs(u - end) < 1e-9) {
        t = here - CurvePoint(curve, u - h);
    } else {
        const QZVVector2D ahead = CurvePoint(curve, u + h) - here;
        const QZVVector2D behind = here - CurvePoint(curve, u - h);
        // Both differences are scaled to unit length before adding, so each side counts equally:
        // (2, 0) and (0, 1) give the direction (1, 1).
        t = ahead / Length(ahead) + behind / Length(behind);
    }
    tangent = UnitVector(t);
    return 0;
}

int QZVBSplineArcTool::InterpolateBSpline(const std::vector<QZVPt2D>& stretch, std::vector<QZVPt2D>& output) const
{
    // The copy keeps the points valid even if the caller passes the same vector as stretch and
    // output.
    const std::vector<QZVPt2D> copy = stretch;
    if (copy.size() < 4) {
        output.insert(output.end(), copy.begin(), copy.end());
        return 0;
    }
    std::unique_ptr<BSplineCurve> curve;
    FitBSpline(copy, curve, 3);
    std::vector<double> u;
    if (CalPointParameters(copy, u) != 0)
        throw SmoothingError(kFitError);
    const bool ccw = orientation != 0;
    std::vector<QZVPt2D> windowPoints;
    // The band is tested against points evaluated on the curve at the window's parameters, not
    // against the input points.
    auto fits = [&](const std::vector<double>& window) {
        windowPoints.clear();
        for (double w : window)
            windowPoints.push_back(CurvePoint(*curve, w));
        return ChordOfWindowFits(windowPoints, upper, lower, ccw);
    };

    // Greedy selection: grow the window while its chord fits; at a failure
    // bisect for the farthest end between the window's last two parameters.
    std::vector<double> selected{u.front()};
    std::deque<double> remaining(u.begin() + 1, u.end());
    std::vector<double> window{selected.back()};
    bool growing = false;
    // Every round takes a parameter from the remaining list or selects a later one.
    const std::size_t rounds = 4 * u.size() + 16;
    bool finished = false;
    for (std::size_t round = 0; round < rounds && !finished; ++round) {
        // Three parameters are the smallest window with an interior point to test.
        while (window.size() < 3 && !remaining.empty()) {
            window.push_back(remaining.front());
            remaining.pop_front();
        }
        if (growing && !remaining.empty()) {
            window.push_back(remaining.front());
            remaining.pop_front();
        }
        growing = false;
        if (window.size() < 2 || fits(window)) {
            if (!remaining.empty()) {
                growing = true;
                continue;
            }
            selected.push_back(window.back());
            finished = true;
            continue;
        }
        // The end that failed goes back to the front of the list, so the next window still tests
        // it.
        remaining.push_front(window.back());
        double a = window[window.size() - 2];
        double b = window.back();
        bool anyFit = false;
        double lastFit = b;
        // a is the last end that fits, b one that fails. From 0.4 and 0.6, a fit at 0.5 moves a
        // there and 0.55 is next; a failure there makes it 0.525.
        for (int test = 0; test < 17 && b - a > 1e-6; ++test) {
            const double mid = (a + b) / 2.0;
            window.back() = mid;
            if (fits(window)) {
                anyFit = true;
                lastFit = mid;
                a = mid;
            } else {
                b = mid;
            }
        }
        // Without a fit in between, the window falls back to its previous parameter, whose chord
        // passed in an earlier round or has no interior.
        if (anyFit)
            window.back() = lastFit;
        else
            window.pop_back();
        selected.push_back(window.back());
        // The next window starts at the parameter just selected, so consecutive chords share an
        // end point.
        window.assign(1, selected.back());
    }
    if (!finished)
        throw SmoothingError(kFitError);

    // Drop selected parameters whose neighbours' chord already fits.
    bool removed = true;
    while (removed && selected.size() > 2) {
        removed = false;
        // The candidate is selected[j - 1], so the first and last parameters are never erased.
        // Each removal widens the gap for its neighbours, hence passes repeat until one removes
        // nothing.
        for (std::size_t j = 2; j < selected.size(); ++j) {
            std::vector<double> test{selected[j - 2]};
            for (double ui : u)
                if (ui > selected[j - 2] && ui < selected[j])
                    test.push_back(ui);
            test.push_back(selected[j]);
            if (fits(test)) {
                selected.erase(selected.begin() + static_cast<std::ptrdiff_t>(j - 1));
                removed = true;
            }
        }
    }
    for (double s : selected)
        output.push_back(CurvePoint(*curve, s));
    return 0;
}
