/*
 * Runs a smoothing job from raw points to a result chain. Both conversions clear the caller's
 * slot, copy and analyse the points, split them at corners and fit stretch after stretch, one into
 * lines and arcs and the other into B-splines. The chain stays in a unique_ptr until the end, so
 * an exception releases whatever was collected, and the caller takes ownership on success.
 */
#include "QZVPolygonSmpTolCal.h"

#include "BSplineCurve.h"
#include "QZVBSplineArcTool.h"
#include "QZVCmpLineArcNode.h"
#include "SmoothResultChain.h"
#include "SmoothingError.h"

#include <memory>
#include <vector>

namespace {

const char* const kConvertError = "Error in QZVPolygonSmpTolCal::ConvertPolylineIntoLinesArcs.";

// Moves the tool's items into the chain: lines as they are, arcs with the
// chain's counterclockwise angle record.
void AppendToolItems(SmoothResultChain& chain, QZVLineArcItems& items)
{
    // The tool's items stay owned by the vector while new ones are made for the chain, so a raise
    // here leaves their release to the caller's vector.
    for (const auto& item : items) {
        if (item->GetKind() == QZVCmpLineArcNode::Line) {
            const QZVLineGeometry* line = item->GetLine();
            if (line == nullptr)
                throw SmoothingError(kConvertError);
            auto copy = std::make_unique<QZVCmpLineArcNode>(QZVCmpLineArcNode::Line);
            copy->SetLine(*line);
            chain.Append(std::move(copy));
        } else {
            // Anything that is not a line is expected to hold the two-point arc record; another
            // form yields null and raises.
            const QZVArcGeometry* arc = item->GetArc();
            if (arc == nullptr)
                throw SmoothingError(kConvertError);
            chain.Append(MakeChainArcItem(ChainArcFromToolArc(*arc)));
        }
    }
    ReleaseItems(items);
}

}  // namespace

void QZVPolygonSmpTolCal::SetPoints(const QZVPt2D* points, int count)
{
    if (points == nullptr || count <= 0) {
        m_points.Free();
        return;
    }
    // The result can be dropped because a failed copy leaves the list empty, which GetCount then
    // shows.
    m_points.SetPoints(points, count);
}

void QZVPolygonSmpTolCal::ClearResult(SmoothResultChain** result)
{
    if (result == nullptr)
        throw SmoothingError(kConvertError);
    *result = nullptr;
}

void QZVPolygonSmpTolCal::Analyse(const QZVPt2D* points, int count, double cornerAngle, double bandWidth)
{
    // The copy has to be in place before Initialize, which receives the member list rather than
    // the caller's array.
    SetPoints(points, count);
    m_help.SetCornerAngle(cornerAngle);
    m_help.Initialize(&m_points, bandWidth);
}

int QZVPolygonSmpTolCal::ConvertPolylineIntoLinesArcs(SmoothResultChain** result, const QZVPt2D* points,
                                                      int count, int isOpen, unsigned char checkArcRadii,
                                                      double minArcRadius, double maxArcRadius, double upper,
                                                      double lower, double cornerAngle, int linesAllowed,
                                                      unsigned char arcsAllowed, unsigned char maintainTangency)
{
    // Kept outside the try block: the handler writes to *result, which must not happen for a null
    // slot.
    ClearResult(result);
    std::unique_ptr<SmoothResultChain> chain;
    try {
        // The band's full width, so upper 0.5 and lower -0.25 give 0.75.
        const double bandWidth = upper - lower;
        Analyse(points, count, cornerAngle, bandWidth);
        // Counts the copied points, so a null array ends here as well, with answer 0 and *result
        // null.
        if (m_points.GetCount() < 3)
            return 0;
        chain = std::make_unique<SmoothResultChain>();

        QZVBSplineArcTool tool;
        tool.bandWidth = bandWidth;
        tool.upper = upper;
        tool.lower = lower;
        tool.checkArcRadii = checkArcRadii;
        tool.maximumArcRadius = maxArcRadius;
        tool.minimumArcRadius = minArcRadius;
        tool.maintainTangency = maintainTangency;
        tool.orientation = m_help.IsCounterclockwise() ? 1 : 0;
        // Just the low byte decides: 1 and 257 allow lines, 256 does not.
        const bool lines = (linesAllowed & 0xff) != 0;
        if (!lines && arcsAllowed == 0)
            return 1;
        tool.SetMode(lines, arcsAllowed != 0);

        m_help.SplitAtCorners(isOpen);
        // Without marks, vertex 0 counts as no corner.
        const bool vertex0IsCorner = !m_help.GetMarks().empty() && m_help.GetMarks().front() == 1;
        const auto& stretches = m_help.GetStretches();
        const std::size_t n = stretches.size();
        for (std::size_t i = 0; i < n; ++i) {
            bool first = false;
            bool last = false;
            // When vertex 0 is no corner, the first and last stretches are flagged for the tool.
            // Of three stretches, 0 gets first and 2 gets last; a single stretch gets both. With a
            // corner at vertex 0 no stretch is flagged.
            if (!vertex0IsCorner) {
                first = i == 0;
                last = i + 1 == n;
            }
            QZVLineArcItems items;
            if (tool.ProcessPointList(items, stretches[i], first, last) != 0)
                throw SmoothingError("Error in QZVPolygonSmpTolCal::ConvertPolylineIntoLinesArcs");
            AppendToolItems(*chain, items);
        }
    } catch (const std::exception&) {
        *result = nullptr;
        throw SmoothingError(kConvertError);
    }
    *result = chain.release();
    return 0;
}

int QZVPolygonSmpTolCal::ConvertPolylineIntoLinesArcs(SmoothResultChain** result, const QZVPt2D* points,
                                                      int count, int isOpen, int degree, double cornerAngle)
{
    ClearResult(result);
    std::unique_ptr<SmoothResultChain> chain;
    try {
        // This conversion takes no band limits, so a fixed width of 1.0 goes to the analysis.
        Analyse(points, count, cornerAngle, 1.0);
        chain = std::make_unique<SmoothResultChain>();
        m_help.SplitAtCorners(isOpen);
        for (const auto& stretch : m_help.GetStretches()) {
            std::unique_ptr<BSplineCurve> curve;
            QZVBSplineArcTool::GetFittedBSpline(stretch, curve, degree);
            // MakeBSplineItem raises for a null curve, so a fit that delivers none ends in the
            // handler below instead of leaving an empty item in the chain.
            chain->Append(MakeBSplineItem(std::move(curve)));
        }
    } catch (const std::exception&) {
        *result = nullptr;
        throw SmoothingError(kConvertError);
    }
    *result = chain.release();
    return 0;
}
