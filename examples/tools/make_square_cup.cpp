// Writes the bundled example part: a square cup with corner radii, a bottom
// radius and a flange, as the mid-surface of the sheet, in IGES faces mode
// (trimmed rational B-spline surfaces), as a CAD system would export it.
//
//   make_square_cup <out.igs>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include "ExampleIges.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kSide = 80.0;        // punch side
constexpr double kDepth = 30.0;       // cup depth
constexpr double kCornerRadius = 12.0;
constexpr double kBottomRadius = 6.0;
constexpr double kFlange = 30.0;      // flange width around the opening

bool IsTopFace(const TopoDS_Face& face)
{
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return std::fabs(props.CentreOfMass().Z() - kDepth) < 1e-6;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_square_cup <out.igs>\n");
    return 2;
  }
  // Punch: a box with rounded vertical edges and a rounded bottom.
  TopoDS_Shape punch = BRepPrimAPI_MakeBox(gp_Pnt(-kSide / 2, -kSide / 2, 0), kSide, kSide, kDepth).Shape();
  {
    BRepFilletAPI_MakeFillet fillet(punch);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(punch, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      TopoDS_Edge e = TopoDS::Edge(edges(i));
      TopoDS_Vertex v1, v2;
      TopExp::Vertices(e, v1, v2);
      gp_Pnt p1 = BRep_Tool::Pnt(v1), p2 = BRep_Tool::Pnt(v2);
      if (std::fabs(p1.Z() - p2.Z()) > 1e-6) fillet.Add(kCornerRadius, e);
    }
    punch = fillet.Shape();
  }
  {
    BRepFilletAPI_MakeFillet fillet(punch);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(punch, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      TopoDS_Edge e = TopoDS::Edge(edges(i));
      TopoDS_Vertex v1, v2;
      TopExp::Vertices(e, v1, v2);
      gp_Pnt p1 = BRep_Tool::Pnt(v1), p2 = BRep_Tool::Pnt(v2);
      if (std::fabs(p1.Z()) < 1e-6 && std::fabs(p2.Z()) < 1e-6) fillet.Add(kBottomRadius, e);
    }
    punch = fillet.Shape();
  }

  // Flange: the plane at the opening, minus the punch's section.
  const double outer = kSide + 2 * kFlange;
  TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(-outer / 2, -outer / 2, kDepth - 1.0), outer, outer, 1.0).Shape();
  TopoDS_Shape holed = BRepAlgoAPI_Cut(plate, punch).Shape();

  // The part surface: punch faces without the lid, and the flange's top face.
  BRepBuilderAPI_Sewing sewing(1e-4);
  for (TopExp_Explorer ex(punch, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& f = TopoDS::Face(ex.Current());
    if (!IsTopFace(f)) sewing.Add(f);
  }
  for (TopExp_Explorer ex(holed, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& f = TopoDS::Face(ex.Current());
    if (IsTopFace(f)) sewing.Add(f);
  }
  sewing.Perform();
  TopoDS_Shape part = BRepBuilderAPI_NurbsConvert(sewing.SewedShape(), Standard_True).Shape();

  return WriteExampleIges(part, argv[1]);
}
