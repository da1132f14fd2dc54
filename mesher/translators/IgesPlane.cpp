// The plane entity (108): reading, unbounded planes as square patches, and
// the bilinear patch of a bounded or trimmed plane that encloses its loops.
#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "IgesTransform.h"
#include "LinOutput.h"

#include <algorithm>
#include <cmath>

namespace translators {

namespace {

// The plane's frame: unit normal m, axes a and b, and the axis k of the
// normal's largest component. False for a degenerate plane.
bool planeFrame(const Plane108& p, float m[3], float a[3], float b[3], int& k) {
  const float c[3] = {p.A, p.B, p.C};
  const float L = std::sqrt(p.A * p.A + p.B * p.B + p.C * p.C);
  // The test is on the raw length of (A, B, C), so a plane whose coefficients are all tiny counts
  // as degenerate, whatever its D.
  if (L < 1e-6f) return false;
  for (int i = 0; i < 3; ++i) m[i] = c[i] / L;
  k = 0;
  // The largest component of a unit vector is at least 1/sqrt(3), about 0.577, so dividing by m[k]
  // below cannot blow up.
  for (int i = 1; i < 3; ++i)
    if (std::fabs(m[i]) > std::fabs(m[k])) k = i;
  if (std::fabs(m[k]) < 1e-6f) return false;
  float sum = 0;
  for (int i = 0; i < 3; ++i)
    if (i != k) {
      a[i] = 1;
      sum += m[i];
    }
  // With 1 in the two other places, this value makes a perpendicular to m. For m = (0, 0, 1), k is
  // 2 and a becomes (1, 1, 0), then (0.707, 0.707, 0) once scaled.
  a[k] = -sum / m[k];
  auto unit = [](float v[3]) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l <= 1e-20f) return false;
    for (int i = 0; i < 3; ++i) v[i] /= l;
    return true;
  };
  if (!unit(a)) return false;
  // b is m x a, so a, b, m form a right-handed frame; for the example above b is (-0.707, 0.707,
  // 0).
  b[0] = m[1] * a[2] - m[2] * a[1];
  b[1] = m[2] * a[0] - m[0] * a[2];
  b[2] = m[0] * a[1] - m[1] * a[0];
  return unit(b);
}

// The point moved along axis k onto the plane.
void ontoPlane(const Plane108& p, int k, float O[3]) {
  const float c[3] = {p.A, p.B, p.C};
  float sum = 0;
  for (int i = 0; i < 3; ++i)
    if (i != k) sum += c[i] * O[i];
  // Solves A x + B y + C z = D for coordinate k and keeps the other two. The k must come from
  // planeFrame for the same plane, so that c[k] is not zero. For 2z = 10, the point (3, 4, 0)
  // becomes (3, 4, 5).
  O[k] = (p.D - sum) / c[k];
}

// The plane moved by the current transformation: its normal by the inverse
// transpose, a point of it by the whole.
void movePlane(IgesState& s, Plane108& p) {
  const float* R = s.XFCUR.XFROT;  // column after column
  auto r = [&](int i, int j) { return static_cast<double>(R[j * 3 + i]); };
  const double det = r(0, 0) * (r(1, 1) * r(2, 2) - r(2, 1) * r(1, 2)) - r(0, 1) * (r(1, 0) * r(2, 2) - r(2, 0) * r(1, 2)) +
                     r(0, 2) * (r(1, 0) * r(2, 1) - r(2, 0) * r(1, 1));
  // A singular matrix has no inverse transpose, so the plane stays as it was; written as a
  // negation, the test also catches a NaN determinant.
  if (!(std::fabs(det) > 1e-12)) return;
  const double n[3] = {p.A, p.B, p.C};
  const double n2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  if (!(n2 > 0)) return;
  // The plane's point nearest the origin, n * D / |n|^2. It is taken from the old coefficients,
  // before they are overwritten.
  float P[3] = {static_cast<float>(n[0] * p.D / n2), static_cast<float>(n[1] * p.D / n2),
                static_cast<float>(n[2] * p.D / n2)};
  XFORM_PT(P[0], P[1], P[2], s.XFCUR.XFROT, s.XFCUR.XFTRN, P[0], P[1], P[2]);
  // Cofactors over the determinant: the inverse transpose.
  double m[3];
  for (int i = 0; i < 3; ++i) {
    // Taking the next two indices cyclically gives each cofactor its sign without a separate
    // factor.
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    m[i] = 0;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      m[i] += (r(i1, j1) * r(i2, j2) - r(i1, j2) * r(i2, j1)) * n[j];
    }
    m[i] /= det;
  }
  p.A = static_cast<float>(m[0]);
  p.B = static_cast<float>(m[1]);
  p.C = static_cast<float>(m[2]);
  // D is rebuilt from the moved point, since the normal is not rescaled to unit length. Doubling z
  // = 5 gives the normal (0, 0, 0.5), the point (0, 0, 10) and D = 5, which is z = 10. X, Y, Z and
  // SIZE are not moved.
  p.D = static_cast<float>(m[0] * P[0] + m[1] * P[1] + m[2] * P[2]);
}

