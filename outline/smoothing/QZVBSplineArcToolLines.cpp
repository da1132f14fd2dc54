// Line fitting of a stretch under tolerance: greedy chords along the stretch,
// with end points searched on the curve and moved sideways within the band.
#include "QZVBSplineArcTool.h"

#include "BSplineCurve.h"
#include "PlaneGeometry.h"
#include "SmoothingError.h"

#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

} // namespace

void QZVBSplineArcTool::ApplyNormalOffset(FitSample& sample, unsigned char ccw)
{
    const QZVVector2D& t = sample.tangent;
    const QZVVector2D normal = ccw != 0 ? QZVVector2D(t.y, -t.x) : QZVVector2D(-t.y, t.x);
    sample.point = sample.curvePoint + sample.offset * normal;
}

bool QZVBSplineArcTool::ChordWithinTolerance(unsigned char ccw, double upperBand, double lowerBand,
                                             const std::vector<FitSample>& window, int& side)
{
    if (window.empty())
        return true;
    const QZVPt2D a = window.front().point;
    const QZVVector2D c = window.back().point - a;
    double dist = 0.0;
    for (std::size_t j = 1; j + 1 < window.size(); ++j) {
        if (window[j].data == 0)
            continue;
        const QZVPt2D& x = window[j].curvePoint;
        if (SquaredLength(c) >= 1e-9)
            DistanceFromLine(x, a, c, dist);
        const double angle = DirectedAngle(c, x - a, ccw != 0) * kDegreesPerRadian;
        const double allowed = angle > 180.0 ? std::fabs(lowerBand) : std::fabs(upperBand);
        if (dist > allowed) {
            side = angle <= 180.0 ? 1 : 0;
            return false;
        }
    }
    return true;
}

int QZVBSplineArcTool::MakeLineFitTol(const BSplineCurve& curve, unsigned char ccw, double upperBand,
                                      double lowerBand, std::vector<FitSample>& window, bool& replaced)
{
    replaced = false;
    if (window.size() < 2)
        return 0;
    const FitSample last = window.back();
    const FitSample before = window[window.size() - 2];
    double hi = last.u;
    double lo = before.u;
    bool found = false;
    FitSample best;
    int side = 0;
    for (int pass = 1; pass <= 17 && hi - lo > 1e-6; ++pass) {
        double m = (hi + lo) / 2.0;
        if (pass == 1)
            m = last.end != 0 ? (last.u + before.u) / 2.0 : last.u;
        FitSample candidate;
        candidate.u = m;
        candidate.curvePoint = CurvePoint(curve, m);
        TangentAtParameter(curve, m, candidate.tangent);
        bool fits = false;
        double offset = 0.0;
        for (int step = 0; step <= 10 && !fits; ++step) {
            if (step > 0)
                offset += side == 1 ? -0.1 * std::fabs(lowerBand) : 0.1 * std::fabs(upperBand);
            candidate.offset = offset;
            ApplyNormalOffset(candidate, ccw);
            window.back() = candidate;
            fits = ChordWithinTolerance(ccw, upperBand, lowerBand, window, side);
        }
        if (fits) {
            best = candidate;
            found = true;
            lo = m;
        } else {
            hi = m;
        }
    }
    if (found) {
        window.back() = best;
        window.back().keep = 1;
        replaced = true;
        return 0;
    }
    window.pop_back();
    window.back().keep = 1;
    return 0;
}

int QZVBSplineArcTool::CalTangentVector(const BSplineCurve& curve, const std::vector<QZVPt2D>& stretch,
                                        std::vector<FitSample>& samples)
{
    std::vector<double> u;
    if (const int answer = CalPointParameters(stretch, u); answer != 0)
        return answer;
    for (std::size_t i = 0; i < stretch.size(); ++i) {
        FitSample s;
        s.u = u[i];
        s.point = stretch[i];
        s.curvePoint = stretch[i];
        TangentAtParameter(curve, u[i], s.tangent);
        s.data = 1;
        s.end = (i == 0 || i + 1 == stretch.size()) ? 1 : 0;
        samples.push_back(s);
    }
    return 0;
}

