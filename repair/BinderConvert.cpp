#include "BinderConvert.h"

#include <new>

#include "BinderCurve.h"
#include "BinderPoint.h"
#include "BinderSurface.h"
#include "QZVException.h"

namespace {
BinderPoint* PointToModelPoint(const ChainPoint& p)
{
    return BinderPoint::Create(p.number, p.s, QZVPoint3D(p.x, p.y, p.z), QZVPoint2D(p.slope, p.v));
}
}  // namespace

BinderCurve* ChainToModelCurve(const PointChain* chain)
{
    if (chain == nullptr) return nullptr;
    std::unique_ptr<BinderCurve> curve(new BinderCurve(chain->number));
    for (const ChainPoint& p : chain->points) curve->AddPoint(PointToModelPoint(p));
    return curve.release();
}

BinderSurface* SurfaceToModelSurface(const SplineSurfaceRecord* s)
{
    if (s == nullptr || s->knotsU.empty() || s->knotsV.empty()) return nullptr;
    try {
        std::unique_ptr<BinderSurface> m(new BinderSurface);
        m->number = s->number;
        for (int k = 0; k < 4; ++k) m->header[k] = s->header[k];
        m->kind = s->kind;
        m->degreeU = s->degreeU, m->degreeV = s->degreeV;
        m->countU = s->countU, m->countV = s->countV;
        const std::vector<double> ku(s->knotsU.begin(), s->knotsU.end()), kv(s->knotsV.begin(), s->knotsV.end());
        m->SetKnotsU(static_cast<int>(ku.size()), ku.data());
        m->SetKnotsV(static_cast<int>(kv.size()), kv.data());
        if (s->kind > 10) {
            const std::vector<double> w(s->weights.begin(), s->weights.end());
            m->SetWeights(static_cast<int>(w.size()), w.data());
        }
        std::vector<QZVPoint3D> cp;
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
    model->Renumber();
    return model;
}
