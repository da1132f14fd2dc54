/*
 * Supplies the element mathematics: tables of nodes and integration points by type, shape
 * functions, the Jacobian, the local element frame, and small vector and matrix routines. The
 * steps share the arrays in ElementWork: jacobm needs deriv already filled and leaves cartd, which
 * bmatrix then arranges into strain rows, while elmframe reads the element data in elm and writes
 * the frame and the local coordinates. Matrices passed as plain pointers are stored by columns.
 */
#include "element/Shape.h"

#include <cmath>
#include <cstring>

namespace kolvex {

namespace {

// These carry single precision: kH3 and kE3 are the same abscissa but part at the eighth decimal.
// Swapping one for the other changes results slightly.
constexpr double kG2 = 0.5773502588272095;
constexpr double kH3 = 0.7745966911315918;
constexpr double kW3c = 0.3086419701576233;
constexpr double kW3m = 0.4938271641731262;
constexpr double kW3o = 0.790123462677002;
constexpr double kThird = 0.3333333432674408;
constexpr double kTa = 0.10128650814294815, kTb = 0.7974269986152649, kTw1 = 0.06296958774328232;
constexpr double kTc = 0.47014206647872925, kTd = 0.0597158707678318, kTw2 = 0.06619707494974136;
constexpr double kTw0 = 0.11249999701976776;
constexpr double kE3 = 0.774596669241483;
constexpr double kE3w = 0.555555555555556, kE3w0 = 0.888888888888889;

ElementType makeEmpty() {
  ElementType t{};
  return t;
}

// Nodes run anticlockwise from (-1, -1). The weights sum to 4, the area of the reference square;
// egp holds position and weight of the points along an edge.
ElementType makeQuad4() {
  ElementType t{};
  t.nnode = 4;
  t.nperim = 4;
  t.ngaum = 4;
  t.ngaus = 2;
  t.nsidn = 2;
  const double n[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  std::memcpy(t.node, n, sizeof n);
  const double g[4][3] = {{-kG2, -kG2, 1.0}, {kG2, -kG2, 1.0}, {kG2, kG2, 1.0}, {-kG2, kG2, 1.0}};
  std::memcpy(t.gp, g, sizeof g);
  t.egp[0][0] = -kG2;
  t.egp[0][1] = 1.0;
  t.egp[1][0] = kG2;
  t.egp[1][1] = 1.0;
  return t;
}

// One point at the centroid, with the area of the reference triangle, 0.5, as its weight.
ElementType makeTri3() {
  ElementType t{};
  t.nnode = 3;
  t.nperim = 3;
  t.ngaum = 1;
  t.ngaus = 2;
  t.nsidn = 2;
  const double n[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  std::memcpy(t.node, n, sizeof n);
  t.gp[0][0] = kThird;
  t.gp[0][1] = kThird;
  t.gp[0][2] = 0.5;
  t.egp[0][0] = -kG2;
  t.egp[0][1] = 1.0;
  t.egp[1][0] = kG2;
  t.egp[1][1] = 1.0;
  return t;
}

// The eight perimeter nodes come first and the centre last, so that a loop over nperim goes round
// the outline.
ElementType makeQuad9() {
  ElementType t{};
  t.nnode = 9;
  t.nperim = 8;
  t.ngaum = 9;
  t.ngaus = 3;
  t.nsidn = 3;
  const double n[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, 0}};
  std::memcpy(t.node, n, sizeof n);
  const double abscissa[3] = {-kH3, 0.0, kH3};
  int k = 0;
  for (double xi : abscissa) {
    for (double eta : abscissa) {
      // The exact comparisons hold because the middle abscissa is the literal 0.0. Four corner,
      // four midside and one centre weight sum to 4.
      double w = (xi == 0.0 && eta == 0.0) ? kW3o : ((xi == 0.0 || eta == 0.0) ? kW3m : kW3c);
      t.gp[k][0] = xi;
      t.gp[k][1] = eta;
      t.gp[k][2] = w;
      ++k;
    }
  }
  const double e[3][2] = {{-kE3, kE3w}, {0.0, kE3w0}, {kE3, kE3w}};
  std::memcpy(t.egp, e, sizeof e);
  return t;
}

// Corners and midside nodes alternate round the perimeter. The seven weights sum to 0.5.
ElementType makeTri6() {
  ElementType t{};
  t.nnode = 6;
  t.nperim = 6;
  t.ngaum = 7;
  t.ngaus = 3;
  t.nsidn = 3;
  const double n[6][2] = {{0, 0}, {0.5, 0}, {1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}};
  std::memcpy(t.node, n, sizeof n);
  const double g[7][3] = {{kTa, kTa, kTw1}, {kTb, kTa, kTw1},       {kTa, kTb, kTw1},        {kTc, kTd, kTw2},
                          {kTc, kTc, kTw2}, {kTd, kTc, kTw2}, {kThird, kThird, kTw0}};
  std::memcpy(t.gp, g, sizeof g);
  const double e[3][2] = {{-kE3, kE3w}, {0.0, kE3w0}, {kE3, kE3w}};
  std::memcpy(t.egp, e, sizeof e);
  return t;
}

// Indexed by type code. Codes 0, 3 and 6 are empty entries with nnode 0, which callers can test to
// skip an element.
const ElementType kTypes[7] = {makeEmpty(), makeQuad4(), makeTri3(), makeEmpty(), makeQuad9(), makeTri6(), makeEmpty()};

void quadratic1d(double x, double f[3], double d[3]) {
  f[0] = 0.5 * x * (x - 1.0);
  f[1] = 1.0 - x * x;
  f[2] = 0.5 * x * (x + 1.0);
  d[0] = x - 0.5;
  d[1] = -2.0 * x;
  d[2] = x + 0.5;
}

}  // namespace

// A code outside the table gives the empty type, so the reference is always valid.
const ElementType& element_type(int code) {
  if (code < 0 || code > 6) return kTypes[0];
  return kTypes[code];
}

// Note the argument order, eta before xi. deriv[k][0] is the derivative in xi, deriv[k][1] the one
// in eta.
void shapfn(double deriv[9][2], double eta, double xi, int nnode, double shape[9]) {
  switch (nnode) {
    case 3:
      shape[0] = 1.0 - xi - eta;
      shape[1] = xi;
      shape[2] = eta;
      deriv[0][0] = -1.0;
      deriv[1][0] = 1.0;
      deriv[2][0] = 0.0;
      deriv[0][1] = -1.0;
      deriv[1][1] = 0.0;
      deriv[2][1] = 1.0;
      break;
    case 4: {
      const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        shape[k] = 0.25 * (1.0 + sx[k] * xi) * (1.0 + sy[k] * eta);
        deriv[k][0] = 0.25 * sx[k] * (1.0 + sy[k] * eta);
        deriv[k][1] = 0.25 * sy[k] * (1.0 + sx[k] * xi);
      }
      break;
    }
    case 6: {
      // The third area coordinate. Corners use l (2 l - 1), midsides 4 times the product of two
      // coordinates: at xi = 0.5, eta = 0 node 2 gets 4 * 0.5 * 0.5 = 1 and the others 0.
      const double l = 1.0 - xi - eta;
      shape[0] = l * (2.0 * l - 1.0);
      shape[1] = 4.0 * xi * l;
      shape[2] = xi * (2.0 * xi - 1.0);
      shape[3] = 4.0 * xi * eta;
      shape[4] = eta * (2.0 * eta - 1.0);
      shape[5] = 4.0 * eta * l;
      deriv[0][0] = deriv[0][1] = 4.0 * xi + 4.0 * eta - 3.0;
      deriv[1][0] = 4.0 * (1.0 - 2.0 * xi - eta);
      deriv[1][1] = -4.0 * xi;
      deriv[2][0] = 4.0 * xi - 1.0;
      deriv[2][1] = 0.0;
      deriv[3][0] = 4.0 * eta;
      deriv[3][1] = 4.0 * xi;
      deriv[4][0] = 0.0;
      deriv[4][1] = 4.0 * eta - 1.0;
      deriv[5][0] = -4.0 * eta;
      deriv[5][1] = 4.0 * (1.0 - xi - 2.0 * eta);
      break;
    }
    case 8: {
      // Borrows the first eight nodes of the nine-node table, so a new node order there changes
      // this element too.
      const double (&n)[9][2] = kTypes[4].node;
      for (int k = 0; k < 8; ++k) {
        const double xk = n[k][0], yk = n[k][1];
        // Corners have both coordinates nonzero; the other two branches take the midside nodes on
        // the edges of constant eta and of constant xi.
        if (xk != 0.0 && yk != 0.0) {
          shape[k] = 0.25 * (1.0 + xi * xk) * (1.0 + eta * yk) * (xi * xk + eta * yk - 1.0);
          deriv[k][0] = 0.25 * xk * (1.0 + eta * yk) * (2.0 * xi * xk + eta * yk);
          deriv[k][1] = 0.25 * yk * (1.0 + xi * xk) * (xi * xk + 2.0 * eta * yk);
        } else if (xk == 0.0) {
          shape[k] = 0.5 * (1.0 - xi * xi) * (1.0 + eta * yk);
          deriv[k][0] = -xi * (1.0 + eta * yk);
          deriv[k][1] = 0.5 * yk * (1.0 - xi * xi);
        } else {
          shape[k] = 0.5 * (1.0 + xi * xk) * (1.0 - eta * eta);
          deriv[k][0] = 0.5 * xk * (1.0 - eta * eta);
          deriv[k][1] = -eta * (1.0 + xi * xk);
        }
      }
      break;
    }
    case 9: {
      double fx[3], dx[3], fy[3], dy[3];
      quadratic1d(xi, fx, dx);
      quadratic1d(eta, fy, dy);
      // Index of each node's one-dimensional function in xi and in eta.
      const int ix[9] = {0, 1, 2, 2, 2, 1, 0, 0, 1};
      const int iy[9] = {0, 0, 0, 1, 2, 2, 2, 1, 1};
      for (int k = 0; k < 9; ++k) {
        shape[k] = fx[ix[k]] * fy[iy[k]];
        deriv[k][0] = dx[ix[k]] * fy[iy[k]];
        deriv[k][1] = fx[ix[k]] * dy[iy[k]];
      }
      break;
    }
    default:
      break;  // no such element: both arrays stay as they are
  }
}

// Row i of jac is the parametric direction, column j the coordinate. The determinant uses only the
// leading 2 x 2 block, so ndime must be at least 2.
void jacmat(const double deriv[9][2], double& djacb, const double elcod[9][3], int ndime, double jac[3][3], int nnode) {
  for (int i = 0; i < ndime; ++i) {
    for (int j = 0; j < ndime; ++j) {
      double sum = 0.0;
      for (int k = 0; k < nnode; ++k) sum += deriv[k][i] * elcod[k][j];
      jac[i][j] = sum;
    }
  }
  djacb = jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0];
}

