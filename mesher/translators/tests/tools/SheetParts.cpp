/*
 * Models sheet-metal parts as Open CASCADE shapes and writes each to an IGES file, some returning
 * the area of their faces as a reference value. Profiles are drawn as wires in the x-z plane and
 * either revolved about z or swept along y; the other parts are built directly from surfaces,
 * primitives or pole grids. Everything ends in one writing helper, whose output form depends on a
 * mode shared by the whole file, so the mode must be set before a part is written.
 */
#include "SheetParts.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepGProp.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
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
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <GProp_GProps.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <vector>
#include <stdexcept>

namespace sheetparts {

namespace {

// Read at every write and kept until the next setWriting, so a caller that changes it affects all
// later parts.
Writing writing = Writing::NurbsFaces;

void writeFaces(const TopoDS_Shape& shape, const std::filesystem::path& file) {
  // The conversion works on a copy, so the caller's shape stays as built and areas are measured on
  // that, not on the B-spline form.
  const TopoDS_Shape nurbs =
      writing == Writing::NurbsFaces ? BRepBuilderAPI_NurbsConvert(shape, Standard_True).Shape() : shape;
  // Init has to come before SetCVal: it registers the static parameters, and setting a name not
  // yet registered has no effect.
  IGESControl_Controller::Init();
  Interface_Static::SetCVal("write.iges.unit", "MM");
  // The second argument selects B-rep output with 1 and separate trimmed faces with 0.
  IGESControl_Writer writer("MM", writing == Writing::Brep ? 1 : 0);
  writer.AddShape(nurbs);
  writer.ComputeModel();
  if (!writer.Write(file.c_str())) throw std::runtime_error("cannot write " + file.string());
}

double faceArea(const TopoDS_Shape& shape) {
  GProp_GProps props;
  // Surface properties are taken with unit density, so the mass is the area.
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

// The circle goes from a through m to b, so m picks which of the two arcs is meant. The three
// points must not be collinear, as Value() raises an exception when no arc was made.
TopoDS_Edge arc(const gp_Pnt& a, const gp_Pnt& m, const gp_Pnt& b) {
  return BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, m, b).Value()).Edge();
}

// The profile (in the x-z plane) revolved about the z axis, with a flat disc of
// the given radius at z = 0 when the radius is positive.
double writeRevolved(const TopoDS_Wire& profile, double bottomRadius, const std::filesystem::path& file) {
  BRep_Builder bb;
  TopoDS_Compound comp;
  bb.MakeCompound(comp);
  // A full turn: each profile edge becomes one face. The disc is only placed beside these faces,
  // without a shared edge, so bottomRadius must equal the x at which the profile starts or a gap
  // or overlap appears.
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

// A profile in the x-z plane of lines joined by fillets: the polyline's
// corners rounded with radius r, then swept 80 along y.
double writeExtruded(const std::vector<gp_Pnt>& corners, double r, const std::filesystem::path& file) {
  BRepBuilderAPI_MakeWire w;
  gp_Pnt from = corners.front();
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    // Both vectors point away from the corner, so their angle is the interior one. The tangent
    // points lie d = r / tan(half) along each leg and the centre r / sin(half) along the bisector.
    // For a right angle with r = 5, d = 5, the centre is 7.07 from the corner and mid 2.07 from
    // it.
    const gp_Vec in(corners[i], corners[i - 1]), out(corners[i], corners[i + 1]);
    const gp_Vec a = in.Normalized(), b = out.Normalized();
    const double half = 0.5 * a.Angle(b), d = r / std::tan(half);
    const gp_Pnt p = corners[i].Translated(a * d), q = corners[i].Translated(b * d);
    const gp_Vec bis = (a + b).Normalized();
    const gp_Pnt centre = corners[i].Translated(bis * (r / std::sin(half)));
    const gp_Pnt mid = centre.Translated(gp_Vec(centre, corners[i]).Normalized() * r);
    // The straight piece runs from the last fillet's end to this one's start, so a leg must be
    // longer than the setbacks at its two ends: the U-channel's 60 web keeps 60 - 5 - 5 = 50.
    // Edges are added in order because each must connect to the wire so far.
    w.Add(BRepBuilderAPI_MakeEdge(from, p).Edge());
    w.Add(arc(p, mid, q));
    from = q;
  }
  w.Add(BRepBuilderAPI_MakeEdge(from, corners.back()).Edge());
  const TopoDS_Shape sheet = BRepPrimAPI_MakePrism(w.Wire(), gp_Vec(0, 80, 0)).Shape();
  writeFaces(sheet, file);
  return faceArea(sheet);
}

}  // namespace

void setWriting(Writing w) { writing = w; }

double writeShape(const TopoDS_Shape& shape, const std::filesystem::path& file) {
  writeFaces(shape, file);
  // Measured on the shape as passed in, whatever the writing mode.
  return faceArea(shape);
}

