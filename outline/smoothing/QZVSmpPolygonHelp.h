#pragma once

#include "QZVPt2D.h"

#include <vector>

class QZVPointList2D;

// Measures a closed polygon, marks its corners and cuts it into stretches from
// one corner to the next, each to be fitted by itself. Refers to the polygon
// without owning it; the polygon must outlive the use of this object.
class QZVSmpPolygonHelp {
public:
    // Records the polygon (more than 2 points) and the band width (>= 0),
    // computes the measures and marks the corners; SmoothingError "Invalid
    // input polygon in QZVSmpPolygonHelp::Initialize." otherwise.
    void Initialize(const QZVPointList2D* polygon, double bandWidth);
    // One mark a point: 1 where the turning angle is below the corner angle or
    // above 360 degrees minus it.
    void MarkControlPoints();
    // Appends the stretches from corner to corner; consecutive stretches share
    // their end points, and a closed polygon's last stretch returns to point 0.
    int SplitAtCorners(int isOpen);
    // Curvature radius at point index from its two neighbours either side.
    double EstimateCurvature(int index) const;

    int GetPointCount() const;
    // SmoothingError outside 0 .. count - 1 or before Initialize.
    const QZVPt2D& GetPoint(int i) const;

    void SetCornerAngle(double degrees) { m_cornerAngle = degrees; }
    double GetCornerAngle() const { return m_cornerAngle; }
    bool IsInitialized() const { return m_initialized; }
    double GetMeanEdgeLength() const { return m_meanEdgeLength; }
    double GetLongestEdge() const { return m_longestEdge; }
    double GetShortestEdge() const { return m_shortestEdge; }
    double GetEdgeDeviation() const { return m_edgeDeviation; }
    double GetLengthScale() const { return m_lengthScale; }
    double GetArea() const { return m_area; }
    double GetBandWidth() const { return m_bandWidth; }
    bool IsCounterclockwise() const { return m_counterclockwise; }
    const std::vector<int>& GetMarks() const { return m_marks; }
    const std::vector<std::vector<QZVPt2D>>& GetStretches() const { return m_stretches; }

private:
    bool m_initialized = false;
    double m_meanEdgeLength = 0.0;
    double m_longestEdge = 0.0;
    double m_shortestEdge = 0.0;
    double m_edgeDeviation = 0.0;
    double m_lengthScale = 0.0;
    double m_area = 0.0;
    double m_bandWidth = 0.0;
    bool m_counterclockwise = false;
    double m_cornerAngle = 105.0;
    std::vector<int> m_marks;
    std::vector<std::vector<QZVPt2D>> m_stretches;
    const QZVPointList2D* m_polygon = nullptr;
};
