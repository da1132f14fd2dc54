/*
 * Copies, moves, measures and numbers the binder geometry. Ownership runs downward through
 * unique_ptr: the model holds points, curves and surfaces, a surface holds its loops, and a curve
 * holds its points. Translation and the bounding box follow the same path, with move and widen
 * doing the arithmetic on single points. Parameter loops take no part in either, since they lie in
 * (u, v) and not in space.
 */
#include "BinderModel.h"

#include "QZVException.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The first point sets both corners, so the box does not start from the origin. After (2, 3, 0),
// the point (-1, 5, 0) gives lo (-1, 3, 0) and hi (2, 5, 0).
void widen(QZVPoint3D& lo, QZVPoint3D& hi, const QZVPoint3D& p, bool& any) {
    if (!any) {
        lo = hi = p;
        any = true;
        return;
    }
    lo.Set(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()), std::min(lo.z(), p.z()));
    hi.Set(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()), std::max(hi.z(), p.z()));
}

void move(QZVPoint3D& p, double dx, double dy, double dz) { p.Set(p.x() + dx, p.y() + dy, p.z() + dz); }

}  // namespace

BinderPoint* BinderPoint::Create(int number, double s, const QZVPoint3D& position, const QZVPoint2D& parameters) {
    // The nothrow form returns null when memory runs out, which the next line turns into the
    // program's own exception.
    BinderPoint* point = new (std::nothrow) BinderPoint(number, s, position, parameters);
    if (!point) throw QZVExceptionMemory("BinderPoint");
    return point;
}

// Clones each point, so both curves can delete their own. The cursor is not copied and starts at
// 0.
BinderCurve::BinderCurve(const BinderCurve& other) : QZVObject(other), number(other.number) {
    for (const auto& p : other.m_points) m_points.emplace_back(new BinderPoint(*p));
}

void BinderCurve::AddPoint(BinderPoint* point) {
    // Null is dropped, so the loops over m_points can dereference without a check. A point may be
    // added only once, as each entry deletes its pointer.
    if (point) m_points.emplace_back(point);
}

BinderPoint* BinderCurve::First() const {
    m_cursor = 0;
    return m_points.empty() ? nullptr : m_points[0].get();
}

BinderPoint* BinderCurve::Next() const {
    // Comparing cursor + 1 avoids size() - 1, which would wrap on an empty curve. With three
    // points the cursor goes 0, 1, 2, then rests at 3 and further calls return null. The cursor
    // belongs to the curve, so nested loops over one curve disturb each other.
    if (m_cursor + 1 >= m_points.size()) {
        m_cursor = m_points.size();
        return nullptr;
    }
    return m_points[++m_cursor].get();
}

bool BinderCurve::GetExtent(QZVPoint3D* minimum, QZVPoint3D* maximum) const {
    QZVPoint3D lo, hi;
    bool any = false;
    for (const auto& p : m_points) widen(lo, hi, p->position, any);
    // Without points the caller's variables stay as they were.
    if (any) {
        if (minimum) *minimum = lo;
        if (maximum) *maximum = hi;
    }
    return any;
}

void BinderCurve::Translate(double dx, double dy, double dz) {
    for (auto& p : m_points) move(p->position, dx, dy, dz);
}

BinderSurface::BinderSurface(const BinderSurface& other)
    : QZVObject(other),
      number(other.number),
      kind(other.kind),
      degreeU(other.degreeU),
      degreeV(other.degreeV),
      countU(other.countU),
      countV(other.countV),
      uFrom(other.uFrom),
      uTo(other.uTo),
      vFrom(other.vFrom),
      vTo(other.vTo),
      m_knotsU(other.m_knotsU),
      m_knotsV(other.m_knotsV),
      m_weights(other.m_weights),
      m_controlPoints(other.m_controlPoints) {
    std::copy(other.header, other.header + 4, header);
    for (const auto& c : other.m_trimLoops) m_trimLoops.emplace_back(new BinderCurve(*c));
    for (const auto& c : other.m_parameterLoops) m_parameterLoops.emplace_back(new BinderCurve(*c));
}

void BinderSurface::SetKnotsU(int count, const double* knots) {
    // A negative count is taken as 0 and empties the list. The degree and count fields are not
    // updated here; the caller sets them.
    m_knotsU.assign(knots, knots + std::max(count, 0));
}