void writePlateWithHole(const std::filesystem::path& file) {
  const gp_Pnt c[4] = {gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0), gp_Pnt(100, 50, 0), gp_Pnt(0, 50, 0)};
  BRepBuilderAPI_MakeWire outer;
  for (int i = 0; i < 4; ++i) outer.Add(BRepBuilderAPI_MakeEdge(c[i], c[(i + 1) % 4]).Edge());
  BRepBuilderAPI_MakeFace mf(gp_Pln(gp::XOY()), outer.Wire());
  // The circle's axis points down, so the hole runs clockwise seen from above, against the outer
  // wire. An inner wire must run opposite to the outer one for the face's material to lie outside
  // the hole.
  const gp_Circ hole(gp_Ax2(gp_Pnt(50, 25, 0), gp_Dir(0, 0, -1)), 10);
  mf.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(hole).Edge()).Wire());
  writeFaces(mf.Face(), file);
}

void writeCylinderCup(const std::filesystem::path& file) {
  const double R = 40, H = 30, r = 6, F = 20;
  BRepBuilderAPI_MakeWire w;
  // This line starts on the axis, so the bottom disc is itself a surface of revolution, unlike the
  // plane disc that writeRevolved adds.
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(R - r, 0, 0)).Edge());
  // s is the sine and cosine of 45 degrees and gives each fillet's middle point. The lower fillet
  // is centred at x = 34, z = 6, so its middle is x = 34 + 4.24 = 38.24, z = 6 - 4.24 = 1.76.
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
  // The angles are latitudes from the equator to the pole; Face() takes the spherical face alone,
  // so the dome has no flat base.
  BRepPrimAPI_MakeSphere sphere(50.0, 0.0, M_PI / 2);
  writeFaces(sphere.Face(), file);
}

// The cup's profile from the bottom fillet up; with the flange fillet and flange
// when flanged, else the wall runs to the top.
double writeCup(bool flanged, const std::filesystem::path& file) {
  const double R = 40, H = 30, r = 6, F = 20, s = std::sqrt(0.5);
  BRepBuilderAPI_MakeWire w;
  w.Add(arc(gp_Pnt(R - r, 0, 0), gp_Pnt(R - r + r * s, 0, r - r * s), gp_Pnt(R, 0, r)));
  // The wall ends at z = 24 when a flange fillet follows, and at the full 30 otherwise.
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(R, 0, r), gp_Pnt(R, 0, flanged ? H - r : H)).Edge());
  if (flanged) {
    w.Add(arc(gp_Pnt(R, 0, H - r), gp_Pnt(R + r - r * s, 0, H - r + r * s), gp_Pnt(R + r, 0, H)));
    w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(R + r, 0, H), gp_Pnt(R + r + F, 0, H)).Edge());
  }
  // The disc's radius of 34 is the x where the lower fillet starts, which closes the bottom.
  return writeRevolved(w.Wire(), R - r, file);
}

double writeFlatBottomCup(const std::filesystem::path& file) { return writeCup(true, file); }

double writePlainCup(const std::filesystem::path& file) { return writeCup(false, file); }

double writeFlangedDome(const std::filesystem::path& file) {
  const double R = 50, F = 20, s = std::sqrt(0.5);
  BRepBuilderAPI_MakeWire w;
  // The profile starts on the axis at the top of the dome, so no disc is needed and writeRevolved
  // gets radius 0. The flange meets the dome at a sharp corner.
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
  // The disc has the radius at which the wall starts, r0. Wall, bottom and flange meet without
  // fillets.
  return writeRevolved(w.Wire(), r0, file);
}

double writeUChannel(const std::filesystem::path& file) {
  return writeExtruded({gp_Pnt(0, 0, 40), gp_Pnt(0, 0, 0), gp_Pnt(60, 0, 0), gp_Pnt(60, 0, 40)}, 5, file);
}

double writeHatSection(const std::filesystem::path& file) {
  // Four rounded corners between five straight pieces give nine faces. At the first corner the
  // legs open to about 108.4 degrees, so the setback is 4 / tan(54.2) = 2.88.
  return writeExtruded({gp_Pnt(-30, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 30), gp_Pnt(50, 0, 30), gp_Pnt(60, 0, 0),
                        gp_Pnt(90, 0, 0)},
                       4, file);
}

void writeOffsetCylinder(const std::filesystem::path& file, double offset) {
  Handle(Geom_CylindricalSurface) cyl = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 40.0);
  // The cylinder's normal points outwards, so an offset of 2 gives radius 42 and a negative one
  // shrinks it. The bounds are half a turn in u and the height in v.
  writeFaces(BRepBuilderAPI_MakeFace(new Geom_OffsetSurface(cyl, offset), 0.0, M_PI, 0.0, 30.0, 1e-7).Face(), file);
}

