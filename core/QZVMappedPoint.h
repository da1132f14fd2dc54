#pragma once

#include "QZVPoint3D.h"

// A point placed on the part mesh: its position, the 1-based number of the
// element that holds it, its local coordinates there and the position
// evaluated on a (possibly other) model at those coordinates.
class QZVMappedPoint {
public:
    QZVMappedPoint() = default;
    virtual ~QZVMappedPoint() = default;

    // A new array of n default points (n >= 0), to be handed to a table;
    // QZVExceptionMemory when allocation fails, QZVExceptionInput for n < 0.
    static QZVMappedPoint* CreateArray(int n);

    QZVPoint3D m_position;
    int m_element = 0;
    double m_xi = 0.0;
    double m_eta = 0.0;
    QZVPoint3D m_result;
};
