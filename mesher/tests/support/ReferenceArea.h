// The area the real-CAD check measures a mesh against: Open CASCADE's reading of the
// part's faces.  Open CASCADE's integral of a face's area (BRepGProp with its fixed
// rule) goes wrong on some faces: on a trimmed CATIA V4 face it gives 8447 against 8830
// of Open CASCADE's own triangulation of it (and 9967 with an adaptive tolerance), on an
// untrimmed B-spline face whose ends collapse to points it is 3.3 % short.  So each face
// counts with the area of Open CASCADE's triangulation of it (BRepMesh, deflection a
// thousandth of the part's diagonal).  A face it cannot triangulate (no triangles, or
// triangles of no area, as on the collapsed ends), or whose triangulation differs from
// the fixed rule's integral by more than a tenth (a triangulation gone wrong), counts
// with the adaptive integral to a millionth, which meets the exact area there.
#pragma once

class TopoDS_Shape;

namespace pellum::realcad {

struct Reference {
  double area = 0;      // the reference area
  double integral = 0;  // Open CASCADE's integral over all faces by its fixed rule
  int triangulated = 0, faces = 0;
};

Reference referenceArea(const TopoDS_Shape& shape);

}  // namespace pellum::realcad