void writeOffsetSphere(const std::filesystem::path& file, double offset) {
  Handle(Geom_SphericalSurface) sph = new Geom_SphericalSurface(gp_Ax3(gp::XOY()), 50.0);
  // The v range is latitude in radians and stops short of the pole at about 1.57, so no edge of
  // the patch shrinks to a point.
  writeFaces(BRepBuilderAPI_MakeFace(new Geom_OffsetSurface(sph, offset), 0.0, M_PI, 0.2, 1.2, 1e-7).Face(), file);
}

void writeTorusPatch(const std::filesystem::path& file) {
  Handle(Geom_ToroidalSurface) tor = new Geom_ToroidalSurface(gp_Ax3(gp::XOY()), 40.0, 6.0);
  // u covers a quarter turn about the axis; v runs from the tube's bottom to its top through the
  // outermost point, at 46 from the axis.
  writeFaces(BRepBuilderAPI_MakeFace(tor, 0.0, M_PI / 2, -M_PI / 2, M_PI / 2, 1e-7).Face(), file);
}

double writeFreeformPanel(const std::filesystem::path& file) {
  TColgp_Array2OfPnt poles(1, 5, 1, 4);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 4; ++j) {
      const double x = 50.0 * (i - 1), y = 40.0 * (j - 1);
      poles(i, j) = gp_Pnt(x, y, 12.0 * std::sin(0.02 * x) * std::cos(0.03 * y) + 0.05 * x);
    }
  TColStd_Array1OfReal ku(1, 3), kv(1, 2);
  TColStd_Array1OfInteger mu(1, 3), mv(1, 2);
  // Each direction must satisfy sum of multiplicities = poles + degree + 1: 4 + 1 + 4 = 5 + 3 + 1
  // in u, with two spans, and 4 + 4 = 4 + 3 + 1 in v, with one.
  ku(1) = 0, ku(2) = 0.5, ku(3) = 1, mu(1) = 4, mu(2) = 1, mu(3) = 4;
  kv(1) = 0, kv(2) = 1, mv(1) = 4, mv(2) = 4;
  Handle(Geom_BSplineSurface) g = new Geom_BSplineSurface(poles, ku, kv, mu, mv, 3, 3);
  const TopoDS_Face panel = BRepBuilderAPI_MakeFace(g, 1e-6).Face();
  // A hole cut by a slanted cylinder: its edge is a free-form curve on the panel.
  const TopoDS_Shape tool =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(100, 60, -50), gp_Dir(0.2, 0.1, 1)), 18, 150).Shape();
  // The tool starts at z = -50 and ends above z = 90, beyond the panel on both sides, so it cuts
  // right through. Its axis crosses z = 0 at (110, 65), well inside the 200 x 120 outline. The
  // area returned is that of the cut panel.
  const TopoDS_Shape cut = BRepAlgoAPI_Cut(panel, tool).Shape();
  writeFaces(cut, file);
  return faceArea(cut);
}

double writeBox(const std::filesystem::path& file) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
  writeFaces(box, file);
  return faceArea(box);
}

double writeStarFace(const std::filesystem::path& file, int n) {
  BRepBuilderAPI_MakePolygon outline;
  for (int i = 0; i < n; ++i) {
    // Even corners lie at 50 and odd ones at 45. With an odd n the last and first corners both lie
    // at 50, so the alternation breaks there; n must be at least 3 to enclose an area.
    const double a = 2 * M_PI * i / n, r = i % 2 == 1 ? 45 : 50;
    outline.Add(gp_Pnt(r * std::cos(a), r * std::sin(a), 0));
  }
  outline.Close();
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(outline.Wire()).Face();
  writeFaces(face, file);
  return faceArea(face);
}

void writePatchGrid(const std::filesystem::path& file, int n) {
  BRep_Builder bb;
  TopoDS_Compound comp;
  bb.MakeCompound(comp);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0;
  knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  // Ends of multiplicity 4 with four poles make each patch a single cubic span, so one knot vector
  // serves both directions.
  mults(1) = mults(2) = 4;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      TColgp_Array2OfPnt poles(1, 4, 1, 4);
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
          // Poles come from coordinates of the whole grid, not of the patch, so neighbours get the
          // same border poles: patch 0 ends at x = 0 + 10 and patch 1 starts at x = 10 + 0. The
          // patches thus meet without gaps, though they share no edges.
          const double x = 10.0 * a + 10.0 * (i - 1) / 3.0, y = 10.0 * b + 10.0 * (j - 1) / 3.0;
          poles(i, j) = gp_Pnt(x, y, 5.0 * std::sin(0.05 * x) * std::cos(0.07 * y));
        }
      Handle(Geom_BSplineSurface) g = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
      bb.Add(comp, BRepBuilderAPI_MakeFace(g, 1e-6).Face());
    }
  writeFaces(comp, file);
}

}  // namespace sheetparts