void jacobm(Solver& s, ElementWork& k, const double elcod[9][3], int ielem, int& ierr, int ndime, int nnode) {
  ElementArrays& a = k.ea;
  jacmat(a.deriv, a.djacb, elcod, ndime, a.jac, nnode);
  // Written as a negation so that a NaN determinant is caught as well.
  if (!(a.djacb > 0.0)) {
    if (s.ctl[8] == 0) {
      // Reports the element's label where the table has one, otherwise the internal number.
      int label = (ielem >= 1 && ielem <= s.elmlab.size()) ? s.elmlab(ielem) : ielem;
      constexpr ElementNotes::Unit dbg = ElementNotes::kDebug;
      k.notes.line(s, dbg, "");
      k.notes.line(s, dbg, "");
      k.notes.line(s, dbg, " program stopped in subroutine jacobm, ");
      k.notes.line(s, dbg, "");
      k.notes.line(s, dbg, " zero or negative area for element number  " + fmtI(label, 5));
      k.notes.line(s, dbg, "value of the jacobian determinant  " + fmtF(a.djacb, 12, 6));
      k.notes.line(s, dbg, "value of the jacobian matrix " + fmtF(a.jac[0][0], 12, 4) + fmtF(a.jac[0][1], 12, 4) +
                               fmtF(a.jac[1][0], 12, 4) + fmtF(a.jac[1][1], 12, 4));
      // Returns before jinv and cartd are written, so both still hold what they held before the
      // call.
      ierr = kErrJacobian;
      return;
    }
    // With control slot 8 set the run goes on with a small positive determinant, which keeps the
    // divisions below defined.
    a.djacb = 0.0010000000474974513;
  }
  a.jinv[0][0] = a.jac[1][1] / a.djacb;
  a.jinv[0][1] = -a.jac[0][1] / a.djacb;
  a.jinv[1][0] = -a.jac[1][0] / a.djacb;
  a.jinv[1][1] = a.jac[0][0] / a.djacb;
  for (int n = 0; n < nnode; ++n) {
    for (int i = 0; i < ndime; ++i) {
      double sum = 0.0;
      // Chain rule: the inverse Jacobian turns derivatives in xi and eta into derivatives in the
      // coordinates.
      for (int j = 0; j < ndime; ++j) sum += a.jinv[i][j] * a.deriv[n][j];
      a.cartd[n][i] = sum;
    }
  }
}

