// Line and arc fitting of a stretch: dense samples of its cubic interpolation
// covered greedily by biarcs, tangent line/arc junctions and the radius check.
#include "QZVBSplineArcTool.h"

#include "ArcRadiusLines.h"
#include "BSplineCurve.h"
#include "PlaneGeometry.h"
#include "QZVBiarc.h"
#include "SmoothingError.h"
#include "StretchBandCheck.h"
#include "WindowGrowth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Nudges that a biarc may need; finite ends need one or two.
constexpr int kMaxNudges = 1000;

// Direction of travel of an arc at a point p of its circle.
QZVVector2D ArcTangent(const QZVArcGeometry& arc, const QZVPt2D& p)
{
    const QZVVector2D v = p - QZVPt2D(arc.cx, arc.cy);
    return arc.ccw != 0 ? QZVVector2D(-v.y, v.x) : QZVVector2D(v.y, -v.x);
}

// The second arc of an emitted biarc, kept until the next window decides on it.
struct PendingArc {
    QZVPt2D centre, first, second;
    double radius = 0.0;
    unsigned char ccw = 1;
};

PendingArc SecondArc(const QZVBiarc& biarc) { return {biarc.c2, biarc.j, biarc.p1, biarc.r2, biarc.ccw2}; }

void AppendFirstArc(const QZVBiarc& biarc, QZVLineArcItems& items)
{
    items.push_back(MakeArcItem(biarc.c1, biarc.p0, biarc.j, biarc.r1, biarc.ccw1));
}

void AppendBiarc(const QZVBiarc& biarc, QZVLineArcItems& items)
{
    if (AppendBiarcItems(biarc, items) != 0)
        throw SmoothingError("Biarc fitting error in QZVBSplineArcTool::GenLineArcChain.");
}

} // namespace

void QZVBSplineArcTool::PointsToLines(const std::vector<QZVPt2D>& points, QZVLineArcItems& items)
{
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        items.push_back(MakeLineItem(points[i], points[i + 1]));
}

void QZVBSplineArcTool::ThinnedPointsToLines(const std::vector<QZVPt2D>& stretch, QZVLineArcItems& items) const
{
    std::vector<QZVPt2D> points = stretch;
    ThinByChordDeviation(points, bandWidth);
    PointsToLines(points, items);
}

int QZVBSplineArcTool::ProcessPointList(QZVLineArcItems& items, const std::vector<QZVPt2D>& stretch, bool first,
                                        bool last)
{
    if (!AllFinite(stretch))
        throw SmoothingError("Invalid data input in QZVBSplineArcTool::ProcessPointList.");
    if (mode == 0) {
        std::vector<QZVPt2D> points;
        InterpolateBSplineUnderTolerance(upper, lower, orientation, stretch, points);
        PointsToLines(points, items);
        return 0;
    }
    if (stretch.size() < 4) {
        ThinnedPointsToLines(stretch, items);
        return 0;
    }
    std::unique_ptr<BSplineCurve> curve;
    FitBSpline(stretch, curve, 3);
    std::vector<double> parameters;
    if (CalPointParameters(stretch, parameters) != 0)
        throw SmoothingError("Point parameter calculation error in QZVBSplineArcTool::ProcessPointList.");
    std::vector<FitSample> samples;
    GenCovertList(*curve, samples, parameters, first, last);
    // The stretch's own points, which an arc's replacement lines keep in the band.
    ArcLineBand band{orientation, upper, lower, {}};
    for (const FitSample& s : samples)
        if (s.data != 0) band.data.push_back(s);
    // The junction and radius steps see this stretch's items only; on a failure
    // the items made so far still go to the caller.
    QZVLineArcItems stretchItems;
    auto handOver = [&] {
        items.insert(items.end(), std::make_move_iterator(stretchItems.begin()),
                     std::make_move_iterator(stretchItems.end()));
    };
    try {
        GenLineArcChain(*curve, stretchItems, samples);
        if (maintainTangency != 0)
            LineArcTangentControl(stretchItems);
        if (checkArcRadii != 0)
            CheckArcRadii(minimumArcRadius, maximumArcRadius, stretchItems, &band);
        // A point of the stretch that the items left outside the band (the
        // biarcs test the band on their window's samples only): the stretch
        // becomes the lines of the lines-only fit, which keep it.
        if (!ItemsKeepBand(stretchItems, band)) {
            stretchItems.clear();
            std::vector<QZVPt2D> points;
            InterpolateBSplineUnderTolerance(upper, lower, orientation, stretch, points);
            PointsToLines(points, stretchItems);
        }
    } catch (...) {
        handOver();
        throw;
    }
    handOver();
    return 0;
}

