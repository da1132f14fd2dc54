/*
 * Collects outlines and surface models as entities in an IgesFile held in memory, which Save puts
 * on disk as the last step, so an early error return leaves nothing written. Entities refer to
 * each other by the DE numbers Add returns, so curves, surfaces and matrices are added before
 * whatever uses them. Blank exports share a Placer, which turns and scales points, and an
 * ArcFrames, which gives arcs the same placement through matrix entities. The surface model export
 * only scales.
 */
#include "IgesWriter.h"

#include "BSplineSurface.h"
#include "DxfWriter.h"
#include "IgesFile.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"
#include "UnitFactors.h"

#include <cmath>
#include <string>

// The extern declaration in the header gives this constant external linkage; without it, a const
// at namespace scope would be local to this file.
const char* const kBlankProductText = "Drevanto 5.0";

namespace {

using Params = std::vector<std::string>;

// Places blank points: the orientation transform (when asked for), then the unit.
struct Placer {
    // Not owned: the caller's matrix must outlive this Placer and its copies, including the one in
    // ArcFrames.
    const double* transform = nullptr;  // null: identity
    double factor = 1.0;

    // Scaling comes last, so the transform's translation is scaled along with the point.
    // add_matrix scales its translation column for the same reason; the two must agree or arcs
    // would part from the lines next to them.
    BlankPoint operator()(const BlankPoint& p) const {
        const BlankPoint q = transform_point(transform, p);
        return {q.x * factor, q.y * factor, q.z * factor};
    }
};

void add_xyz(Params& params, const BlankPoint& p) {
    params.push_back(IgesFile::Real(p.x));
    params.push_back(IgesFile::Real(p.y));
    params.push_back(IgesFile::Real(p.z));
}

// Both ends must already be placed; nothing is transformed or scaled here.
int add_line(IgesFile& iges, const BlankPoint& a, const BlankPoint& b, int subordinate) {
    Params params;
    add_xyz(params, a);
    add_xyz(params, b);
    return iges.Add(110, 0, params, subordinate);
}

// A 124 entity: the rotation part of a row-major 4 x 4 matrix (the identity
// when null), each column scaled by its sign, and its translation by the unit factor.
int add_matrix(IgesFile& iges, const double* m, const double signs[3], double factor) {
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (!m) m = identity;
    Params params;
    for (int r = 0; r < 3; ++r) {
        // Scaling columns rather than rows makes the sign turn act before m. With the identity and
        // signs 1, -1, -1 the rows become 1 0 0, 0 -1 0 and 0 0 -1.
        for (int c = 0; c < 3; ++c) params.push_back(IgesFile::Real(m[4 * r + c] * signs[c]));
        // Arc coordinates are scaled before they meet this matrix, so the translation must be in
        // the output unit too.
        params.push_back(IgesFile::Real(m[4 * r + 3] * factor));
    }
    return iges.Add(124, 0, params, IgesFile::Dependent);
}

// The frames of the arcs (124 entities). A 100 arc runs counterclockwise about
// its definition space's z axis: an arc the outline runs clockwise is written
// in a frame turned half about x (y and z reversed), where it runs
// counterclockwise from the outline's start of it to its end; so each member
// of a composite starts where the one before it ends. The orientation
// transform comes after that turn; without one the counterclockwise arcs need
// no frame. Each frame is written once, when first used.
class ArcFrames {
public:
    explicit ArcFrames(const Placer& place) : place_(place) {}
    // The cached numbers belong to the file of the first call, so one ArcFrames serves one
    // IgesFile only.
    int Of(IgesFile& iges, bool clockwise) {
        // -1 means not decided yet, 0 means no frame is needed, and a positive value is the DE
        // number of the matrix. Keeping 0 apart from -1 lets that answer be cached too.
        int& de = clockwise ? clockwise_ : counterclockwise_;
        if (de < 0) {
            static const double same[3] = {1, 1, 1}, turned[3] = {1, -1, -1};
            de = clockwise || place_.transform ? add_matrix(iges, place_.transform, clockwise ? turned : same,
                                                            place_.factor)
                                               : 0;
        }
        return de;
    }

private:
    Placer place_;
    int counterclockwise_ = -1, clockwise_ = -1;
};

// Returns the DE number, or 0 for a spline whose data do not fit together. The frames must have
// been built from the same placement as place.
int add_item(IgesFile& iges, const OutlineItem& item, const Placer& place, ArcFrames& frames, int subordinate) {
    if (item.kind == OutlineItem::Arc) {
        const OutlineArc& a = item.arc;
        const double f = place.factor;
        // The arc's definition space: y reversed for a clockwise one.
        const double sy = a.clockwise ? -1.0 : 1.0;
        // The points are only scaled here, since the frame applies the transform and place() would
        // apply it twice. A clockwise quarter about the origin from (0, 1) to (1, 0) is written
        // from (0, -1) to (1, 0), which runs counterclockwise.
        const BlankPoint from = outline_item_start(item), to = outline_item_end(item);
        Params params = {IgesFile::Real(0.0),          IgesFile::Real(a.cx * f),   IgesFile::Real(sy * a.cy * f),
                         IgesFile::Real(from.x * f),   IgesFile::Real(sy * from.y * f), IgesFile::Real(to.x * f),
                         IgesFile::Real(sy * to.y * f)};
        return iges.Add(100, 0, params, subordinate, 0, frames.Of(iges, a.clockwise));
    }
    if (item.kind == OutlineItem::Spline) {
        const OutlineSpline& s = item.spline;
        const int n = int(s.controlPoints.size() / 3);
        // A curve of degree d with n points needs n + d + 1 knots: a cubic with 4 points needs 8.
        // Fewer would be read past the end below; extra ones are ignored.
        if (s.degree < 1 || n < s.degree + 1 || int(s.knots.size()) < n + s.degree + 1) return 0;
        Params params = {IgesFile::Int(n - 1), IgesFile::Int(s.degree), "0", "0", "1", "0"};
        for (int i = 0; i < n + s.degree + 1; ++i) params.push_back(IgesFile::Real(s.knots[size_t(i)]));
        // Unit weights, in keeping with the polynomial flag set above.
        for (int i = 0; i < n; ++i) params.push_back("1.");
        for (int i = 0; i < n; ++i)
            add_xyz(params, place({s.controlPoints[size_t(3 * i)], s.controlPoints[size_t(3 * i + 1)],
                                   s.controlPoints[size_t(3 * i + 2)]}));
        // The curve is defined from knot[degree] to knot[n]: for a cubic with 6 points, knots 3 to
        // 6 of the 10.
        params.push_back(IgesFile::Real(s.knots[size_t(s.degree)]));
        params.push_back(IgesFile::Real(s.knots[size_t(n)]));
        // The normal is the difference of two transformed points, which cancels the translation.
        // The unit factor is left out because this is a direction, not a length.
        const BlankPoint o = transform_point(place.transform, {0, 0, 0});
        const BlankPoint z = transform_point(place.transform, {0, 0, 1});
        add_xyz(params, {z.x - o.x, z.y - o.y, z.z - o.z});
        return iges.Add(126, 0, params, subordinate);
    }
    return add_line(iges, place(outline_item_start(item)), place(outline_item_end(item)), subordinate);
}

// Returns the DE numbers in chain order, which a composite curve relies on. Items that add_item
// refuses are not in the list.
std::vector<int> add_chain(IgesFile& iges, const OutlineChain& chain, const Placer& place, ArcFrames& frames,
                           int subordinate) {
    std::vector<int> des;
    for (const OutlineItem& item : chain) {
        const int de = add_item(iges, item, place, frames, subordinate);
        if (de > 0) des.push_back(de);
    }
    return des;
}

void add_cut_and_points(IgesFile& iges, const BlankPolyline* cut, const std::vector<BlankPoint>* mapped,
                        const Placer& place) {
    if (cut && cut->size() >= 2) {
        for (size_t i = 0; i < cut->size(); ++i) {
            const BlankPoint a = place((*cut)[i]);
            // The modulo closes the polygon from the last point back to the first. Four corners
            // give four lines, and so do five points whose last repeats the first, because the
            // zero-length side is dropped below.
            const BlankPoint b = place((*cut)[(i + 1) % cut->size()]);
            if (a.x != b.x || a.y != b.y || a.z != b.z) add_line(iges, a, b, IgesFile::Independent);
        }
    }
    if (mapped) {
        for (const BlankPoint& p : *mapped) {
            Params params;
            add_xyz(params, place(p));
            params.push_back("0");
            iges.Add(116, 0, params);
        }
    }
}

Placer blank_placer(int orientation, const double* transform, int unitState) {
    Placer place;
    // A transform passed with any other orientation code is ignored.
    place.transform = orientation == kBlankOrientOriginal ? transform : nullptr;
    place.factor = blank_unit_factor(unitState);
    return place;
}

// A B-spline surface entity (128) from the surface model's data, placed by 'place'.
int add_surface(IgesFile& iges, const BSplineSurface* s, const Placer& place, int subordinate) {
    const bool rational = s->typeCode > 10;
    Params params = {IgesFile::Int(s->nu - 1), IgesFile::Int(s->nv - 1), IgesFile::Int(s->degreeU),
                     IgesFile::Int(s->degreeV), "0", "0", rational ? "0" : "1", "0", "0"};
    for (float k : s->knotsU) params.push_back(IgesFile::Real(k));
    for (float k : s->knotsV) params.push_back(IgesFile::Real(k));
    // Weights and control points are written in their stored order, so the two stay matched.
    for (int i = 0; i < s->nu * s->nv; ++i)
        params.push_back(rational ? IgesFile::Real(s->weights[size_t(i)]) : std::string("1."));
    for (int i = 0; i < s->nu * s->nv; ++i) {
        const float* p = &s->controlPoints[size_t(3 * i)];
        add_xyz(params, place({p[0], p[1], p[2]}));
    }
    double u0 = s->umin, u1 = s->umax, v0 = s->vmin, v1 = s->vmax;
    // Written as negated comparisons so that a NaN limit also counts as unusable. If either
    // direction has an empty range, all four limits are taken from the knots.
    if (!(u1 > u0) || !(v1 > v0)) {
        float a, b, c, d;
        s->GetKnotRange(&a, &b, &c, &d);
        u0 = a, u1 = b, v0 = c, v1 = d;
    }
    for (double v : {u0, u1, v0, v1}) params.push_back(IgesFile::Real(v));
    return iges.Add(128, 0, params, subordinate);
}

// The null test must come first. Sizes must match exactly: 4 points of degree 3 in u require 8 u
// knots. Weights are checked only for type codes above 10, the ones add_surface reads them for.
bool surface_is_usable(const BSplineSurface* s) {
    return s && s->nu > s->degreeU && s->nv > s->degreeV && s->degreeU >= 1 && s->degreeV >= 1 &&
           s->knotsU.size() == size_t(s->nu + s->degreeU + 1) && s->knotsV.size() == size_t(s->nv + s->degreeV + 1) &&
           s->controlPoints.size() == size_t(3 * s->nu * s->nv) &&
           (s->typeCode <= 10 || s->weights.size() == size_t(s->nu * s->nv));
}

}  // namespace

