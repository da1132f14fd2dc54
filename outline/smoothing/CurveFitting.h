#pragma once

class BSplineCurve;

// Global interpolation of a point sequence by a B-spline curve of a given degree:
// centripetal parameters, averaged knots, and the collocation system solved
// densely (LU or Gauss-Jordan) or, for longer sequences, in band form. A system
// solved in band form is never held densely, so long sequences need memory in
// proportion to their length; the dense solves expand it when called for it.
// Matrices are one-based. Failures of the allocations print "where-->what" to the
// standard output and return -1; the solvers throw std::runtime_error texts.
class CurveFitting {
public:
    CurveFitting() = default;
    CurveFitting(const CurveFitting&) = delete;
    CurveFitting& operator=(const CurveFitting&) = delete;
    // Frees the work arrays, and a curve that nobody took.
    virtual ~CurveFitting();

    // count points as x, y, z triples, degree p: creates the curve and copies the
    // points. 0, or -1 (with a message) for too few points, a degree outside
    // 1 .. 63, missing points or a failed allocation.
    int Init(int count, int degree, const double* points);
    // Parameters, knots, coefficients and solve: 0, or -1 at the first step that
    // fails. The solvers' exceptions pass through.
    int Fit();

    int ComputeParameters();
    int ComputeKnots();
    int CreateCoef();
    int CreateBandCoef();
    int Solve();
    int SolveLU();
    int SolveBand();
    int InverseControlPoints();

    // Writes the curve to "Curve<number>.lin" in the current folder as LIN geometry:
    // part GEOMET with 31 curve points at u = i / 30, part GEOMET2 with the control
    // points. 0, or -1 without a fitted curve or when the file cannot be written.
    int WriteCurveFile(int number) const;

    // Selects the dense Gauss-Jordan solve instead of LU (off after construction).
    void SetGaussJordan(int on) { gaussJordan_ = on; }
    int LowerBandwidth() const { return ml_; }
    int UpperBandwidth() const { return mu_; }
    const BSplineCurve* Curve() const { return curve_; }
    // Hands the curve to the caller, who deletes it; null before Init.
    BSplineCurve* TakeCurve();

private:
    // The dense coefficient rows from the band form when CreateCoef kept only that.
    int ExpandBandCoef();
    void FreeWork();
    void FreeBand();
    void SetControlPoints(const double* x, const double* y, const double* z);

    double* points_ = nullptr;   // (n + 1) x 3 copy of the points
    double** coef_ = nullptr;    // rows 0 .. n + 1 of n + 2 doubles (dense systems only)
    int ml_ = 0;                 // lower bandwidth
    int mu_ = 0;                 // upper bandwidth
    int gaussJordan_ = 0;
    double** band_ = nullptr;    // rows 0 .. n + 1 of ml + mu + 2 doubles
    BSplineCurve* curve_ = nullptr;
    int n_ = -1;                 // last point index; -1 before Init
    int p_ = 0;                  // degree
    int bandWidth_ = 0;          // doubles in each band row
};