// Centres the element on its centroid, builds a normal and two tangents, and turns the nodes into
// that frame by the angle a0 + alpha. elcod is output only: it is filled from xpart, then
// overwritten with local coordinates. disp2 receives local minus flat position.
void elmframe(const Solver& s, ElementWork& work, double disp2[9][2], double elcod[9][3], int /*ndime*/, int nnode,
              double alpha) {
  ElementArrays& a = work.ea;
  const ElmWork& w = work.elm;
  const ElementType& type = element_type(w.ltype);
  // A node count out of range is treated as none: the centroid becomes 0, the normal the z axis
  // and disp2 all zero.
  if (nnode < 1 || nnode > 9) nnode = 0;
  for (int k = 0; k < nnode; ++k) {
    for (int i = 0; i < 3; ++i) elcod[k][i] = w.xpart[k][i];
  }
  for (int i = 0; i < 3; ++i) {
    double sum = 0.0;
    for (int k = 0; k < nnode; ++k) sum += elcod[k][i];
    a.centroid[i] = nnode > 0 ? sum / nnode : 0.0;
  }
  for (int k = 0; k < nnode; ++k) {
    for (int i = 0; i < 3; ++i) a.rel[k][i] = elcod[k][i] - a.centroid[i];
  }
  // Newell's normal over the perimeter nodes.
  double n[3] = {0, 0, 0};
  const int nperim = type.nperim < nnode ? type.nperim : nnode;
  for (int k = 0; k < nperim; ++k) {
    // The previous node, wrapping from the first to the last. The sum suits warped outlines too,
    // and its length is twice the area: the square with corners at +-1, taken anticlockwise, gives
    // n[2] = 8.
    const int p = k == 0 ? nperim - 1 : k - 1;
    const double* rk = a.rel[k];
    const double* rp = a.rel[p];
    n[0] += (rp[1] - rk[1]) * (rp[2] + rk[2]);
    n[1] += (rp[2] - rk[2]) * (rp[0] + rk[0]);
    n[2] += (rp[0] - rk[0]) * (rp[1] + rk[1]);
  }
  double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // An outline without area has no direction; the z axis stands in and avoids a division by nearly
  // 0.
  if (len <= 9.999999974752427e-07) {
    n[0] = 0;
    n[1] = 0;
    n[2] = 1;
  } else {
    for (double& v : n) v /= len;
  }
  double t1[3];
  const int mode = s.ctl[10];
  if (mode == 0) {
    t1[2] = 0.0;
    // Takes t1 in the xy plane and perpendicular to n. For n = (0.6, 0.8, 0), q is 0.75 and t1 =
    // (0.8, -0.6, 0). Where n[1] nearly vanishes the quotient is unusable, so an axis is chosen
    // directly.
    if (std::fabs(n[1]) >= 0.0001) {
      const double q = n[0] / n[1];
      t1[0] = 1.0 / std::sqrt(q * q + 1.0);
      t1[1] = -q * t1[0];
    } else if (std::fabs(n[0]) < 0.0001) {
      t1[0] = 1;
      t1[1] = 0;
    } else {
      t1[0] = 0;
      t1[1] = 1;
    }
  } else {
    const double xaxis[3] = {1, 0, 0};
    vcross(t1, n, xaxis);
    double l1 = std::sqrt(t1[0] * t1[0] + t1[1] * t1[1] + t1[2] * t1[2]);
    // The normal lies along x, so the cross product vanishes and y is taken instead.
    if (l1 <= 9.999999974752427e-07) {
      t1[0] = 0;
      t1[1] = 1;
      t1[2] = 0;
    } else {
      for (double& v : t1) v /= l1;
    }
  }
  double t2[3];
  vcross(t2, n, t1);
  if (mode != 0 && t1[0] < 0.0) {
    for (int i = 0; i < 3; ++i) {
      t1[i] = -t1[i];
      t2[i] = -t2[i];
    }
  }
  for (int i = 0; i < 3; ++i) {
    a.normal[i] = n[i];
    a.t1[i] = t1[i];
    a.t2[i] = t2[i];
  }
  if (a.frameAngleSource == 1) {
    // Rounding can push a unit vector's component just past 1, where acos would give NaN. acos
    // loses the sign, which t1[1] restores.
    double c = t1[0] < -1.0 ? -1.0 : (t1[0] > 1.0 ? 1.0 : t1[0]);
    a.a0 = std::acos(c);
    if (t1[1] < 0.0) a.a0 = -a.a0;
  } else {
    const int e = w.ielem;
    a.a0 = (e >= 1 && e <= static_cast<int>(s.elrot.size())) ? s.elrot[static_cast<std::size_t>(e - 1)].angle : 0.0;
  }
  // Overrides either source. With a normal along z, t1 is y and t2 is -x, and the quarter turn
  // brings the local axes back onto x and y when alpha is 0.
  if (mode != 0) a.a0 = 1.57079633;
  const double theta = a.a0 + alpha;
  const double ct = std::cos(theta), st = std::sin(theta);
  // rot and tmat are held as [col][row].
  double r[3][3] = {{ct, st, 0}, {-st, ct, 0}, {0, 0, 1}};
  std::memcpy(a.rot, r, sizeof r);
  // T with columns t1, t2, n, transposed in place: rows t1, t2, n.
  for (int i = 0; i < 3; ++i) {
    a.tmat[i][0] = t1[i];
    a.tmat[i][1] = t2[i];
    a.tmat[i][2] = n[i];
  }
  // P = R * T^T where T^T (original) = tmat now.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += a.rot[k][i] * a.tmat[j][k];
      a.pmat[j][i] = sum;
    }
  }
  for (int k = 0; k < nnode; ++k) {
    for (int i = 0; i < 3; ++i) {
      double sum = 0.0;
      for (int j = 0; j < 3; ++j) sum += a.pmat[j][i] * a.rel[k][j];
      elcod[k][i] = sum;
    }
  }
  // Clears all nine rows, so those past nnode hold no values from an earlier element.
  for (int k = 0; k < 9; ++k) disp2[k][0] = disp2[k][1] = 0.0;
  for (int k = 0; k < nnode; ++k) {
    disp2[k][0] = elcod[k][0] - w.xflat[k][0];
    disp2[k][1] = elcod[k][1] - w.xflat[k][1];
  }
  // A request to compute the angle lasts for one call, unless control slot 8 is 1.
  a.frameAngleSource = s.ctl[8] == 1 ? 1 : 0;
}

