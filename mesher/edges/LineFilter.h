// The line filter: thins the points of a set of polylines so that no line keeps more
// than 500 points, dropping points only where the line is nearly straight.
// Points are counted from 0 (u[0] is point 1); lend[j] is the 1-based number of the
// last point of line j (j from 0).
#pragma once

namespace pellum {

struct Mesher;

void FILTERLNS2(Mesher& m, float* u, float* v, float* w, float* xyz, int* lend, int nlines,
                float& tol, int level);
void THIN_LINES_ANGLE(Mesher& m, float* u, float* v, float* w, float* xyz, int* lend,
                      int nlines, float& tol, int level);
// p1, p2: n points of 3 floats (p2 may be null: one representation); keep receives the
// kept indices (from 0).  err 1 when the list would grow beyond n.
void filter_points(const float* p1, const float* p2, int n, int* keep, int& nkeep,
                   float tol1, float tol2, int& err);
// Variant by recursive splitting at equal-arc-length points (lines of 3 to 2000 points).
void FILTER_LINES_SPLIT(Mesher& m, float* u, float* v, float* w, float* xyz, int* lend,
                        int nlines, float& tol, int level);
// Variants on the model points alone.
void FILTER_LINES_XYZ(Mesher& m, float* xyz, int* lend, int nlines, float& tol, int level);
void THIN_LINES_ANGLE_XYZ(float* xyz, int* lend, int nlines, float& tol, int level);

}  // namespace pellum
