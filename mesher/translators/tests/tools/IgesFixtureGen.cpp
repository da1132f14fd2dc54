/*
 * Builds a few curves in memory and writes each set to its own IGES file through Open CASCADE's
 * writer. The public functions create a writer in millimetres and faces mode, add their geometry,
 * and leave the output to one helper that turns a failed write into an exception. The same
 * B-spline goes into both files, alone and beside a line and an arc.
 */
#include "IgesFixtureGen.h"

#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt.hxx>

#include <stdexcept>

namespace igesfixtures {

namespace {

Handle(Geom_BSplineCurve) makeBSpline() {
  TColgp_Array1OfPnt poles(1, 7);
  poles(1) = gp_Pnt(0.0, 0.0, 0.0);
  poles(2) = gp_Pnt(0.6, 1.1, 0.2);
  poles(3) = gp_Pnt(1.4, 1.3, -0.3);
  poles(4) = gp_Pnt(2.1, 0.2, 0.5);
  poles(5) = gp_Pnt(2.9, -0.8, 0.1);
  poles(6) = gp_Pnt(3.6, 0.4, -0.2);
  poles(7) = gp_Pnt(4.2, 1.0, 0.3);
  TColStd_Array1OfReal weights(1, 7);
  const double w[] = {1.0, 0.8, 1.5, 1.0, 2.0, 0.7, 1.0};
  for (int i = 1; i <= 7; ++i) weights(i) = w[i - 1];
  TColStd_Array1OfReal knots(1, 5);
  const double k[] = {0.0, 0.7, 1.5, 2.2, 3.0};
  for (int i = 1; i <= 5; ++i) knots(i) = k[i - 1];
  // Clamped ends: the multiplicities sum to 4 + 1 + 1 + 1 + 4 = 11, which must equal poles +
  // degree + 1 = 7 + 3 + 1, or the constructor throws.
  TColStd_Array1OfInteger mults(1, 5);
  mults(1) = 4;
  mults(2) = 1;
  mults(3) = 1;
  mults(4) = 1;
  mults(5) = 4;
  return new Geom_BSplineCurve(poles, weights, knots, mults, 3);
}

void write(IGESControl_Writer& w, const std::filesystem::path& file) {
  w.ComputeModel();
  if (!w.Write(file.c_str())) throw std::runtime_error("IGES write failed: " + file.string());
}

}  // namespace

void writeBSplineCurve(const std::filesystem::path& file) {
  IGESControl_Controller::Init();
  IGESControl_Writer w("MM", 0);
  w.AddGeom(makeBSpline());
  write(w, file);
}

void writeMixedCurves(const std::filesystem::path& file) {
  IGESControl_Controller::Init();
  IGESControl_Writer w("MM", 0);
  w.AddGeom(GC_MakeSegment(gp_Pnt(1, 2, 3), gp_Pnt(4, 6, 3)).Value());
  // The tilted normal takes the arc out of the x-y plane; it starts at (3, 1, 2) and turns 2
  // radians about (1, 1, 2).
  gp_Ax2 axes(gp_Pnt(1, 1, 2), gp_Dir(0, 1, 1), gp_Dir(1, 0, 0));
  w.AddGeom(GC_MakeArcOfCircle(gp_Circ(axes, 2.0), 0.0, 2.0, true).Value());
  w.AddGeom(makeBSpline());
  write(w, file);
}

}  // namespace igesfixtures
