/*
 * Sums the element normals, flattened into a plane first if one is given, and scales the sum to
 * unit length; both public methods share one loop and differ only in the plane pointer.
 */
#include "MeanDirection.h"

#include "ElementNormals.h"
#include "PlaneEquation.h"

#include <cmath>

void MeanDirection::Compute(const ElementNormals& normals)
{
    Sum(normals, nullptr);
}

void MeanDirection::ComputeInPlane(const ElementNormals& normals, const PlaneEquation& plane)
{
    Sum(normals, &plane);
}

void MeanDirection::Sum(const ElementNormals& normals, const PlaneEquation* plane)
{
    double sum[3] = {0.0, 0.0, 0.0};
    // Element numbers start at 1. Each normal counts as stored, with no weighting by element area
    // here.
    for (int i = 1; i <= normals.GetCount(); ++i) {
        const double* n = normals.NormalData(i);
        Vec v(n[0], n[1], n[2]);
        if (plane != nullptr)
            v = plane->ProjectVector(v);
        sum[0] += v.X();
        sum[1] += v.Y();
        sum[2] += v.Z();
    }
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    for (int k = 0; k < 3; ++k)
        m_direction[k] = length != 0.0 ? sum[k] / length : 0.0;
}
