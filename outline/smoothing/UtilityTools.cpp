/*
 * Dense and banded linear equation solvers, the C-heap arrays they work on, and fixed-layout
 * number output. The solvers and MatrixsProduce count rows and columns from 1, so a matrix for n
 * unknowns needs n + 1 rows and columns with index 0 left unused. They work in place: ludcmp and
 * bandec overwrite the matrix with factors that lubksb and banbks then apply to as many right-hand
 * sides as needed, while GaussJordan inverts and solves in one pass.
 */
#include "UtilityTools.h"

#include "SmoothingError.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Stands in for an exactly zero pivot in ludcmp and bandec, so that the divisions by it stay
// defined.
constexpr double kTinyPivot = 1e-20;
constexpr double kSingularPivot = 1e-15;

// The arrays come from calloc and must go back through free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

void UtilityTools::ErrorMessage(const char* where, const char* what) {
    std::printf("%s-->%s\n", where ? where : "", what ? what : "");
    std::fflush(stdout);
}

// Zeroed, and null for n < 1 or when memory runs out; the caller releases it with free.
int* UtilityTools::IntegerArray(int n) {
    if (n < 1) return nullptr;
    return static_cast<int*>(std::calloc(static_cast<std::size_t>(n), sizeof(int)));
}

// Rows and columns count from 0 here, so callers that index from 1 ask for one more of each.
// rowFailed is set only when a row could not be allocated; bad sizes and a failed pointer table
// return null with it false.
double** UtilityTools::ZeroMatrix(int rows, int cols, bool* rowFailed) {
    if (rowFailed) *rowFailed = false;
    if (rows < 1 || cols < 1) return nullptr;
    auto** matrix = static_cast<double**>(std::calloc(static_cast<std::size_t>(rows), sizeof(double*)));
    if (!matrix) return nullptr;
    for (int i = 0; i < rows; ++i) {
        matrix[i] = static_cast<double*>(std::calloc(static_cast<std::size_t>(cols), sizeof(double)));
        if (!matrix[i]) {
            // Rows 0 to i - 1 exist at this point, which is why i is the count to free.
            FreeMatrix(matrix, i);
            if (rowFailed) *rowFailed = true;
            return nullptr;
        }
    }
    return matrix;
}

void UtilityTools::FreeMatrix(double** matrix, int rows) {
    if (!matrix) return;
    for (int i = 0; i < rows; ++i) std::free(matrix[i]);
    std::free(matrix);
}

// Elimination with full pivoting: a becomes its inverse and the m columns of b become the
// solutions. With m = 0 b may be null and only the inverse is formed.
int UtilityTools::GaussJordan(double** a, int n, double** b, int m) {
    if (!a || (m > 0 && !b)) return -1;
    if (n < 1) return 0;
    std::unique_ptr<int, FreeDeleter> indxc(IntegerArray(n + 1));
    std::unique_ptr<int, FreeDeleter> indxr(IntegerArray(n + 1));
    std::unique_ptr<int, FreeDeleter> ipiv(IntegerArray(n + 1));
    if (!indxc || !indxr || !ipiv) {
        ErrorMessage("GaussJordan", "Failure to allocate the memory for indxc and indxr");
        return -1;
    }
    int* ic = indxc.get();
    int* ir = indxr.get();
    int* pv = ipiv.get();
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        int irow = 0, icol = 0;
        for (int j = 1; j <= n; ++j) {
            if (pv[j] != 0) continue;
            for (int k = 1; k <= n; ++k) {
                // Each column supplies one pivot, so used rows and columns are skipped. The >=
                // accepts zero entries as well, so only entries that fail every comparison leave
                // icol at 0.
                if (pv[k] == 0 && std::fabs(a[j][k]) >= big) {
                    big = std::fabs(a[j][k]);
                    irow = j;
                    icol = k;
                }
            }
        }
        if (icol == 0) {
            // Nothing comparable left (not-a-number entries): take the next free column.
            for (int k = 1; k <= n && icol == 0; ++k)
                if (pv[k] == 0) irow = icol = k;
        }
        ++pv[icol];
        if (irow != icol) {
            // Brings the pivot onto the diagonal. The right-hand sides move with their rows; the
            // implied column exchange is recorded in ir and ic and undone at the end.
            for (int l = 1; l <= n; ++l) std::swap(a[irow][l], a[icol][l]);
            for (int l = 1; l <= m; ++l) std::swap(b[irow][l], b[icol][l]);
        }
        ir[i] = irow;
        ic[i] = icol;
        // The negated test also catches a not-a-number pivot.
        if (!(std::fabs(a[icol][icol]) > kSingularPivot)) ErrorMessage("GaussJordan", "Singular Matrix");
        const double pivinv = 1.0 / a[icol][icol];
        // Writing 1 before scaling, and 0 before subtracting below, lets the inverse grow in the
        // columns being eliminated. For the single equation 4x = 8, a ends as 0.25 and b as 2.
        a[icol][icol] = 1.0;
        for (int l = 1; l <= n; ++l) a[icol][l] *= pivinv;
        for (int l = 1; l <= m; ++l) b[icol][l] *= pivinv;
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == icol) continue;
            const double dum = a[ll][icol];
            a[ll][icol] = 0.0;
            for (int l = 1; l <= n; ++l) a[ll][l] -= a[icol][l] * dum;
            for (int l = 1; l <= m; ++l) b[ll][l] -= b[icol][l] * dum;
        }
    }
    // Undo the column exchanges in reverse order of the row exchanges.
    for (int l = n; l >= 1; --l) {
        if (ir[l] == ic[l]) continue;
        for (int k = 1; k <= n; ++k) std::swap(a[k][ir[l]], a[k][ic[l]]);
    }
    return 0;
}

