#pragma once

#include "Vec.h"

class ElementNormals;
class PlaneEquation;

// The normalised sum of a set of element normals, free or projected into a
// plane; (0, 0, 0) when the sum vanishes.
class MeanDirection {
public:
    MeanDirection() = default;
    virtual ~MeanDirection() = default;

    void Compute(const ElementNormals& normals);
    void ComputeInPlane(const ElementNormals& normals, const PlaneEquation& plane);
    Vec ToVec() const { return Vec(m_direction[0], m_direction[1], m_direction[2]); }

private:
    void Sum(const ElementNormals& normals, const PlaneEquation* plane);

    double m_direction[3] = {0.0, 0.0, 0.0};
};
