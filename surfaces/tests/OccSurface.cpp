/*
 * Converts the model's B-spline surface to an Open CASCADE surface and measures its area, either
 * over the whole knot range or inside its trim loops. Both area functions start from occ_surface,
 * which regroups the flat knots by way of split_knots. The trimmed area then passes that one
 * surface handle to loop_wire for every loop, so the edges' parameter curves lie on the same
 * surface as the face they bound.
 */
#include "OccSurface.h"

#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>

#include <vector>

namespace fixtures {

namespace {

// Turns a flat knot vector into distinct values with multiplicities, the form Open CASCADE takes:
// {0, 0, 0.5, 1, 1} gives knots 0, 0.5, 1 and multiplicities 2, 1, 2. Equality is exact, so knots
// that differ in the last bit stay separate.
void split_knots(const std::vector<float>& flat, std::vector<double>& knots, std::vector<int>& mults) {
    for (float k : flat) {
        if (!knots.empty() && knots.back() == double(k)) ++mults.back();
        else knots.push_back(k), mults.push_back(1);
    }
}

}  // namespace

Handle(Geom_BSplineSurface) occ_surface(const BSplineSurface* s) {
    TColgp_Array2OfPnt poles(1, s->nu, 1, s->nv);
    TColStd_Array2OfReal weights(1, s->nu, 1, s->nv);
    for (int j = 0; j < s->nv; ++j)
        for (int i = 0; i < s->nu; ++i) {
            const float* p = s->ControlPoint(i, j);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
            // Weights are stored with u running fastest, while the Open CASCADE arrays count from
            // 1.
            weights.SetValue(i + 1, j + 1, s->IsRational() ? s->weights[size_t(i + j * s->nu)] : 1.0);
        }
    std::vector<double> ku, kv;
    std::vector<int> mu, mv;
    split_knots(s->knotsU, ku, mu);
    split_knots(s->knotsV, kv, mv);
    TColStd_Array1OfReal knotsU(1, int(ku.size())), knotsV(1, int(kv.size()));
    TColStd_Array1OfInteger multsU(1, int(mu.size())), multsV(1, int(mv.size()));
    for (size_t k = 0; k < ku.size(); ++k) knotsU.SetValue(int(k) + 1, ku[k]), multsU.SetValue(int(k) + 1, mu[k]);
    for (size_t k = 0; k < kv.size(); ++k) knotsV.SetValue(int(k) + 1, kv[k]), multsV.SetValue(int(k) + 1, mv[k]);
    if (s->IsRational())
        return new Geom_BSplineSurface(poles, weights, knotsU, knotsV, multsU, multsV, s->degreeU, s->degreeV);
    return new Geom_BSplineSurface(poles, knotsU, knotsV, multsU, multsV, s->degreeU, s->degreeV);
}

double occ_area(const BSplineSurface* s) {
    // Without a wire the face covers the surface's natural bounds, so the trim loops play no part
    // here.
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(occ_surface(s), Precision::Confusion());
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props, 1e-9);
    return props.Mass();
}

namespace {

TopoDS_Wire loop_wire(const ModelCurve* loop, const Handle(Geom_BSplineSurface)& surface) {
    std::vector<gp_Pnt2d> uv;
    for (const ModelPoint* p = loop->first; p; p = p->next) {
        const gp_Pnt2d q(p->u, p->v);
        // Repeats are judged in (u, v), not in space: two points at a collapsed side's single
        // place both stay, and the loop keeps that side.
        if (uv.empty() || q.Distance(uv.back()) > 1e-9) uv.push_back(q);
    }
    // A closing point that repeats the first would give an edge of no length; the modulo below
    // closes the polygon instead.
    if (uv.size() > 1 && uv.front().Distance(uv.back()) <= 1e-9) uv.pop_back();
    std::vector<TopoDS_Vertex> vertices;
    for (const gp_Pnt2d& q : uv) vertices.push_back(BRepBuilderAPI_MakeVertex(surface->Value(q.X(), q.Y())));
    BRepBuilderAPI_MakeWire wire;
    for (size_t k = 0; k < uv.size(); ++k) {
        const size_t n = (k + 1) % uv.size();
        const Handle(Geom2d_TrimmedCurve) segment = GCE2d_MakeSegment(uv[k], uv[n]);
        // Neighbouring edges use the same vertex object, which is what joins them into one wire.
        wire.Add(BRepBuilderAPI_MakeEdge(segment, surface, vertices[k], vertices[n], segment->FirstParameter(),
                                         segment->LastParameter()));
    }
    return wire.Wire();
}

}  // namespace

double occ_trimmed_area(const BSplineSurface* s) {
    const Handle(Geom_BSplineSurface) surface = occ_surface(s);
    BRepBuilderAPI_MakeFace face(surface, loop_wire(s->firstLoop, surface), Standard_True);
    for (const ModelCurve* hole = s->firstLoop->next; hole; hole = hole->next) face.Add(loop_wire(hole, surface));
    TopoDS_Face f = face.Face();
    // The edges were built from parameter segments only, so their 3D curves are made here before
    // the face is measured.
    BRepLib::BuildCurves3d(f);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(f, props, 1e-9);
    return props.Mass();
}

}  // namespace fixtures
