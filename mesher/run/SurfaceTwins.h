// Surfaces given twice: the same B-spline surface with the same boundary lines, as when
// one surface record stands twice in the LIN file or a file's surfaces are appended to
// themselves.  Meshing both would lay two meshes on top of each other.
#pragma once

namespace pellum {

struct Mesher;

// Whether surfaces a and b are one surface: the same kind, degrees, knots, weights,
// parameter range and control points, and the same boundary lines point by point
// (3-D points within 1e-3 mm, values in the parameter plane within 1e-6 of their size).
bool SAME_SURFACE(const Mesher& m, int a, int b);

}  // namespace pellum
