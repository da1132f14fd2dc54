/*
 * Copies binder geometry between the core's float records and the model classes that work in
 * doubles. Surfaces and curves are converted from the parts up: points into curves, curves into
 * the loops of a surface, and surfaces, sections and limit points into a new model. The reverse
 * functions narrow doubles to floats and return records by value. Going to the model, objects are
 * handed over as raw pointers, which the caller must take over.
 */
#include "BinderConvert.h"

#include <new>

#include "BinderCurve.h"
#include "BinderPoint.h"
#include "BinderSurface.h"
#include "QZVException.h"

namespace {
// The slope and v fields travel together as the 2-D parameters of the model point, whatever they
// mean in the chain at hand. ModelPointToPoint unpacks them in the same order.
BinderPoint* PointToModelPoint(const ChainPoint& p)
{
    return BinderPoint::Create(p.number, p.s, QZVPoint3D(p.x, p.y, p.z), QZVPoint2D(p.slope, p.v));
}
}  // namespace

BinderCurve* ChainToModelCurve(const PointChain* chain)
{
    if (chain == nullptr) return nullptr;
    // Held by a smart pointer while points are added, so an exception part way frees the curve;
    // release then gives it to the caller.
    std::unique_ptr<BinderCurve> curve(new BinderCurve(chain->number));
    for (const ChainPoint& p : chain->points) curve->AddPoint(PointToModelPoint(p));
    return curve.release();
}

BinderSurface* SurfaceToModelSurface(const SplineSurfaceRecord* s)
{
    // Both knot vectors are needed to define the surface. A null return is not an error for
    // ResultToBinderModel, which just leaves such a surface out.
    if (s == nullptr || s->knotsU.empty() || s->knotsV.empty()) return nullptr;
    try {
        std::unique_ptr<BinderSurface> m(new BinderSurface);
        m->number = s->number;
        for (int k = 0; k < 4; ++k) m->header[k] = s->header[k];
        m->kind = s->kind;
        m->degreeU = s->degreeU, m->degreeV = s->degreeV;
        m->countU = s->countU, m->countV = s->countV;
        // The setters take arrays of doubles, so the float knots are widened into temporary
        // vectors first.
        const std::vector<double> ku(s->knotsU.begin(), s->knotsU.end()), kv(s->knotsV.begin(), s->knotsV.end());
        m->SetKnotsU(static_cast<int>(ku.size()), ku.data());
        m->SetKnotsV(static_cast<int>(kv.size()), kv.data());
        // Weights are passed on only for kinds above 10, as in the LIN text; for other kinds any
        // stored weights are left behind.
        if (s->kind > 10) {
            const std::vector<double> w(s->weights.begin(), s->weights.end());
            m->SetWeights(static_cast<int>(w.size()), w.data());
        }
        std::vector<QZVPoint3D> cp;
        // Every three floats make one point, so 48 values give 16 points in the same order. An
        // incomplete triple at the end is dropped.
        for (std::size_t i = 0; i + 2 < s->control.size(); i += 3)
            cp.emplace_back(s->control[i], s->control[i + 1], s->control[i + 2]);
        m->SetControlPoints(static_cast<int>(cp.size()), cp.data());
        for (const PointChain& c : s->trimLoops) m->AddTrimLoop(ChainToModelCurve(&c));
        for (const PointChain& c : s->parameterLoops) m->AddParameterLoop(ChainToModelCurve(&c));
        m->GetParameterRange(&m->uFrom, &m->uTo, &m->vFrom, &m->vTo);
        return m.release();
    } catch (const std::bad_alloc&) {
        throw QZVExceptionMemory();
    }
}

std::unique_ptr<BinderModel> ResultToBinderModel(const BinderResult* result)
{
    if (result == nullptr) return nullptr;
    auto model = std::make_unique<BinderModel>();
    for (const SplineSurfaceRecord& s : result->surfaces)
        if (BinderSurface* m = SurfaceToModelSurface(&s)) model->AddSurface(m);
    for (const PointChain& c : result->sections) model->AddCurve(ChainToModelCurve(&c));
    for (const ChainPoint& p : result->limitPoints) model->AddPoint(PointToModelPoint(p));
    // Runs after everything has been added, so the numbers have no gaps even where a surface was
    // skipped.
    model->Renumber();
    return model;
}

ChainPoint ModelPointToPoint(const BinderPoint& p)
{
    ChainPoint out;
    out.number = p.number;
    out.s = static_cast<float>(p.s);
    out.x = static_cast<float>(p.position.x());
    out.y = static_cast<float>(p.position.y());
    out.z = static_cast<float>(p.position.z());
    out.slope = static_cast<float>(p.parameters.x());
    out.v = static_cast<float>(p.parameters.y());
    return out;
}

PointChain ModelCurveToChain(const BinderCurve& curve)
{
    PointChain out;
    out.number = curve.number;
    for (int i = 0; i < curve.GetCount(); ++i) out.points.push_back(ModelPointToPoint(*curve.GetPoint(i)));
    // The count is taken from the points actually copied, so it agrees with the vector.
    out.pointCount = static_cast<int>(out.points.size());
    QZVPoint3D low, high;
    // Without an extent to report, the limits keep their zero defaults, so zeros alone do not
    // prove a chain lies at the origin.
    if (curve.GetExtent(&low, &high)) {
        out.minX = static_cast<float>(low.x());
        out.minY = static_cast<float>(low.y());
        out.minZ = static_cast<float>(low.z());
        out.maxX = static_cast<float>(high.x());
        out.maxY = static_cast<float>(high.y());
        out.maxZ = static_cast<float>(high.z());
    }
    return out;
}

// The record's loop and point counters are not filled and keep their zero defaults; code that
// numbers new loops from them must set them first.
SplineSurfaceRecord ModelSurfaceToSurface(const BinderSurface& m)
{
    SplineSurfaceRecord s;
    s.number = m.number;
    for (int k = 0; k < 4; ++k) s.header[k] = m.header[k];
    s.kind = m.kind;
    s.degreeU = m.degreeU, s.degreeV = m.degreeV;
    s.countU = m.countU, s.countV = m.countV;
    s.knotsU.assign(m.KnotsU().begin(), m.KnotsU().end());
    s.knotsV.assign(m.KnotsV().begin(), m.KnotsV().end());
    s.weights.assign(m.Weights().begin(), m.Weights().end());
    // Points are flattened back to x, y, z in list order, the layout that SurfaceToModelSurface
    // reads.
    for (const QZVPoint3D& p : m.ControlPoints())
        s.control.insert(s.control.end(),
                         {static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(p.z())});
    for (const auto& c : m.TrimLoops()) s.trimLoops.push_back(ModelCurveToChain(*c));
    for (const auto& c : m.ParameterLoops()) s.parameterLoops.push_back(ModelCurveToChain(*c));
    return s;
}
