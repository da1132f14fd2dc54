#pragma once

class BSplineSurface;

// Smallest and largest u knot and v knot of a surface (single precision),
// from +3.4028235e38 and -3.4028235e38; a direction without knots keeps them.
void GetSurfaceParameterRange(const BSplineSurface& surface, float& uMin, float& uMax, float& vMin, float& vMax);
