// Curve fitting and its solvers: the three solves against Eigen on the same
// collocation system, interpolation of the points, and the failure paths
// (messages on the standard output, -1 returns, the solvers' texts).
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BSplineCurve.h"
#include "CurveFitting.h"
#include "FailingAlloc.h"

namespace {

// Points along a wavy open curve in the plane (z = 0), unevenly spaced.
std::vector<double> wavyPoints(int count) {
    std::vector<double> xyz;
    for (int i = 0; i < count; ++i) {
        // Neighbouring values of s differ by at least 0.54, so no two points coincide and the
        // chord lengths stay positive.
        const double s = i + 0.3 * std::sin(1.7 * i);
        xyz.insert(xyz.end(), {2.5 * s, 4.0 * std::sin(0.4 * s) + 0.1 * s, 0.0});
    }
    return xyz;
}

// N(i, p)(u) by the recursive definition, the last span closed at its right end.
double basis(int i, int p, double u, const double* U, int lastKnot) {
    if (p == 0) {
        // Spans are open on the right, so an inner knot belongs to one span only. The last knot
        // would then belong to none, and the last span of nonzero width takes it: with knots 0 0 0
        // 0 1 1 1 1 and u = 1 that is i = 3.
        if (U[i] <= u && u < U[i + 1]) return 1.0;
        const bool lastSpan = u == U[lastKnot] && U[i] < U[i + 1] && U[i + 1] == U[lastKnot];
        return lastSpan ? 1.0 : 0.0;
    }
    double value = 0.0;
    // Repeated knots make a width zero; the term then counts as 0 instead of dividing 0 by 0.
    if (U[i + p] > U[i]) value += (u - U[i]) / (U[i + p] - U[i]) * basis(i, p - 1, u, U, lastKnot);
    if (U[i + p + 1] > U[i + 1])
        value += (U[i + p + 1] - u) / (U[i + p + 1] - U[i + 1]) * basis(i + 1, p - 1, u, U, lastKnot);
    return value;
}

// Control points of the curve's collocation system, solved by Eigen.
Eigen::MatrixXd eigenControlPoints(const BSplineCurve& c, const std::vector<double>& xyz) {
    // There are as many control points as data points, which makes the system square.
    const int size = c.lastControlPoint + 1;
    Eigen::MatrixXd A(size, size), P(size, 3);
    for (int r = 0; r < size; ++r) {
        // Row r holds all basis functions at the parameter of point r. Parameters and knots come
        // from the fitted curve itself, so the comparison tests the solve and not how these were
        // chosen.
        for (int k = 0; k < size; ++k) A(r, k) = basis(k, c.degree, c.parameters[r], c.knots, c.lastKnot);
        for (int k = 0; k < 3; ++k) P(r, k) = xyz[3 * r + k];
    }
    return A.fullPivLu().solve(P);
}

// The first three name a solver directly; Fit leaves the choice to the fitting.
enum class Solver { LU, Band, GaussJordan, Fit };

// Init, parameters, knots and matrix, then the chosen solve.
int runSolver(CurveFitting& fit, Solver solver) {
    // Fit runs the whole sequence itself; the other solvers need the steps below first, in this
    // order, since knots depend on the parameters and the matrix on both.
    if (solver == Solver::Fit) return fit.Fit();
    // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
    EXPECT_EQ(fit.ComputeParameters(), 0);
    EXPECT_EQ(fit.ComputeKnots(), 0);
    EXPECT_EQ(fit.CreateCoef(), 0);
    switch (solver) {
    case Solver::LU: return fit.SolveLU();
    // The band solve needs its own compact matrix, made after CreateCoef.
    case Solver::Band: EXPECT_EQ(fit.CreateBandCoef(), 0); return fit.SolveBand();
    case Solver::GaussJordan: return fit.InverseControlPoints();
    default: return -1;
    }
}

}  // namespace

