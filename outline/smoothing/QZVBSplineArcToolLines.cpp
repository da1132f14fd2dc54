// Line fitting of a stretch under tolerance: greedy chords along the stretch,
// with end points searched on the curve and moved sideways within the band.
#include "QZVBSplineArcTool.h"

#include "BSplineCurve.h"
#include "SmoothingError.h"
#include "WindowGrowth.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

// The chord of a window from its first point a to its last point, tested
// against the window's interior data samples, which may lie in several parts.
class ChordTest {
public:
    ChordTest(unsigned char ccw, double upperBand, double lowerBand, const QZVPt2D& a, const QZVPt2D& b)
        : m_a(a), m_c(b - a), m_ccw(ccw != 0)
    {
        // Too short a chord measures no distance: every sample fits.
        m_degenerate = SquaredLength(m_c) < 1e-9;
        const double length = Length(m_c);
        m_outerLimit = std::fabs(upperBand) * length;
        m_innerLimit = std::fabs(lowerBand) * length;
    }

    // Whether every data sample of the part lies in the band; on failure side
    // is 1 when the chord runs too far outside, else 0.
    bool Fits(const FitSample* begin, const FitSample* end, int& side) const
    {
        if (m_degenerate)
            return true;
        for (const FitSample* s = begin; s != end; ++s) {
            if (s->data == 0)
                continue;
            const int outside = Violation(s->curvePoint);
            if (outside != 0) {
                side = outside == kOuter ? 1 : 0;
                return false;
            }
        }
        return true;
    }

private:
    static constexpr int kOuter = 1;
    static constexpr int kInner = 2;

    // |cross| / |c| is the distance from the chord's line; the sign tells the
    // side (a directed angle from c above 180 degrees is the inner side).
    int Violation(const QZVPt2D& x) const
    {
        const double cross = m_c.x * (x.y - m_a.y) - m_c.y * (x.x - m_a.x);
        const bool inner = m_ccw ? cross < 0.0 : cross > 0.0;
        if (std::fabs(cross) <= (inner ? m_innerLimit : m_outerLimit))
            return 0;
        return inner ? kInner : kOuter;
    }

    QZVPt2D m_a;
    QZVVector2D m_c;
    bool m_ccw;
    bool m_degenerate = false;
    double m_outerLimit = 0.0;
    double m_innerLimit = 0.0;
};

// Tries the end's normal offsets in order until test(end) holds: 0, then ten
// steps of a tenth of the band, each away from the side that the last failed
// test reported. The end keeps the last offset tried.
template <typename Test>
bool TryEndOffsets(unsigned char ccw, double upperBand, double lowerBand, FitSample& end, int& side, Test&& test)
{
    double offset = 0.0;
    for (int step = 0; step <= 10; ++step) {
        if (step > 0)
            offset += side == 1 ? -0.1 * std::fabs(lowerBand) : 0.1 * std::fabs(upperBand);
        end.offset = offset;
        QZVBSplineArcTool::ApplyNormalOffset(end, ccw);
        if (test(end))
            return true;
    }
    return false;
}