void BinderSurface::SetKnotsV(int count, const double* knots) {
    m_knotsV.assign(knots, knots + std::max(count, 0));
}

void BinderSurface::SetWeights(int count, const double* weights) {
    m_weights.assign(weights, weights + std::max(count, 0));
}

void BinderSurface::SetControlPoints(int count, const QZVPoint3D* points) {
    m_controlPoints.assign(points, points + std::max(count, 0));
}

void BinderSurface::AddTrimLoop(BinderCurve* loop) {
    if (loop) m_trimLoops.emplace_back(loop);
}

void BinderSurface::AddParameterLoop(BinderCurve* loop) {
    if (loop) m_parameterLoops.emplace_back(loop);
}

void BinderSurface::GetParameterRange(double* uMin, double* uMax, double* vMin, double* vMax) const {
    auto range = [](const std::vector<double>& k, double* lo, double* hi) {
        double a = 0.0, b = 0.0;
        if (!k.empty()) {
            // Searches the whole list, so the result does not rest on the knots being sorted. An
            // empty list gives 0 to 0.
            a = *std::min_element(k.begin(), k.end());
            b = *std::max_element(k.begin(), k.end());
        }
        if (lo) *lo = a;
        if (hi) *hi = b;
    };
    range(m_knotsU, uMin, uMax);
    range(m_knotsV, vMin, vMax);
}

void BinderSurface::Translate(double dx, double dy, double dz) {
    for (auto& p : m_controlPoints) move(p, dx, dy, dz);
    // Parameter loops stay put: moving the surface in space does not change its (u, v) values.
    for (auto& c : m_trimLoops) c->Translate(dx, dy, dz);
}

void BinderModel::Clear() {
    points.clear();
    curves.clear();
    surfaces.clear();
}

void BinderModel::Translate(double dx, double dy, double dz) {
    for (auto& p : points) move(p->position, dx, dy, dz);
    for (auto& c : curves) c->Translate(dx, dy, dz);
    for (auto& s : surfaces) s->Translate(dx, dy, dz);
}

bool BinderModel::GetBoundingBox(QZVPoint3D* minimum, QZVPoint3D* maximum) const {
    QZVPoint3D lo, hi;
    bool any = false;
    for (const auto& p : points) widen(lo, hi, p->position, any);
    for (const auto& c : curves) {
        QZVPoint3D a, b;
        if (c->GetExtent(&a, &b)) {
            // The two extreme corners widen the box just as all the curve's points would.
            widen(lo, hi, a, any);
            widen(lo, hi, b, any);
        }
    }
    for (const auto& s : surfaces) {
        for (const auto& p : s->ControlPoints()) widen(lo, hi, p, any);
        for (const auto& c : s->TrimLoops()) {
            QZVPoint3D a, b;
            if (c->GetExtent(&a, &b)) {
                widen(lo, hi, a, any);
                widen(lo, hi, b, any);
            }
        }
    }
    if (any) {
        if (minimum) *minimum = lo;
        if (maximum) *maximum = hi;
    }
    return any;
}

void BinderModel::Renumber() {
    // Each counter ends one past the last number given: three curves get 1 to 3 and
    // nextCurveNumber becomes 4. Points inside curves and the loops of surfaces keep their
    // numbers.
    nextPointNumber = nextCurveNumber = nextSurfaceNumber = 1;
    for (auto& s : surfaces) s->number = nextSurfaceNumber++;
    for (auto& c : curves) c->number = nextCurveNumber++;
    for (auto& p : points) p->number = nextPointNumber++;
}

void BinderElementSizes(const BinderModel* binder, double& minimum, double& maximum) {
    minimum = maximum = 0.0;
    QZVPoint3D lo, hi;
    if (!binder || !binder->GetBoundingBox(&lo, &hi)) return;
    const double a = hi.x() - lo.x(), b = hi.y() - lo.y(), c = hi.z() - lo.z();
    // A box of 60 x 40 x 38 gives 2400 + 7600 = 10000, so the root is 1, the minimum 0.2 and the
    // maximum 2.
    minimum = 0.2 * std::sqrt(0.0001 * (a * b + 2.0 * c * (a + b)));
    maximum = 10.0 * minimum;
}