TEST(CurveFitting, SolversAgreeWithEigenOnTheCollocationSystem) {
    // 4 is the fewest points a cubic can have, and 20 and 500 are long enough for Fit to take the
    // band solve.
    for (int count : {4, 20, 500}) {
        const std::vector<double> xyz = wavyPoints(count);
        for (Solver solver : {Solver::LU, Solver::Band, Solver::GaussJordan, Solver::Fit}) {
            SCOPED_TRACE("points " + std::to_string(count) + " solver " + std::to_string(int(solver)));
            // A new fitting for each solver keeps one from starting on what another left behind.
            CurveFitting fit;
            ASSERT_EQ(fit.Init(count, 3, xyz.data()), 0);
            ASSERT_EQ(runSolver(fit, solver), 0);
            const BSplineCurve& c = *fit.Curve();
            const Eigen::MatrixXd expected = eigenControlPoints(c, xyz);
            for (int i = 0; i < count; ++i)
                for (int k = 0; k < 3; ++k) ASSERT_NEAR(c.controlPoints[3 * i + k], expected(i, k), 1e-9) << i;
        }
    }
}

TEST(CurveFitting, DenseForShortStretchesBandForLongOnes) {
    // The dense solve runs while ml + mu + 12 >= n + 2.
    for (int count : {4, 20, 500}) {
        const std::vector<double> xyz = wavyPoints(count);
        CurveFitting fit;
        ASSERT_EQ(fit.Init(count, 3, xyz.data()), 0);
        ASSERT_EQ(fit.Fit(), 0);
        // For a cubic the two bandwidths add up to at most 6, so the left side is at most 18:
        // below the 21 that 20 points ask for, while 4 points need only 5.
        const bool dense = fit.LowerBandwidth() + fit.UpperBandwidth() + 12 >= count + 1;
        EXPECT_EQ(dense, count == 4) << count;
        EXPECT_LE(fit.LowerBandwidth() + fit.UpperBandwidth(), 6) << count;
    }
}

TEST(CurveFitting, LongStretchesCostLinearMemory) {
    // A band system is never held densely: 20000 points take a few hundred doubles
    // a point, not 20000.
    const int count = 20000;
    const std::vector<double> xyz = wavyPoints(count);
    // Set up after the points are made, so that their storage is not counted.
    HeapWatch watch;
    CurveFitting fit;
    ASSERT_EQ(fit.Init(count, 3, xyz.data()), 0);
    ASSERT_EQ(fit.Fit(), 0);
    // The limit is 100 doubles a point, about 16 MB here, where a dense matrix of 20000 x 20000
    // would take 3.2 GB.
    EXPECT_LT(watch.bytes(), 100.0 * sizeof(double) * count);
    double point[3];
    ASSERT_EQ(fit.Curve()->EvaluatePoint(fit.Curve()->parameters[12345], point), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], xyz[3 * 12345 + k], 1e-8);
}

TEST(CurveFitting, FittedCurveInterpolatesItsPoints) {
    struct Case {
        int count, degree;
    };
    // 4 points of degree 3, 3 of degree 2 and 2 of degree 1 are the smallest allowed counts,
    // degree + 1.
    for (const Case& tc : {Case{4, 3}, Case{20, 3}, Case{500, 3}, Case{3, 2}, Case{9, 2}, Case{40, 5}, Case{2, 1}}) {
        SCOPED_TRACE("points " + std::to_string(tc.count) + " degree " + std::to_string(tc.degree));
        const std::vector<double> xyz = wavyPoints(tc.count);
        CurveFitting fit;
        ASSERT_EQ(fit.Init(tc.count, tc.degree, xyz.data()), 0);
        ASSERT_EQ(fit.Fit(), 0);
        // TakeCurve hands the curve to the caller, who must delete it; the fitting holds none
        // afterwards.
        std::unique_ptr<BSplineCurve> curve(fit.TakeCurve());
        ASSERT_TRUE(curve);
        EXPECT_EQ(fit.Curve(), nullptr);
        // Both are last indices: four points of degree 3 give 3 + 3 + 1 = 7, that is eight knots.
        EXPECT_EQ(curve->lastKnot, curve->lastControlPoint + tc.degree + 1);
        for (int i = 0; i < tc.count; ++i) {
            double point[3];
            // parameters[i] is where the curve passes through point i.
            ASSERT_EQ(curve->EvaluatePoint(curve->parameters[i], point), 0);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], xyz[3 * i + k], 1e-9) << i;
        }
        // The ends are the end control points; parameters outside [0, 1] are clamped.
        const double* cp = curve->controlPoints;
        const double* last = cp + 3 * curve->lastControlPoint;
        for (const auto& [u, expected] : {std::pair{0.0, cp}, {-0.5, cp}, {1.0, last}, {1.7, last}}) {
            double point[3];
            ASSERT_EQ(curve->EvaluatePoint(u, point), 0);
            for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(point[k], expected[k]) << u;
        }
    }
}

