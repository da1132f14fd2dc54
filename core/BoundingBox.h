#pragma once

#include "QZVPoint3D.h"

// Axis-aligned box: minimum corner, then maximum corner. Empty after
// construction and Reset (minimum +DBL_MAX, maximum -DBL_MAX).
class BoundingBox {
public:
    BoundingBox() { Reset(); }

    void Reset();
    void Add(const QZVPoint3D& p);
    void Add(double x, double y, double z);
    bool IsEmpty() const { return m_min[0] > m_max[0]; }

    QZVPoint3D GetMin() const { return {m_min[0], m_min[1], m_min[2]}; }
    QZVPoint3D GetMax() const { return {m_max[0], m_max[1], m_max[2]}; }
    QZVPoint3D GetCenter() const { return (GetMin() + GetMax()) * 0.5; }
    double GetDiagonal() const { return IsEmpty() ? 0.0 : GetMax().DistanceTo(GetMin()); }
    // Extent along axis i (0..2); 0 for an empty box.
    double GetExtent(int i) const;

    double m_min[3];
    double m_max[3];
};
