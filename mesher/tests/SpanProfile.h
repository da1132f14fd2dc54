// A trimmed profile whose pieces run at very different speeds (the cause behind
// base/SpanSpacing.h), as Open CASCADE's surface and face.
#pragma once

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include <array>
#include <vector>

namespace spanprofile {

// A profile in x and z drawn along y over 300, quadratic in v with four pieces joined
// where it is only C0 (its tangent runs on across them): 100 units for 100 mm, 100 for
// 62 mm, `fast` units for 960 mm and 200 for 71 mm.  Its loop in (u, v) crosses the fast
// piece on a slant, as the Rhino part's does.
struct Profile {
  double fast;
  std::vector<double> vknots() const {
    return {0, 0, 0, 100, 100, 200, 200, 200 + fast, 200 + fast, 400 + fast, 400 + fast, 400 + fast};
  }
  static constexpr double xz[9][2] = {{0, 0},   {0, 50},    {0, 100},   {0, 150}, {5, 160},
                                      {300, 750}, {600, 800}, {630, 805}, {700, 810}};
  std::vector<std::array<double, 2>> loop() const {
    return {{20, 20}, {280, 20}, {280, 200 + 0.2 * fast}, {20, 200 + 0.8 * fast}, {20, 100}, {20, 20}};
  }

  Handle(Geom_BSplineSurface) occ() const {
    TColgp_Array2OfPnt poles(1, 2, 1, 9);
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 2; ++i) poles.SetValue(i + 1, j + 1, gp_Pnt(xz[j][0], 300.0 * i, xz[j][1]));
    TColStd_Array1OfReal uk(1, 2), vk(1, 5);
    TColStd_Array1OfInteger um(1, 2), vm(1, 5);
    uk(1) = 0, uk(2) = 300, um(1) = um(2) = 2;
    const double vs[5] = {0, 100, 200, 200 + fast, 400 + fast};
    for (int k = 0; k < 5; ++k) vk(k + 1) = vs[k], vm(k + 1) = k == 0 || k == 4 ? 3 : 2;
    return new Geom_BSplineSurface(poles, uk, vk, um, vm, 1, 2);
  }

  // The area within the loop, |Su x Sv| summed piece by piece: for each u from 20 to 280
  // the loop runs from v = 20 to its slanted side across the fast piece.  (Open CASCADE's
  // integral by its fixed rule gives 111,443 of the 175,115 for fast = 1.)
  double area() const {
    const Handle(Geom_BSplineSurface) s = occ();
    const int rows = 200, steps = 200;
    double sum = 0;
    for (int i = 0; i < rows; ++i) {
      const double u = 20 + 260 * (i + 0.5) / rows, top = 200 + 0.2 * fast + 0.6 * fast * (280 - u) / 260;
      for (const auto& [a, b] : {std::array<double, 2>{20, 100}, {100, 200}, {200, top}})
        for (int j = 0; j < steps; ++j) {
          gp_Pnt p;
          gp_Vec su, sv;
          s->D1(u, a + (b - a) * (j + 0.5) / steps, p, su, sv);
          sum += su.Crossed(sv).Magnitude() * (260.0 / rows) * (b - a) / steps;
        }
    }
    return sum;
  }

  // Its trimmed face: the loop's sides as lines in (u, v).
  TopoDS_Face face() const {
    const Handle(Geom_BSplineSurface) s = occ();
    BRepBuilderAPI_MakeWire wire;
    const auto l = loop();
    for (std::size_t k = 0; k + 1 < l.size(); ++k) {
      const Handle(Geom2d_TrimmedCurve) side =
          GCE2d_MakeSegment(gp_Pnt2d(l[k][0], l[k][1]), gp_Pnt2d(l[k + 1][0], l[k + 1][1])).Value();
      wire.Add(BRepBuilderAPI_MakeEdge(side, s).Edge());
    }
    TopoDS_Face f = BRepBuilderAPI_MakeFace(s, wire.Wire()).Face();
    BRepLib::BuildCurves3d(f);
    return f;
  }
};

}  // namespace spanprofile