int QZVBSplineArcTool::GenCovertList(const BSplineCurve& curve, std::vector<FitSample>& samples,
                                     const std::vector<double>& parameters, bool first, bool last)
{
    if (parameters.size() < 2)
        throw SmoothingError("Invalid data input in QZVBSplineArcTool::GenCovertList.");
    auto append = [&](double u, unsigned char data) {
        FitSample s;
        s.u = u;
        s.curvePoint = CurvePoint(curve, u);
        s.point = s.curvePoint;
        TangentAtParameter(curve, u, s.tangent);
        s.data = data;
        samples.push_back(s);
    };
    const std::size_t firstIndex = samples.size();
    samples.reserve(firstIndex + 4 * (parameters.size() - 1) + 1);
    append(0.0, 1);
    for (std::size_t i = 0; i + 1 < parameters.size(); ++i) {
        for (int k = 1; k <= 4; ++k) {
            double u = parameters[i] + k * (parameters[i + 1] - parameters[i]) * 0.25;
            if (std::fabs(u - 1.0) < 1e-9)
                u = 1.0;
            append(u, k == 4 ? 1 : 0);
        }
    }
    if (first)
        storedTangent = samples[firstIndex].tangent;
    if (last)
        samples.back().tangent = storedTangent;
    return 0;
}

void QZVBSplineArcTool::NudgeBiarcEnds(BiarcEnds& ends)
{
    ends.p1 += QZVVector2D(0.001, -0.001);
    ends.t0.Normalize();
    ends.t1.Normalize();
    ends.t1 += QZVVector2D(-0.001, 0.001);
}

int QZVBSplineArcTool::FitBiarc(QZVBiarc& biarc, BiarcEnds& ends)
{
    auto setEnds = [&] { return biarc.SetEnds(ends.p0, ends.p1, ends.t0, ends.t1); };
    const char* const text = "Biarc fitting error in QZVBSplineArcTool::FitBiarc.";
    int nudged = 0;
    for (int tries = 0; setEnds() == 1; ++tries) {
        if (tries >= kMaxNudges)
            throw SmoothingError(text);
        NudgeBiarcEnds(ends);
        nudged = 1;
    }
    const int firstAnswer = biarc.Compute();
    int answer = firstAnswer;
    for (int tries = 0; answer == 1; ++tries) {
        if (tries >= kMaxNudges)
            throw SmoothingError(text);
        NudgeBiarcEnds(ends);
        setEnds();
        answer = biarc.Compute();
    }
    // Ends that are not finite give a biarc that is not either.
    if (!std::isfinite(biarc.r1) || !std::isfinite(biarc.r2) || !std::isfinite(biarc.j.x) || !std::isfinite(biarc.j.y))
        throw SmoothingError(text);
    return nudged + firstAnswer;
}

bool QZVBSplineArcTool::BiarcWithinTolerance(const QZVBiarc& biarc, const std::deque<FitSample>& window) const
{
    if (window.size() < 3)
        return true;
    return SamplesWithinTolerance(biarc, window.begin() + 1, window.end() - 1);
}

template <typename Iterator>
bool QZVBSplineArcTool::SamplesWithinTolerance(const QZVBiarc& biarc, Iterator begin, Iterator end) const
{
    for (Iterator it = begin; it != end; ++it) {
        const FitSample& s = *it;
        if (s.data == 0)
            continue;
        const QZVPt2D& x = s.curvePoint;
        const bool inFirst = biarc.InArc1Sector(x);
        const QZVPt2D& centre = inFirst ? biarc.c1 : biarc.c2;
        const double radius = inFirst ? biarc.r1 : biarc.r2;
        const double dev = Distance(x, centre) - radius;
        const double a = DirectedAngle(s.tangent, centre - x, orientation != 0) * kDegreesPerRadian;
        // The arc's outer side is limited by upper, its inner side by lower.
        const double inward = a >= 180.0 ? std::fabs(lower) : std::fabs(upper);
        const double outward = a >= 180.0 ? std::fabs(upper) : std::fabs(lower);
        if (dev <= 0.0 ? std::fabs(dev) > inward : dev > outward)
            return false;
    }
    return true;
}

void QZVBSplineArcTool::TrimSampleWindow(const QZVBiarc& biarc, std::deque<FitSample>& window, bool junction)
{
    if (window.empty())
        return;
    const QZVPt2D& reference = junction ? biarc.j : biarc.p1;
    std::size_t nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < window.size(); ++i) {
        const double d = Distance(window[i].curvePoint, reference);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    const std::size_t drop = nearest + 2 < window.size() ? nearest + 2 : nearest + 1;
    window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(drop));
}

