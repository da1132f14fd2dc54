#include "SheetParts.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepGProp.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_BSplineSurface.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <GProp_GProps.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <stdexcept>

namespace sheetparts {

namespace {

void writeFaces(const TopoDS_Shape& shape, const std::filesystem::path& file) {
  const TopoDS_Shape nurbs = BRepBuilderAPI_NurbsConvert(shape, Standard_True).Shape();
  IGESControl_Controller::Init();
  Interface_Static::SetCVal("write.iges.unit", "MM");
  IGESControl_Writer writer("MM", 0);
  writer.AddShape(nurbs);
  writer.ComputeModel();
  if (!writer.Write(file.c_str())) throw std::runtime_error("cannot write " + file.string());
}

double faceArea(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

TopoDS_Edge arc(const gp_Pnt& a, const gp_Pnt& m, const gp_Pnt& b) {
  return BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, m, b).Value()).Edge();
}

// The profile (in the x-z plane) revolved about the z axis, with a flat disc of
// the given radius at z = 0 when the radius is positive.
double writeRevolved(const TopoDS_Wire& profile, double bottomRadius, const std::filesystem::path& file) {
  BRep_Builder bb;
  TopoDS_Compound comp;
  bb.MakeCompound(comp);
  bb.Add(comp, BRepPrimAPI_MakeRevol(profile, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape());
  if (bottomRadius > 0) {
    // Facing down like the revolved faces, so that the part has one orientation.
    const gp_Circ rim(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1)), bottomRadius);
    bb.Add(comp, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1)),
                                         BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(rim).Edge()).Wire())
                     .Face());
  }
  writeFaces(comp, file);
  return faceArea(comp);
}

}  // namespace

void writePlateWithHole(const std::filesystem::path& file) {
  const gp_Pnt c[4] = {gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0), gp_Pnt(100, 50, 0), gp_Pnt(0, 50, 0)};
  BRepBuilderAPI_MakeWire outer;
  for (int i = 0; i < 4; ++i) outer.Add(BRepBuilderAPI_MakeEdge(c[i], c[(i + 1) % 4]).Edge());
  BRepBuilderAPI_MakeFace mf(gp_Pln(gp::XOY()), outer.Wire());
  const gp_Circ hole(gp_Ax2(gp_Pnt(50, 25, 0), gp_Dir(0, 0, -1)), 10);
  mf.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(hole).Edge()).Wire());
  writeFaces(mf.Face(), file);
}

void writeCylinderCup(const std::filesystem::path& file) {
  const double R = 40, H = 30, r = 6, F = 20;
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(R - r, 0, 0)).Edge());
  const double s = std::sqrt(0.5);
  w.Add(BRepBuilderAPI_MakeEdge(
            GC_MakeArcOfCircle(gp_Pnt(R - r, 0, 0), gp_Pnt(R - r + r * s, 0, r - r * s), gp_Pnt(R, 0, r)).Value())
            .Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(R, 0, r), gp_Pnt(R, 0, H - r)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(
            GC_MakeArcOfCircle(gp_Pnt(R, 0, H - r), gp_Pnt(R + r - r * s, 0, H - r + r * s), gp_Pnt(R + r, 0, H)).Value())
            .Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(R + r, 0, H), gp_Pnt(R + r + F, 0, H)).Edge());
  const TopoDS_Shape shell = BRepPrimAPI_MakeRevol(w.Wire(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
  writeFaces(shell, file);
}

void writeDome(const std::filesystem::path& file) {
  BRepPrimAPI_MakeSphere sphere(50.0, 0.0, M_PI / 2);
  writeFaces(sphere.Face(), file);
}

// The cup's profile from the bottom fillet up; with the flange fillet and flange
// when flanged, else the wall runs to the top.
double writeCup(bool flanged, const std::filesystem::path& file) {
  const double R = 40, H = 30, r = 6, F = 20, s = std::sqrt(0.5);
  BRepBuilderAPI_MakeWire w;
  w.Add(arc(gp_Pnt(R - r, 0, 0), gp_Pnt(R - r + r * s, 0, r - r * s), gp_Pnt(R, 0, r)));
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(R, 0, r), gp_Pnt(R, 0, flanged ? H - r : H)).Edge());
  if (flanged) {
    w.Add(arc(gp_Pnt(R, 0, H - r), gp_Pnt(R + r - r * s, 0, H - r + r * s), gp_Pnt(R + r, 0, H)));
    w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(R + r, 0, H), gp_Pnt(R + r + F, 0, H)).Edge());
  }
  return writeRevolved(w.Wire(), R - r, file);
}

double writeFlatBottomCup(const std::filesystem::path& file) { return writeCup(true, file); }

double writePlainCup(const std::filesystem::path& file) { return writeCup(false, file); }

double writeFlangedDome(const std::filesystem::path& file) {
  const double R = 50, F = 20, s = std::sqrt(0.5);
  BRepBuilderAPI_MakeWire w;
  w.Add(arc(gp_Pnt(0, 0, R), gp_Pnt(R * s, 0, R * s), gp_Pnt(R, 0, 0)));
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(R, 0, 0), gp_Pnt(R + F, 0, 0)).Edge());
  return writeRevolved(w.Wire(), 0.0, file);
}

double writeTube(const std::filesystem::path& file) {
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(40, 0, 0), gp_Pnt(40, 0, 30)).Edge());
  return writeRevolved(w.Wire(), 0.0, file);
}

double writeConicalCup(const std::filesystem::path& file) {
  const double r0 = 30, r1 = 50, H = 30, F = 20;
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(r0, 0, 0), gp_Pnt(r1, 0, H)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(r1, 0, H), gp_Pnt(r1 + F, 0, H)).Edge());
  return writeRevolved(w.Wire(), r0, file);
}

void writePatchGrid(const std::filesystem::path& file, int n) {
  BRep_Builder bb;
  TopoDS_Compound comp;
  bb.MakeCompound(comp);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0;
  knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = mults(2) = 4;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      TColgp_Array2OfPnt poles(1, 4, 1, 4);
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
          const double x = 10.0 * a + 10.0 * (i - 1) / 3.0, y = 10.0 * b + 10.0 * (j - 1) / 3.0;
          poles(i, j) = gp_Pnt(x, y, 5.0 * std::sin(0.05 * x) * std::cos(0.07 * y));
        }
      Handle(Geom_BSplineSurface) g = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
      bb.Add(comp, BRepBuilderAPI_MakeFace(g, 1e-6).Face());
    }
  writeFaces(comp, file);
}

}  // namespace sheetparts