// The plane placed in model space like the curves that bound it: its own
// matrix, then its parents' (and a subfigure instance's placement).
Plane108 placedPlane(IgesState& s, const Plane108& p, int idrec, int xform) {
  Plane108 q = p;
  if (xform > 0) {
    // Both steps work through the shared XFCUR, so each matrix has to be applied before the next
    // one is loaded.
    READT124(s, xform);
    movePlane(s, q);
  }
  int n = 0;
  XFORM_CHAIN(s, idrec, 0, n);
  if (n > 0) movePlane(s, q);
  return q;
}

// Puts the patch (umin..umax, vmin..vmax in the frame about O) into BSPSRF,
// placed by the plane's matrices.
void setPatch(IgesState& s, const float O[3], const float a[3], const float b[3], const float m[3],
              float umin, float umax, float vmin, float vmax, int idrec, int xform) {
  BspSrf& f = s.BSPSRF;
  f.K1 = f.K2 = f.M1 = f.M2 = 1;
  // Zeros mark the patch as closed in neither direction, so PROJ_UV and SURF_MSBND leave out their
  // seam handling.
  f.PROP1 = f.PROP2 = 0;
  f.PROP3 = 1;
  f.KIND = 1;
  // Slot 0 is padding, as in the weights and control points; the knots 0, 0, 1, 1 in slots 1 to 4
  // make a direction linear over 0 to 1.
  f.S = {0, 0, 0, 1, 1};
  f.T = f.S;
  f.U0 = f.V0 = 0;
  f.U1 = f.V1 = 1;
  f.W.assign(5, 1.0f);
  f.X.assign(5, 0.0f);
  f.Y = f.X;
  f.Z = f.X;
  // u runs fastest: points 1 and 2 lie on the vmin side, 3 and 4 on the vmax side.
  const float cu[4] = {umin, umax, umin, umax}, cv[4] = {vmin, vmin, vmax, vmax};
  for (int i = 0; i < 4; ++i) {
    const float L[3] = {cu[i], cv[i], 0};
    float G[3];
    LOC2GLB(a, b, m, O, L, G);
    f.X[static_cast<size_t>(i + 1)] = G[0];
    f.Y[static_cast<size_t>(i + 1)] = G[1];
    f.Z[static_cast<size_t>(i + 1)] = G[2];
  }
  // Reads XFCUR when called, so the same lambda serves the patch's own matrix and then the
  // chain's.
  auto place = [&] {
    for (size_t i = 1; i <= 4; ++i) XFORM_PT(f.X[i], f.Y[i], f.Z[i], s.XFCUR.XFROT, s.XFCUR.XFTRN, f.X[i], f.Y[i], f.Z[i]);
  };
  if (xform > 0) {
    READT124(s, xform);
    place();
  }
  int n = 0;
  XFORM_CHAIN(s, idrec, 0, n);
  if (n > 0) place();
}

void outline(IgesState& s) {
  const BspSrf& f = s.BSPSRF;
  LINE_HDR(s);
  // Corners 3 and 4 are swapped because the control points are stored row by row; in plain order
  // the outline would cross itself along the diagonals.
  for (size_t i : {1, 2, 4, 3, 1}) WRITE_PT(s, f.X[i], f.Y[i], f.Z[i], 3);
}

}  // namespace