// Runs elmframe on the given element data and asks for the angle to be computed rather than looked
// up. k.elm is overwritten and keeps that data afterwards.
void elmframe_for(const Solver& s, ElementWork& k, double disp2[9][2], double elcod[9][3], int ndime, int nnode,
                  double alpha, double tOut[9], double& a0Out, const ElmWork& work) {
  k.elm = work;
  k.ea.frameAngleSource = 1;
  elmframe(s, k, disp2, elcod, ndime, nnode, alpha);
  // Column-major 3 x 3 with rows t1, t2, n.
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) tOut[row + 3 * col] = k.ea.tmat[col][row];
  }
  a0Out = k.ea.a0;
}

// Two rows per node, one for each displacement component; the columns are the two direct strains
// and the doubled shear. cartd must be current.
void bmatrix(ElementWork& work, int nnode) {
  ElementArrays& a = work.ea;
  for (int k = 0; k < nnode && k < 9; ++k) {
    a.bmat[2 * k][0] = a.cartd[k][0];
    a.bmat[2 * k][1] = 0.0;
    a.bmat[2 * k][2] = a.cartd[k][1];
    a.bmat[2 * k + 1][0] = 0.0;
    a.bmat[2 * k + 1][1] = a.cartd[k][1];
    a.bmat[2 * k + 1][2] = a.cartd[k][0];
  }
}

