#pragma once

#include "QZVObject.h"
#include "QZVPoint2D.h"
#include "QZVPoint3D.h"

// A point of the curved-binder geometry: its number, a curve parameter s, the
// position and a parameter pair (u, v on a surface, or a slope pair).
class BinderPoint : public QZVObject {
public:
    BinderPoint() = default;
    BinderPoint(int number, double s, const QZVPoint3D& position, const QZVPoint2D& parameters)
        : number(number), s(s), position(position), parameters(parameters) {}

    // A new point owned by the caller; QZVExceptionMemory when it cannot be made.
    static BinderPoint* Create(int number, double s, const QZVPoint3D& position, const QZVPoint2D& parameters);

    int number = 0;
    double s = 0.0;
    QZVPoint3D position;
    QZVPoint2D parameters;
};
