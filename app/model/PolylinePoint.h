#pragma once

#include "QZVPoint2D.h"
#include "QZVPoint3D.h"

// A point of a condition line on the part: its position, marker kind (1 a
// vertex marker, 32 where a traced line crosses an element edge), vertex
// flag, the 1-based element it lies on (-1 none) and two local pairs.
class PolylinePoint : public QZVPoint3D {
public:
    PolylinePoint(double x, double y, double z) : QZVPoint3D(x, y, z) {}
    ~PolylinePoint() override = default;

    int markerKind = 0;
    int vertex = 0;
    int element = -1;
    QZVPoint2D local1;
    QZVPoint2D local2;
};