// For r = 1 the factors are 4/3, 1/2 and 1/4.
void anisocoef(const Solver& s, int imat, double c[3]) {
  const double r = s.props(imat, 6);
  c[0] = (r + 2.0) * 0.6666666865348816 * (r + 1.0) / (2.0 * r + 1.0);
  c[1] = r / (r + 1.0);
  c[2] = 0.5 / (r + 1.0);
}

// ld is the column stride and n must be at least 3. With n = 4 the shear takes two places, and
// c[2] fills their 2 x 2 block. c[0] is not used here.
void hillmat(double* p, int ld, int n, const double c[3]) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) p[i + ld * j] = 0.0;
  }
  p[0] = 1.0;
  p[1 + ld] = 1.0;
  p[1] = c[1];
  p[ld] = c[1];
  p[2 + 2 * ld] = c[2];
  if (n > 3) {
    p[2 + 3 * ld] = c[2];
    p[3 + 2 * ld] = c[2];
    p[3 + 3 * ld] = c[2];
  }
}

// The third component is doubled shear, so r is the difference of the principal values. For (5, 1,
// 3): r = 5, the values are 5.5 and 0.5, the angle 0.322.
void princ2d(double out[3], const double v[3]) {
  const double a = v[0], b = v[1], c = v[2];
  const double r = std::sqrt((a - b) * (a - b) + c * c);
  double angle;
  if (std::fabs(a - b) > 9.999999747378752e-06) {
    angle = std::atan2(c, a - b);
  } else {
    angle = c > 0.0 ? 1.5707963 : -1.5707963;
  }
  out[0] = (a + b + r) / 2.0;
  out[1] = (a + b - r) / 2.0;
  out[2] = angle / 2.0;
}

