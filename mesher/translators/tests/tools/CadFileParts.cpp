/*
 * Builds one planar face from a closed wire of straight, elliptic and B-spline edges, writes it to
 * an IGES file and returns its area. The two curved sides are made first, then the wire runs once
 * round the whole outline. The area is measured on the face in memory, not on the written file.
 */
#include "CadFileParts.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <stdexcept>

namespace cadfileparts {

double writeThinNeckFace(const std::filesystem::path& file) {
  const double a = 60, b = 40, gap = 0.07;
  const gp_Elips ellipse(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), a, b);
  const Handle(Geom_TrimmedCurve) outer = GC_MakeArcOfEllipse(ellipse, 0.0, M_PI / 2, true).Value();
  // The inner side: gap inside the ellipse, through points spaced unlike the
  // ellipse's own parameter, so that the two sides are sampled apart.
  const int n = 23;
  TColgp_Array1OfPnt pts(1, n);
  for (int i = 1; i <= n; ++i) {
    // The power 1.3 crowds the points towards t = 0: the first step is about 0.028 rad, the last
    // about 0.092, where even steps would be 0.071.
    const double t = M_PI / 2 * std::pow((i - 1) / double(n - 1), 1.3);
    const double x = a * std::cos(t), y = b * std::sin(t);
    // The ellipse's gradient, turned inwards; divided by its length l it moves each point by
    // exactly gap, so pts(1) is (59.93, 0).
    const double nx = -x / (a * a), ny = -y / (b * b), l = std::hypot(nx, ny);
    pts(i) = gp_Pnt(x + gap * nx / l, y + gap * ny / l, 0);
  }
  const Handle(Geom_BSplineCurve) inner = GeomAPI_PointsToBSpline(pts, 3, 3, GeomAbs_C2, 1e-6).Curve();
  const gp_Pnt i0 = pts(1), i1 = pts(n);
  // Each edge must touch the wire built so far, so the order follows the outline from (60, 0)
  // until outer closes it there.
  BRepBuilderAPI_MakeWire w;
  auto segment = [&](const gp_Pnt& p, const gp_Pnt& q) { w.Add(BRepBuilderAPI_MakeEdge(p, q).Edge()); };
  segment(gp_Pnt(a, 0, 0), gp_Pnt(a + 40, 0, 0));
  segment(gp_Pnt(a + 40, 0, 0), gp_Pnt(a + 40, -30, 0));
  segment(gp_Pnt(a + 40, -30, 0), gp_Pnt(i0.X(), -30, 0));
  segment(gp_Pnt(i0.X(), -30, 0), i0);
  w.Add(BRepBuilderAPI_MakeEdge(inner).Edge());
  segment(i1, gp_Pnt(0, 10, 0));
  segment(gp_Pnt(0, 10, 0), gp_Pnt(-30, 10, 0));
  segment(gp_Pnt(-30, 10, 0), gp_Pnt(-30, b, 0));
  segment(gp_Pnt(-30, b, 0), gp_Pnt(0, b, 0));
  w.Add(BRepBuilderAPI_MakeEdge(outer).Edge());
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), w.Wire()).Face();
  // Init registers the writer's parameters, so it has to come before SetCVal.
  IGESControl_Controller::Init();
  Interface_Static::SetCVal("write.iges.unit", "MM");
  IGESControl_Writer writer("MM", 1);
  writer.AddShape(face);
  writer.ComputeModel();
  if (!writer.Write(file.c_str())) throw std::runtime_error("cannot write " + file.string());
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return props.Mass();
}

}  // namespace cadfileparts
