#pragma once

#include "BinderCurve.h"
#include "BinderPoint.h"
#include "BinderSurface.h"
#include "QZVObject.h"

#include <memory>
#include <vector>

// The geometry of the curved binder: owning lists of points, curves and
// surfaces; new items are appended at the end of their list.
class BinderModel : public QZVObject {
public:
    using PointList = std::vector<std::unique_ptr<BinderPoint>>;
    using CurveList = std::vector<std::unique_ptr<BinderCurve>>;
    using SurfaceList = std::vector<std::unique_ptr<BinderSurface>>;

    BinderModel() = default;
    BinderModel(const BinderModel&) = delete;
    BinderModel& operator=(const BinderModel&) = delete;

    void AddPoint(BinderPoint* point) { points.emplace_back(point); }
    void AddCurve(BinderCurve* curve) { curves.emplace_back(curve); }
    void AddSurface(BinderSurface* surface) { surfaces.emplace_back(surface); }

    bool IsEmpty() const { return points.empty() && curves.empty() && surfaces.empty(); }
    void Clear();
    // Moves every point, curve and surface.
    virtual void Translate(double dx, double dy, double dz);
    // Smallest and largest x, y, z over points, curves and control points; false when empty.
    bool GetBoundingBox(QZVPoint3D* minimum, QZVPoint3D* maximum) const;
    // Sets the three counters to 1 and numbers surfaces, curves and points from 1.
    void Renumber();

    PointList points;
    CurveList curves;
    SurfaceList surfaces;
    int nextPointNumber = 1;
    int nextCurveNumber = 1;
    int nextSurfaceNumber = 1;
};

// Element sizes for meshing the binder: minimum = 0.2 sqrt(0.0001 (a b + 2 c (a + b)))
// with a, b, c the box extents in x, y, z; maximum = 10 x minimum; both 0 without a binder.
void BinderElementSizes(const BinderModel* binder, double& minimum, double& maximum);
