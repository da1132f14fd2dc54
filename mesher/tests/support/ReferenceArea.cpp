#include "ReferenceArea.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Vec.hxx>

#include <cmath>

namespace pellum::realcad {

namespace {

// The relative tolerance of the adaptive integral.  Coarser ones are not safe: on a face
// with collapsed ends a thousandth gave 8 % too much.
constexpr double kAdaptiveTolerance = 1e-6;

double triangulatedArea(const TopoDS_Face& face, double deflection) {
  BRepMesh_IncrementalMesh mesher(face, deflection, false, 0.1, false);
  TopLoc_Location loc;
  const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
  double triangles = 0;
  if (!tri.IsNull())
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
      int a = 0, b = 0, c = 0;
      tri->Triangle(i).Get(a, b, c);
      const gp_Pnt pa = tri->Node(a), pb = tri->Node(b), pc = tri->Node(c);
      triangles += 0.5 * gp_Vec(pa, pb).Crossed(gp_Vec(pa, pc)).Magnitude();
    }
  return triangles;
}

}  // namespace

Reference referenceArea(const TopoDS_Shape& shape) {
  Reference r;
  Bnd_Box box;
  BRepBndLib::Add(shape, box, false);
  if (box.IsVoid()) return r;
  const double deflection = 1e-3 * std::sqrt(box.SquareExtent());
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face face = TopoDS::Face(ex.Current());
    ++r.faces;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    const double integral = props.Mass();
    r.integral += integral;
    const double triangles = triangulatedArea(face, deflection);
    if (triangles > 0 && std::fabs(triangles - integral) <= 0.1 * std::fabs(integral)) {
      r.area += triangles;
      ++r.triangulated;
    } else {
      GProp_GProps adaptive;
      BRepGProp::SurfaceProperties(face, adaptive, kAdaptiveTolerance);
      r.area += adaptive.Mass();
    }
  }
  return r;
}

}  // namespace pellum::realcad
