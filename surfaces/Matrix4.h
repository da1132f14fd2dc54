#pragma once

// 4 x 4 double matrices, row-major (element [row][column] at 4 row + column),
// acting on column vectors. An operation given a null matrix does nothing and
// returns its output argument.

double* mat4_identity(double* m);
// a += b.
double* mat4_add(double* a, const double* b);
// True when all 16 elements are exactly equal (false for a null argument).
bool mat4_equal(const double* a, const double* b);
// out = a b; out may be a or b.
double* mat4_multiply(const double* a, const double* b, double* out);
// out = m T, T the translation by (x, y, z).
double* mat4_translate(const double* m, double* out, double x, double y, double z);
// out = m R, R the right-handed rotation by angle (radians) about axis 1 x, 2 y or
// 3 z; another axis number does nothing.
double* mat4_rotate_axis(const double* m, double* out, double angle, int axis);
// out = m v for a 4-vector v.
double* mat4_transform(const double* m, const double* v, double* out);
