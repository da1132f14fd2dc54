#pragma once

// The surface model's B-spline surface as an Open CASCADE surface (the same float
// data, widened), for comparisons with Open CASCADE's own algorithms.

#include <Geom_BSplineSurface.hxx>

class BSplineSurface;

namespace fixtures {

Handle(Geom_BSplineSurface) occ_surface(const BSplineSurface* s);
// Area of the untrimmed surface by BRepGProp.
double occ_area(const BSplineSurface* s);

}  // namespace fixtures
