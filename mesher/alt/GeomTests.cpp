/*
 * Small vector helpers and the geometric tests built on them, for triangles, quads, edge chords
 * and grid lines. Most tests reduce to dot products of unit vectors, so their limits are cosines
 * or sines and do not depend on size; a vector too short to normalise makes a corner or apex test
 * fail. Normals passed in are expected to have unit length.
 */
#include "alt/GeomTests.h"

#include <algorithm>
#include <cmath>

namespace pellum::alt {

namespace {

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void sub3(const float* a, const float* b, float* r) {
  for (int i = 0; i < 3; ++i) r[i] = a[i] - b[i];
}

void cross3(const float* a, const float* b, float* r) {
  // The products are finished before r is written, so r may be the same array as a or b.
  const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
              z = a[0] * b[1] - a[1] * b[0];
  r[0] = x, r[1] = y, r[2] = z;
}

// unit(a - b), false when too short.
bool unitDiff(const float* a, const float* b, float* r, float tol = 0.01f) {
  sub3(a, b, r);
  return normalise3(r, tol) == 1;
}

// unit(unit(a) x unit(b)) . n, with a and b already unit vectors; false on failure.
bool unitCrossDot(const float* a, const float* b, const float* n, float& out) {
  // The sign tells on which side of n the turn from a to b lies. Nearly parallel vectors, with a
  // sine of 0.01 or less, fail.
  float c[3];
  cross3(a, b, c);
  if (normalise3(c, 0.01f) != 1) return false;
  out = dot3(c, n);
  return true;
}

bool sameCoordinate(const double (*uv)[2], int i, int j, int k, int c) {
  return std::fabs(uv[i][c] - uv[j][c]) < 0.0001 && std::fabs(uv[i][c] - uv[k][c]) < 0.0001;
}

// True when points 0, 1, 3 or points 2, 1, 3 share one u or one v, which leaves that triangle no
// area in the parameter plane. Slanted lines are not detected.
bool parameterDegenerate(const double (*uv)[2]) {
  for (int c = 0; c < 2; ++c)
    if (sameCoordinate(uv, 0, 1, 3, c) || sameCoordinate(uv, 2, 1, 3, c)) return true;
  return false;
}

void projectToPlane(const float* o, const float* n, float* p) {
  float d[3];
  sub3(p, o, d);
  // The distance along n is taken off again, which needs a unit n: with o at the origin and n =
  // (0, 0, 1), the point (1, 2, 3) becomes (1, 2, 0).
  const float s = dot3(d, n);
  for (int i = 0; i < 3; ++i) p[i] = o[i] + d[i] - s * n[i];
}

// The two side checks shared by both apex tests, X' already projected.
bool apexSides(const float* n, const float* B, const float* O, const float* C,
               const float* Xp, const float* sideB, const float* sideC) {
  const float limit = 0.087156f;
  float xb[3], xc[3], c[3];
  if (!unitDiff(Xp, B, xb)) return false;
  float d;
  // The cross products are taken in opposite order at B and C, so both are positive for an apex
  // between the two sides. With O at the origin, n = (0, 0, 1), B = (0, 1, 0), C = (1, 0, 0),
  // sides pointing to O and X' = (1, 1, 0), both give 1.
  if (!unitCrossDot(sideB, xb, n, d) || d < limit) return false;
  if (!unitDiff(Xp, C, xc)) return false;
  cross3(xc, sideC, c);
  (void)O;
  return dot3(c, n) >= limit;
}

}  // namespace

int normalise3(float* v, float tol) {
  if (tol <= 0.0f) tol = 0.01f;
  const float s = dot3(v, v);
  // A vector of length tol or less is left unchanged and gives -1, which also rules out a division
  // by zero.
  if (s <= tol * tol) return -1;
  const float len = std::sqrt(s);
  for (int i = 0; i < 3; ++i) v[i] /= len;
  return 1;
}

float dist_squared3(const float* a, const float* b) {
  float d[3];
  sub3(a, b, d);
  return dot3(d, d);
}

float vector_length2(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1]); }

float point_distance2d(const float* a, const float* b, float& result) {
  const float d[2] = {b[0] - a[0], b[1] - a[1]};
  result = vector_length2(d);
  return result;
}

// Positive when b lies counter-clockwise from a; its size is twice the area of the triangle they
// span.
float cross2d(const float* a, const float* b) { return a[0] * b[1] - a[1] * b[0]; }

