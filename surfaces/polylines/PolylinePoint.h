#pragma once

#include "QZVPoint3D.h"

// A point of a polyline on the part: position, editing marks, the element that
// holds it with its local coordinates, and the direction it was projected along.
class PolylinePoint : public QZVPoint3D {
public:
    // Marker bit of a point the tracer inserted between two vertices.
    static constexpr int kTracedMarker = 0x20;

    PolylinePoint() = default;
    PolylinePoint(double x, double y, double z) : QZVPoint3D(x, y, z) {}
    PolylinePoint(const PolylinePoint&) = default;
    PolylinePoint& operator=(const PolylinePoint&) = default;
    ~PolylinePoint() override = default;

    bool IsTraced() const { return (marker & kTracedMarker) != 0; }
    bool IsVertex() const { return vertex != 0; }
    void SetVertexFlag(int on) { vertex = (vertex & ~0xFF) | (on ? 1 : 0); }
    void SetProjection(const double view[3])
    {
        projection[0] = view[0];
        projection[1] = view[1];
        projection[2] = view[2];
    }

    int marker = 0;
    int vertex = 0;
    int vertexNumber = 0;
    int sequence = 0;
    int element = -1;
    double local[4] = {0.0, 0.0, 0.0, 0.0};
    double projection[3] = {0.0, 0.0, 1.0};
};
