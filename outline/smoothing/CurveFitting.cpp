/*
 * Fits an interpolating B-spline through a row of points. Init copies the points and allocates the
 * curve; Fit then derives the parameters, the knots and the coefficient matrix in that order and
 * solves for the control points. The matrix is kept dense for small systems and in band form for
 * larger ones, and the solvers convert between the two when they need the other form. The work
 * matrices are one-based, so index 0 of their rows and columns stays unused. The finished curve
 * can be handed over with TakeCurve or written out as text.
 */
#include "CurveFitting.h"

#include "BSplineBasis.h"
#include "AtomicFile.h"
#include "BSplineCurve.h"
#include "UtilityTools.h"
#include "SmoothingError.h"

#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The buffers come from calloc, so they must go back through free and not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using DoubleBuffer = std::unique_ptr<double, FreeDeleter>;
using IntBuffer = std::unique_ptr<int, FreeDeleter>;

// Beyond this the sizes of the curve's arrays no longer fit its int fields.
constexpr int kMaxPointCount = INT_MAX - 4 * (kestor::kMaxBasisDegree + 2);

// Returns null when the memory cannot be had; the callers check for it before use.
double* zeroDoubles(std::size_t count) { return static_cast<double*>(std::calloc(count, sizeof(double))); }

// Rows of a one-based work matrix, freed when the solve ends.
struct MatrixGuard {
    double** rows;
    // Must be the row count the matrix was created with, since the destructor passes it on to
    // FreeMatrix.
    int count;
    ~MatrixGuard() { UtilityTools::FreeMatrix(rows, count); }
};

// One-based right-hand sides x, y, z from the point triples.
void loadRightSides(const double* points, int n, double* x, double* y, double* z) {
    // Point i goes to index i + 1, as the solvers count from one; index 0 keeps its zero.
    for (int i = 0; i <= n; ++i) {
        const double* point = points + 3 * static_cast<std::size_t>(i);
        x[i + 1] = point[0];
        y[i + 1] = point[1];
        z[i + 1] = point[2];
    }
}

// Shared by CreateCoef and the two conversions between the matrix forms, so all of them report
// under the same name.
void reportMatrixFailure(bool rowFailed) {
    UtilityTools::ErrorMessage("CurveFitting::CreateCoef",
                               rowFailed ? "Cannot allocate memory for m_dCoef[]" : "Cannot allocate memory for m_dCoef");
}

}  // namespace

// A curve taken with TakeCurve is no longer held here, so this deletes only one that nobody
// fetched.
CurveFitting::~CurveFitting() {
    FreeWork();
    delete curve_;
}

void CurveFitting::FreeBand() {
    // The row count comes from n_, so the matrix must be freed before n_ changes.
    UtilityTools::FreeMatrix(band_, n_ + 2);
    band_ = nullptr;
}

void CurveFitting::FreeWork() {
    std::free(points_);
    points_ = nullptr;
    UtilityTools::FreeMatrix(coef_, n_ + 2);
    coef_ = nullptr;
    FreeBand();
}

// Ownership passes to the caller. Afterwards Fit and WriteCurveFile return -1 until Init builds a
// new curve, and a second call gives null.
BSplineCurve* CurveFitting::TakeCurve() {
    BSplineCurve* curve = curve_;
    curve_ = nullptr;
    return curve;
}

int CurveFitting::Init(int count, int degree, const double* points) {
    // The old work goes first because its row counts depend on the old n_. Any rejection below
    // therefore leaves the object empty, without a curve from an earlier call.
    FreeWork();
    delete curve_;
    curve_ = nullptr;
    n_ = -1;
    ml_ = mu_ = 0;
    if (count <= degree) {  // fewer than degree + 1 points
        UtilityTools::ErrorMessage("CurveFitting::Init", "The number of points on curve is less than degree + 1");
        return -1;
    }
    if (degree < 1 || degree > kestor::kMaxBasisDegree) {
        UtilityTools::ErrorMessage("CurveFitting::Init", "The degree of the curve is out of range");
        return -1;
    }
    if (!points) {
        UtilityTools::ErrorMessage("CurveFitting::Init", "The points on curve are missing");
        return -1;
    }
    // The limit keeps sums such as n + degree + 1 and n + 2 within int.
    if (count > kMaxPointCount) {
        UtilityTools::ErrorMessage("CurveFitting::Init", "Cannot allocate memory");
        return -1;
    }
    const int n = count - 1;
    // The curve and the copied points stay in local owners until every allocation has succeeded,
    // so an early return releases whatever was obtained.
    auto curve = std::make_unique<BSplineCurve>();
    curve->degree = degree;
    curve->lastControlPoint = n;
    curve->lastKnot = n + degree + 1;
    const std::size_t pointValues = 3 * static_cast<std::size_t>(count);
    curve->controlPoints = zeroDoubles(pointValues);
    curve->knots = zeroDoubles(static_cast<std::size_t>(curve->lastKnot) + 1);
    curve->parameters = zeroDoubles(static_cast<std::size_t>(count));
    DoubleBuffer copy(zeroDoubles(pointValues));
    if (!curve->controlPoints || !curve->knots || !curve->parameters || !copy) {
        UtilityTools::ErrorMessage("CurveFitting::Init", "Cannot allocate memory");
        return -1;
    }
    // The solvers read this copy, so the caller's array need not outlive Init.
    for (std::size_t i = 0; i < pointValues; ++i) copy.get()[i] = points[i];
    points_ = copy.release();
    curve_ = curve.release();
    n_ = n;
    p_ = degree;
    return 0;
}

