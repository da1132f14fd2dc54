/*
 * Scans every knot of each direction for its extremes, so the result does not depend on the knot
 * vectors being in order.
 */
#include "SurfaceParameterRange.h"

#include "BSplineSurface.h"

#include <algorithm>

void GetSurfaceParameterRange(const BSplineSurface& surface, float& uMin, float& uMax, float& vMin, float& vMax)
{
    uMin = vMin = 3.4028235e38f;
    uMax = vMax = -3.4028235e38f;
    for (float k : surface.knotsU) {
        uMin = std::min(uMin, k);
        uMax = std::max(uMax, k);
    }
    for (float k : surface.knotsV) {
        vMin = std::min(vMin, k);
        vMax = std::max(vMax, k);
    }
}