void READT108(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, int /*xform*/, int /*subord*/,
              Plane108& p, int& istat, int& ieof) {
  istat = 0;
  ieof = 0;
  p.endIndicator = 0;
  // prec is passed by reference to the scanner, so the starting record is kept for the error
  // message.
  const int startPrec = prec;
  if (pass == 2) READDIR(s, idrec, prec);
  int lc = 0;
  FieldScanner sc(s, line, pass, prec, lc);
  std::string tok;
  char delim = ',';
  bool over = false;
  int nf = 0;
  auto error = [&] {
    istat = SURF_DATA;
    s.log(Rec() << "READING ERROR ON P RECORD " << startPrec << " TYPE 108");
    s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
  };
  while (true) {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      // Running out of input is reported through ieof alone, with istat cleared, so a caller has
      // to test both.
      if (ieof == 1) {
        istat = 0;
        return;
      }
      error();
      return;
    }
    ++nf;
    if (nf >= 2) {
      // Fields 2 to 10 must not be empty; later ones may be.
      if (over || (tok.empty() && nf <= 10)) {
        error();
        return;
      }
      float v = 0;
      int st = 0;
      // The sixth field is the pointer to the bounding curve, the only integer among those stored;
      // at most its first six characters are converted.
      if (nf == 6) {
        int iv = 0;
        FLD2INT(std::string_view(tok).substr(0, std::min<size_t>(6, tok.size())), iv, st);
        p.PTR = iv;
      } else if (nf <= 10) {
        FLD2REAL(tok, v, st);
      }
      if (st != 0) {
        error();
        return;
      }
      switch (nf) {
        case 2: p.A = v; break;
        case 3: p.B = v; break;
        case 4: p.C = v; break;
        case 5: p.D = v; break;
        case 7: p.X = v; break;
        case 8: p.Y = v; break;
        case 9: p.Z = v; break;
        case 10: p.SIZE = v; break;
        // Fields past the tenth are scanned but not stored, until a semicolon ends the record.
        default: break;
      }
    }
    if (delim == ';') {
      if (nf >= 2 && nf <= 4) {
        p.endIndicator = 1;
        error();
        return;
      }
      // Tells a record that stops after the four coefficients (1) from one that stops after the
      // pointer (2).
      if (nf == 5) p.endIndicator = 1;
      else if (nf == 6) p.endIndicator = 2;
      if (nf == 7 || nf == 8) continue;
      if (nf < 5) {
        error();
      }
      return;
    }
  }
}

void SURF108(IgesState& s, Plane108& p, int /*prec*/, int idrec, int xform, int& istat) {
  istat = 0;
  // Replaces whatever size was read, in the caller's plane too; with the margin below the square
  // reaches 1000.1 each way from O.
  p.SIZE = 1000;
  float m[3], a[3], b[3];
  int k = 0;
  if (!planeFrame(p, m, a, b, k)) {
    istat = 1;
    return;
  }
  float O[3] = {p.X, p.Y, p.Z};
  // The given point need not lie on the plane; it is slid along axis k until it does.
  ontoPlane(p, k, O);
  const float e = p.SIZE + 0.1f;
  setPatch(s, O, a, b, m, -e, e, -e, e, idrec, xform);
  int C = 0;
  WRITE_SURF(s, C);
  outline(s);
  const BspSrf& f = s.BSPSRF;
  // The two diagonals, joining the opposite corners 1 and 4, then 2 and 3.
  LINE_HDR(s);
  WRITE_PT(s, f.X[1], f.Y[1], f.Z[1], 3);
  WRITE_PT(s, f.X[4], f.Y[4], f.Z[4], 3);
  LINE_HDR(s);
  WRITE_PT(s, f.X[2], f.Y[2], f.Z[2], 3);
  WRITE_PT(s, f.X[3], f.Y[3], f.Z[3], 3);
}

void PLANESURF(IgesState& s, const Plane108& local, int prec, int idrec, int xform, int& C, float* X,
               float* Y, float* Z, BndSet& bs, int& istat) {
  istat = 0;
  // The centre below divides by the first loop's point count, so that loop must hold at least one
  // point.
  if (bs.n < 1 || bs.E[1] < 1) {
    istat = 1;
    return;
  }
  // The loops are in model space: so is the patch, built about the placed plane.
  const Plane108 p = placedPlane(s, local, idrec, xform);
  float m[3], a[3], b[3];
  int k = 0;
  if (!planeFrame(p, m, a, b, k)) {
    istat = 1;
    return;
  }
  const int np = bs.last(), np1 = bs.E[1];
  float O[3] = {0, 0, 0};
  // Only the first loop sets the origin, and its exact place does not matter: the extents below
  // are measured from it over all loops.
  for (int i = 1; i <= np1; ++i) {
    O[0] += X[i];
    O[1] += Y[i];
    O[2] += Z[i];
  }
  for (float& c : O) c /= static_cast<float>(np1);
  ontoPlane(p, k, O);
  float umin = 1e30f, umax = -1e30f, vmin = 1e30f, vmax = -1e30f;
  for (int i = 1; i <= np; ++i) {
    const float d[3] = {X[i] - O[0], Y[i] - O[1], Z[i] - O[2]};
    // Dot products with the unit axes give the in-plane coordinates; any offset along m drops out,
    // so points slightly off the plane still count.
    const float lu = d[0] * a[0] + d[1] * a[1] + d[2] * a[2];
    const float lv = d[0] * b[0] + d[1] * b[1] + d[2] * b[2];
    umin = std::min(umin, lu);
    umax = std::max(umax, lu);
    vmin = std::min(vmin, lv);
    vmax = std::max(vmax, lv);
  }
  // The margin keeps the loops off the patch's border and gives it width even when they collapse
  // to a line: u from -2 to 3 gives a patch from -2.1 to 3.1. The zeros stand for no placement, as
  // p is already placed and would otherwise be moved twice.
  setPatch(s, O, a, b, m, umin - 0.1f, umax + 0.1f, vmin - 0.1f, vmax + 0.1f, 0, 0);
  if (s.BNDSPACE == 2) {
    // The loops are model-space points: the writer projects them onto the patch.
    for (int i = 1; i <= np; ++i) {
      s.PX[static_cast<size_t>(i)] = X[i];
      s.PY[static_cast<size_t>(i)] = Y[i];
      s.PZ[static_cast<size_t>(i)] = Z[i];
    }
    SURF_MSBND(s, bs, prec, 108, istat);
    if (istat != 0) return;
    // The loop ends in bs may have changed through thinning, so the count is read again. It cannot
    // have grown, as this flat patch has no seam or pole to add points, and the caller's arrays
    // still suffice.
    for (int i = 1; i <= bs.last(); ++i) {
      X[i] = s.PX[static_cast<size_t>(i)];
      Y[i] = s.PY[static_cast<size_t>(i)];
      Z[i] = 0;
    }
    return;
  }
  if (C > 0) {
    CHK_DOMAIN(s, np, X, Y, 0, 1, 0, 1, istat, prec, 108);
    if (istat != 0) return;
  }
  WRITE_SURF(s, C);
  if (s.TRIMBND.N1 == 0 || C == 0) outline(s);
}

