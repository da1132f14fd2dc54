// Writes the bundled revolved example part: a round cup with a flat bottom, a
// bottom radius, a cylindrical wall, a die radius and a flange, as the
// mid-surface of the sheet in IGES faces mode (trimmed rational B-spline
// surfaces), as a CAD system would export it.
//
//   make_round_cup <out.igs>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "ExampleIges.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kRadius = 40.0;  // wall radius
constexpr double kDepth = 30.0;
constexpr double kFillet = 6.0;   // bottom and die radius
constexpr double kFlange = 20.0;  // flange width

TopoDS_Edge Arc(const gp_Pnt& a, const gp_Pnt& m, const gp_Pnt& b)
{
  return BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, m, b).Value()).Edge();
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_round_cup <out.igs>\n");
    return 2;
  }
  const double R = kRadius, H = kDepth, r = kFillet, s = std::sqrt(0.5);
  // Profile in the x-z plane from the bottom radius to the flange's rim.
  BRepBuilderAPI_MakeWire profile;
  profile.Add(Arc(gp_Pnt(R - r, 0, 0), gp_Pnt(R - r + r * s, 0, r - r * s), gp_Pnt(R, 0, r)));
  profile.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(R, 0, r), gp_Pnt(R, 0, H - r)).Edge());
  profile.Add(Arc(gp_Pnt(R, 0, H - r), gp_Pnt(R + r - r * s, 0, H - r + r * s), gp_Pnt(R + r, 0, H)));
  profile.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(R + r, 0, H), gp_Pnt(R + r + kFlange, 0, H)).Edge());

  BRep_Builder builder;
  TopoDS_Compound part;
  builder.MakeCompound(part);
  builder.Add(part, BRepPrimAPI_MakeRevol(profile.Wire(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape());
  // The flat bottom, facing down like the revolved faces.
  const gp_Circ rim(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1)), R - r);
  builder.Add(part, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1)),
                                            BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(rim).Edge()).Wire())
                        .Face());
  const TopoDS_Shape nurbs = BRepBuilderAPI_NurbsConvert(part, Standard_True).Shape();

  return WriteExampleIges(nurbs, argv[1]);
}
