/*
 * Measures a shape face by face in two ways and chooses which one counts. Each face is
 * triangulated, its (u, v) triangles are cut along the surface's knot lines, and the area element
 * is integrated over the pieces. The flat triangles' area only serves to judge the triangulation
 * against the fixed-rule integral; when they disagree, an adaptive integral takes the face's
 * place.
 */
#include "ReferenceArea.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pellum::realcad {

namespace {

// The relative tolerance of the adaptive integral.  Coarser ones are not safe: on a face
// with collapsed ends a thousandth gave 8 % too much.
constexpr double kAdaptiveTolerance = 1e-6;

using Polygon = std::vector<std::array<double, 2>>;

// The pieces of a convex polygon on both sides of the line where coordinate c is at.
void cut(const Polygon& in, int c, double at, Polygon& below, Polygon& above) {
  // Both results are cleared before the input is read, so neither may be the input polygon itself.
  below.clear();
  above.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto& p = in[i];
    const auto& q = in[(i + 1) % in.size()];
    // A corner exactly on the line goes to both sides. The crossing test below is strict, so such
    // a corner is not added a second time.
    if (p[static_cast<std::size_t>(c)] <= at) below.push_back(p);
    if (p[static_cast<std::size_t>(c)] >= at) above.push_back(p);
    const double dp = p[static_cast<std::size_t>(c)] - at, dq = q[static_cast<std::size_t>(c)] - at;
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
      // With p at 1 below the line and q at 3 above it, t = -1 / (-1 - 3) = 0.25, a quarter of the
      // way from p to q.
      const double t = dp / (dp - dq);
      const std::array<double, 2> x{p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])};
      below.push_back(x);
      above.push_back(x);
    }
  }
}

// |Su x Sv| over a (u, v) triangle by the seven-point rule of degree 5.
double overTriangle(const Handle(Geom_Surface)& s, const std::array<double, 2>& a, const std::array<double, 2>& b,
                    const std::array<double, 2>& c) {
  const double jac = std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
  // Written this way round, the test also drops a triangle whose size is not a number.
  if (!(jac > 0)) return 0;
  static constexpr double rule[7][3] = {{1.0 / 3, 1.0 / 3, 0.225},
                                        {0.059715871789770, 0.470142064105115, 0.132394152788506},
                                        {0.470142064105115, 0.059715871789770, 0.132394152788506},
                                        {0.470142064105115, 0.470142064105115, 0.132394152788506},
                                        {0.797426985353087, 0.101286507323456, 0.125939180544827},
                                        {0.101286507323456, 0.797426985353087, 0.125939180544827},
                                        {0.101286507323456, 0.101286507323456, 0.125939180544827}};
  double sum = 0;
  for (const auto& r : rule) {
    const double l1 = r[0], l2 = r[1], l0 = 1 - l1 - l2;
    gp_Pnt p;
    gp_Vec su, sv;
    s->D1(l0 * a[0] + l1 * b[0] + l2 * c[0], l0 * a[1] + l1 * b[1] + l2 * c[1], p, su, sv);
    sum += r[2] * su.Crossed(sv).Magnitude();
  }
  // The rule's weights sum to 1, and half of jac is the triangle's area in (u, v).
  return 0.5 * jac * sum;
}

// Both stay 0 when the face gets no triangulation, which sends the caller to the adaptive
// integral.
struct Triangulated {
  double flat = 0;      // the area of its flat triangles
  double integral = 0;  // |Su x Sv| over its (u, v) triangles, cut along the knot lines
};

