// Checks pellum's mesh of an IGES file against Open CASCADE's reading of it.
//   realcad_check <file.igs>             prints the diagonal of the part's box
//   realcad_check <file.igs> <velt.dat>  prints the mesh's soundness and its area
//                                        against Open CASCADE's; exit 0 when the
//                                        mesh is conforming, turned one way in
//                                        each connected part, has as many
//                                        free-edge loops as the shape has free
//                                        wires (a gap between surfaces is one
//                                        more) and lies within 2 %.
#include "IgesCompare.h"
#include "meshcheck.h"

#include <BRepBndLib.hxx>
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
  const igescompare::OcctReading occt = igescompare::readWithOcct(argv[1]);
  // Open CASCADE's free boundaries: the faces sewn, their free edges chained into wires.
  int wires = -1;
  {
    IGESControl_Reader reader;
    if (reader.ReadFile(argv[1]) == IFSelect_RetDone) {
      reader.TransferRoots();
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
  const double dev = occt.area > 0 ? (m.area - occt.area) / occt.area : 0.0;
  const bool oneWay = m.nonManifold == 0 && m.misoriented == 0 && m.degenerate == 0;
  const bool loops = wires >= 0 && m.freeLoops.size() == static_cast<std::size_t>(wires);
  const bool ok = oneWay && loops && occt.area > 0 && std::fabs(dev) <= 0.02;
  std::printf("area %.1f against Open CASCADE's %.1f (%+.2f %%), %d faces; %s; %zu free-edge loops against %d "
              "free wires; %s\n",
              m.area, occt.area, 100.0 * dev, occt.faces,
              oneWay ? "one orientation" : "NOT CONFORMING OR NOT ONE ORIENTATION", m.freeLoops.size(), wires,
              m.summary().c_str());
  return ok ? 0 : 1;
}