int QZVBSplineArcTool::GenLineArcChain(const BSplineCurve& /*curve*/, QZVLineArcItems& items,
                                       std::vector<FitSample>& samples)
{
    // The samples not yet taken into the window: samples[next] on.
    std::size_t next = 0;
    auto remaining = [&] { return samples.size() - next; };
    std::deque<FitSample> w;
    if (samples.empty())
        return 0;
    BiarcEnds e;
    BiarcEnds good;
    BiarcEnds held;
    bool hasGood = false;
    bool pending = false;
    bool needMore = true;
    PendingArc arc;
    QZVBiarc biarc;

    auto moveToWindow = [&] {
        w.push_back(samples[next++]);
        e.p1 = w.back().curvePoint;
        e.t1 = w.back().tangent;
    };
    auto moveBackToSamples = [&] {
        samples[--next] = w.back();
        w.pop_back();
    };
    // The stretch's last sample: its chain ends there, at the corner (or the
    // closing point of the outline) where the next stretch begins.
    const FitSample stretchEnd = samples.back();
    auto startAtFront = [&] {
        FitSample front;
        front.curvePoint = e.p0;
        front.point = e.p0;
        front.tangent = e.t0;
        w.push_front(front);
        // A window trimmed after an arc that ends short of the stretch's end may
        // have lost every sample up to that end, with none left to move in: the
        // end goes back, so that the chain goes on to it (it stopped at the
        // arc's end, and the outline stayed open there).
        if (remaining() == 0 && w.size() == 1 && Distance(e.p0, stretchEnd.curvePoint) > 0.0) {
            w.push_back(stretchEnd);
            e.p1 = stretchEnd.curvePoint;
            e.t1 = stretchEnd.tangent;
        }
    };
    // The pending arc goes out; the next window starts at its end.
    auto emitPending = [&] {
        items.push_back(MakeArcItem(arc.centre, arc.first, arc.second, arc.radius, arc.ccw));
        e.p0 = arc.second;
        e.t0 = held.t1;
        pending = false;
        FitBiarc(biarc, held);
        TrimSampleWindow(biarc, w, false);
    };

    // Moves samples into a fitting window as far as the biarc to the last of
    // them keeps fitting; every fit tests all the window's samples.
    auto growWhileFits = [&] {
        auto fitsWith = [&](std::size_t k) {
            BiarcEnds trial = e;
            const FitSample* const ahead = samples.data() + next;
            trial.p1 = ahead[k - 1].curvePoint;
            trial.t1 = ahead[k - 1].tangent;
            FitBiarc(biarc, trial);
            return SamplesWithinTolerance(biarc, w.begin() + 1, w.end())
                && SamplesWithinTolerance(biarc, ahead, ahead + k - 1);
        };
        const std::size_t fitting = FittingGrowth(remaining(), fitsWith);
        for (std::size_t i = 0; i < fitting; ++i)
            moveToWindow();
        FitBiarc(biarc, e);
    };

    w.push_back(samples[next++]);
    e.p0 = w.front().curvePoint;
    e.t0 = w.front().tangent;

    // A round either moves a sample, or emits an item and moves the window's
    // start along the stretch; the bound only guards against a cycle.
    const std::size_t rounds = 200 * samples.size() + 1000;
    for (std::size_t round = 0;; ++round) {
        if (round > rounds)
            throw SmoothingError("Biarc fitting error in QZVBSplineArcTool::GenLineArcChain.");
        if (remaining() == 0 && w.size() <= 1)
            return 0;
        while (w.size() < 2 && remaining() != 0)
            moveToWindow();
        if (needMore && remaining() != 0) {
            moveToWindow();
            needMore = false;
        }
        if (w.size() < 2)
            continue;
        if (w.size() == 2) {
            if (mode == 1) {
                FitBiarc(biarc, e);
                AppendBiarc(biarc, items);
            } else {
                items.push_back(MakeLineItem(w[0].curvePoint, w[1].curvePoint));
            }
            w.pop_front();
            e.p0 = w.front().curvePoint;
            e.t0 = w.front().tangent;
            needMore = true;
            pending = false;
            hasGood = false;
            continue;
        }
        FitBiarc(biarc, e);
        const bool fits = BiarcWithinTolerance(biarc, w);
        if (fits && remaining() == 0) {
            AppendBiarc(biarc, items);
            return 0;
        }
        if (fits) {
            growWhileFits();
            if (remaining() == 0) {
                AppendBiarc(biarc, items);
                return 0;
            }
            good = e;
            hasGood = true;
            needMore = true;
            continue;
        }
        if (hasGood) {
            moveBackToSamples();
            needMore = true;
            hasGood = false;
            FitBiarc(biarc, good);
            if (pending && biarc.InArc1Sector(arc.second)) {
                AppendFirstArc(biarc, items);
                held = e;
                arc = SecondArc(biarc);
                e.p0 = biarc.j;
                e.t0 = biarc.junctionTangent;
                TrimSampleWindow(biarc, w, true);
            } else if (pending) {
                emitPending();
            } else {
                AppendFirstArc(biarc, items);
                pending = true;
                held = e;
                arc = SecondArc(biarc);
                e.p0 = biarc.j;
                e.t0 = biarc.junctionTangent;
                TrimSampleWindow(biarc, w, true);
            }
            startAtFront();
            continue;
        }
        if (pending) {
            needMore = true;
            emitPending();
            startAtFront();
            continue;
        }
        moveBackToSamples();
        if (!w.empty()) {
            e.p1 = w.back().curvePoint;
            e.t1 = w.back().tangent;
        }
        needMore = false;
    }
}

