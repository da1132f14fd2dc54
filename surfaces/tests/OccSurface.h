#pragma once

// The surface model's B-spline surface as an Open CASCADE surface (the same float
// data, widened), for comparisons with Open CASCADE's own algorithms.

#include <Geom_BSplineSurface.hxx>

class BSplineSurface;

namespace fixtures {

Handle(Geom_BSplineSurface) occ_surface(const BSplineSurface* s);
// Area of the untrimmed surface by BRepGProp.
double occ_area(const BSplineSurface* s);
// Area of the surface trimmed by its loops as they run in (u, v): the first
// loop is the face's outer wire, the others its holes, each edge a parameter
// segment from one loop point to the next. A loop running the wrong way round
// counts with the wrong sign.
double occ_trimmed_area(const BSplineSurface* s);

}  // namespace fixtures
