/*
 * Works out what a point's path from the binder picks up where it crosses bead and bend lines, and
 * loads elements with the resulting bend forces. beadstrain and bendstrain share one search for
 * the crossed piece, then add a thinning or zero strain across that piece to w.eps. bendstress
 * takes w.sigma at a Gauss point and fills w.bendOut, which bendforce afterwards spreads over the
 * nodes of the element. Both use the normals of the bend record, so bendnormals has to run for a
 * piece before them.
 */
#include "element/BeadBend.h"

#include <algorithm>
#include <cmath>

#include "element/Material.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"

namespace kolvex {

namespace {

constexpr double kTau = 9.999999747378752e-06;
constexpr double kStraddle = 9.999999974752427e-07;
// A bead counts only strictly inside the path, whereas a bend also counts at the ends, with a
// little slack beyond the far one.
constexpr double kBeadLow = 9.999999974752427e-07;
constexpr double kBeadHigh = 0.9999989867210388;
constexpr double kBendHigh = 1.0000100135803223;
constexpr double kBendCap = -0.15000000596046448;
constexpr double kNoCrossing = 100000.0;

// The first piece of the list crossed by the point's path (see beadcross).
template <class Rec>
int crossing(const std::vector<Rec>& pieces, int count, const PntWork& pnt, double& tmin) {
  const double x[2] = {pnt.xbind[0], pnt.xbind[1]};
  const double* d = pnt.dpb;
  int ib = 0;
  const int n = std::min(count, static_cast<int>(pieces.size()));
  for (int i = 1; i <= n; ++i) {
    const Rec& r = pieces[static_cast<std::size_t>(i) - 1];
    const double p[6] = {r.p1[0], r.p1[1], r.p1[2], r.p2[0], r.p2[1], r.p2[2]};
    double side = 0.0, prod = 0.0;
    sidetest(p, side, prod, 3, 2, d, x);
    // A clearly positive product means that both ends of the piece lie on the same side of the
    // path, so the path misses it.
    if (prod >= kStraddle) continue;
    const double t = segparam(r.p1, r.p2, d, x);
    if (t < 0.0) continue;
    if (t < tmin) {
      tmin = t;
      ib = i;
    }
    // The first piece crossed within the path ends the search, so the order of the list matters.
    // With t of 1.8, 0.4 and 0.2, the second piece is returned and the third is not looked at.
    // Pieces beyond the path only serve as the nearest so far.
    if (t <= 1.0) break;
  }
  return ib;
}

// ks = K c1^((n+1)/2) of the point, or K itself when K is not positive.
double anistrength(const PntWork& p) {
  return p.strength > 0.0 ? p.strength * std::pow(p.c[0], (p.unifStrain + 1.0) / 2.0) : p.strength;
}

// P y with P the secant anisotropy matrix of set imat at the strain y, on the curve given.
void bendmat(const Solver& s, int imat, int curve, const double y[3], double sigma[3]) {
  double c[3];
  anisocoef(s, imat, c);
  double h[16];
  hillmat(h, 4, 3, c);
  const double sm = secmod(s, curve, s.props(imat, 7), effstrain(c, y), s.props(imat, 5));
  // h is stored by columns four apart, as hillmat was asked for above.
  for (int i = 0; i < 3; ++i) sigma[i] = sm * (h[i] * y[0] + h[i + 4] * y[1] + h[i + 8] * y[2]);
}

// The bending strain of bend piece ib at stress sm across the line; false when
// the piece's radius is too small to bend over.
bool bendingStrain(Solver& s, ElementWork& ew, ElementScratch& w, int& ierr, const BendRec& b, double sm, double ps,
                   double& v) {
  double radius = b.radius;
  if (radius < kTau) {
    ew.notes.free(s, ElementNotes::kDebug, "radius is too small! stop at bends");
    ew.notes.free(s, ElementNotes::kConsole, "radius is too small! stop at bends");
    return false;
  }
  // The same lower limit of five thicknesses as in bendstep: a thickness of 1.2 allows no radius
  // below 6.
  radius = std::max(radius, 5.0 * w.t0);
  const PntWork& p = w.pnt;
  const double ks = anistrength(p);
  const double x = sm * ps;
  const double bf = bendfac(p.strength, p.unifStrain, p.r, 2.0 * radius / w.t0, x);
  const double ey = flowstrain(s, ew.notes, w.curve, ierr, p.strength, std::fabs(x) * p.strength / ks, p.unifStrain);
  if (ierr != 0) return false;
  // The sum is doubled and held between -0.15 and 0: -0.03 gives -0.06, while -0.09 would give
  // -0.18 and is cut to -0.15.
  v = std::max(2.0 * std::min(bf + ey, 0.0), kBendCap);
  return true;
}

}  // namespace

// Finds t so that x + t d lies on the line through a and b. That line is taken as endless; whether
// the piece itself is hit is settled by the side test in the search. A path without length gives 0
// and a parallel one -1, which the search drops like a crossing behind the start.
double segparam(const double a[3], const double b[3], const double d[2], const double x[2]) {
  if (std::fabs(d[0]) < kTau && std::fabs(d[1]) < kTau) return 0.0;
  const double lx = b[0] - a[0], ly = b[1] - a[1];
  const bool lineV = std::fabs(lx) < kTau, lineH = std::fabs(ly) < kTau;
  const bool pathV = std::fabs(d[0]) < kTau, pathH = std::fabs(d[1]) < kTau;
  if ((lineV && pathV) || (lineH && pathH)) return -1.0;
  // Axis-parallel cases are handled first, because the slope m would otherwise divide by zero: the
  // line x = 5 seen from x = 2 with a path of 6 gives 0.5.
  if (lineV) return (b[0] - x[0]) / d[0];
  if (lineH) return (b[1] - x[1]) / d[1];
  const double m = ly / lx;
  if (pathH) return ((x[1] - a[1]) / m + a[0] - x[0]) / d[0];
  if (pathV) return ((x[0] - a[0]) * m + a[1] - x[1]) / d[1];
  // Parallel only when the slopes agree with their signs: crossing diagonals meet.
  if (std::fabs(m - d[1] / d[0]) < kTau) return -1.0;
  // For the line from (0, 2) to (2, 0) and the path (4, 4) from the origin this is 4 / 16 = 0.25,
  // the point (1, 1).
  return ((x[0] - a[0]) * ly - (x[1] - a[1]) * lx) / (lx * d[1] - ly * d[0]);
}

int beadcross(const Solver& s, const PntWork& pnt, double& tmin) { return crossing(s.beadrec, s.nbead, pnt, tmin); }
int bendcross(const Solver& s, const PntWork& pnt, double& tmin) { return crossing(s.bendrec, s.nbend, pnt, tmin); }

// The first pair of v is the normal of the piece and the second its direction, both of unit
// length: a piece from (0, 0) to (0, 2) has direction (0, 1) and normal (1, 0). For a piece
// without length the direction keeps what the caller had in v.
void pieceframe(double v[4], const double p1[3], const double p2[3]) {
  const double sx = p2[0] - p1[0], sy = p2[1] - p1[1];
  const double len = std::sqrt(sx * sx + sy * sy);
  if (len != 0.0) {
    v[2] = sx / len;
    v[3] = sy / len;
  }
  v[0] = v[3];
  v[1] = -v[2];
}

// Adds a strain acting along the normal v[0], v[1], turned into the part's axes. The shear is
// doubled because eps holds the full shear angle.
void beadadd(double value, const double v[4], double eps[3]) {
  const double mx = v[0], my = v[1];
  eps[0] += value * mx * mx;
  eps[1] += value * my * my;
  eps[2] += 2.0 * value * mx * my;
}

void beadstrain(Solver& s, ElementWork& ew, ElementScratch& w, int& ierr) {
  double tmin = kNoCrossing;
  const int ib = beadcross(s, w.pnt, tmin);
  if (ib == 0 || tmin < kBeadLow || tmin > kBeadHigh) return;
  const BeadRec& b = s.beadrec[static_cast<std::size_t>(ib) - 1];
  pieceframe(w.beadFrame, b.p1, b.p2);
  const PntWork& p = w.pnt;
  const double ks = anistrength(p);
  if (ks == 0.0) return;  // a material without strength takes no bead strain
  // The replacement thickness stays in w, so later steps with the same scratch see 1 as well.
  if (w.t0 == 0.0) w.t0 = 1.0;
  // Force over thickness is a stress, which the ratio of the two strengths scales before the flow
  // curve is asked for its strain.
  const double sb = p.strength * b.force / w.t0 / ks;
  const double eb = flowstrain(s, ew.notes, w.curve, ierr, p.strength, sb, p.unifStrain);
  if (ierr != 0) return;
  // Only a negative sum is taken: an offset of -0.08 with a strain of 0.05 adds -0.03, and a
  // positive sum adds nothing.
  beadadd(std::min(b.offset + eb, 0.0), w.beadFrame, w.eps);
}

void bendstrain(Solver& s, ElementWork& ew, ElementScratch& w, int& ierr) {
  PntWork& p = w.pnt;
  double tmin = kNoCrossing;
  const int ib = bendcross(s, p, tmin);
  if (ib == 0 || tmin < 0.0 || tmin > kBendHigh) return;
  const BendRec& b = s.bendrec[static_cast<std::size_t>(ib) - 1];
  pieceframe(w.bendFrame, b.p1, b.p2);
  double y[3];
  // tmin counts from the binder, so the strain at the line is that share of the point's prior
  // strain: none at the binder, all of it at the point.
  for (int i = 0; i < 3; ++i) y[i] = tmin * p.prior[i];
  bendmat(s, w.imat, w.curve, y, w.sigma);
  double sf[3], ef[3];
  rotate_strain(sf, w.sigma, w.bendFrame, 1);
  rotate_strain(ef, y, w.bendFrame, 2);
  double ps = 0.0;
  if (ef[0] != 0.0) {
    // The same strain ratio factor as in bendstep, here across and along the bend line. ps stays 0
    // when the ratio is out of range, and then no strain is added.
    const double q = (ef[1] / ef[0]) / (1.0 / s.props(w.imat, 6) + 1.0);
    if (q > -1.0 && q < 1.0) ps = 1.0 - q * q;
  }
  // Bending is counted only where the material is compressed across the line.
  if (!(ps > 0.0 && sf[0] < 0.0)) return;
  double v = 0.0;
  if (bendingStrain(s, ew, w, ierr, b, sf[0], ps, v) && v < 0.0) beadadd(v, w.bendFrame, w.eps);
}

void bendstress(Solver& s, ElementScratch& w, int ielem, int igaus) {
  const int k = s.lbend(ielem);
  if (k < 1 || k > static_cast<int>(s.bendrec.size())) return;
  const BendRec& b = s.bendrec[static_cast<std::size_t>(k) - 1];
  const int count = std::min(element_type(s.ltype(ielem)).ngaus, 3);
  for (int j = 1; j <= count; ++j) {
    // near names the Gauss point whose stress stands for edge point j. The caller goes through the
    // Gauss points one by one, and each call fills only the entries that belong to its own.
    if (b.near[j - 1] != igaus) continue;
    const double nx = b.normals[2 * j - 2], ny = b.normals[2 * j - 1];
    const double len = std::sqrt(nx * nx + ny * ny);
    const double ux = len == 0.0 ? -ny : -ny / len, uy = len == 0.0 ? nx : nx / len;
    // The second pair of f lies along the stored normal, so t[1] is the stress across the bend
    // line. Tension is cut to 0 in the line that stores it.
    const double f[4] = {ux, uy, -uy, ux};
    double t[3];
    rotate_strain(t, w.sigma, f, 1);
    w.bendOut[j - 1] = std::min(t[1], 0.0) * b.frictionFactor;
  }
}

void bendforce(Solver& s, ElementWork& ew, ElementScratch& w, int ielem) {
  const int k = s.lbend(ielem);
  if (k < 1 || k > static_cast<int>(s.bendrec.size())) return;
  const BendRec& b = s.bendrec[static_cast<std::size_t>(k) - 1];
  const int type = s.ltype(ielem);
  const ElementType& t = element_type(type);
  ElementArrays& a = ew.ea;
  const double pa[2] = {b.xi1, b.eta1}, pb[2] = {b.xi2, b.eta2};
  for (int j = 1; j <= std::min(t.ngaus, 3); ++j) {
    double p[2];
    edgepoint(type, j, pa, pb, p);
    double wj = t.egp[j - 1][1];
    shapfn(a.deriv, p[1], p[0], t.nnode, a.shape);
    // This refills w.pnt for the edge point, so its earlier contents are gone after the call.
    elmpoint(w.pnt, ew.elm, a.shape);
    double t0 = w.t0;
    if (s.nwelded != 0) {
      const double tw = s.props(twbval(s, ielem, j, 1), 12);
      // In a welded blank the thickness comes from the material found at this edge point, and 0 is
      // replaced by 1.
      t0 = tw == 0.0 ? 1.0 : tw;
    }
    wj *= t0;
    const double d[2] = {b.normals[2 * j - 2], b.normals[2 * j - 1]};
    // Turns the normal to the side dpb points to, whichever way the piece was drawn: (0, -2) with
    // dpb (1, 3) gives -6 and is reversed.
    const double sign = d[0] * w.pnt.dpb[0] + d[1] * w.pnt.dpb[1] < 0.0 ? -1.0 : 1.0;
    const double fx = -sign * d[0] * w.bendOut[j - 1], fy = -sign * d[1] * w.bendOut[j - 1];
    for (int m = 1; m <= t.nnode; ++m) {
      // Node m has its x force in row 2m - 1 and its y force in row 2m. The values are added to
      // what is there, so a second call for an element would load it twice.
      s.eload(2 * m - 1, ielem) += fx * a.shape[m - 1] * wj;
      s.eload(2 * m, ielem) += fy * a.shape[m - 1] * wj;
    }
  }
}

// k counts from 1 and is used unchecked, so it must name an existing bend record.
void bendnormals(Solver& s, int k) {
  BendRec& b = s.bendrec[static_cast<std::size_t>(k) - 1];
  ElmWork rec;
  elmgather(s, rec, b.element);
  const ElementType& t = element_type(rec.ltype);
  const double pa[2] = {b.xi1, b.eta1}, pb[2] = {b.xi2, b.eta2};
  for (int j = 1; j <= std::min(t.ngaus, 3); ++j) {
    double p[2], shape[9] = {}, deriv[9][2] = {};
    edgepoint(rec.ltype, j, pa, pb, p);
    shapfn(deriv, p[1], p[0], rec.nnode, shape);
    double jac[2][2] = {{0, 0}, {0, 0}};
    for (int m = 0; m < rec.nnode; ++m) {
      for (int i = 0; i < 2; ++i) {
        jac[i][0] += rec.xpart[m][i] * deriv[m][0];
        jac[i][1] += rec.xpart[m][i] * deriv[m][1];
      }
    }
    const double tx = jac[0][0] * b.dir[0] + jac[0][1] * b.dir[1];
    const double ty = jac[1][0] * b.dir[0] + jac[1][1] * b.dir[1];
    // The tangent turned by a right angle: (2, 0) gives (0, -2). It is deliberately left at its
    // full length, since bendforce multiplies by it and so brings the length of the edge into the
    // integral; bendstress makes its own unit vector.
    b.normals[2 * j - 2] = ty;
    b.normals[2 * j - 1] = -tx;
  }
}

}  // namespace kolvex
