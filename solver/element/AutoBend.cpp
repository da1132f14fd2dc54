/*
 * Estimates the strain and the friction that a point gathers by bending along its straight plan
 * path towards the binder. autobend lays a line through the point, and chordcut cuts the element
 * with it and measures its bending. nextcut picks the side to leave by, after which elmgather
 * loads the neighbour and the walk repeats. Each crossing adds a bendstep that depends on the
 * change of bending between successive elements, whereas the friction comes from the first element
 * alone. The sum is capped and turned into strain components at the end.
 */
#include "element/AutoBend.h"

#include <algorithm>
#include <cmath>

#include "element/Material.h"
#include "element/WorkRecord.h"

namespace kolvex {

namespace {

// A little slack at both ends of a side keeps rounding from losing a line that runs through a
// corner.
constexpr double kSegLow = -0.00001;
constexpr double kSegHigh = 1.00001;
// Above this vertical share of the element's z direction chordcut orders the crossings along the
// plan path, otherwise by height.
constexpr double kFlatElement = 0.7070000171661377;
constexpr double kSteepElement = 0.2;
constexpr double kPlaneDet = 1e-7;
constexpr double kMinMove = 0.019699999690055847;
constexpr double kStrainCap = 0.15000000596046448;
constexpr double kKappaTiny = 0.0010000000474974513;
constexpr int kMaxCrossings = 100;

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double distXY(const double a[3], const double b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The unit normal of the element across segment seg (of this element where no
// element lies across), less its part along the path's in-plane normal (a, b, 0),
// unit length: the normal as the vertical plane of the path sees it. The normal,
// the path and the chord are all in the part's axes, so that the bend measured
// does not depend on how the part is turned about z.
void sideNormal(const Solver& s, const ElmWork& rec, int seg, double a, double b, double n[3]) {
  const int nb = seg >= 1 && seg <= 8 ? rec.neigh[seg - 1] : 0;
  const int e = nb != 0 ? nb : rec.ielem;
  for (int i = 0; i < 3; ++i) n[i] = s.elnorm(i + 1, e);
  // Removing the part along (a, b) this way needs a and b of unit length, which autobend supplies.
  // With a = 1 and b = 0, the normal (0.6, 0, 0.8) becomes (0, 0, 0.8) and then (0, 0, 1).
  const double along = a * n[0] + b * n[1];
  n[0] -= a * along;
  n[1] -= b * along;
  const double len = std::sqrt(dot3(n, n));
  if (len > 0.0) {
    for (int i = 0; i < 3; ++i) n[i] /= len;
  }
}

// F1 of cdir = F1 n1 + F2 n2 in the first coordinate plane that allows it.
double sideFactor(const double cdir[3], const double n1[3], const double n2[3]) {
  const int planes[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (const auto& pl : planes) {
    const int p = pl[0], q = pl[1];
    // A determinant near zero means that the normals cannot be told apart in this plane, so the
    // next plane is tried. If all three fail the normals are parallel, and the 0 returned leaves
    // the bending unsigned.
    const double det = n1[p] * n2[q] - n2[p] * n1[q];
    if (std::fabs(det) > kPlaneDet) return (cdir[p] * n2[q] - n2[p] * cdir[q]) / det;
  }
  return 0.0;
}

}  // namespace

// A line that meets fewer than two sides leaves both segments equal, and direction, length and
// bending stay 0. nextcut reads equal segments as no way out.
Chord chordcut(const Solver& s, double a, double b, double c, const ElmWork& rec, const PntWork& pnt) {
  Chord ch;
  const double nz = std::fabs(s.elzdir(3, rec.ielem));
  double gmin = 0.0, gmax = 0.0;
  const int nedge = std::min(rec.nedge, 8);
  for (int j = 1; j <= nedge; ++j) {
    const double* pj = rec.xpart[j - 1];
    const double* pn = rec.xpart[j % nedge];
    const double sv[3] = {pn[0] - pj[0], pn[1] - pj[1], pn[2] - pj[2]};
    const double w = a * sv[0] + b * sv[1];
    // t is the share of the side at which the line crosses it. The side from (0, 0) to (4, 0) and
    // the line x = 1 (a = 1, b = 0, c = -1) give 0.25. A side parallel to the line gets -1 and is
    // rejected.
    const double t = w != 0.0 ? -(a * pj[0] + b * pj[1] + c) / w : -1.0;
    if (!(t > kSegLow && t < kSegHigh)) continue;
    double g;
    if (nz > kFlatElement) {
      const double* q = pnt.xpart;
      const double* r = pnt.dpb;
      const double num = (q[0] - pj[0]) * sv[1] - (q[1] - pj[1]) * sv[0];
      const double f = sv[0] * r[1] - sv[1] * r[0];
      // Position of the crossing measured from the point in units of dpb. As dpb points away from
      // the binder, the smallest value is the end towards it. With the point at the origin, dpb
      // (2, 0) and a side along x = 3, g is 1.5.
      g = f != 0.0 ? num / f : num;
    } else {
      g = pj[2] + t * sv[2];
    }
    double x[3];
    for (int i = 0; i < 3; ++i) x[i] = pj[i] + t * sv[i];
    // The first crossing serves as both ends until a second one spreads them.
    if (ch.segs[0] == 0) {
      ch.segs[0] = ch.segs[1] = j;
      std::copy(x, x + 3, ch.x1);
      std::copy(x, x + 3, ch.x2);
      gmin = gmax = g;
      continue;
    }
    if (g <= gmin) {
      ch.segs[0] = j;
      std::copy(x, x + 3, ch.x1);
      gmin = g;
    }
    if (g >= gmax) {
      ch.segs[1] = j;
      std::copy(x, x + 3, ch.x2);
      gmax = g;
    }
  }
  if (ch.segs[0] == ch.segs[1]) return ch;
  for (int i = 0; i < 3; ++i) ch.dir[i] = ch.x2[i] - ch.x1[i];
  ch.len = std::sqrt(dot3(ch.dir, ch.dir));
  double n1[3], n2[3];
  sideNormal(s, rec, ch.segs[0], a, b, n1);
  sideNormal(s, rec, ch.segs[1], a, b, n2);
  const double f1 = sideFactor(ch.dir, n1, n2);
  const double cosine = dot3(n1, n2);
  // The angle between the two side normals, taken from its sine: a cosine of 0.8 gives asin(0.6).
  // The lower limit of 0 guards the root when rounding takes the cosine past 1.
  const double u = std::asin(std::sqrt(std::max(0.0, 1.0 - cosine * cosine)));
  if (ch.len == 0.0) return ch;
  for (double& v : ch.dir) v /= ch.len;
  const double o = std::hypot(dot3(ch.dir, rec.g1), dot3(ch.dir, rec.g2));
  ch.len = o;
  ch.kappa = o != 0.0 ? 0.5 * u / o : 0.0;
  // The sign tells which way the element curves. For a chord along x, normals (-0.6, 0, 0.8) and
  // (0.6, 0, 0.8) that spread apart give a negative F1 and so a negative kappa.
  if (f1 < 0.0) ch.kappa = -ch.kappa;
  return ch;
}

int nextcut(const Solver& s, const ElmWork& rec, const Chord& chord, const double d[2], int& which) {
  if (chord.segs[0] == chord.segs[1]) return 0;
  if (std::fabs(s.elzdir(3, rec.ielem)) > kSteepElement) {
    // dir runs from x1 to x2, so a positive product with the path means that the path leaves at
    // x2.
    which = chord.dir[0] * d[0] + chord.dir[1] * d[1] > 0.0 ? 2 : 1;
    return chord.segs[which - 1];
  }
  // A steep element: leave through the side that moved farther to the binder.
  double m[2][2];
  const int nedge = std::max(1, std::min(rec.nedge, 8));
  for (int k = 0; k < 2; ++k) {
    const int j = chord.segs[k];
    const int j2 = j % nedge + 1;
    // The movement of a side is the mean of its two end nodes; the last side wraps round to node
    // 1.
    for (int i = 0; i < 2; ++i) m[k][i] = 0.5 * (rec.dbind[j - 1][i] + rec.dbind[j2 - 1][i]);
  }
  // Sides that move against each other, or not at all, show no common direction, and the path ends
  // here.
  if (m[0][0] * m[1][0] + m[0][1] * m[1][1] <= 0.0) return 0;
  which = std::hypot(m[0][0], m[0][1]) > std::hypot(m[1][0], m[1][1]) ? 1 : 2;
  return chord.segs[which - 1];
}

double bendstep(Solver& s, ElementNotes& notes, int curve, int& ierr, double dist, double lp, double dkappa,
                const PntWork& pnt, const double u[2]) {
  // Share of the path still ahead: at distance 2 of 8 it is 0.75. The point's prior strain is
  // scaled by it, falling evenly to zero at the binder. lp must not be 0, which autobend has ruled
  // out.
  const double f = (lp - dist) / lp;
  double ws[3];
  for (int i = 0; i < 3; ++i) ws[i] = f * pnt.prior[i];
  const double k = pnt.strength, n = pnt.unifStrain, r = pnt.r;
  const double sm = secmod(s, curve, k, effstrain(pnt.c, ws), n);
  double sig[3];
  for (int i = 0; i < 3; ++i) {
    sig[i] = sm * (pnt.aniso[i] * ws[0] + pnt.aniso[i + 4] * ws[1] + pnt.aniso[i + 8] * ws[2]);
  }
  const double ux = u[0], uy = u[1];
  double su = sig[0] * ux * ux + sig[1] * uy * uy + 2.0 * sig[2] * ux * uy;
  // The third strain component is the full shear angle, so it enters without the factor 2 that the
  // shear stress above needs.
  const double eu = ws[0] * ux * ux + ws[1] * uy * uy + ws[2] * ux * uy;
  const double et = ws[0] * uy * uy + ws[1] * ux * ux - ws[2] * ux * uy;
  double v = 0.0;
  if (eu != 0.0) {
    // Relates the strain across the path to that along it. For r = 1 and a ratio of -0.5, d is
    // -0.25 and the stress is multiplied by 0.9375. With no strain along the path, or d outside
    // -1..1, the stress drops to 0.
    const double d = (et / eu) / (1.0 / r + 1.0);
    if (d > -1.0 && d < 1.0) v = 1.0 - d * d;
  }
  su *= v;
  const double k2 = k > 0.0 ? k * std::pow(pnt.c[0], (n + 1.0) / 2.0) : k;
  // A change of bending of 0.02 gives a radius of 50, and very small changes count as 1000. The
  // next line keeps the radius from falling below five thicknesses.
  double radius = dkappa > kKappaTiny ? 1.0 / dkappa : 1000.0;
  radius = std::max(radius, 5.0 * pnt.thick);
  const double q = bendfac(k, n, r, 2.0 * radius / pnt.thick, su);
  const double eb = flowstrain(s, notes, curve, ierr, k, std::fabs(su) * k / k2, n);
  if (ierr != 0) return -eb;
  // The sum is limited to -0.15..0 and its sign turned, so a crossing adds between 0 and 0.15: q =
  // -0.05 and eb = 0.02 add 0.03.
  return -std::clamp(q + eb, -kStrainCap, 0.0);
}

double autobend(Solver& s, ElementNotes& notes, int curve, int& ierr, const ElmWork& rec, const PntWork& pnt,
                double out[3]) {
  const double p[2] = {pnt.xpart[0], pnt.xpart[1]};
  const double d[2] = {-pnt.dpb[0], -pnt.dpb[1]};
  const double lf = std::hypot(pnt.mdflat[0], pnt.mdflat[1]);
  const double lp = std::hypot(d[0], d[1]);
  out[0] = out[1] = out[2] = 0.0;
  if (lp == 0.0) return 0.0;
  const double u[2] = {d[0] / lp, d[1] / lp};
  // (a, b) is the unit normal of the path and c makes the line pass through the point. For p = (2,
  // 3) and d = (4, 0) the line is -y + 3 = 0.
  const double a = u[1], b = -u[0], c = (p[1] * d[0] - p[0] * d[1]) / lp;
  const Chord first = chordcut(s, a, b, c, rec, pnt);

  double friction = 0.0;
  if (lf > kMinMove) {
    const double* sg = pnt.stress;
    const double su = sg[0] * u[0] * u[0] + sg[1] * u[1] * u[1] + 2.0 * sg[2] * u[0] * u[1];
    // Only compression along the path gives friction; tension is cut to 0. The test above keeps
    // the division away from a vanishing flat movement.
    friction = std::max(0.0, -su) * std::fabs(first.kappa) / lf * pnt.friction;
  }

  double acc = 0.0;
  int which = 1;
  int j = nextcut(s, rec, first, u, which);
  int next = j != 0 ? rec.neigh[j - 1] : 0;
  if (next != 0) {
    // The walk overwrites its element record, so it works on a copy and leaves rec as the caller
    // passed it.
    ElmWork work = rec;
    double dist = distXY(which == 1 ? first.x1 : first.x2, p);
    int previous = 0, current = rec.ielem, vmax = next, crossings = 0;
    double kprev = first.kappa;
    while (dist < lp) {
      elmgather(s, work, next);
      const Chord ch = chordcut(s, a, b, c, work, pnt);
      ++crossings;
      // dist still belongs to the side shared with the element before, where the bending changes
      // from kprev to that of this chord. Both are brought up to date only after the step.
      acc += bendstep(s, notes, curve, ierr, dist, lp, std::fabs(kprev - ch.kappa), pnt, u);
      if (ierr != 0) return friction;
      j = nextcut(s, work, ch, u, which);
      if (j == 0) break;
      const int nb = work.neigh[j - 1];
      if (nb == 0 || nb == previous) break;
      // vmax is the highest element number met so far. A closed loop must come back to its highest
      // one, as 9 in 4, 9, 6, 4, 9, so no list of visited elements is needed. Unlike the other
      // ways out, this one discards the strain gathered.
      if (crossings > kMaxCrossings || nb == vmax) {
        acc = 0.0;  // the path runs in a circle
        break;
      }
      vmax = std::max(vmax, nb);
      kprev = ch.kappa;
      previous = current;
      current = nb;
      dist = distXY(which == 1 ? ch.x1 : ch.x2, p);
      next = nb;
    }
  }
  acc = std::min(acc, kStrainCap);
  // A strain along u in the part's axes, with the shear as a full angle: 0.1 along (0.6, 0.8)
  // gives 0.036, 0.064 and 0.096.
  out[0] = acc * u[0] * u[0];
  out[1] = acc * u[1] * u[1];
  out[2] = 2.0 * acc * u[0] * u[1];
  return friction;
}

}  // namespace kolvex
