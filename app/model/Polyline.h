#pragma once

#include "PolylinePoint.h"
#include "QZVObject.h"
#include "PtrVector.h"

// An editable line on the part: its points in order (owned), display state
// (3 highlighted), line kind (the process entity's type id), a flag word,
// the closed flag and the trace flag (1 traced over the mesh). The editing
// and tracing operations belong to the surface tools; this holds the data
// that the condition mapping reads and writes.
class Polyline : public QZVObject {
public:
    Polyline() = default;
    Polyline(const Polyline&) = delete;
    Polyline& operator=(const Polyline&) = delete;
    ~Polyline() override { DeleteAllPoints(); }

    void AddPoint(PolylinePoint* p) { points.push_back(p); }
    void DeleteAllPoints() { PurgePtrVector(points); }
    // Point i (0-based), null outside.
    PolylinePoint* GetPoint(int i) const
    {
        return i >= 0 && i < static_cast<int>(points.size()) ? points[static_cast<std::size_t>(i)] : nullptr;
    }
    int GetPointCount() const { return static_cast<int>(points.size()); }
    int GetVertexCount() const;
    // First point within 0.3 of (x, y, z) in every coordinate, else -1.
    int FindPoint(double x, double y, double z) const;
    // Widens the x and y extents by all points.
    void GetExtents(double& xmin, double& xmax, double& ymin, double& ymax) const;

    PtrVector<PolylinePoint> points;
    int displayState = 0;
    int lineKind = 0;
    int flags = 0;
    int closed = 0;
    int trace = 1;
};
