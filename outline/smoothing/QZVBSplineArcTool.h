#pragma once

#include "FitSample.h"
#include "QZVCmpLineArcNode.h"
#include "QZVPt2D.h"
#include "QZVVector2D.h"

#include <deque>
#include <memory>
#include <vector>

class BSplineCurve;
class QZVBiarc;
struct ArcLineBand;

// Replaces stretches of the blank outline by lines and tangent-continuous arcs
// inside an asymmetric tolerance band. The smoothing driver writes the
// settings before the first stretch. Failures are raised as SmoothingError.
class QZVBSplineArcTool {
public:
    double bandWidth = 0.0;        // upper - lower
    double upper = 0.0;            // allowed deviation towards the outer side, >= 0
    double lower = 0.0;            // allowed deviation towards the inner side, <= 0
    unsigned char checkArcRadii = 0;
    double maximumArcRadius = 0.0;
    double minimumArcRadius = 0.0;
    unsigned char maintainTangency = 0;
    int mode = 1;                  // 0 lines only, 1 arcs only, 2 lines and arcs
    QZVVector2D storedTangent;     // start tangent of a closed outline's first stretch
    unsigned char orientation = 0; // 1 when the outline runs counterclockwise

    // Mode 1 when lines are not allowed, otherwise 2 with arcs, 0 without.
    void SetMode(bool linesAllowed, bool arcsAllowed);

    // Removes, pass after pass, interior points lying closer than tolerance to
    // the line through their two neighbours; after a removal the pass skips
    // the next point. Stops when a pass removes nothing or 2 points remain.
    static void ThinByChordDeviation(std::vector<QZVPt2D>& points, double tolerance);

    // --- B-spline services (QZVBSplineArcToolBSpline.cpp) ---

    // Interpolates the stretch by a curve of the given degree; 0, or raises
    // "B-Spline fitting error in QZVBSplineArcTool::FitBSpline" (also for points
    // that are not finite and for a fit without finite control points).
    static int FitBSpline(const std::vector<QZVPt2D>& stretch, std::unique_ptr<BSplineCurve>& curve,
                          int degree);
    // FitBSpline with the degree lowered to fit the stretch; a degree that is
    // not positive before or after raises "Error paramter in
    // QZVBSplineArcTool::GetFittedBSpline".
    static int GetFittedBSpline(const std::vector<QZVPt2D>& stretch, std::unique_ptr<BSplineCurve>& curve,
                                int degree);
    // Appends centripetal parameters, 0 for the first point and exactly 1 for the
    // last. 0, or 1 (nothing appended) when the chords give no finite parameters.
    static int CalPointParameters(const std::vector<QZVPt2D>& stretch, std::vector<double>& parameters);
    // Unit tangent of the curve at u from one- or two-sided differences; 0.
    static int TangentAtParameter(const BSplineCurve& curve, double u, QZVVector2D& tangent);
    // Appends points of the stretch's cubic interpolation whose connecting lines
    // stay within the tool's band (stretches of fewer than 4 points as they are); 0.
    int InterpolateBSpline(const std::vector<QZVPt2D>& stretch, std::vector<QZVPt2D>& output) const;

    // --- Line fitting under tolerance (QZVBSplineArcToolLines.cpp) ---

