#pragma once

// Interpolating B-spline curve of the outline smoothing: control points,
// knots and the curve parameter of every interpolated point. The arrays come
// from the C heap; CurveFitting::Init creates and fills them.
class BSplineCurve {
public:
    BSplineCurve() = default;
    BSplineCurve(const BSplineCurve&) = delete;
    BSplineCurve& operator=(const BSplineCurve&) = delete;
    virtual ~BSplineCurve();

    // Sets control point i (0 .. lastControlPoint); other indices are ignored.
    void SetControlPoint(int i, double x, double y, double z);
    // The point at u (clamped into the parameter range) into point[0 .. 2]: 0, or 1
    // when the basis buffer cannot be allocated or the curve has no complete data.
    int EvaluatePoint(double u, double point[3]) const;

    double* controlPoints = nullptr;  // (n + 1) x 3: x, y, z of each control point
    double* knots = nullptr;          // U(0) .. U(m)
    double* parameters = nullptr;     // t(0) .. t(n) of the interpolated points
    int degree = 0;                   // p
    int lastControlPoint = 0;         // n
    int lastKnot = 0;                 // m = n + p + 1
};
