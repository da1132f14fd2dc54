#pragma once

#include "QZVCoordinateSystem.h"

// The part's orientation frame: origin and axes, plus the reference point
// that holds the translation belonging to the frame.
class LocalFrame : public QZVCoordinateSystem {
public:
    LocalFrame() = default;
    LocalFrame(const LocalFrame&) = default;
    LocalFrame& operator=(const LocalFrame&) = default;
    ~LocalFrame() override;

    // Unit axes; origin and reference point zero.
    void SetIdentity();
    // The axes, one per row (x axis in row 0).
    void GetAxes(double m[9]) const;
    // Rows 0, 1, 2 become the x, y, z axes; origin and reference point unchanged.
    void SetAxes(const double m[9]);

    const QZVPoint3D& GetReferencePoint() const { return m_reference; }
    void SetReferencePoint(const QZVPoint3D& p) { m_reference = p; }

private:
    QZVPoint3D m_reference;
};