// Extends a fitting window that ends at samples[r] by the samples after r as
// far as its chord keeps fitting, the new end moved sideways within the band
// where that makes the chord fit (as the end point search would at that
// sample); returns the index of the new last sample.
std::size_t GrowWhileChordFits(unsigned char ccw, double upperBand, double lowerBand,
                               std::vector<FitSample>& samples, std::size_t r, std::vector<FitSample>& window)
{
    const std::size_t room = samples.size() - 1 - r;
    const FitSample* const after = samples.data() + r + 1;
    FitSample fitted;
    // Whether the window extended by the next k samples fits; the stretch's
    // last sample is not moved.
    auto fits = [&](std::size_t k) {
        FitSample end = after[k - 1];
        int side = 0;
        auto test = [&](const FitSample& e) {
            const ChordTest chord(ccw, upperBand, lowerBand, window.front().point, e.point);
            return chord.Fits(window.data() + 1, window.data() + window.size(), side)
                && chord.Fits(after, after + k - 1, side);
        };
        const bool ok = k == room ? test(end) : TryEndOffsets(ccw, upperBand, lowerBand, end, side, test);
        if (ok)
            fitted = end;
        return ok;
    };
    const std::size_t good = FittingGrowth(room, fits);
    if (good == 0)
        return r;
    // The last successful test was the one of the new end.
    FitSample& end = samples[r + good];
    end.offset = fitted.offset;
    end.point = fitted.point;
    end.keep = 0;
    window.insert(window.end(), after, after + good);
    return r + good;
}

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
    if (window.size() < 3)
        return true;
    const ChordTest chord(ccw, upperBand, lowerBand, window.front().point, window.back().point);
    return chord.Fits(window.data() + 1, window.data() + window.size() - 1, side);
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
        const bool fits = TryEndOffsets(ccw, upperBand, lowerBand, candidate, side, [&](const FitSample& end) {
            window.back() = end;
            return ChordWithinTolerance(ccw, upperBand, lowerBand, window, side);
        });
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
    samples.reserve(samples.size() + stretch.size());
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
    const std::size_t n = s.size();
    // Searched end points that go before the sample of the same index; r may
    // denote the last of them (atInserted) instead of s[r].
    std::vector<std::pair<std::size_t, FitSample>> inserted;
    std::size_t r = 0;
    bool atInserted = false;
    auto advance = [&] {
        if (atInserted)
            atInserted = false;
        else
            ++r;
        return r < n;
    };
    s[r].offset = 0.0;
    s[r].keep = 1;
    ApplyNormalOffset(s[r], ccw);
    bool addCurrent = true;
    bool extend = false;
    std::vector<FitSample> window;
    int answer = 0;
    // Every round grows the window or ends a line at a later parameter; the
    // end point searches insert at most one sample per line.
    const std::size_t rounds = 64 * n + 1024;
    std::size_t round = 0;
    while (r < n || window.size() >= 2) {
        if (++round > rounds)
            throw SmoothingError("Point parameter calculation error in QZVBSplineArcTool::SelectPointsUnderTolerance.");
        if (addCurrent && r < n) {
            window.push_back(atInserted ? inserted.back().second : s[r]);
            addCurrent = false;
        }
        if (window.size() <= 2) {
            while (window.size() < 3 && advance())
                window.push_back(s[r]);
        }
        if (extend) {
            if (advance())
                window.push_back(s[r]);
            extend = false;
        }
        if (window.size() <= 1)
            continue;
        int side = 0;
        if (ChordWithinTolerance(ccw, upperBand, lowerBand, window, side)) {
            addCurrent = false;
            extend = true;
            if (r + 1 < n)
                r = GrowWhileChordFits(ccw, upperBand, lowerBand, s, r, window);
            if (r + 1 == n) {
                s[r].keep = 1;
                window.clear();
                extend = false;
            } else if (r >= n) {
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
            if (r < n && std::fabs(candidate.u - s[r].u) < 1e-9) {
                s[r].offset = candidate.offset;
                s[r].point = candidate.point;
                s[r].keep = 0;
                addCurrent = false;
                extend = true;
                continue;
            }
            r = std::min(r, n);
            inserted.emplace_back(r, candidate);
            atInserted = true;
        } else {
            // The window's new end is the sample before r: it ends the line.
            if (r > 0)
                --r;
            if (r < n)
                s[r].keep = 1;
        }
        addCurrent = true;
        extend = false;
        window.clear();
    }
    if (!inserted.empty()) {
        std::vector<FitSample> merged;
        merged.reserve(n + inserted.size());
        auto next = inserted.begin();
        for (std::size_t i = 0; i <= n; ++i) {
            // Of two searches before the same sample, the later lies in front.
            auto group = next;
            while (next != inserted.end() && next->first == i)
                ++next;
            for (auto it = next; it != group; --it)
                merged.push_back(std::prev(it)->second);
            if (i < n)
                merged.push_back(s[i]);
        }
        s.swap(merged);
    }
    const std::size_t m = s.size();
    if (m > 3 && s[m - 2].data == 0 && s[m - 2].keep != 0 && s[m - 3].data != 0 && s[m - 3].keep == 0)
        std::swap(s[m - 2].keep, s[m - 3].keep);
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