void processPlane(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof) {
  if (s.IPASS == 1) return;
  const int idrec = s.IDREC;
  Plane108 p;
  READT108(s, prec, line, s.IPASS, idrec, s.IXFORM, s.ISUBORD, p, istat, ieof);
  if (istat != 0 || ieof != 0) return;
  startSurfaceEntity(s, idrec, 0);
  // Without a bounding curve the plane is drawn as a square patch.
  if (p.PTR <= 0) {
    // A separate status: a degenerate plane is counted and logged, but istat stays 0 for the
    // caller.
    int st = 0;
    SURF108(s, p, s.IPREC, idrec, s.IXFORM, st);
    if (st != 0) {
      ++s.surfaceErrors;
      s.log(Rec() << "DEGENERATE PLANE ON P RECORD " << s.IPREC << " SKIPPED");
    }
    return;
  }
  // A bounded plane: its bounding curve is collected in model space and the
  // plane is written as a trimmed surface over its own patch.
  SET_OUTERBND(s, p.PTR);
  // writeBoundedPlane returns nothing, so its failure shows only as a rise in this count.
  const int errorsBefore = s.surfaceErrors;
  writeBoundedPlane(s, p, s.IPREC, idrec, s.IXFORM);
  if (s.surfaceErrors > errorsBefore) s.log(Rec() << "LEFT OUT: ENTITY OF TYPE 108, D RECORD " << idrec);
}

void writeBoundedPlane(IgesState& s, const Plane108& p, int prec, int idrec, int xform) {
  s.TRIMBND.PTI[0] = 0;
  // Set before the boundary is collected; PLANESURF later branches on the value it finds.
  s.BNDSPACE = 1;
  BndSet b;
  int st = 0;
  PROCPLANEBD(s, prec, idrec, b, st);
  if (st != 0 || b.n == 0) {
    ++s.surfaceErrors;
    return;
  }
  const int npts = b.last();
  // Copies including the padding slot 0, because PLANESURF writes to the shared buffers while it
  // still reads these points.
  std::vector<float> X(s.PX.data(), s.PX.data() + npts + 1), Y(s.PY.data(), s.PY.data() + npts + 1),
      Z(s.PZ.data(), s.PZ.data() + npts + 1);
  int C = 2 * b.n;
  PLANESURF(s, p, prec, idrec, xform, C, X.data(), Y.data(), Z.data(), b, st);
  if (st != 0) {
    ++s.surfaceErrors;
    surfaceDataError(s, prec, 14413);
    return;
  }
  // The arrays now hold the loops as PLANESURF left them; they go back into the shared buffers,
  // with z cleared, before the boundary lines are written.
  for (int i = 1; i <= b.last(); ++i) {
    s.PX[static_cast<size_t>(i)] = X[static_cast<size_t>(i)];
    s.PY[static_cast<size_t>(i)] = Y[static_cast<size_t>(i)];
    s.PZ[static_cast<size_t>(i)] = 0;
  }
  writeBoundaryLines(s, b, false, prec);
}

}  // namespace translators