int CurveFitting::Fit() {
    // The order matters: the knots are averages of the parameters, and the matrix is evaluated
    // from both. The first failure stops the chain. Solve can also throw SmoothingError, so a
    // caller has to handle both ways of failing.
    if (ComputeParameters() != 0 || ComputeKnots() != 0 || CreateCoef() != 0) return -1;
    return Solve();
}

int CurveFitting::ComputeParameters() {
    if (!curve_ || !points_) return -1;
    const int n = n_;
    double* t = curve_->parameters;
    // Centripetal: the square root of each chord length.
    double sum = 0.0;
    // For now t[i] holds the root of the chord length, not yet a parameter: the inner root gives
    // the length, the outer one the centripetal weight.
    for (int i = 1; i <= n; ++i) {
        const double* a = points_ + 3 * static_cast<std::size_t>(i - 1);
        const double* b = a + 3;
        t[i] = std::sqrt(std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                   (b[2] - a[2]) * (b[2] - a[2])));
        sum += t[i];
    }
    // Written as a negated comparison so that NaN is rejected along with a zero sum from
    // coinciding points; the second test catches infinity.
    if (!(sum > 0.0) || !std::isfinite(sum)) {
        UtilityTools::ErrorMessage("CurveFitting::ComputeParameters", "The points on curve do not span a length");
        return -1;
    }
    t[0] = 0.0;
    // Turns the weights into running sums in place: t[i - 1] is already a parameter while t[i] is
    // still a weight. Chords of length 1 and 4 weigh 1 and 2, giving 0, 1/3 and 1. The last value
    // is set outright so that rounding cannot move it off 1.
    for (int i = 1; i < n; ++i) t[i] = t[i - 1] + t[i] / sum;
    t[n] = 1.0;
    return 0;
}

int CurveFitting::ComputeKnots() {
    if (!curve_) return -1;
    const int n = n_, p = p_, m = curve_->lastKnot;
    double* U = curve_->knots;
    const double* t = curve_->parameters;
    // With p + 1 equal knots at both ends the curve starts in its first control point and ends in
    // its last.
    for (int j = 0; j <= p; ++j) U[j] = 0.0;
    for (int j = m - p; j <= m; ++j) U[j] = 1.0;
    // Each inner knot is the mean of p successive parameters. With degree 3 and five points there
    // is one, U[4] = (t[1] + t[2] + t[3]) / 3; with just p + 1 points there is none.
    for (int j = p + 1; j <= n; ++j) {
        double sum = 0.0;
        for (int i = j - p; i <= j - 1; ++i) sum += t[i];
        U[j] = sum / p;
    }
    return 0;
}

