/*
 * Holds a line as one ordered list of points, in which vertices are separated by runs of traced
 * points. An edit first finds the vertex or stretch the pick refers to, has TraceSegment build the
 * replacement stretches as separate lines, and then swaps them in with DeleteRange and InsertLine.
 * With the closed flag set, the line also runs from its last vertex back to the first point, which
 * is not repeated at the end. Indices count traced points too, and shift when points before them
 * are inserted or deleted.
 */
#pragma once

#include "PolylinePoint.h"
#include "QZVObject.h"

#include <vector>

class QZVFEModel;

// An editable 3-D line on the part. Owns its points; every stretch between two
// neighbouring vertices is traced across the part mesh when it is edited.
class Polyline : public QZVObject {
public:
    Polyline() = default;
    Polyline(const Polyline& other);
    // Assignment is barred because a member-wise copy would leave two lines holding the same raw
    // point pointers.
    Polyline& operator=(const Polyline&) = delete;
    ~Polyline() override;

    // Point list.
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    PolylinePoint* GetPoint(int i) const;
    // The line must not be empty here or in GetLastPoint; test IsEmpty first.
    PolylinePoint* GetFirstPoint() const { return m_points.front(); }
    PolylinePoint* GetLastPoint() const { return m_points.back(); }
    void DeleteAllPoints();
    void DeletePoint(int i);
    void DeleteRange(int first, int last);
    void TrimStart(int i);
    void TrimEnd(int i);
    void AddPoint(PolylinePoint* p) { m_points.push_back(p); }
    void InsertPoint(int i, PolylinePoint* p);
    bool AppendNewPoint();
    void RemovePointAt(int i);
    // Forgets the points without deleting them, for use once another line has taken the pointers
    // over, as in InsertLine.
    void DetachAllPoints() { m_points.clear(); }
    void InsertPointsOf(int i, const Polyline& other);

    // Searches and measures.
    int FindPoint(double x, double y, double z) const;
    int FindPickablePoint(double x, double y, double z) const;
    int GetLastVertexIndex() const;
    int GetVertexCount() const;
    void FindNeighbourVertices(int i, int& prev, int& next) const;
    bool HasEnoughVertices() const;
    void GetExtents(double& minX, double& minY, double& maxX, double& maxY) const;
    bool IsClosed() const;
    double GetLengthTo(int i) const;
    double GetLength() const { return GetLengthTo(GetPointCount() - 1); }

    // Display and clean-up.
    void HighlightVertices();
    void SetHighlight() { m_displayState = 3; }
    void ClearHighlight() { m_displayState = 1; }
    void RemoveLoosePoints();
    void RotateStart(int i);
    void CutAtPickedPoint(const QZVPoint3D& pick);

    // Editing by picking; every new stretch is traced over part.
    void FindNearestSegment(const QZVPoint3D& pick, int& segStart, int& segEnd, double& distance) const;
    int TraceSegment(PolylinePoint* from, PolylinePoint* to, Polyline*& result, const QZVFEModel& part) const;
    int AddPickedPoint(const int* element, double x, double y, double z, const double view[3], const QZVFEModel& part);
    void MovePickedVertex(const int* element, double x, double y, double z, const double view[3],
        const QZVFEModel& part);
    void DeletePickedVertex(double x, double y, double z, const double view[3], const QZVFEModel& part);

    int GetDisplayState() const { return m_displayState; }
    void SetDisplayState(int state) { m_displayState = state; }
    int GetEntityType() const { return m_entityType; }
    void SetEntityType(int type) { m_entityType = type; }
    // The picking edits decide by this stored flag and do not call IsClosed().
    bool GetClosedFlag() const { return m_closed != 0; }
    void SetClosedFlag(bool closed) { m_closed = closed ? 1 : 0; }
    bool IsTraceRequired() const { return m_traceRequired != 0; }
    void SetTraceRequired(bool on) { m_traceRequired = on ? 1 : 0; }

private:
    int FindPointFrom(double x, double y, double z, bool pickableOnly) const;
    void AppendLine(Polyline* line);
    void InsertLine(int i, Polyline* line);

    std::vector<PolylinePoint*> m_points;
    int m_displayState = 0;
    int m_reserved1 = 0;
    int m_entityType = 0;
    int m_reserved2 = 0;
    int m_closed = 0;
    // On by default, so a stretch to which the tracer adds no points is refused unless
    // SetTraceRequired(false) was called.
    int m_traceRequired = 1;
};
