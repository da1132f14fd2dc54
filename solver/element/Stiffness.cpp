/*
 * Builds one area integration point's share of an element's stiffness and load. stifrm drives the
 * work: the prior strain is turned into the element frame, that strain gives the secant matrix D
 * and the thickness ratio, and D with the B matrix fills ew.estif. Results pass through the shared
 * scratch w and ew.ea, so intforce must follow stifrm for the same point, while D, eps, dvolu and
 * bmat still belong to it.
 */
#include "element/Stiffness.h"

#include <cmath>

#include "element/AutoBend.h"
#include "element/Material.h"
#include "element/PointStrain.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"

namespace kolvex {

namespace {

constexpr double kSmallStrain = 0.02;
constexpr double kThinningShare = 0.8999999761581421;
constexpr double kRestraint = 0.10000000149011612;
constexpr double kSpring = 9.999999747378752e-06;

void isoMatrix(double d[3][3], double scale, const double c[3]) {
  const double h[3][3] = {{1.0, c[1], 0.0}, {c[1], 1.0, 0.0}, {0.0, 0.0, c[2]}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) d[i][j] = scale * h[i][j];
  }
}

void times(double out[3], const double d[3][3], const double e[3]) {
  for (int i = 0; i < 3; ++i) out[i] = d[i][0] * e[0] + d[i][1] * e[1] + d[i][2] * e[2];
}

}  // namespace

void rotstrain2(double v[3], double theta) {
  // E' = Q^T E Q with Q = [[c, s], [-s, c]], stored by columns.
  const double c = std::cos(theta), sn = std::sin(theta);
  const double q[4] = {c, -sn, sn, c};
  // At a quarter turn Q is [[0, 1], [-1, 0]], so ex and ey change places.
  double out[3];
  rotate_strain(out, v, q, 2);
  for (int i = 0; i < 3; ++i) v[i] = out[i];
}

// Reads layer 1 of s.prior; layer 2 is where stifrm stores the bend strain. w.alpha must be set
// before the call.
void priorstrain(Solver& s, ElementScratch& w, int ielem, int igaus) {
  PntWork& p = w.pnt;
  if (s.istep < 2) {
    p.prior[0] = p.prior[1] = p.prior[2] = 0.0;
    return;
  }
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = s.prior(i + 1, 1, igaus, ielem);
  rotstrain2(v, w.alpha);
  for (int i = 0; i < 3; ++i) p.prior[i] = v[i];
}

// On the first step tr keeps the value it came in with, so the caller must preset it; stifrm
// passes 1.
void matstate(Solver& s, ElementScratch& w, double& tr) {
  PntWork& p = w.pnt;
  double c[3];
  anisocoef(s, w.imat, c);
  pntstrength(s, p, c, w.imat);
  const double k = p.strength, n = p.unifStrain;
  const double* e = p.prior;
  if (s.istep == 1) {
    isoMatrix(w.dmat, secmod(s, w.curve, k, n, n) * c[0], c);
    p.stress[0] = p.stress[1] = p.stress[2] = 0.0;
    for (double& v : w.sigma) v = 0.0;
    return;
  }
  const double ebar = effstrain(c, e);
  double g = 1.0;
  // From 0.9 n upward the exponent is rescaled as if the effective strain were n. With n = 0.2 and
  // ebar = 0.4, g is 0.5 and the strain sum counts half.
  if (s.ctl[22] == 0 && ebar >= kThinningShare * n && ebar > 0.0) g = n / ebar;
  tr = std::exp(g * (e[0] + e[1]));
  // Stress over strain is the secant scale. Below 0.02 the modulus at 0.02 is used, which keeps a
  // zero or tiny ebar out of the divisor.
  if (ebar >= kSmallStrain) {
    isoMatrix(w.dmat, flowstress(s, w.curve, k, ebar, n) / ebar * c[0], c);
  } else {
    isoMatrix(w.dmat, secmod(s, w.curve, k, kSmallStrain, n) * c[0], c);
  }
  times(p.stress, w.dmat, e);
  for (int i = 0; i < 3; ++i) w.sigma[i] = p.stress[i];
}