int CurveFitting::CreateCoef() {
    if (!curve_) return -1;
    const int n = n_, p = p_;
    UtilityTools::FreeMatrix(coef_, n + 2);
    coef_ = nullptr;
    FreeBand();
    DoubleBuffer basis(zeroDoubles(static_cast<std::size_t>(p) + 2));
    if (!basis) {
        UtilityTools::ErrorMessage("CurveFitting::CreateCoef", "Cannot allocate memory for basis");
        return -1;
    }
    // The bandwidths first: they decide whether the system is kept dense or in band form.
    ml_ = mu_ = 0;
    // Row i has its values in columns f + 1 to f + p + 1, and the bandwidths are the furthest
    // reach to either side of the diagonal. For p = 3, i = 5 and f = 3 these are columns 4 to 7,
    // one below and two above.
    for (int i = 1; i <= n + 1; ++i) {
        int f = 0;
        kestor::clampedBasis(curve_->parameters[i - 1], p, n + 1, curve_->knots, &f, basis.get());
        if (i - f - 1 > ml_) ml_ = i - f - 1;
        if (f + p + 1 - i > mu_) mu_ = f + p + 1 - i;
    }
    // Solve chooses its solver by the same condition. With ml_ = mu_ = 2 the matrix is dense up to
    // n = 14, that is 15 points. Should the two conditions ever differ, the conversions below
    // still supply the form needed, at the cost of a second matrix.
    const bool dense = ml_ + mu_ + 12 >= n + 2;
    const int width = dense ? n + 2 : ml_ + mu_ + 2;
    bool rowFailed = false;
    double** rows = UtilityTools::ZeroMatrix(n + 2, width, &rowFailed);
    if (!rows) {
        reportMatrixFailure(rowFailed);
        return -1;
    }
    for (int i = 1; i <= n + 1; ++i) {
        int f = 0;
        kestor::clampedBasis(curve_->parameters[i - 1], p, n + 1, curve_->knots, &f, basis.get());
        for (int j = 0; j <= p; ++j) {
            const int k = f + 1 + j;
            // In band form the diagonal sits in column 1 + ml_: with ml_ = 2, row 5 keeps its
            // matrix columns 3, 4 and 5 at 1, 2 and 3.
            rows[i][dense ? k : 1 + k - (i - ml_)] = basis.get()[j];
        }
    }
    if (dense) {
        coef_ = rows;
    } else {
        band_ = rows;
        bandWidth_ = width;
    }
    return 0;
}

int CurveFitting::CreateBandCoef() {
    if (band_ && !coef_) return 0;  // CreateCoef kept the system in band form
    if (!coef_) return -1;
    const int n = n_;
    FreeBand();
    bool rowFailed = false;
    const int width = ml_ + mu_ + 2;
    double** band = UtilityTools::ZeroMatrix(n + 2, width, &rowFailed);
    if (!band) {
        reportMatrixFailure(rowFailed);
        return -1;
    }
    for (int j = 1; j <= n + 1; ++j) {
        for (int k = j - ml_; k <= j + mu_; ++k) {
            // Near the corners the band reaches outside the matrix, for instance to column -1 in
            // row 1 with ml_ = 2; those cells stay zero.
            if (k < 1 || k > n + 1) continue;
            band[j][1 + k - (j - ml_)] = coef_[j][k];
        }
    }
    band_ = band;
    bandWidth_ = width;
    return 0;
}

// Rebuilds the dense matrix for the dense solvers when the system was kept in band form; the band
// itself is left as it is.
int CurveFitting::ExpandBandCoef() {
    if (coef_) return 0;
    if (!band_) return -1;
    const int n = n_;
    bool rowFailed = false;
    double** coef = UtilityTools::ZeroMatrix(n + 2, n + 2, &rowFailed);
    if (!coef) {
        reportMatrixFailure(rowFailed);
        return -1;
    }
    for (int j = 1; j <= n + 1; ++j) {
        for (int k = j - ml_; k <= j + mu_; ++k) {
            if (k < 1 || k > n + 1) continue;
            coef[j][k] = band_[j][1 + k - (j - ml_)];
        }
    }
    coef_ = coef;
    return 0;
}

int CurveFitting::Solve() {
    if (!coef_ && !band_) return -1;
    // A band that is wide compared with the system gains little, so small systems are solved
    // densely. Gauss-Jordan reports failure by its return value, the LU and band solvers by
    // throwing.
    if (ml_ + mu_ + 12 >= n_ + 2) return gaussJordan_ ? InverseControlPoints() : SolveLU();
    if (CreateBandCoef() != 0) return -1;
    return SolveBand();
}

void CurveFitting::SetControlPoints(const double* x, const double* y, const double* z) {
    for (int i = 0; i <= n_; ++i) curve_->SetControlPoint(i, x[i + 1], y[i + 1], z[i + 1]);
}

int CurveFitting::SolveLU() {
    // Whatever goes wrong inside, exceptions of the numerical routines included, leaves as one
    // SmoothingError; the inner texts serve just to reach the handler.
    try {
        if (!curve_ || ExpandBandCoef() != 0) throw SmoothingError("no system");
        const std::size_t size = static_cast<std::size_t>(n_) + 2;
        DoubleBuffer x(zeroDoubles(size)), y(zeroDoubles(size)), z(zeroDoubles(size));
        IntBuffer indx(UtilityTools::IntegerArray(n_ + 2));
        if (!x || !y || !z || !indx) throw SmoothingError("no memory");
        loadRightSides(points_, n_, x.get(), y.get(), z.get());
        double d = 1.0;
        // One decomposition serves all three coordinates. The arrays x, y and z go in as
        // right-hand sides and come back holding the control points.
        UtilityTools::ludcmp(coef_, n_ + 1, indx.get(), &d);
        UtilityTools::lubksb(coef_, n_ + 1, indx.get(), x.get());
        UtilityTools::lubksb(coef_, n_ + 1, indx.get(), y.get());
        UtilityTools::lubksb(coef_, n_ + 1, indx.get(), z.get());
        SetControlPoints(x.get(), y.get(), z.get());
    } catch (...) {
        throw SmoothingError("Error in LU Solver.");
    }
    return 0;
}

