// The one-based dense and banded solvers against Eigen, and their answers to
// singular matrices and failed allocations.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "FailingAlloc.h"
#include "UtilityTools.h"

namespace {

// A one-based n x m matrix: row pointers 0 .. n over storage of (n + 1) x (m + 1).
struct OneBased {
    // Row 0 and column 0 are padding that keeps the indices one-based. For n = 3, m = 1 the
    // storage is 4 x 2 = 8 doubles and rows[2] points at data + 4. The row pointers lead into
    // data, so data must not be resized afterwards.
    OneBased(int n, int m) : cols(m + 1), data(static_cast<std::size_t>((n + 1) * (m + 1)), 0.0), rows(n + 1) {
        for (int i = 0; i <= n; ++i) rows[i] = data.data() + i * cols;
    }
    // Shifts Eigen's zero-based entry (i, j) to (i + 1, j + 1).
    OneBased(const Eigen::MatrixXd& e) : OneBased(int(e.rows()), int(e.cols())) {
        for (int i = 0; i < e.rows(); ++i)
            for (int j = 0; j < e.cols(); ++j) rows[i + 1][j + 1] = e(i, j);
    }
    double** get() { return rows.data(); }
    double at(int i, int j) const { return rows[i][j]; }
    int cols;
    std::vector<double> data;
    std::vector<double*> rows;
};

// A well-conditioned test matrix with off-diagonal terms that force pivoting.
Eigen::MatrixXd testMatrix(int n, int ml, int mu) {
    // Only entries from ml places left of the diagonal to mu places right of it are filled, the
    // rest stay zero. Passing n for both widths gives a full matrix.
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - ml); j <= std::min(n - 1, i + mu); ++j)
            a(i, j) = std::sin(1.3 * i + 0.7 * j + 0.2) + (i == j ? 0.1 : 0.0);
    return a;
}

}  // namespace

TEST(UtilityTools, DenseSolversAgreeWithEigen) {
    const int n = 7;
    const Eigen::MatrixXd a = testMatrix(n, n, n);
    Eigen::MatrixXd rhs(n, 2);
    for (int i = 0; i < n; ++i) rhs(i, 0) = i - 2.5, rhs(i, 1) = std::cos(i);
    const Eigen::MatrixXd x = a.fullPivLu().solve(rhs);

    OneBased gj(a), b(rhs);
    // Works in place: the matrix is replaced by its inverse and each column of b by its solution,
    // so the later solvers start from new copies of a.
    ASSERT_EQ(UtilityTools::GaussJordan(gj.get(), n, b.get(), 2), 0);
    const Eigen::MatrixXd inverse = a.inverse();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) EXPECT_NEAR(gj.at(i + 1, j + 1), inverse(i, j), 1e-10);
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(b.at(i + 1, k + 1), x(i, k), 1e-10);
    }

    OneBased lu(a);
    std::vector<int> indx(n + 1);
    double d = 0;
    // Leaves both factors in lu and sets d to 1 or -1 for an even or odd number of row exchanges.
    // The determinant is therefore d times the product of the diagonal.
    UtilityTools::ludcmp(lu.get(), n, indx.data(), &d);
    EXPECT_EQ(std::fabs(d), 1.0);
    EXPECT_NEAR(d * [&] {
        double det = 1;
        for (int i = 1; i <= n; ++i) det *= lu.at(i, i);
        return det;
    }(), a.determinant(), 1e-10);
    for (int k = 0; k < 2; ++k) {
        std::vector<double> col(n + 1);
        for (int i = 0; i < n; ++i) col[i + 1] = rhs(i, k);
        // Solves for one right-hand side in place. It needs the row order that ludcmp left in
        // indx, and one decomposition serves both columns.
        UtilityTools::lubksb(lu.get(), n, indx.data(), col.data());
        for (int i = 0; i < n; ++i) EXPECT_NEAR(col[i + 1], x(i, k), 1e-10);
    }

    OneBased product(rhs);
    OneBased left(a);
    // The product overwrites the second argument, which is why product starts as a copy of rhs.
    ASSERT_EQ(UtilityTools::MatrixsProduce(left.get(), n, product.get(), 2), 0);
    const Eigen::MatrixXd expected = a * rhs;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(product.at(i + 1, k + 1), expected(i, k), 1e-12);
}