// Maps the edge abscissa from -1..1 onto the segment a to b. A k outside 1..3 gives the midpoint.
void edgepoint(int type, int k, const double a[2], const double b[2], double p[2]) {
  const ElementType& t = element_type(type);
  const double g = (k >= 1 && k <= 3) ? t.egp[k - 1][0] : 0.0;
  for (int i = 0; i < 2; ++i) p[i] = 0.5 * (a[i] + b[i]) + 0.5 * (b[i] - a[i]) * g;
}

// For each edge point, the 1-based number of the closest integration point, with a and b in
// parametric coordinates. Entries beyond the type's edge points stay 0, and on equal distance the
// lower number wins.
void nearpoint(int type, const double a[2], const double b[2], int igp[3]) {
  const ElementType& t = element_type(type);
  for (int k = 1; k <= 3; ++k) {
    igp[k - 1] = 0;
    if (k > t.ngaus) continue;
    double p[2];
    edgepoint(type, k, a, b, p);
    double best = 0.0;
    for (int g = 0; g < t.ngaum; ++g) {
      const double dx = t.gp[g][0] - p[0], dy = t.gp[g][1] - p[1];
      const double d = dx * dx + dy * dy;
      if (igp[k - 1] == 0 || d < best) {
        best = d;
        igp[k - 1] = g + 1;
      }
    }
  }
}