int CurveFitting::SolveBand() {
    try {
        if (!band_ || !curve_) throw SmoothingError("no system");
        const std::size_t size = static_cast<std::size_t>(n_) + 2;
        DoubleBuffer x(zeroDoubles(size)), y(zeroDoubles(size)), z(zeroDoubles(size));
        IntBuffer indx(UtilityTools::IntegerArray(n_ + 2));
        // The guard frees this matrix on the throwing paths as well.
        MatrixGuard al{UtilityTools::ZeroMatrix(n_ + 2, bandWidth_), n_ + 2};
        if (!x || !y || !z || !indx || !al.rows) throw SmoothingError("no memory");
        loadRightSides(points_, n_, x.get(), y.get(), z.get());
        double d = 1.0;
        // The decomposition has to come first: al and indx carry its results to the three
        // substitutions, which need the same bandwidths.
        UtilityTools::bandec(band_, n_ + 1, ml_, mu_, al.rows, indx.get(), &d);
        UtilityTools::banbks(band_, n_ + 1, ml_, mu_, al.rows, indx.get(), x.get());
        UtilityTools::banbks(band_, n_ + 1, ml_, mu_, al.rows, indx.get(), y.get());
        UtilityTools::banbks(band_, n_ + 1, ml_, mu_, al.rows, indx.get(), z.get());
        SetControlPoints(x.get(), y.get(), z.get());
    } catch (...) {
        throw SmoothingError("Error in Band Solver.");
    }
    return 0;
}

int CurveFitting::InverseControlPoints() {
    if (!curve_ || ExpandBandCoef() != 0) return -1;
    bool rowFailed = false;
    double** right = UtilityTools::ZeroMatrix(n_ + 2, 4, &rowFailed);
    if (!right) {
        UtilityTools::ErrorMessage("CurveFitting::InverseControlPoints()", rowFailed ? "Cannot allocate memory for right[]"
                                                                                    : "Cannot allocate memory for right");
        return -1;
    }
    for (int i = 1; i <= n_ + 1; ++i)
        for (int k = 0; k < 3; ++k) right[i][k + 1] = points_[3 * static_cast<std::size_t>(i - 1) + k];
    // The points in right are replaced by the solution, so they become control points only after
    // success; the matrix is freed either way.
    const int result = UtilityTools::GaussJordan(coef_, n_ + 1, right, 3);
    if (result == 0)
        for (int i = 0; i <= n_; ++i) curve_->SetControlPoint(i, right[i + 1][1], right[i + 1][2], right[i + 1][3]);
    UtilityTools::FreeMatrix(right, n_ + 2);
    return result;
}

int CurveFitting::WriteCurveFile(int number) const {
    if (!curve_ || !curve_->controlPoints) return -1;
    char line[96];
    std::string text = "VELT DATA (LARGE FORMAT) \n";
    const auto appendPoint = [&](const double* xyz) {
        // Three numbers of at most 20 characters, two blanks and the line end make 63, which fits
        // the buffer.
        std::snprintf(line, sizeof line, "%20.12E %20.12E %20.12E\n", xyz[0], xyz[1], xyz[2]);
        text += line;
    };
    std::snprintf(line, sizeof line, "PART %s \n", "GEOMET");
    text += line;
    text += "LINE      1\n";
    // Samples 31 points at equal parameter steps of 1/30, both ends included. A failed evaluation
    // returns before any file is touched.
    for (int i = 0; i <= 30; ++i) {
        double point[3];
        if (curve_->EvaluatePoint(i == 30 ? 1.0 : i / 30.0, point) != 0) return -1;
        appendPoint(point);
    }
    std::snprintf(line, sizeof line, "PART %s \n", "GEOMET2");
    text += line;
    // Every control point becomes a record of its own, apart from the sampled curve above.
    for (int i = 0; i <= curve_->lastControlPoint; ++i) {
        text += "LINE      0\n";
        appendPoint(curve_->controlPoints + 3 * static_cast<std::size_t>(i));
    }
    char name[32];
    // The name has no folder, so the file lands in the current directory, and the same number
    // replaces the earlier file.
    std::snprintf(name, sizeof name, "Curve%d.lin", number);
    std::string error;
    if (!kestor::writeFileAtomically(name, text, &error)) {
        UtilityTools::ErrorMessage("CurveFitting::WriteCurveFile", error.c_str());
        return -1;
    }
    return 0;
}