void normalise2d(float* v, int& status, double tol) {
  if (tol <= 0.0) tol = 0.01;
  const float t = static_cast<float>(tol * tol);
  const float s = v[0] * v[0] + v[1] * v[1];
  status = -1;
  if (s <= t) return;
  const float len = std::sqrt(s);
  v[0] /= len, v[1] /= len;
  status = 1;
}

int boxes_overlap4(const float* regionLow, const float* regionHigh, const float* queryLow,
                   const float* queryHigh) {
  for (int i = 0; i < 4; ++i)
    if (!(queryLow[i] <= regionHigh[i] && queryHigh[i] >= regionLow[i])) return -1;
  return 1;
}

int index_of_largest3(float a, float b, float c) {
  int best = 0;
  float v = a;
  // Ties go to the later index: (2, 2, 1) gives 1 and three equal values give 2.
  if (b >= v) best = 1, v = b;
  if (c >= v) best = 2;
  return best;
}

// Insertion sort in place; equal values keep their order, and a count of 0 or 1 changes nothing.
void sort_floats_descending(float* values, int count) {
  for (int i = 1; i < count; ++i) {
    const float x = values[i];
    int j = i - 1;
    for (; j >= 0 && values[j] < x; --j) values[j + 1] = values[j];
    values[j + 1] = x;
  }
}

void to_plane_coordinates(const float* p, const float* axis1, const float* axis2,
                          const float* origin, float& x, float& y) {
  // The part of the offset perpendicular to both axes is lost, so the way back restores only
  // points in the plane, and only for perpendicular unit axes.
  float d[3];
  sub3(p, origin, d);
  x = dot3(axis1, d);
  y = dot3(axis2, d);
}

void from_plane_coordinates(double x, double y, const float* axis1, const float* axis2,
                            const float* origin, float* point) {
  for (int i = 0; i < 3; ++i)
    point[i] = static_cast<float>(origin[i] + x * axis1[i] + y * axis2[i]);
}

float triangle_quality3(const float* a, const float* b, const float* c, const float* n) {
  float ca[3], cb[3], m[3];
  sub3(c, a, ca);
  sub3(c, b, cb);
  cross3(ca, cb, m);
  const float mlen = std::sqrt(dot3(m, m));
  if (mlen < 0.00001f) return 0.0f;
  const float s = dot3(m, n) < 0.0f ? -1.0f : 1.0f;
  const float S = dist_squared3(a, b) + dist_squared3(b, c) + dist_squared3(c, a);
  if (S < 0.00001f) return 0.0f;
  // Scaled so that an equilateral triangle gives 1: with side 1, mlen is 0.866 and S is 3. A right
  // triangle with legs of 1 gives 0.866. The sign is negative when the triangle faces away from n.
  return s * mlen * 2.0f * std::sqrt(3.0f) / S;
}

int check_quad_corners(const float* n, const float* A, const float* B, const float* C,
                       const float* D, const float* E) {
  // The first limit keeps the triangles at D and B facing along n. The second bounds the cosines
  // at the corners of quad A, B, E, D: two edges leaving a corner in opposite directions give -1,
  // so a nearly straight corner is refused.
  const float normalLimit = 0.173648f, cornerLimit = -0.939693f;
  float ad[3], cd[3], ed[3], da[3], ba[3], cb[3], ab[3], eb[3], be[3], de[3], v;
  if (!unitDiff(A, D, ad) || !unitDiff(C, D, cd)) return -1;
  if (!unitCrossDot(ad, cd, n, v) || v < normalLimit) return -1;
  if (!unitDiff(E, D, ed) || dot3(ed, ad) < cornerLimit) return -1;
  if (!unitDiff(D, A, da) || !unitDiff(B, A, ba) || dot3(da, ba) < cornerLimit) return -1;
  if (!unitDiff(C, B, cb) || !unitDiff(A, B, ab)) return -1;
  if (!unitCrossDot(cb, ab, n, v) || v < normalLimit) return -1;
  if (!unitDiff(E, B, eb) || dot3(eb, ab) < cornerLimit) return -1;
  if (!unitDiff(B, E, be) || !unitDiff(D, E, de) || dot3(be, de) < cornerLimit) return -1;
  return 1;
}