int iges_write_outline(const OutlineChain* chains, int loopCount, const BlankPolyline* cut, int orientation,
                       const double* transform, int unitState, const std::filesystem::path& path,
                       const std::vector<BlankPoint>* mappedPoints) {
    // Code 1 means there is no outline to write; code 2 below means that saving failed.
    if (!chains || loopCount <= 0) return 1;
    IgesFile iges(unitState);
    const Placer place = blank_placer(orientation, transform, unitState);
    ArcFrames frames(place);
    for (int i = 0; i < loopCount; ++i) add_chain(iges, chains[i], place, frames, IgesFile::Independent);
    add_cut_and_points(iges, cut, mappedPoints, place);
    return iges.Save(path, kBlankProductText) ? 0 : 2;
}

int iges_write_planar_surface(const BSplineSurface* surface, const OutlineChain* chains, int loopCount,
                              const BlankPolyline* cut, int withOutline, int orientation, const double* transform,
                              int unitState, const std::filesystem::path& path,
                              const std::vector<BlankPoint>* mappedPoints) {
    if (!surface_is_usable(surface) || !chains || loopCount <= 0) return 1;
    IgesFile iges(unitState);
    const Placer place = blank_placer(orientation, transform, unitState);
    ArcFrames frames(place);
    // Dependent, because the surface is only the support of the trimmed surface added further
    // down.
    const int surfaceDe = add_surface(iges, surface, place, IgesFile::Dependent);
    std::vector<int> boundaries;
    for (int i = 0; i < loopCount; ++i) {
        const std::vector<int> members = add_chain(iges, chains[i], place, frames, IgesFile::Dependent);
        // A loop none of whose items could be written gets no composite and no boundary.
        if (members.empty()) continue;
        Params composite = {IgesFile::Int(long(members.size()))};
        // A composite lists its member count, then the members in the order they join end to end.
        for (int de : members) composite.push_back(IgesFile::Int(de));
        const int compositeDe = iges.Add(102, 0, composite, IgesFile::Dependent);
        // Curve on the surface: a model-space curve projected onto it, model space preferred.
        boundaries.push_back(iges.Add(142, 0, {"1", IgesFile::Int(surfaceDe), "0", IgesFile::Int(compositeDe), "2"},
                                      IgesFile::Dependent));
    }
    if (boundaries.empty()) return 1;
    // The 1 says the outer boundary is given explicitly, and the count covers only the holes.
    // Three boundaries give a count of 2 followed by three DE numbers, the outer one first.
    Params trimmed = {IgesFile::Int(surfaceDe), "1", IgesFile::Int(long(boundaries.size()) - 1)};
    for (int de : boundaries) trimmed.push_back(IgesFile::Int(de));
    iges.Add(144, 0, trimmed);
    // The curves are added a second time because the first set depends on the composites; these
    // stand alone. The arc frames already written are used again.
    if (withOutline == 1)
        for (int i = 0; i < loopCount; ++i) add_chain(iges, chains[i], place, frames, IgesFile::Independent);
    add_cut_and_points(iges, cut, mappedPoints, place);
    return iges.Save(path, kBlankProductText) ? 0 : 2;
}

