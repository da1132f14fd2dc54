// Checks pellum's mesh of an IGES file against Open CASCADE's reading of it.
//   realcad_check <file.igs>             prints the diagonal of the part's box
//   realcad_check <file.igs> <velt.dat>  prints the mesh's soundness and its area
//                                        against Open CASCADE's; exit 0 when the
//                                        mesh is conforming, turned one way in
//                                        each connected part, has as many
//                                        free-edge loops as the shape has free
//                                        wires (a gap between surfaces is one
//                                        more) and lies within 2 % of the
//                                        reference area.
// The reference area: Open CASCADE's integral of a face's area (BRepGProp) goes
// wrong on some trimmed faces (a CATIA V4 face: 8447 against 8830 of Open
// CASCADE's own triangulation of it, and 9967 with an adaptive tolerance), so
// each face counts with the area of Open CASCADE's triangulation of it (BRepMesh,
// deflection a thousandth of the part's diagonal).  A face it cannot triangulate,
// or whose triangulation differs from the integral by more than a tenth (a
// triangulation gone wrong), keeps the integral.
#include "meshcheck.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Reference {
  double area = 0;      // the reference area
  double integral = 0;  // Open CASCADE's integral over all faces
  int triangulated = 0, faces = 0;
};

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
    if (triangles > 0 && std::fabs(triangles - integral) <= 0.1 * std::fabs(integral)) {
      r.area += triangles;
      ++r.triangulated;
    } else {
      r.area += integral;
    }
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: realcad_check <file.igs> [velt.dat]\n");
    return 2;
  }
  if (argc == 2) {
    IGESControl_Reader reader;
    if (reader.ReadFile(argv[1]) != IFSelect_RetDone) {
      std::fprintf(stderr, "realcad_check: Open CASCADE cannot read %s\n", argv[1]);
      return 1;
    }
    reader.TransferRoots();
    Bnd_Box box;
    BRepBndLib::Add(reader.OneShape(), box, false);
    if (box.IsVoid()) {
      std::fprintf(stderr, "realcad_check: %s holds no geometry\n", argv[1]);
      return 1;
    }
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    std::printf("%.6g\n", std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0)));
    return 0;
  }
  // Open CASCADE's free boundaries: the faces sewn, their free edges chained into wires.
  int wires = -1;
  Reference ref;
  {
    IGESControl_Reader reader;
    if (reader.ReadFile(argv[1]) == IFSelect_RetDone) {
      reader.TransferRoots();
      ref = referenceArea(reader.OneShape());
      BRepBuilderAPI_Sewing sewing(1e-3);
      sewing.Add(reader.OneShape());
      sewing.Perform();
      Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
      for (int i = 1; i <= sewing.NbFreeEdges(); ++i) edges->Append(sewing.FreeEdge(i));
      Handle(TopTools_HSequenceOfShape) chained;
      ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, 1e-3, false, chained);
      wires = chained.IsNull() ? 0 : chained->Length();
    }
  }
  pellum::testing::MeshData mesh;
  std::string error;
  if (!pellum::testing::readNastran(argv[2], mesh, error)) {
    std::fprintf(stderr, "realcad_check: %s\n", error.c_str());
    return 1;
  }
  const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
  const double dev = ref.area > 0 ? (m.area - ref.area) / ref.area : 0.0;
  const bool oneWay = m.nonManifold == 0 && m.misoriented == 0 && m.degenerate == 0;
  const bool loops = wires >= 0 && m.freeLoops.size() == static_cast<std::size_t>(wires);
  const bool ok = oneWay && loops && ref.area > 0 && std::fabs(dev) <= 0.02;
  std::printf("area %.1f against Open CASCADE's %.1f (%+.2f %%; its integral %.1f, %d of %d faces by its "
              "triangulation), %d faces; %s; %zu free-edge loops against %d free wires; %s\n",
              m.area, ref.area, 100.0 * dev, ref.integral, ref.triangulated, ref.faces, ref.faces,
              oneWay ? "one orientation" : "NOT CONFORMING OR NOT ONE ORIENTATION", m.freeLoops.size(), wires,
              m.summary().c_str());
  return ok ? 0 : 1;
}
