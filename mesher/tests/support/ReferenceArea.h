// The area the real-CAD check measures a mesh against: Open CASCADE's reading of the
// part's faces.  Open CASCADE's integral of a face's area (BRepGProp with its fixed
// rule) goes wrong on some faces: on a trimmed CATIA V4 face it gives 8447 against 8830
// of Open CASCADE's own triangulation of it (and 9967 with an adaptive tolerance), on an
// untrimmed B-spline face whose ends collapse to points it is 3.3 % short.  So each face
// counts with Open CASCADE's triangulation of it (BRepMesh, deflection a thousandth of
// the part's diagonal): |Su x Sv| integrated over its (u, v) triangles, each cut along the
// surface's knot lines (the flat triangles themselves stood 7.8 % over a Rhino face whose
// profile runs a metre within one unit of v).  A face it cannot triangulate (no
// triangles, or flat triangles of no area, as on the collapsed ends), or whose flat
// triangles differ from the fixed rule's integral by more than a tenth (a triangulation
// gone wrong), counts with the adaptive integral to a millionth, which meets the exact
// area there.
#pragma once

#include <Geom_Surface.hxx>

#include <array>
#include <vector>

class TopoDS_Shape;

namespace pellum::realcad {

struct Reference {
  double area = 0;      // the reference area
  double integral = 0;  // Open CASCADE's integral over all faces by its fixed rule
  int triangulated = 0, faces = 0;
};

Reference referenceArea(const TopoDS_Shape& shape);

// The distinct knots of a B-spline surface (or of the B-spline a trimmed surface is cut
// from) in u and in v; none for other surfaces.
std::array<std::vector<double>, 2> knotLines(const Handle(Geom_Surface)& surface);

}  // namespace pellum::realcad