Triangulated triangulatedArea(const TopoDS_Face& face, double deflection) {
  // The mesher stores its triangles on the face itself, where the next lines fetch them.
  BRepMesh_IncrementalMesh mesher(face, deflection, false, 0.1, false);
  TopLoc_Location loc;
  // loc is not applied to the nodes: moving or turning a triangle does not change its area.
  const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
  Triangulated t;
  if (tri.IsNull()) return t;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  const auto lines = knotLines(surface);
  Polygon below, above;
  for (int i = 1; i <= tri->NbTriangles(); ++i) {
    int a = 0, b = 0, c = 0;
    tri->Triangle(i).Get(a, b, c);
    const gp_Pnt pa = tri->Node(a), pb = tri->Node(b), pc = tri->Node(c);
    t.flat += 0.5 * gp_Vec(pa, pb).Crossed(gp_Vec(pa, pc)).Magnitude();
    if (!tri->HasUVNodes()) continue;
    std::vector<Polygon> pieces{{{tri->UVNode(a).X(), tri->UVNode(a).Y()},
                                 {tri->UVNode(b).X(), tri->UVNode(b).Y()},
                                 {tri->UVNode(c).X(), tri->UVNode(c).Y()}}};
    for (int d = 0; d < 2; ++d) {
      const auto& ks = lines[static_cast<std::size_t>(d)];
      const std::size_t dd = static_cast<std::size_t>(d);
      double lo = pieces[0][0][dd], hi = lo;
      for (const Polygon& poly : pieces)
        for (const auto& p : poly) lo = std::min(lo, p[dd]), hi = std::max(hi, p[dd]);
      // Only knots strictly inside the range cut: for knots 0, 1, 2, 3 and a triangle from 0.5 to
      // 2, only the knot at 1 does. Between knots the surface is smooth, which the seven-point
      // rule relies on.
      for (auto k = std::upper_bound(ks.begin(), ks.end(), lo); k != ks.end() && *k < hi; ++k) {
        std::vector<Polygon> next;
        for (const Polygon& poly : pieces) {
          cut(poly, d, *k, below, above);
          // A polygon that only touches the line leaves a point or an edge on the other side,
          // which has no area.
          if (below.size() >= 3) next.push_back(below);
          if (above.size() >= 3) next.push_back(above);
        }
        pieces.swap(next);
      }
    }
    // The pieces of a triangle are convex, so a fan from their first corner covers them exactly; a
    // quadrilateral gives two triangles.
    for (const Polygon& poly : pieces)
      for (std::size_t k = 1; k + 1 < poly.size(); ++k) t.integral += overTriangle(surface, poly[0], poly[k], poly[k + 1]);
  }
  // Without (u, v) nodes there is nothing to integrate over, and the flat area stands in.
  if (!tri->HasUVNodes()) t.integral = t.flat;
  return t;
}

}  // namespace

std::array<std::vector<double>, 2> knotLines(const Handle(Geom_Surface)& surface) {
  Handle(Geom_Surface) s = surface;
  if (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(s); !trimmed.IsNull())
    s = trimmed->BasisSurface();
  std::array<std::vector<double>, 2> lines;
  if (const auto b = Handle(Geom_BSplineSurface)::DownCast(s); !b.IsNull()) {
    for (int i = 1; i <= b->NbUKnots(); ++i) lines[0].push_back(b->UKnot(i));
    for (int i = 1; i <= b->NbVKnots(); ++i) lines[1].push_back(b->VKnot(i));
  }
  return lines;
}

Reference referenceArea(const TopoDS_Shape& shape) {
  Reference r;
  Bnd_Box box;
  BRepBndLib::Add(shape, box, false);
  // A shape without extent gives zeros and no faces.
  if (box.IsVoid()) return r;
  // SquareExtent is the squared diagonal: a 3 by 4 by 12 box has 169, so the deflection is 0.013.
  const double deflection = 1e-3 * std::sqrt(box.SquareExtent());
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face face = TopoDS::Face(ex.Current());
    ++r.faces;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    const double integral = props.Mass();
    r.integral += integral;
    const Triangulated triangles = triangulatedArea(face, deflection);
    // With an integral of 100, flat triangles of 108 are accepted and those of 112 are not. The
    // first test also refuses an empty triangulation when the integral itself is 0.
    if (triangles.flat > 0 && std::fabs(triangles.flat - integral) <= 0.1 * std::fabs(integral)) {
      r.area += triangles.integral;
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