    // Appends the points of lines through the stretch that keep it within the
    // band upper/lower: 0, or -1 for fewer than 2 points; raises on failure.
    int InterpolateBSplineUnderTolerance(double upperBand, double lowerBand, unsigned char ccw,
                                         const std::vector<QZVPt2D>& stretch,
                                         std::vector<QZVPt2D>& output) const;
    // One sample per stretch point (data flag, end flags on the first and last);
    // 0, or the nonzero answer of CalPointParameters.
    static int CalTangentVector(const BSplineCurve& curve, const std::vector<QZVPt2D>& stretch,
                                std::vector<FitSample>& samples);
    // Sets the keep flags of the samples that end lines within the band,
    // inserting searched end points; 0, or -1 for upper < 0 or lower > 0.
    static int SelectPointsUnderTolerance(const BSplineCurve& curve, double upperBand, double lowerBand,
                                          unsigned char ccw, std::vector<FitSample>& samples);
    // Searches a new end for a window whose chord failed: replaces its last
    // sample by a kept candidate, or drops it and keeps the new last; 0.
    // replaced tells which.
    static int MakeLineFitTol(const BSplineCurve& curve, unsigned char ccw, double upperBand,
                              double lowerBand, std::vector<FitSample>& window, bool& replaced);
    // Whether the chord of the window keeps every interior data sample in the
    // band; on failure side is 1 when the chord runs too far outside, else 0.
    static bool ChordWithinTolerance(unsigned char ccw, double upperBand, double lowerBand,
                                     const std::vector<FitSample>& window, int& side);
    // point = curve point + offset * normal (the normal points outwards for the
    // matching orientation).
    static void ApplyNormalOffset(FitSample& sample, unsigned char ccw);

    // --- Line and arc fitting (QZVBSplineArcToolArcs.cpp) ---

    // Appends the items of one stretch; 0, raises a message text on failure.
    int ProcessPointList(QZVLineArcItems& items, const std::vector<QZVPt2D>& stretch, bool first,
                         bool last);
    // Four samples per parameter interval plus the first; 0.
    int GenCovertList(const BSplineCurve& curve, std::vector<FitSample>& samples,
                      const std::vector<double>& parameters, bool first, bool last);
    // Covers the samples with lines and biarcs within the band; 0.
    int GenLineArcChain(const BSplineCurve& curve, QZVLineArcItems& items, std::vector<FitSample>& samples);
    // Biarc ends: start and end point with their tangents.
    struct BiarcEnds {
        QZVPt2D p0, p1;
        QZVVector2D t0, t1;
    };
    // Computes the biarc, nudging the ends until it exists; the count of corrections.
    static int FitBiarc(QZVBiarc& biarc, BiarcEnds& ends);
    static void NudgeBiarcEnds(BiarcEnds& ends);
    // Whether every interior data sample of the window lies in the band.
    bool BiarcWithinTolerance(const QZVBiarc& biarc, const std::deque<FitSample>& window) const;
    // Drops the window's samples up to (and one past, where room) the one
    // nearest to the biarc's junction (junction set) or its end point.
    static void TrimSampleWindow(const QZVBiarc& biarc, std::deque<FitSample>& window, bool junction);
    // Makes line/arc junctions tangent by inserting biarcs; raises
    // "ERROR geometry combination in QZVBSplineArcTool::LineArcTangentControl."
    // for other pairs of different kinds.
    static void LineArcTangentControl(QZVLineArcItems& items);
    // Arcs whose radius is not strictly between the limits become lines: with
    // a band, lines that keep the stretch's points in it (ArcReplacementPoints),
    // without one the chord.
    static void CheckArcRadii(double minimumRadius, double maximumRadius, QZVLineArcItems& items,
                              const ArcLineBand* band = nullptr);
    static void PointsToLines(const std::vector<QZVPt2D>& points, QZVLineArcItems& items);
    // Thins the stretch by the band width, then joins the points by lines.
    void ThinnedPointsToLines(const std::vector<QZVPt2D>& stretch, QZVLineArcItems& items) const;

private:
    // Makes the junction of a line and an arc (either way round) tangent:
    // shortens the line to its midpoint and appends the biarc from there.
    static void AppendJoiningBiarc(QZVCmpLineArcNode& left, QZVCmpLineArcNode& right, QZVLineArcItems& items);
    // Whether every data sample of the range lies in the band around the biarc.
    template <typename Iterator>
    bool SamplesWithinTolerance(const QZVBiarc& biarc, Iterator begin, Iterator end) const;
    // The curve's point at u; raises when the curve cannot be evaluated.
    static QZVPt2D CurvePoint(const BSplineCurve& curve, double u);
    static bool AllFinite(const std::vector<QZVPt2D>& points);
};
