#pragma once

#include "BinderPoint.h"
#include "QZVObject.h"

#include <memory>
#include <vector>

// A polyline of the curved-binder geometry; owns its points.
class BinderCurve : public QZVObject {
public:
    BinderCurve() = default;
    explicit BinderCurve(int number) : number(number) {}
    BinderCurve(const BinderCurve& other);
    BinderCurve& operator=(const BinderCurve&) = delete;

    // Takes the point over and appends it.
    void AddPoint(BinderPoint* point);
    // First/next iteration; null at the end.
    BinderPoint* First() const;
    BinderPoint* Next() const;
    int GetCount() const { return int(m_points.size()); }
    BinderPoint* GetPoint(int i) const { return m_points[size_t(i)].get(); }
    // Smallest and largest x, y, z of the points; false without points.
    bool GetExtent(QZVPoint3D* minimum, QZVPoint3D* maximum) const;
    void Translate(double dx, double dy, double dz);

    int number = 0;

private:
    std::vector<std::unique_ptr<BinderPoint>> m_points;
    mutable size_t m_cursor = 0;
};