TEST(CurveFitting, FourPointsCubicHasClampedKnots) {
    const std::vector<double> xyz = wavyPoints(4);
    CurveFitting fit;
    ASSERT_EQ(fit.Init(4, 3, xyz.data()), 0);
    ASSERT_EQ(fit.Fit(), 0);
    const BSplineCurve& c = *fit.Curve();
    // lastKnot is an index, so the range needs one more to include that knot.
    const std::vector<double> knots(c.knots, c.knots + c.lastKnot + 1);
    EXPECT_EQ(knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(c.parameters[0], 0.0);
    EXPECT_EQ(c.parameters[3], 1.0);
}

TEST(CurveFitting, CoincidingNeighboursKeepTheKnotsNondecreasing) {
    for (int count : {6, 30}) {
        std::vector<double> xyz = wavyPoints(count);
        // Point 3 is moved onto point 2, which makes the chord between them zero.
        for (int k = 0; k < 3; ++k) xyz[3 * 3 + k] = xyz[3 * 2 + k];
        CurveFitting fit;
        ASSERT_EQ(fit.Init(count, 3, xyz.data()), 0);
        fit.Fit();  // two equal parameters make the system singular; it must not crash
        const BSplineCurve& c = *fit.Curve();
        // A chord of no length adds nothing, so the two parameters are exactly equal.
        EXPECT_EQ(c.parameters[2], c.parameters[3]);
        for (int j = 1; j <= c.lastKnot; ++j) EXPECT_LE(c.knots[j - 1], c.knots[j]) << count << " " << j;
    }
}

TEST(CurveFitting, RejectedInputPrintsWhereAndWhat) {
    const std::vector<double> xyz = wavyPoints(5);
    // Five points, all at (2, 2, 2).
    const std::vector<double> same(15, 2.0);
    struct Case {
        int count, degree;
        const double* points;
        std::string message;
    };
    const std::string init = "CurveFitting::Init-->";
    // The count is tested before the degree, so 0 points of degree 1 report the count. The extreme
    // values must be judged without overflow: degree + 1 does not fit an int for 2147483647. With
    // 100 or 2147483647 points claimed, xyz still holds only five, so the refusal has to come
    // before they are read.
    for (const Case& tc : {
             Case{3, 3, xyz.data(), init + "The number of points on curve is less than degree + 1\n"},
             Case{0, 1, xyz.data(), init + "The number of points on curve is less than degree + 1\n"},
             Case{-4, 0, xyz.data(), init + "The number of points on curve is less than degree + 1\n"},
             Case{5, 2147483647, xyz.data(), init + "The number of points on curve is less than degree + 1\n"},
             Case{5, 0, xyz.data(), init + "The degree of the curve is out of range\n"},
             Case{5, -2147483647 - 1, xyz.data(), init + "The degree of the curve is out of range\n"},
             Case{5, -2, xyz.data(), init + "The degree of the curve is out of range\n"},
             Case{100, 64, xyz.data(), init + "The degree of the curve is out of range\n"},
             Case{5, 3, nullptr, init + "The points on curve are missing\n"},
             Case{2147483647, 3, xyz.data(), init + "Cannot allocate memory\n"},
         }) {
        CurveFitting fit;
        testing::internal::CaptureStdout();
        EXPECT_EQ(fit.Init(tc.count, tc.degree, tc.points), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), tc.message);
        // A refused Init leaves no curve behind, and Fit then has to fail as well.
        EXPECT_EQ(fit.Curve(), nullptr);
        EXPECT_EQ(fit.Fit(), -1);  // nothing to fit
    }
    // All points in one place give no parameters.
    CurveFitting fit;
    // Init accepts coinciding points; the missing length shows only when Fit computes the
    // parameters.
    ASSERT_EQ(fit.Init(5, 3, same.data()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(fit.Fit(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CurveFitting::ComputeParameters-->The points on curve do not span a length\n");
}

TEST(CurveFitting, EveryFailedAllocationIsReportedAndLeaksNothing) {
    struct Case {
        int count;
        int gaussJordan;
        std::string solverText;
    };
    // The three cases reach the LU, Gauss-Jordan and band solves. Gauss-Jordan reports through its
    // return value, so its empty text makes any exception with a message fail the test.
    for (const Case& tc : {Case{4, 0, "Error in LU Solver."}, Case{4, 1, ""}, Case{20, 0, "Error in Band Solver."}}) {
        const std::vector<double> xyz = wavyPoints(tc.count);
        int calls = 0;
        {
            HeapWatch watch;
            CurveFitting fit;
            fit.SetGaussJordan(tc.gaussJordan);
            ASSERT_EQ(fit.Init(tc.count, 3, xyz.data()), 0);
            ASSERT_EQ(fit.Fit(), 0);
            // This undisturbed run counts the allocations, and the loop below then fails each of
            // them in turn.
            calls = watch.calls();
        }
        // Guards against a count near zero, with which the loop would test next to nothing.
        ASSERT_GT(calls, 10);
        for (int failAt = 1; failAt <= calls; ++failAt) {
            SCOPED_TRACE("points " + std::to_string(tc.count) + " failing call " + std::to_string(failAt));
            // Declared outside the inner block so that the fitting is destroyed, and its memory
            // given back, before outstanding is read.
            HeapWatch watch(failAt);
            std::string output;
            {
                CurveFitting fit;
                fit.SetGaussJordan(tc.gaussJordan);
                testing::internal::CaptureStdout();
                int result = fit.Init(tc.count, 3, xyz.data());
                std::string thrown;
                if (result == 0) {
                    try {
                        result = fit.Fit();
                    } catch (const std::runtime_error& e) {
                        // Caught here so that the capture of the standard output is always ended
                        // below.
                        thrown = e.what();
                    }
                }
                output = testing::internal::GetCapturedStdout();
                // A failure shows in one of two ways: -1 together with a printed message, or the
                // solver's exception with its own text.
                if (thrown.empty()) {
                    EXPECT_EQ(result, -1);
                    EXPECT_NE(output.find("-->"), std::string::npos) << output;
                } else {
                    EXPECT_EQ(thrown, tc.solverText);
                }
            }
            EXPECT_EQ(watch.outstanding(), 0);
        }
    }
}

TEST(CurveFitting, FailedAllocationMessages) {
    const std::vector<double> xyz = wavyPoints(6);
    struct Case {
        int failAt;  // calloc call of Init (4 calls) then CreateCoef (basis, row array, 7 rows)
        std::string message;
    };
    // Calls 1 and 4 are the first and last of Init, 5 the basis, 6 the row array, and 9 the third
    // row, when two rows are already there to be released.
    for (const Case& tc : {Case{1, "CurveFitting::Init-->Cannot allocate memory\n"},
                           Case{4, "CurveFitting::Init-->Cannot allocate memory\n"},
                           Case{5, "CurveFitting::CreateCoef-->Cannot allocate memory for basis\n"},
                           Case{6, "CurveFitting::CreateCoef-->Cannot allocate memory for m_dCoef\n"},
                           Case{9, "CurveFitting::CreateCoef-->Cannot allocate memory for m_dCoef[]\n"}}) {
        HeapWatch watch(tc.failAt);
        CurveFitting fit;
        testing::internal::CaptureStdout();
        // Calls from 5 on are only reached through Fit, which runs when Init has succeeded.
        const int result = fit.Init(6, 3, xyz.data()) == 0 ? fit.Fit() : -1;
        EXPECT_EQ(result, -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), tc.message) << tc.failAt;
    }
    // The basis buffer of an evaluation.
    CurveFitting fit;
    ASSERT_EQ(fit.Init(6, 3, xyz.data()), 0);
    ASSERT_EQ(fit.Fit(), 0);
    double point[3];
    // Started after the fit, so the first call it sees is the one made by EvaluatePoint.
    HeapWatch watch(1);
    testing::internal::CaptureStdout();
    // Evaluation reports failure as 1, unlike the -1 of the fitting.
    EXPECT_EQ(fit.Curve()->EvaluatePoint(0.5, point), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CurveFitting::CreateCoef-->Cannot allocate memory for basis\n");
}

TEST(BSplineCurve, IncompleteCurveIsNotEvaluated) {
    BSplineCurve curve;
    curve.SetControlPoint(0, 1, 2, 3);  // no arrays: ignored
    // The sevens show whether the failing call writes its result: the point must come back zeroed.
    double point[3] = {7, 7, 7};
    testing::internal::CaptureStdout();
    EXPECT_EQ(curve.EvaluatePoint(0.5, point), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "BSplineCurve::EvaluatePoint-->The curve is incomplete\n");
    EXPECT_EQ(point[0], 0.0);
}