void QZVBSplineArcTool::LineArcTangentControl(QZVLineArcItems& items)
{
    if (items.size() < 2)
        return;
    // The items go over into a new sequence with the joining arcs between
    // them; on a failure the rest follows as it is.
    QZVLineArcItems joined;
    joined.reserve(items.size());
    std::size_t i = 1;
    joined.push_back(std::move(items[0]));
    try {
        for (; i < items.size(); ++i) {
            QZVCmpLineArcNode& left = *joined.back();
            QZVCmpLineArcNode& right = *items[i];
            if (left.GetKind() != right.GetKind())
                AppendJoiningBiarc(left, right, joined);
            joined.push_back(std::move(items[i]));
        }
    } catch (...) {
        for (; i < items.size(); ++i)
            joined.push_back(std::move(items[i]));
        items.swap(joined);
        throw;
    }
    items.swap(joined);
}

void QZVBSplineArcTool::AppendJoiningBiarc(QZVCmpLineArcNode& left, QZVCmpLineArcNode& right,
                                           QZVLineArcItems& items)
{
    BiarcEnds ends;
    // Only the tool's own line and arc records can be joined.
    if (left.GetLine() != nullptr && right.GetArc() != nullptr) {
        QZVLineGeometry line = *left.GetLine();
        const QZVArcGeometry& arc = *right.GetArc();
        const QZVPt2D a(line.x1, line.y1);
        const QZVPt2D m = Midpoint(a, QZVPt2D(line.x2, line.y2));
        line.x2 = m.x;
        line.y2 = m.y;
        left.SetLine(line);
        ends = {m, QZVPt2D(arc.x1, arc.y1), m - a, ArcTangent(arc, QZVPt2D(arc.x1, arc.y1))};
    } else if (left.GetArc() != nullptr && right.GetLine() != nullptr) {
        const QZVArcGeometry& arc = *left.GetArc();
        QZVLineGeometry line = *right.GetLine();
        const QZVPt2D b(line.x2, line.y2);
        const QZVPt2D m = Midpoint(QZVPt2D(line.x1, line.y1), b);
        line.x1 = m.x;
        line.y1 = m.y;
        right.SetLine(line);
        ends = {QZVPt2D(arc.x2, arc.y2), m, ArcTangent(arc, QZVPt2D(arc.x2, arc.y2)), b - m};
    } else {
        throw SmoothingError("ERROR geometry combination in QZVBSplineArcTool::LineArcTangentControl.");
    }
    QZVBiarc biarc;
    FitBiarc(biarc, ends);
    AppendBiarc(biarc, items);
}

void QZVBSplineArcTool::CheckArcRadii(double minimumRadius, double maximumRadius, QZVLineArcItems& items,
                                      const ArcLineBand* band)
{
    QZVLineArcItems checked;
    checked.reserve(items.size());
    for (auto& item : items) {
        const QZVArcGeometry* arc = item->GetArc();
        const std::vector<QZVPt2D> points = arc == nullptr || (arc->radius > minimumRadius && arc->radius < maximumRadius)
                                                ? std::vector<QZVPt2D>()
                                                : ArcReplacementPoints(*arc, band);
        if (points.empty())
            checked.push_back(std::move(item));
        else
            PointsToLines(points, checked);
    }
    items.swap(checked);
}