namespace {

// Returns 0, adding nothing, when the curve has fewer than two points.
int add_polyline(IgesFile& iges, const ModelCurve* c, double divisor, int subordinate) {
    Params params = {"2", IgesFile::Int(c->pointCount)};
    int n = 0;
    for (const ModelPoint* p = c->first; p; p = p->next, ++n)
        add_xyz(params, {p->x / divisor, p->y / divisor, p->z / divisor});
    if (n < 2) return 0;
    // The number of points actually walked replaces the stored pointCount, so the count agrees
    // with the coordinates that follow.
    params[1] = IgesFile::Int(n);
    return iges.Add(106, 12, params, subordinate);
}

// The curve in the surface's (u, v) space, as pairs with a common z of 0. Parameters are not
// lengths, so no unit divisor is applied. Entity use 5 marks it as a parameter-space curve.
int add_parameter_polyline(IgesFile& iges, const ModelCurve* c) {
    Params params = {"1", "0", IgesFile::Real(0.0)};
    int n = 0;
    for (const ModelPoint* p = c->first; p; p = p->next, ++n) {
        params.push_back(IgesFile::Real(p->u));
        params.push_back(IgesFile::Real(p->v));
    }
    if (n < 2) return 0;
    params[1] = IgesFile::Int(n);
    return iges.Add(106, 11, params, IgesFile::Dependent, 5);
}

}  // namespace

