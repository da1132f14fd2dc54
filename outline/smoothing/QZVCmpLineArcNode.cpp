/*
 * Implements the item that carries one piece of an outline, plus the functions that make and
 * collect such items. The kind is fixed at construction and each setter checks it before replacing
 * the variant's content, while readers ask the variant which record it holds. Arcs come in two
 * records, one with two points and one with angles. ChainArcFromToolArc turns the first into the
 * second, and AppendBiarcItems turns a computed biarc into two items of the first form.
 */
#include "QZVCmpLineArcNode.h"

#include "QZVBiarc.h"
#include "SmoothingError.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Direction from the centre to (x, y) in degrees, in [0, 360).
double DirectionDegrees(double cx, double cy, double x, double y)
{
    // atan2 answers in -180 to 180 degrees, so a direction straight down arrives as -90 and leaves
    // as 270.
    double angle = std::atan2(y - cy, x - cx) * kDegreesPerRadian;
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative angle rounds up to 360 itself.
    return angle >= 360.0 ? 0.0 : angle;
}

} // namespace

QZVCmpLineArcNode::QZVCmpLineArcNode(int kind) : m_kind(kind)
{
    // Checked once here; m_kind has no setter, so the later kind tests can rely on one of the
    // three values.
    if (kind != Line && kind != Arc && kind != BSpline)
        throw SmoothingError("Error type QZVCmpLineArcNode::~QZVCmpLineArcNode.");
}

void QZVCmpLineArcNode::SetLine(const QZVLineGeometry& line)
{
    if (m_kind != Line)
        throw SmoothingError("Error type QZVCmpLineArcNode::SetLine.");
    m_geometry = line;
}

void QZVCmpLineArcNode::SetArc(const QZVArcGeometry& arc)
{
    if (m_kind != Arc)
        throw SmoothingError("Error type QZVCmpLineArcNode::SetArc.");
    m_geometry = arc;
}

// Shares the kind Arc with SetArc but stores the angle record. Afterwards GetArc answers null, so
// ArcEnds and ArcData return 1 for this item.
void QZVCmpLineArcNode::SetChainArc(const QZVChainArcGeometry& arc)
{
    if (m_kind != Arc)
        throw SmoothingError("Error type QZVCmpLineArcNode::SetChainArc.");
    m_geometry = arc;
}

void QZVCmpLineArcNode::SetBSpline(std::unique_ptr<BSplineCurve> curve)
{
    // The curve was passed by value, so it is destroyed with the parameter when this raises.
    if (m_kind != BSpline || !curve)
        throw SmoothingError("Error type QZVCmpLineArcNode::SetBSpline.");
    m_geometry = std::move(curve);
}

const BSplineCurve* QZVCmpLineArcNode::GetBSpline() const
{
    // The variant stores a unique_ptr, so get_if yields a pointer to that smart pointer. Both
    // levels are unwrapped, and ownership stays with the item.
    const auto* curve = std::get_if<std::unique_ptr<BSplineCurve>>(&m_geometry);
    return curve != nullptr ? curve->get() : nullptr;
}

int QZVCmpLineArcNode::LineEnds(QZVPt2D& start, QZVPt2D& end) const
{
    const QZVLineGeometry* line = GetLine();
    if (line == nullptr)
        return 1;
    start = {line->x1, line->y1};
    end = {line->x2, line->y2};
    return 0;
}

int QZVCmpLineArcNode::ArcEnds(QZVPt2D& first, QZVPt2D& second) const
{
    const QZVArcGeometry* arc = GetArc();
    if (arc == nullptr)
        return 1;
    first = {arc->x1, arc->y1};
    second = {arc->x2, arc->y2};
    return 0;
}