TEST(UtilityTools, BandSolverAgreesWithEigen) {
    struct Case {
        int n, ml, mu;
    };
    // Besides an ordinary band: no subdiagonals, no superdiagonals, a band that covers the whole
    // matrix, and a single element.
    for (const Case& tc : {Case{12, 2, 1}, Case{9, 0, 3}, Case{10, 3, 0}, Case{4, 3, 3}, Case{1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(tc.n) + " " + std::to_string(tc.ml) + " " + std::to_string(tc.mu));
        const Eigen::MatrixXd a = testMatrix(tc.n, tc.ml, tc.mu);
        Eigen::VectorXd rhs(tc.n);
        for (int i = 0; i < tc.n; ++i) rhs(i) = 1.0 + 0.5 * i;
        const Eigen::VectorXd x = a.fullPivLu().solve(rhs);
        // A band row has ml + mu + 1 entries plus the unused column 0. OneBased adds that column
        // itself and so gets width - 1: for ml = 2, mu = 1 the width is 5 and 4 columns are asked
        // for.
        const int width = tc.ml + tc.mu + 2;
        OneBased band(tc.n, width - 1), al(tc.n, width - 1);
        // Compact storage: each matrix row becomes a band row with the diagonal in column ml + 1.
        // With ml = 2, row 5 puts its matrix columns 3 to 6 into band columns 1 to 4. Places that
        // would fall outside the matrix stay zero.
        for (int j = 1; j <= tc.n; ++j)
            for (int k = std::max(1, j - tc.ml); k <= std::min(tc.n, j + tc.mu); ++k)
                band.rows[j][1 + k - (j - tc.ml)] = a(j - 1, k - 1);
        std::vector<int> indx(tc.n + 1);
        std::vector<double> b(tc.n + 1);
        for (int i = 0; i < tc.n; ++i) b[i + 1] = rhs(i);
        double d = 0;
        // bandec splits its result over band, al and indx, and banbks needs all three unchanged to
        // turn b into the solution.
        UtilityTools::bandec(band.get(), tc.n, tc.ml, tc.mu, al.get(), indx.data(), &d);
        UtilityTools::banbks(band.get(), tc.n, tc.ml, tc.mu, al.get(), indx.data(), b.data());
        for (int i = 0; i < tc.n; ++i) EXPECT_NEAR(b[i + 1], x(i), 1e-10) << i;
    }
}

TEST(UtilityTools, SingularMatricesAreReportedWithoutCrashing) {
    // A zero row stops the LU decomposition with its text.
    Eigen::MatrixXd zeroRow = testMatrix(4, 4, 4);
    zeroRow.row(2).setZero();
    OneBased lu(zeroRow);
    std::vector<int> indx(5);
    double d = 0;
    try {
        UtilityTools::ludcmp(lu.get(), 4, indx.data(), &d);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singular matrix in routine ludcmp");
    }

    // Two equal rows: Gauss-Jordan says so and goes on; LU and band LU put a tiny pivot in.
    Eigen::MatrixXd twin = testMatrix(4, 1, 1);
    twin.row(3) = twin.row(2);
    OneBased gj(twin), b(4, 1);
    testing::internal::CaptureStdout();
    // The singular matrix shows only in the printed text. The return value stays 0, so a caller
    // cannot take 0 to mean that the system was solved.
    EXPECT_EQ(UtilityTools::GaussJordan(gj.get(), 4, b.get(), 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GaussJordan-->Singular Matrix\n");

    OneBased lu2(twin);
    EXPECT_NO_THROW(UtilityTools::ludcmp(lu2.get(), 4, indx.data(), &d));
    bool tiny = false;
    // The substitute pivot is stored as exactly 1e-20, so it can be compared exactly; row
    // exchanges decide where it lands, so the whole diagonal is searched.
    for (int i = 1; i <= 4; ++i) tiny = tiny || lu2.at(i, i) == 1e-20;
    EXPECT_TRUE(tiny);

    OneBased band(4, 3), al(4, 3);
    for (int j = 1; j <= 4; ++j)
        for (int k = std::max(1, j - 1); k <= std::min(4, j + 1); ++k) band.rows[j][1 + k - (j - 1)] = twin(j - 1, k - 1);
    std::vector<double> rhs{0, 1, 2, 3, 4};
    UtilityTools::bandec(band.get(), 4, 1, 1, al.get(), indx.data(), &d);
    UtilityTools::banbks(band.get(), 4, 1, 1, al.get(), indx.data(), rhs.data());

    // An all-zero matrix: every pivot is reported, nothing is read out of range.
    OneBased zero(3, 3), rhs3(3, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(UtilityTools::GaussJordan(zero.get(), 3, rhs3.get(), 1), 0);
    std::string expected;
    // One report for each of the three pivot steps.
    for (int i = 0; i < 3; ++i) expected += "GaussJordan-->Singular Matrix\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST(UtilityTools, FailedAllocations) {
    OneBased a(testMatrix(3, 3, 3)), b(3, 1);
    for (int failAt : {1, 2, 3}) {
        HeapWatch watch(failAt);
        testing::internal::CaptureStdout();
        // Unlike a singular matrix, a failed allocation does give -1. The zero outstanding blocks
        // show that arrays obtained before the failing one are given back.
        EXPECT_EQ(UtilityTools::GaussJordan(a.get(), 3, b.get(), 1), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "GaussJordan-->Failure to allocate the memory for indxc and indxr\n");
        EXPECT_EQ(watch.outstanding(), 0);
    }
    {
        HeapWatch watch(1);
        // Made while the watch is already set to fail the first allocation; the test relies on
        // this vector not using up that failure, so that it hits ludcmp.
        std::vector<int> indx(4);
        double d = 0;
        try {
            // ludcmp hands back no status here, so it reports lack of memory by an exception, as
            // it does a zero row.
            UtilityTools::ludcmp(a.get(), 3, indx.data(), &d);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot allocate memory for a integer array");
        }
    }
    for (int failAt : {1, 3}) {
        HeapWatch watch(failAt);
        testing::internal::CaptureStdout();
        EXPECT_EQ(UtilityTools::MatrixsProduce(a.get(), 3, b.get(), 1), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "UtilityTools::MatrixsProduce-->Cannot allocate memory\n");
        EXPECT_EQ(watch.outstanding(), 0);
    }
    // A length of zero gives null rather than an empty block.
    EXPECT_EQ(UtilityTools::IntegerArray(0), nullptr);
}
