#pragma once

#include <cstdio>
#include <string>

// Small dense and banded linear solvers of the curve fitting. Matrices are
// one-based: an array of row pointers whose rows 1 .. n are used, each row using
// elements 1 .. n; vectors use elements 1 .. n.

class UtilityTools {
public:
    virtual ~UtilityTools() = default;

    // Inverts the n x n matrix a in place and replaces the n x m right-hand sides b
    // by the solutions (full pivoting). 0, or -1 when the pivot bookkeeping cannot be
    // allocated or a matrix is missing. A pivot of magnitude <= 1e-15 is reported as
    // "Singular Matrix" and the elimination goes on.
    static int GaussJordan(double** a, int n, double** b, int m);

    // Crout LU decomposition with implicit pivoting, in place; indx receives the row
    // permutation and d the parity (+1 or -1). Throws SmoothingError with
    // "Singular matrix in routine ludcmp" for a zero row and "Cannot allocate memory
    // for a integer array" when the scaling vector cannot be had.
    static void ludcmp(double** a, int n, int* indx, double* d);
    // Solves with the decomposition of ludcmp; b becomes the solution.
    static void lubksb(double** a, int n, const int* indx, double* b);

    // LU decomposition of the compact band matrix a (ml below and mu above the
    // diagonal: element (i, k) at a[i][k - i + ml + 1], rows of ml + mu + 1 used
    // elements); al receives the lower factor (rows 1 .. n, elements 1 .. ml).
    static void bandec(double** a, int n, int ml, int mu, double** al, int* indx, double* d);
    // Solves with the decomposition of bandec; b becomes the solution.
    static void banbks(double** a, int n, int ml, int mu, double** al, const int* indx, double* b);

    // Replaces the n x m matrix b by a . b (a being n x n); 0, or -1 when the scratch
    // rows cannot be allocated.
    static int MatrixsProduce(double** a, int n, double** b, int m);

    // A zeroed array of n ints from the C heap (free with std::free), or null.
    static int* IntegerArray(int n);

    // Writes where and what as "where-->what" on a line of the standard output.
    static void ErrorMessage(const char* where, const char* what);

    // value in nine significant digits after the format "%c.%sE%c%02d": sign (" " or
    // "-"), ".", the digits, "E" and the signed decimal-point position; so
    // 12.3456789 becomes " .123456789E+02" and 0 " .000000000E+00".
    static std::string FormatNumber(double value);
    // One, two or three numbers, each after five spaces; the two- and three-number
    // lines end with a line end. 0, or -1 when the write fails.
    static int WriteNumber(std::FILE* file, double a);
    static int WriteNumbers(std::FILE* file, double a, double b);
    static int WriteNumbers(std::FILE* file, double a, double b, double c);

    // Rows 0 .. rows - 1 of cols zeroed doubles each from the C heap, or null
    // (nothing left allocated) when any cannot be had; *rowFailed then tells
    // whether a row rather than the row array was missing. Freed by FreeMatrix.
    static double** ZeroMatrix(int rows, int cols, bool* rowFailed = nullptr);
    // Frees the rows 0 .. rows - 1 present and the row array; null is ignored.
    static void FreeMatrix(double** matrix, int rows);
};
