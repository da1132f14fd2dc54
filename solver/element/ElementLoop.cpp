/*
 * Forms the stiffness matrix and load column of one element. Area points come first: stifrm works
 * at the point, the bead and bend terms join in after the first step, and intforce follows. The
 * upper half of ew.estif is then mirrored, and line forces along loaded edges and a bead segment
 * are added to both halves. The bend-line force comes last because it reads w.bendOut, which the
 * area points filled. A nonzero ierr can end the work early and leave the matrix and loads partly
 * formed.
 */
#include "element/ElementLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "element/BeadBend.h"
#include "element/Material.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"

namespace kolvex {

namespace {

// Floor for the displacement length that divides an edge load, so a point that hardly moves gives
// a large but finite scale.
constexpr double kTinyMove = 9.999999974752427e-07;
constexpr double kBeadTiny = 1e-6;

// A restraint force along the flat displacement of one edge point:
// eload += a N_j d and estif += a N_j N_m over the given node slots.
void lineForce(Solver& s, ElementWork& ew, int ielem, const int* slots, int count, const double shape[9], double a0,
               const double d[2]) {
  // Slots outside 1 to 9 are skipped, in rows and columns alike. Slot lj owns degrees of freedom 2
  // lj - 1 and 2 lj, so slot 3 writes to 5 and 6; x and y are not coupled.
  for (int j = 0; j < count; ++j) {
    const int lj = slots[j];
    if (lj < 1 || lj > 9) continue;
    const double a = shape[lj - 1] * a0;
    s.eload(2 * lj - 1, ielem) += a * d[0];
    s.eload(2 * lj, ielem) += a * d[1];
    for (int m = 0; m < count; ++m) {
      const int lm = slots[m];
      if (lm < 1 || lm > 9) continue;
      ew.estif(2 * lj - 1, 2 * lm - 1) += a * shape[lm - 1];
      ew.estif(2 * lj, 2 * lm) += a * shape[lm - 1];
    }
  }
}

}  // namespace

// Turns the prior strain into axes along and across the flat displacement, forms the stresses
// there from the secant modulus, and returns sn squared over the squared equivalent stress q. With
// r = 1 and sn the sole stress, q = sn * sn and the result is 1; pure shear gives 0. A zero
// displacement makes the rotated strains zero, so q is 0 and so is the result.
double stressratio(const Solver& s, int curve, const PntWork& pnt, double e) {
  const double r = pnt.r;
  const double* d = pnt.mdflat;
  const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  const double ux = dl == 0.0 ? 0.0 : d[0] / dl, uy = dl == 0.0 ? 0.0 : d[1] / dl;
  const double ex = pnt.prior[0], ey = pnt.prior[1], g = pnt.prior[2];
  const double ep = secmod(s, curve, pnt.strength, e, pnt.unifStrain) * (2.0 * r + 4.0) / (6.0 * r + 3.0);
  const double en = ux * ux * ex + uy * uy * ey + 2.0 * ux * uy * g;
  const double et = uy * uy * ex + ux * ux * ey - 2.0 * ux * uy * g;
  const double ent = ux * uy * (ey - ex) + (ux * ux - uy * uy) * g;
  const double sn = ep * ((r + 1.0) * en + r * et);
  const double st = ep * (r * en + (r + 1.0) * et);
  const double tau = 0.5 * ep * ent;
  const double q = (1.5 / (r + 2.0)) * ((r + 1.0) * sn * sn + (r + 1.0) * st * st - 2.0 * r * sn * st +
                                        2.0 * (2.0 * r + 1.0) * tau * tau);
  return q == 0.0 ? 0.0 : sn * sn / q;
}

void elmloop(Solver& s, ElementWork& ew, int ielem, int& ierr) {
  elmgather(s, ew.elm, ielem);
  elmdrive(s, ew, ierr, ielem);
}

void elmdrive(Solver& s, ElementWork& ew, int& ierr, int ielem) {
  ierr = 0;
  const int type = s.ltype(ielem);
  const ElementType& t = element_type(type);
  const int nnode = t.nnode;
  ElementArrays& a = ew.ea;
  ElementScratch w;
  w.alpha = s.elang.allocated() ? s.elang(ielem) : 0.0;
  // Without welded blanks one material serves the whole element. A zero in property 12 counts as
  // 1.0.
  if (s.nwelded == 0) {
    w.imat = s.lsign(ielem);
    w.t0 = s.props(w.imat, 12) == 0.0 ? 1.0 : s.props(w.imat, 12);
  }
  elmframe(s, ew, w.disp2, w.elcod, 3, nnode, w.alpha);
  ew.estif.fill(0.0);

  for (int igaus = 1; igaus <= t.ngaum; ++igaus) {
    stifrm(s, ew, w, ielem, igaus, ierr);
    if (ierr > 0) return;
    // The added strains must be in w before intforce runs for the same point.
    if (s.istep > 1) {
      beadbend(s, ew, w, ielem, igaus, ierr);
      if (ierr != 0) return;
    }
    intforce(s, ew, w, ielem, nnode);
  }
  // Overwrites the lower half with the upper one; lineForce later adds symmetric terms to both
  // halves.
  for (int i = 1; i <= 2 * nnode - 1; ++i) {
    for (int j = i + 1; j <= 2 * nnode; ++j) ew.estif(j, i) = ew.estif(i, j);
  }

  // Loaded edges of the blank-holder zones.
  ElmItem items[2];
  if (s.ntrzon > 0 && s.mxtrl > 0) elmitems(s, items, ielem, 9);
  for (const ElmItem& item : items) {
    if (item.element == 0) break;
    const int first = item.slots[0], last = item.slots[t.nsidn - 1];
    if (first < 1 || last < 1) continue;
    const double pa[2] = {t.node[first - 1][0], t.node[first - 1][1]};
    const double pb[2] = {t.node[last - 1][0], t.node[last - 1][1]};
    const double h = 0.5 * item.length;
    const double sigi = item.load[1][0];
    for (int k = 1; k <= t.ngaus; ++k) {
      double p[2];
      edgepoint(type, k, pa, pb, p);
      const double wk = t.egp[k - 1][1];
      shapfn(a.deriv, p[1], p[0], nnode, a.shape);
      elmpoint(w.pnt, ew.elm, a.shape);
      double c3[3];
      for (int i = 0; i < 3; ++i) c3[i] = w.pnt.c[i];
      const double e = s.istep == 1 ? w.pnt.unifStrain : effstrain(c3, w.pnt.prior);
      const double* d = w.pnt.mdflat;
      const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1]);
      // Later steps divide by the displacement length, so the force keeps its size and takes just
      // the direction of d. With h = 5 and d = (3, 4) the scale is 1 and scale * d has length 5,
      // which is h again.
      const double scale = s.istep <= 1 ? h * s.depthf : h / std::max(dl, kTinyMove);
      // The edge stress sigi is turned into a strain by the material law and then into a stress by
      // the secant modulus at the current strain e.
      double v = secmod(s, w.curve, w.pnt.strength, e, w.pnt.unifStrain) *
                 flowstrain(s, ew.notes, w.curve, ierr, w.pnt.strength, sigi, w.pnt.unifStrain);
      if (ierr != 0) return;
      // Blends by the share f: 1 takes the converted value, 0 keeps sigi.
      if (s.istep > 1) {
        const double f = stressratio(s, w.curve, w.pnt, e);
        v = f * v + (1.0 - f) * sigi;
      }
      lineForce(s, ew, ielem, item.slots, t.nsidn, a.shape, wk * scale * v, d);
    }
  }

  // A draw-bead segment across the element.
  if (s.lbead.allocated() && s.lbead(ielem) < 0) {
    // A negative entry holds a 1-based record number: -3 selects beadrec[2].
    const std::size_t r = static_cast<std::size_t>(-s.lbead(ielem));
    if (r >= 1 && r <= s.beadrec.size() && s.beadrec[r - 1].element != 0) {
      const BeadRec& b = s.beadrec[r - 1];
      double len = 0.0;
      for (int i = 0; i < 3; ++i) len += (b.p2[i] - b.p1[i]) * (b.p2[i] - b.p1[i]);
      const double weight = 0.5 * std::sqrt(len) * b.force;
      const double pa[2] = {b.xi1, b.eta1}, pb[2] = {b.xi2, b.eta2};
      int slots[9];
      // The segment may run through the interior, so every node of the element takes a share, not
      // just those of one side.
      for (int j = 0; j < nnode; ++j) slots[j] = j + 1;
      for (int k = 1; k <= t.ngaus; ++k) {
        double p[2];
        edgepoint(type, k, pa, pb, p);
        shapfn(a.deriv, p[1], p[0], nnode, a.shape);
        elmpoint(w.pnt, ew.elm, a.shape);
        const double* d = w.pnt.mdflat;
        const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1]);
        double sc = weight * t.egp[k - 1][1];
        if (s.istep <= 1) {
          sc *= s.depthf;
        } else if (dl > kBeadTiny) {
          sc /= dl;
        }
        lineForce(s, ew, ielem, slots, nnode, a.shape, sc, d);
      }
    }
  }

  if (s.istep > 1 && s.lbend.allocated() && s.lbend(ielem) > 0) bendforce(s, ew, w, ielem);
}

// bendstrain runs first because it resets w.sigma and adds to w.eps before bendstress is called.
// The bend-line test matches the one for bendforce in elmdrive. An error from beadstrain is left
// in ierr for the caller.
void beadbend(Solver& s, ElementWork& ew, ElementScratch& w, int ielem, int igaus, int& ierr) {
  if (s.nbend > 0) {
    bendstrain(s, ew, w, ierr);
    if (ierr != 0) return;
    if (s.lbend.allocated() && s.lbend(ielem) > 0) bendstress(s, w, ielem, igaus);
  }
  if (s.nbead > 0) beadstrain(s, ew, w, ierr);
}

}  // namespace kolvex