int QZVBSplineArcTool::SelectPointsUnderTolerance(const BSplineCurve& curve, double upperBand, double lowerBand,
                                                  unsigned char ccw, std::vector<FitSample>& samples)
{
    if (upperBand < 0.0 || lowerBand > 0.0)
        return -1;
    if (samples.empty())
        return 0;
    std::vector<FitSample>& s = samples;
    std::size_t r = 0;
    s[r].offset = 0.0;
    s[r].keep = 1;
    ApplyNormalOffset(s[r], ccw);
    bool addCurrent = true;
    bool extend = false;
    std::vector<FitSample> window;
    int answer = 0;
    // Every round grows the window or ends a line at a later parameter; the
    // end point searches insert at most one sample per line.
    const std::size_t rounds = 64 * s.size() + 1024;
    std::size_t round = 0;
    while (r < s.size() || window.size() >= 2) {
        if (++round > rounds)
            throw SmoothingError("Point parameter calculation error in QZVBSplineArcTool::SelectPointsUnderTolerance.");
        if (addCurrent && r < s.size()) {
            window.push_back(s[r]);
            addCurrent = false;
        }
        if (window.size() <= 2) {
            while (window.size() < 3 && ++r < s.size())
                window.push_back(s[r]);
        }
        if (extend) {
            if (++r < s.size())
                window.push_back(s[r]);
            extend = false;
        }
        if (window.size() <= 1)
            continue;
        int side = 0;
        if (ChordWithinTolerance(ccw, upperBand, lowerBand, window, side)) {
            addCurrent = false;
            extend = true;
            if (r + 1 == s.size()) {
                s[r].keep = 1;
                window.clear();
                extend = false;
            } else if (r >= s.size()) {
                s.back().keep = 1;
                window.clear();
                extend = false;
            }
            continue;
        }
        bool replaced = false;
        answer = MakeLineFitTol(curve, ccw, upperBand, lowerBand, window, replaced);
        if (replaced) {
            const FitSample& candidate = window.back();
            if (r < s.size() && std::fabs(candidate.u - s[r].u) < 1e-9) {
                s[r].offset = candidate.offset;
                s[r].point = candidate.point;
                s[r].keep = 0;
                addCurrent = false;
                extend = true;
                continue;
            }
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(r, s.size())), candidate);
        } else {
            // The window's new end is the sample before r: it ends the line.
            if (r > 0)
                --r;
            if (r < s.size())
                s[r].keep = 1;
        }
        addCurrent = true;
        extend = false;
        window.clear();
    }
    const std::size_t n = s.size();
    if (n > 3 && s[n - 2].data == 0 && s[n - 2].keep != 0 && s[n - 3].data != 0 && s[n - 3].keep == 0)
        std::swap(s[n - 2].keep, s[n - 3].keep);
    return answer;
}

int QZVBSplineArcTool::InterpolateBSplineUnderTolerance(double upperBand, double lowerBand, unsigned char ccw,
                                                        const std::vector<QZVPt2D>& stretch,
                                                        std::vector<QZVPt2D>& output) const
{
    if (stretch.size() < 2)
        return -1;
    if (stretch.size() <= 3) {
        output.insert(output.end(), stretch.begin(), stretch.end());
        return 0;
    }
    const char* const text = "Point parameter calculation error in QZVBSplineArcTool::InterpolateBSplineUnderTolerance.";
    std::unique_ptr<BSplineCurve> curve;
    FitBSpline(stretch, curve, 3);
    std::vector<FitSample> samples;
    if (CalTangentVector(*curve, stretch, samples) != 0)
        throw SmoothingError(text);
    if (SelectPointsUnderTolerance(*curve, upperBand, lowerBand, ccw, samples) != 0)
        throw SmoothingError(text);
    for (const FitSample& s : samples)
        if (s.keep != 0)
            output.push_back(s.point);
    return 0;
}
