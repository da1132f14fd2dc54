#pragma once

#include "BSplineCurve.h"
#include "QZVPt2D.h"

#include <memory>
#include <variant>
#include <vector>

class QZVBiarc;

// Geometry of a line item: start x, start y, end x, end y.
struct QZVLineGeometry {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Geometry of an arc item; ccw is 1 when the arc runs counterclockwise from
// the first point to the second.
struct QZVArcGeometry {
    double cx = 0.0, cy = 0.0;
    double x1 = 0.0, y1 = 0.0;
    double x2 = 0.0, y2 = 0.0;
    double radius = 0.0;
    unsigned char ccw = 1;
};

// Arc of a smoothing result chain: angles in degrees in [0, 360) from the +x
// axis; the arc runs counterclockwise from startAngle to endAngle, so endAngle
// is smaller than startAngle when the arc passes 0 degrees. ccw is the sense in
// which the outline passes along it: 1 from startAngle to endAngle, 0 the other
// way (the fitted arc ran clockwise), so that the chain's items follow each
// other end to start.
struct QZVChainArcGeometry {
    double cx = 0.0, cy = 0.0;
    double startAngle = 0.0, endAngle = 0.0;
    double radius = 0.0;
    unsigned char ccw = 1;
};

// A line (kind 1), a circular arc (kind 2) or a B-spline (kind 3). The fitting
// tool hands out lines and arcs with the two-point arc record; a smoothing
// result chain holds lines, arcs with the angle record and B-splines. The item
// owns its geometry.
class QZVCmpLineArcNode {
public:
    enum Kind : int { Line = 1, Arc = 2, BSpline = 3 };

    // Geometry stays empty; SmoothingError "Error type
    // QZVCmpLineArcNode::~QZVCmpLineArcNode." for a kind other than 1, 2 or 3,
    // since such an item could not be released.
    explicit QZVCmpLineArcNode(int kind);
    QZVCmpLineArcNode(const QZVCmpLineArcNode&) = delete;
    QZVCmpLineArcNode& operator=(const QZVCmpLineArcNode&) = delete;
    ~QZVCmpLineArcNode() noexcept = default;

    int GetKind() const { return m_kind; }

    // Stores the geometry of the item's kind, replacing what it held;
    // SmoothingError for another kind, or for a null curve.
    void SetLine(const QZVLineGeometry& line);
    void SetArc(const QZVArcGeometry& arc);
    void SetChainArc(const QZVChainArcGeometry& arc);
    void SetBSpline(std::unique_ptr<BSplineCurve> curve);
    // Null unless the item holds geometry of that form.
    const QZVLineGeometry* GetLine() const { return std::get_if<QZVLineGeometry>(&m_geometry); }
    const QZVArcGeometry* GetArc() const { return std::get_if<QZVArcGeometry>(&m_geometry); }
    const QZVChainArcGeometry* GetChainArc() const
    {
        return std::get_if<QZVChainArcGeometry>(&m_geometry);
    }
    const BSplineCurve* GetBSpline() const;

    // The accessors below read the fitting tool's records.
    // End points of a line item; 1 for any other item.
    int LineEnds(QZVPt2D& start, QZVPt2D& end) const;
    // The two points of an arc item; 1 for any other item.
    int ArcEnds(QZVPt2D& first, QZVPt2D& second) const;
    // First point, centre, second point, direction and sweep in degrees (the
    // angle swept in the arc's own direction) of an arc item; 1 for any other item.
    int ArcData(QZVPt2D& first, QZVPt2D& centre, QZVPt2D& second, unsigned char& ccw,
                double& sweepDegrees) const;

private:
    int m_kind;
    std::variant<std::monostate, QZVLineGeometry, QZVArcGeometry, QZVChainArcGeometry,
                 std::unique_ptr<BSplineCurve>>
        m_geometry;
};

using QZVLineArcItems = std::vector<std::unique_ptr<QZVCmpLineArcNode>>;

std::unique_ptr<QZVCmpLineArcNode> MakeLineItem(const QZVPt2D& start, const QZVPt2D& end);
std::unique_ptr<QZVCmpLineArcNode> MakeArcItem(const QZVPt2D& centre, const QZVPt2D& first,
                                               const QZVPt2D& second, double radius,
                                               unsigned char ccw);
std::unique_ptr<QZVCmpLineArcNode> MakeChainArcItem(const QZVChainArcGeometry& arc);
// SmoothingError for a null curve.
std::unique_ptr<QZVCmpLineArcNode> MakeBSplineItem(std::unique_ptr<BSplineCurve> curve);
// The chain's record of a fitting-tool arc: the angles of the first and the
// second point around the centre, exchanged for a clockwise arc so that the
// record runs counterclockwise; its sense says which way the outline runs.
QZVChainArcGeometry ChainArcFromToolArc(const QZVArcGeometry& arc);
// Appends the two arcs of a computed biarc: P0 to J around C1, J to P1 around
// C2. Returns 1 and appends nothing when the biarc is not valid.
int AppendBiarcItems(const QZVBiarc& biarc, QZVLineArcItems& items);
// Fewer than 4 points: a line item for every consecutive pair, answer 1;
// otherwise nothing, answer 0.
int ShortStretchToLines(const std::vector<QZVPt2D>& points, QZVLineArcItems& items);
void ReleaseItems(QZVLineArcItems& items);