int check_projected_apex(const float* n, const float* B, const float* O, const float* C,
                         float* X, const double (*uv)[2]) {
  if (parameterDegenerate(uv)) return -1;
  // X is overwritten with its projection, and stays so even if a later test fails. The original
  // position is kept because the last two tests use it.
  const float X0[3] = {X[0], X[1], X[2]};
  projectToPlane(O, n, X);
  float ob[3], oc[3], xb[3], xc[3];
  if (!unitDiff(O, B, ob) || !unitDiff(O, C, oc)) return -1;
  if (!apexSides(n, B, O, C, X, ob, oc)) return -1;
  const float limit = -0.996195f;
  // Refuses an apex that lies almost straight beyond B as seen from O; the next test does the same
  // at C.
  if (!unitDiff(X0, B, xb) || dot3(xb, ob) < limit) return -1;
  if (!unitDiff(X0, C, xc) || dot3(xc, oc) < limit) return -1;
  return 1;
}

int check_projected_apex_with_edges(const float* n, const float* B, const float* O,
                                    const float* C, const float* X, const float* e1,
                                    const float* e2, const float* f1, const float* f2,
                                    const double (*uv)[2], double cosLimit) {
  if (parameterDegenerate(uv)) return -1;
  float Xp[3] = {X[0], X[1], X[2]};
  projectToPlane(O, n, Xp);
  // The given edge directions stand in for the sides towards O, and must be unit vectors for the
  // limits to hold. The caller's X is not changed.
  if (!apexSides(n, B, O, C, Xp, e1, e2)) return -1;
  const float limit = static_cast<float>(cosLimit);
  return dot3(e1, f1) >= limit && dot3(e2, f2) >= limit ? 1 : -1;
}

int check_edge_chord(const SurfacePoint& surface, const float* A, const float* B,
                     const double* uvA, const double* uvB, const float& h) {
  float e[3];
  if (!unitDiff(B, A, e, 0.001f)) return 0;
  float largest = 0.0f;
  // The first sample too far from the chord ends the test, so the others are evaluated only when
  // needed.
  for (const double f : {0.5, 0.75, 0.25}) {
    float p[3], ap[3];
    surface(static_cast<float>(uvA[0] + f * (uvB[0] - uvA[0])),
            static_cast<float>(uvA[1] + f * (uvB[1] - uvA[1])), p);
    sub3(p, A, ap);
    const float t = dot3(ap, e);
    float r[3];
    // Removing the part along the edge leaves the perpendicular distance to the chord. For h =
    // 0.1, a distance of 0.13 gives 1, a largest distance of 0.07 gives 2, and 0.1 gives 0. An
    // edge too short to have a direction also gives 0.
    for (int i = 0; i < 3; ++i) r[i] = ap[i] - t * e[i];
    const float d = std::sqrt(dot3(r, r));
    if (d > 1.25f * h) return 1;
    largest = std::max(largest, d);
  }
  return largest < 0.8f * h ? 2 : 0;
}

void set_quarter_bands(int count, const float* g, float* upper, float* lower) {
  for (int i = 0; i < count; ++i) {
    // The end lines lack a neighbour on one side, so they get a fixed narrow band.
    if (i == 0 || i == count - 1) {
      upper[i] = lower[i] = 0.0005f;
      continue;
    }
    const float up = g[i + 1] - g[i], down = g[i] - g[i - 1];
    upper[i] = std::min(0.25f * up, 0.9f * down);
    lower[i] = std::min(0.25f * down, 0.9f * up);
  }
}

namespace {

int linesInBand(int n, const float* g, const float* up, const float* low, double a, double b) {
  const double hi = std::max(a, b), lo = std::min(a, b);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    // Counts lines whose own band reaches into the range from lo to hi. Stopping at the first line
    // beyond the range relies on ascending values.
    if (g[i] > hi + low[i]) break;
    if (g[i] > lo - up[i]) ++k;
  }
  return k;
}

}  // namespace

int count_lines_in_band(int n1, int n2, const float* g1, const float* g2, const float* up1,
                        const float* low1, const float* up2, const float* low2, double a,
                        double b, double c, double d) {
  const int k = std::max(linesInBand(n1, g1, up1, low1, a, b), linesInBand(n2, g2, up2, low2, c, d));
  // The busier direction decides: up to 2 lines give 0, 3 give 1, 4 give 2, and 5 or more give 3.
  return k > 4 ? 3 : k > 3 ? 2 : k > 2 ? 1 : 0;
}

}  // namespace pellum::alt