int WriteSurfaceModelIges(const SurfaceModel* model, const std::filesystem::path& path, int unitState) {
    if (!model) return 1;
    // A surface that cannot be written would be missing from the file without a
    // word: the model is refused whole instead, and nothing is written.
    for (const BSplineSurface* s = model->firstSurface; s; s = s->next)
        if (!surface_is_usable(s)) return 3;
    const double divisor = unitState == 1 ? kestor::kMillimetresPerInch : 1.0;
    IgesFile iges(unitState);
    Placer place;
    place.factor = 1.0 / divisor;
    for (const BSplineSurface* s = model->firstSurface; s; s = s->next) {
        // Natural means the surface's own edge is its outer boundary. Testing the remainder
        // against 0 rather than 1 also catches negative odd words.
        const bool natural = s->trimmed <= 0 || s->boundaryWord % 2 != 0;
        // On a natural surface the first loop is passed over and holes begin with the second;
        // otherwise the first loop is the outer boundary.
        const ModelCurve* firstHole = s->firstLoop ? s->firstLoop->next : nullptr;
        const bool holes = natural ? firstHole != nullptr : s->firstLoop != nullptr;
        // With nothing to trim, the plain surface stands alone as an independent entity.
        if (!holes && natural) {
            add_surface(iges, s, place, IgesFile::Independent);
            continue;
        }
        const int surfaceDe = add_surface(iges, s, place, IgesFile::Dependent);
        std::vector<int> boundaries;
        for (const ModelCurve* c = natural ? firstHole : s->firstLoop; c; c = c->next) {
            const int model3d = add_polyline(iges, c, divisor, IgesFile::Dependent);
            const int uv = add_parameter_polyline(iges, c);
            // A boundary needs both its model-space and its parameter-space curve.
            if (!model3d || !uv) continue;
            boundaries.push_back(iges.Add(
                142, 0, {"0", IgesFile::Int(surfaceDe), IgesFile::Int(uv), IgesFile::Int(model3d), "1"},
                IgesFile::Dependent));
        }
        // A natural surface with two holes gives 0, 2, 0 after the surface number, then two DE
        // numbers; the second 0 stands for the outer boundary it does not name. A surface with
        // three explicit loops gives 1, 2, then three DE numbers.
        Params trimmed = {IgesFile::Int(surfaceDe), natural ? "0" : "1"};
        trimmed.push_back(IgesFile::Int(long(boundaries.size()) - (natural ? 0 : 1)));
        if (natural) trimmed.push_back("0");
        for (int de : boundaries) trimmed.push_back(IgesFile::Int(de));
        iges.Add(144, 0, trimmed);
    }
    // Free curves with fewer than two points add nothing, and the export goes on.
    for (const ModelCurve* c = model->firstCurve; c; c = c->next) add_polyline(iges, c, divisor, IgesFile::Independent);
    for (const ModelPoint* p = model->firstPoint; p; p = p->next) {
        Params params;
        add_xyz(params, {p->x / divisor, p->y / divisor, p->z / divisor});
        params.push_back("0");
        iges.Add(116, 0, params);
    }
    return iges.Save(path, kBlankProductText) ? 0 : 2;
}
