#pragma once

#include "BinderCurve.h"
#include "QZVObject.h"
#include "QZVPoint3D.h"

#include <memory>
#include <vector>

// A trimmed B-spline surface of the curved-binder geometry, in the terms of a
// LIN surface record: header integers, kind code, degrees, control-point counts,
// knots, weights (kind above 10), control points (u fastest), parameter range,
// trim loops (3-D) and parameter loops ((u, v) in the points' parameter pairs).
class BinderSurface : public QZVObject {
public:
    BinderSurface() = default;
    BinderSurface(const BinderSurface& other);
    BinderSurface& operator=(const BinderSurface&) = delete;

    void SetKnotsU(int count, const double* knots);
    void SetKnotsV(int count, const double* knots);
    void SetWeights(int count, const double* weights);
    void SetControlPoints(int count, const QZVPoint3D* points);
    // Take the curve over.
    void AddTrimLoop(BinderCurve* loop);
    void AddParameterLoop(BinderCurve* loop);
    // Smallest and largest u and v knots.
    void GetParameterRange(double* uMin, double* uMax, double* vMin, double* vMax) const;
    void Translate(double dx, double dy, double dz);

    const std::vector<double>& KnotsU() const { return m_knotsU; }
    const std::vector<double>& KnotsV() const { return m_knotsV; }
    const std::vector<double>& Weights() const { return m_weights; }
    const std::vector<QZVPoint3D>& ControlPoints() const { return m_controlPoints; }
    const std::vector<std::unique_ptr<BinderCurve>>& TrimLoops() const { return m_trimLoops; }
    const std::vector<std::unique_ptr<BinderCurve>>& ParameterLoops() const { return m_parameterLoops; }

    int number = 0;
    int header[4] = {1, 0, 1, 0};
    int kind = 1;
    int degreeU = 0, degreeV = 0;
    int countU = 0, countV = 0;
    double uFrom = 0.0, uTo = 0.0, vFrom = 0.0, vTo = 0.0;

private:
    std::vector<double> m_knotsU, m_knotsV, m_weights;
    std::vector<QZVPoint3D> m_controlPoints;
    std::vector<std::unique_ptr<BinderCurve>> m_trimLoops, m_parameterLoops;
};