// Factors a into a unit lower and an upper triangle, stored together in a. indx records the row
// exchanges for lubksb, and d is 1 or -1 for an even or odd number of them, so d times the
// diagonal product is the determinant. The rows 1 2 and 3 4 become 3 4 and 1/3 2/3 with d = -1,
// which gives -2.
void UtilityTools::ludcmp(double** a, int n, int* indx, double* d) {
    *d = 1.0;
    if (n < 1) return;
    std::unique_ptr<double, FreeDeleter> scale(
        static_cast<double*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(double))));
    double* vv = scale.get();
    if (!vv) throw SmoothingError("Cannot allocate memory for a integer array");
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j) big = std::fmax(big, std::fabs(a[i][j]));
        // A row of zeros has no scale factor. The throw comes before a is changed.
        if (big == 0.0) throw SmoothingError("Singular matrix in routine ludcmp");
        vv[i] = 1.0 / big;
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < i; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= n; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < j; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            // Candidates are compared relative to the largest entry of their row, so multiplying
            // an equation by a constant does not change the choice of pivot.
            const double dum = vv[i] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 1; k <= n; ++k) std::swap(a[imax][k], a[j][k]);
            *d = -*d;
            // Row j's old scale follows it to its new place; the pivot row's scale is not needed
            // again.
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0) a[j][j] = kTinyPivot;
        if (j != n) {
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i <= n; ++i) a[i][j] *= dum;
        }
    }
}