int QZVCmpLineArcNode::ArcData(QZVPt2D& first, QZVPt2D& centre, QZVPt2D& second, unsigned char& ccw,
                               double& sweepDegrees) const
{
    const QZVArcGeometry* arc = GetArc();
    if (arc == nullptr)
        return 1;
    first = {arc->x1, arc->y1};
    centre = {arc->cx, arc->cy};
    second = {arc->x2, arc->y2};
    ccw = arc->ccw;
    // Measured counterclockwise first, then complemented for a clockwise arc: from (1, 0) to (0,
    // 1) around the origin gives 90 degrees counterclockwise and 270 clockwise.
    double sweep = DirectedAngle(first - centre, second - centre, true);
    if (ccw == 0)
        sweep = 2.0 * std::numbers::pi - sweep;
    sweepDegrees = sweep * kDegreesPerRadian;
    return 0;
}

std::unique_ptr<QZVCmpLineArcNode> MakeLineItem(const QZVPt2D& start, const QZVPt2D& end)
{
    auto item = std::make_unique<QZVCmpLineArcNode>(QZVCmpLineArcNode::Line);
    item->SetLine({start.x, start.y, end.x, end.y});
    return item;
}

std::unique_ptr<QZVCmpLineArcNode> MakeArcItem(const QZVPt2D& centre, const QZVPt2D& first,
                                               const QZVPt2D& second, double radius, unsigned char ccw)
{
    auto item = std::make_unique<QZVCmpLineArcNode>(QZVCmpLineArcNode::Arc);
    item->SetArc({centre.x, centre.y, first.x, first.y, second.x, second.y, radius, ccw});
    return item;
}

std::unique_ptr<QZVCmpLineArcNode> MakeChainArcItem(const QZVChainArcGeometry& arc)
{
    auto item = std::make_unique<QZVCmpLineArcNode>(QZVCmpLineArcNode::Arc);
    item->SetChainArc(arc);
    return item;
}

std::unique_ptr<QZVCmpLineArcNode> MakeBSplineItem(std::unique_ptr<BSplineCurve> curve)
{
    auto item = std::make_unique<QZVCmpLineArcNode>(QZVCmpLineArcNode::BSpline);
    item->SetBSpline(std::move(curve));
    return item;
}

QZVChainArcGeometry ChainArcFromToolArc(const QZVArcGeometry& arc)
{
    double start = DirectionDegrees(arc.cx, arc.cy, arc.x1, arc.y1);
    double end = DirectionDegrees(arc.cx, arc.cy, arc.x2, arc.y2);
    // A clockwise arc from (0, 1) to (1, 0) around the origin has angles 90 and 0. Swapped, the
    // record runs from 0 to 90, and ccw 0 keeps the outline's sense.
    if (arc.ccw == 0)
        std::swap(start, end);
    const unsigned char ccw = arc.ccw != 0 ? 1 : 0;
    return {arc.cx, arc.cy, start, end, arc.radius, ccw};
}

int AppendBiarcItems(const QZVBiarc& biarc, QZVLineArcItems& items)
{
    if (biarc.valid == 0)
        return 1;
    // Both made before either is appended, so a failure leaves the sequence as it was.
    auto first = MakeArcItem(biarc.c1, biarc.p0, biarc.j, biarc.r1, biarc.ccw1);
    auto second = MakeArcItem(biarc.c2, biarc.j, biarc.p1, biarc.r2, biarc.ccw2);
    // Grown by doubling, so that appending biarc after biarc stays linear.
    if (items.capacity() < items.size() + 2)
        items.reserve(std::max(items.size() + 2, 2 * items.capacity()));
    // Room for both was reserved above, so neither push_back reallocates and the sequence cannot
    // end up with just one of the two arcs.
    items.push_back(std::move(first));
    items.push_back(std::move(second));
    return 0;
}

int ShortStretchToLines(const std::vector<QZVPt2D>& points, QZVLineArcItems& items)
{
    // Three points give two lines. An empty list or a single point gives none but still answers 1,
    // and writing the loop test as i + 1 < size avoids an unsigned wrap on an empty list.
    if (points.size() >= 4)
        return 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        items.push_back(MakeLineItem(points[i], points[i + 1]));
    return 1;
}

void ReleaseItems(QZVLineArcItems& items) { items.clear(); }