void stifrm(Solver& s, ElementWork& ew, ElementScratch& w, int ielem, int igaus, int& ierr) {
  ElementArrays& a = ew.ea;
  const ElementType& type = element_type(ew.elm.ltype);
  const int nnode = type.nnode;
  const double xi = type.gp[igaus - 1][0], eta = type.gp[igaus - 1][1], weight = type.gp[igaus - 1][2];
  if (s.nwelded != 0) {
    // Material and thickness can differ between points of a welded blank, so both are looked up
    // per point; a zero thickness entry counts as 1.
    w.imat = twbval(s, ielem, igaus, 0);
    w.t0 = s.props(w.imat, 12) == 0.0 ? 1.0 : s.props(w.imat, 12);
  }
  w.curve = material_curve(s, w.imat);
  shapfn(a.deriv, eta, xi, nnode, a.shape);
  priorstrain(s, w, ielem, igaus);
  elmpoint(w.pnt, ew.elm, a.shape);

  double tr = 1.0;
  matstate(s, w, tr);
  w.pnt.thick = w.t0;

  // Bending along the flow path, from the point's own material state.
  double bendStress = 0.0;
  double bendStrain[3] = {0.0, 0.0, 0.0};
  const bool autoBending = (s.autoBend & 1) != 0 && s.istep > 1;
  if (autoBending) {
    w.pnt.friction = s.friction;
    bendStress = autobend(s, ew.notes, w.curve, ierr, ew.elm, w.pnt, bendStrain);
    if (ierr != 0) return;
  }

  jacobm(s, ew, w.elcod, ielem, ierr, 2, nnode);
  if (ierr > 0) {
    ew.notes.free(s, ElementNotes::kDebug, "stops in stifrm. problem with part geometry");
    return;
  }
  double omega = 0.0;
  stiffstrain(s, ew, w.disp2, omega, w.eps, nnode);
  // The bending part leaves eps here, before intforce turns eps into membrane force.
  if (autoBending) {
    for (int i = 0; i < 3; ++i) {
      w.eps[i] -= bendStrain[i];
      s.prior(i + 1, 2, igaus, ielem) = bendStrain[i];
    }
  }

  const double dA = a.djacb * weight;
  w.dvolu = tr * w.t0 == 0.0 ? dA : dA * tr * w.t0;

  bmatrix(ew, nnode);
  const int nv = 2 * nnode;
  double db[18][3];
  for (int j = 0; j < nv; ++j) times(db[j], w.dmat, a.bmat[j]);
  for (int i = 1; i <= nv; ++i) {
    // Only the upper triangle gets membrane terms, while the restraint loop below writes both
    // triangles, so the lower half of estif is not a mirror of the upper.
    for (int j = i; j <= nv; ++j) {
      const double* bi = a.bmat[i - 1];
      const double* dbj = db[j - 1];
      ew.estif(i, j) += (bi[0] * dbj[0] + bi[1] * dbj[1] + bi[2] * dbj[2]) * w.dvolu;
    }
  }

  // Restraint: a weak spring and the pad friction along the flat displacement,
  // and an area term against folding.
  const double f1 = unitstress(s, w.curve, s.props(w.imat, 7)) * kRestraint * w.dvolu;
  double c = f1 * kSpring + s.friction * s.ppad(igaus, ielem) * 2.0 * dA;
  const double* d = w.pnt.mdflat;
  const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  if (s.istep <= 1) {
    c *= s.depthf;
  } else if (dl != 0.0) {
    // Dividing by the length gives c times d a fixed size: c = 10 and d = (3, 4) yield (6, 8). At
    // zero length the load vanishes anyway and the stiffness part stays.
    c /= dl;
  }
  double total = bendStress * w.dvolu + c;
  if (s.ctl[10] != 0) total *= 0.001;
  for (int k = 1; k <= nnode; ++k) {
    const double sk = total * a.shape[k - 1];
    s.eload(2 * k - 1, ielem) += sk * d[0];
    s.eload(2 * k, ielem) += sk * d[1];
    for (int j = 1; j <= nnode; ++j) {
      ew.estif(2 * k - 1, 2 * j - 1) += sk * a.shape[j - 1];
      ew.estif(2 * j, 2 * k) += sk * a.shape[j - 1];
      // akj changes sign when k and j swap and is zero for k = j. It couples the first direction
      // of node k with the second of node j, and the mirrored entry keeps the term symmetric.
      const double akj = a.cartd[k - 1][0] * a.cartd[j - 1][1] - a.cartd[k - 1][1] * a.cartd[j - 1][0];
      ew.estif(2 * k - 1, 2 * j) += f1 * akj;
      ew.estif(2 * j, 2 * k - 1) += f1 * akj;
    }
  }
}

// Adds to the column that already holds stifrm's restraint load. The stress comes from the current
// eps, not from w.sigma, which belongs to the prior strain.
void intforce(Solver& s, const ElementWork& ew, ElementScratch& w, int ielem, int nnode) {
  double sig[3];
  times(sig, w.dmat, w.eps);
  for (double& v : sig) v *= w.dvolu;
  for (int col = 0; col < 2 * nnode; ++col) {
    const double* b = ew.ea.bmat[col];
    s.eload(col + 1, ielem) += b[0] * sig[0] + b[1] * sig[1] + b[2] * sig[2];
  }
}

}  // namespace kolvex
