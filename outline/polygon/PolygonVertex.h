#pragma once

#include "QZVPt2D.h"

// One plane point of the outline polygons (a plain value, so that polygons keep
// their vertices in C-heap blocks). The reference slot is kept null.
class PolygonVertex : public QZVPt2D {
public:
    PolygonVertex() = default;
    PolygonVertex(double xValue, double yValue) : QZVPt2D(xValue, yValue) {}

    void Set(double xValue, double yValue, void* ref = nullptr)
    {
        x = xValue;
        y = yValue;
        reference = ref;
    }
    void SetXY(double xValue, double yValue) { x = xValue, y = yValue; }
    void SetX(double value) { x = value; }
    void SetY(double value) { y = value; }
    double GetX() const { return x; }
    double GetY() const { return y; }
    void Assign(const PolygonVertex& other) { x = other.x, y = other.y; }

    PolygonVertex Add(const PolygonVertex& o) const { return {x + o.x, y + o.y}; }
    PolygonVertex Subtract(const PolygonVertex& o) const { return {x - o.x, y - o.y}; }
    void Scale(double s) { x *= s, y *= s; }
    void Divide(double s) { x /= s, y /= s; }
    double Dot(const PolygonVertex& o) const { return x * o.x + y * o.y; }
    // Divides by the length when it is at least 0.001.
    void Normalize();
    // Counterclockwise about the origin by degrees, in double.
    void Rotate(double degrees);
    // Both coordinate differences below 0.001.
    bool IsNear(const PolygonVertex& o) const;
    bool IsBelowLeftOf(const PolygonVertex& o) const { return x < o.x && y < o.y; }
    void Swap(PolygonVertex& o);

    void* reference = nullptr;
};