void vaxpy(double* y, const double* b, double alpha, const double* x, int n) {
  for (int i = 0; i < n; ++i) y[i] = b[i] + alpha * x[i];
}

void vscale(double* y, double alpha, const double* x, int n) {
  for (int i = 0; i < n; ++i) y[i] = alpha * x[i];
}

void vnorm(double& s, const double* x, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += x[i] * x[i];
  s = std::sqrt(sum);
}

void vcross(double c[3], const double a[3], const double b[3]) {
  // Computed in full before storing, so c may be a or b.
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}

double angle2(double a, double b) {
  if (std::fabs(a) < std::fabs(b)) return std::atan2(a, b);
  const double theta = std::atan2(b, a);
  return theta > 0.0 ? 1.5707963 - theta : -1.5707963 - theta;
}

// c is m x n, a is m x k, b is k x n. c must not overlap a or b, which are still read while it is
// written.
void matmul(double* c, const double* a, const double* b, int m, int k, int n) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      double sum = 0.0;
      for (int l = 0; l < k; ++l) sum += a[i + m * l] * b[l + k * j];
      c[i + m * j] = sum;
    }
  }
}

// The transpose of a times b, with a stored as k x m; c must not overlap the inputs here either.
void matmul_tn(double* c, const double* a, const double* b, int m, int k, int n) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      double sum = 0.0;
      for (int l = 0; l < k; ++l) sum += a[l + k * i] * b[l + k * j];
      c[i + m * j] = sum;
    }
  }
}

void matmul_sq(double* c, const double* a, const double* b, int n) { matmul(c, a, b, n, n, n); }

// a is square of order n, b has n rows and m columns.
void matmul_rect(double* c, const double* a, const double* b, int n, int m) { matmul(c, a, b, n, n, m); }

void transpose_sq(double* a, int n) {
  for (int j = 0; j < n; ++j) {
    // Visits only entries below the diagonal; a full sweep would swap each pair twice and restore
    // the matrix.
    for (int i = j + 1; i < n; ++i) {
      const double t = a[i + n * j];
      a[i + n * j] = a[j + n * i];
      a[j + n * i] = t;
    }
  }
}

void rotate_tensor(double* c, const double* a, const double* r, int n) {
  // C = R^T A R
  double t[81];
  // t has 81 entries, so n may be at most 9. Thanks to this copy c may be the same array as a, but
  // not r.
  matmul(t, a, r, n, n, n);
  matmul_tn(c, r, t, n, n, n);
}

// f is the factor carried by the shear, 2 for doubled shear; it is taken out before the rotation
// and put back after. Strain (0.1, 0, 0) under r for 45 degrees and f = 2 gives (0.05, 0.05,
// -0.1).
void rotate_strain(double out[3], const double e[3], const double r[4], int f) {
  const double m[4] = {e[0], e[2] / f, e[2] / f, e[1]};
  double c[4];
  rotate_tensor(c, m, r, 2);
  out[0] = c[0];
  out[1] = c[3];
  out[2] = f * c[2];
}

// Tests two points, stride doubles apart, against the line through x along d. s is positive when
// the first lies left of d, and prod is negative when they lie on opposite sides: d = (1, 0), x =
// 0 and points (0, 2), (0, -1) give s = 2, prod = -2.
void sidetest(const double* p, double& s, double& prod, int stride, int /*n*/, const double d[2], const double x[2]) {
  const double* p1 = p;
  const double* p2 = p + stride;
  const double s1 = (p1[1] - x[1]) * d[0] - (p1[0] - x[0]) * d[1];
  const double s2 = (p2[1] - x[1]) * d[0] - (p2[0] - x[0]) * d[1];
  s = s1;
  prod = s1 * s2;
}

}  // namespace kolvex