// Needs a and indx as ludcmp left them, and replaces b with the solution. With the factors 3 4 and
// 1/3 2/3 and b = 5, 11, the forward pass gives 11, 4/3 and the backward pass 1, 2.
void UtilityTools::lubksb(double** a, int n, const int* indx, double* b) {
    int ii = 0;
    for (int i = 1; i <= n; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        // ii is the first row with a nonzero value; leading zeros in b need no subtraction.
        if (ii) {
            for (int j = ii; j <= i - 1; ++j) sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            ii = i;
        }
        b[i] = sum;
    }
    for (int i = n; i >= 1; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= n; ++j) sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

// Factors a band matrix with ml diagonals below and mu above the main one. Column j of row i is
// stored in a[i][j - i + ml + 1], so the diagonal starts in element ml + 1. On return a holds the
// upper triangle with each pivot in element 1, and al the multipliers, up to ml for a row.
void UtilityTools::bandec(double** a, int n, int ml, int mu, double** al, int* indx, double* d) {
    const int mm = ml + mu + 1;
    *d = 1.0;
    // Shift the first rows left so that every row starts at element 1.
    int l = ml;
    for (int i = 1; i <= ml && i <= n; ++i) {
        // With ml = mu = 1 the first row moves from unused, diagonal, upper to diagonal, upper, 0.
        for (int j = ml + 2 - i; j <= mm; ++j) a[i][j - l] = a[i][j];
        --l;
        for (int j = mm - l; j <= mm; ++j) a[i][j] = 0.0;
    }
    l = ml;
    for (int k = 1; k <= n; ++k) {
        double dum = a[k][1];
        int i = k;
        // l is the last row that reaches column k, k + ml but at most n, so the pivot search stays
        // within the band.
        if (l < n) ++l;
        for (int j = k + 1; j <= l; ++j) {
            if (std::fabs(a[j][1]) > std::fabs(dum)) {
                dum = a[j][1];
                i = j;
            }
        }
        indx[k] = i;
        if (dum == 0.0) a[k][1] = kTinyPivot;
        if (i != k) {
            *d = -*d;
            for (int j = 1; j <= mm; ++j) std::swap(a[k][j], a[i][j]);
        }
        for (i = k + 1; i <= l; ++i) {
            const double factor = a[i][1] / a[k][1];
            al[k][i - k] = factor;
            // Each eliminated row also moves one place left, which puts its next column in element
            // 1 for the following step.
            for (int j = 2; j <= mm; ++j) a[i][j - 1] = a[i][j] - factor * a[k][j];
            a[i][mm] = 0.0;
        }
    }
}

// Solves with the factors from bandec, overwriting b.
void UtilityTools::banbks(double** a, int n, int ml, int mu, double** al, const int* indx, double* b) {
    const int mm = ml + mu + 1;
    int l = ml;
    for (int k = 1; k <= n; ++k) {
        const int i = indx[k];
        // Exchanges must alternate with the eliminations, because bandec does not reorder
        // multipliers already stored in al when it swaps rows later.
        if (i != k) std::swap(b[k], b[i]);
        if (l < n) ++l;
        for (int r = k + 1; r <= l; ++r) b[r] -= al[k][r - k] * b[k];
    }
    // l counts the stored elements in use: 1 in the last row, one more for each row above, up to
    // the full width mm.
    l = 1;
    for (int i = n; i >= 1; --i) {
        double dum = b[i];
        for (int k = 2; k <= l; ++k) dum -= a[i][k] * b[k + i - 1];
        b[i] = dum / a[i][1];
        if (l < mm) ++l;
    }
}

// Replaces b with a times b, where a is n by n and b is n by m. Rows of b are needed until the
// last sum is formed, hence the separate product; if that cannot be allocated, b stays unchanged.
int UtilityTools::MatrixsProduce(double** a, int n, double** b, int m) {
    if (!a || !b) return -1;
    if (n < 1 || m < 1) return 0;
    double** product = ZeroMatrix(n + 1, m + 1);
    if (!product) {
        ErrorMessage("UtilityTools::MatrixsProduce", "Cannot allocate memory");
        return -1;
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= n; ++k) sum += a[i][k] * b[k][j];
            product[i][j] = sum;
        }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) b[i][j] = product[i][j];
    FreeMatrix(product, n + 1);
    return 0;
}

// Writes the mantissa as a point followed by nine digits: 123.45 becomes " .123450000E+03" and
// 0.00123 becomes " .123000000E-02". A leading blank holds the place of the minus sign, and zero
// keeps the preset digits with exponent +00.
std::string UtilityTools::FormatNumber(double value) {
    char digits[16] = "000000000";
    int point = 0;
    if (!std::isfinite(value)) {
        std::snprintf(digits, sizeof digits, "%s", std::isnan(value) ? "nan" : "inf");
    } else if (value != 0.0) {
        // d.dddddddde+x: the nine digits and the decimal-point position x + 1.
        char text[32];
        std::snprintf(text, sizeof text, "%.8e", std::fabs(value));
        digits[0] = text[0];
        for (int i = 0; i < 8; ++i) digits[i + 1] = text[i + 2];
        digits[9] = '\0';
        // The exponent's sign stands at index 11, after one digit, the point, eight digits and the
        // e. Adding 1 accounts for moving the point before the first digit.
        point = std::atoi(text + 11) + 1;
    }
    char out[40];
    std::snprintf(out, sizeof out, "%c.%sE%c%02d", value < 0.0 ? '-' : ' ', digits, point >= 0 ? '+' : '-',
                  point >= 0 ? point : -point);
    return out;
}

// Leaves the line open, whereas the WriteNumbers forms end it.
int UtilityTools::WriteNumber(std::FILE* file, double a) {
    return std::fprintf(file, "     %s", FormatNumber(a).c_str()) < 0 ? -1 : 0;
}

int UtilityTools::WriteNumbers(std::FILE* file, double a, double b) {
    return std::fprintf(file, "     %s     %s\n", FormatNumber(a).c_str(), FormatNumber(b).c_str()) < 0 ? -1 : 0;
}

int UtilityTools::WriteNumbers(std::FILE* file, double a, double b, double c) {
    return std::fprintf(file, "     %s     %s     %s\n", FormatNumber(a).c_str(), FormatNumber(b).c_str(),
                        FormatNumber(c).c_str()) < 0
               ? -1
               : 0;
}
