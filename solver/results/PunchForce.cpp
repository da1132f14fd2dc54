// The punch force: the formed part as a thin shell, the nodal forces of the
// stresses at every point summed, and the positive z components added up; and
// the energy section and the summary's result lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "element/Material.h"
#include "element/PartNormals.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"
#include "base/WorkTeam.h"
#include "results/Results.h"

namespace kolvex {

namespace {

double length(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Returns a unit vector, not the raw product. When tangents_apart rejects the pair, c becomes the
// zero vector and a summary note is left. No status comes back, so callers need a test of their
// own for degenerate input.
void cross_product(Solver& s, ElementNotes& notes, const double a[3], const double b[3], double c[3]) {
  vcross(c, a, b);
  const double l = length(c);
  if (tangents_apart(l, length(a), length(b))) {
    for (int i = 0; i < 3; ++i) c[i] /= l;
  } else {
    notes.free(s, ElementNotes::kSummary, "Zero Vector is produced in -cross_product-");
    c[0] = c[1] = c[2] = 0.0;
  }
}

// Each tangent is the sum over the nodes of shape derivative times node position. The same routine
// serves the flat and the part shape, so both pairs belong to the same element coordinates and can
// be compared.
void tangents(const double deriv[9][2], const double x[9][3], int n, double g1[3], double g2[3]) {
  for (int i = 0; i < 3; ++i) {
    g1[i] = g2[i] = 0.0;
    for (int k = 0; k < n; ++k) {
      g1[i] += deriv[k][0] * x[k][i];
      g2[i] += deriv[k][1] * x[k][i];
    }
  }
}

// Axes of the part at the point that the flat's x and y axes turn into: the
// rotation of the polar decomposition of the map from the flat tangents to the
// part tangents, which no node numbering of the element changes (the point
// strain is held in the flat's axes). False where the flat shape is degenerate.
bool pointAxes(Solver& s, ElementWork& ew, int n, double l[3], double m[3], double q[3]) {
  double f1[3], f2[3], p1[3], p2[3];
  tangents(ew.ea.deriv, ew.elm.xflat, n, f1, f2);
  tangents(ew.ea.deriv, ew.elm.xpart, n, p1, p2);
  cross_product(s, ew.notes, p1, p2, q);
  // Only x and y enter, because the flat lies in a plane of constant z. The determinant is judged
  // against the lengths of both tangents before anything is divided by it.
  const double det = f1[0] * f2[1] - f1[1] * f2[0];
  if (!tangents_apart(std::fabs(det), std::hypot(f1[0], f1[1]), std::hypot(f2[0], f2[1]))) return false;
  // F = [p1 p2] G^-1 with G = [f1 f2] (x, y of the flat); columns Fx, Fy.
  const double gi[2][2] = {{f2[1] / det, -f2[0] / det}, {-f1[1] / det, f1[0] / det}};
  double fx[3], fy[3];
  for (int i = 0; i < 3; ++i) {
    fx[i] = p1[i] * gi[0][0] + p2[i] * gi[1][0];
    fy[i] = p1[i] * gi[0][1] + p2[i] * gi[1][1];
  }
  // R = F C^-1/2 with C = F^T F; sqrt(C) = (C + sqrt(det C) I) / sqrt(tr C + 2 sqrt(det C)).
  const double cxx = fx[0] * fx[0] + fx[1] * fx[1] + fx[2] * fx[2];
  const double cyy = fy[0] * fy[0] + fy[1] * fy[1] + fy[2] * fy[2];
  const double cxy = fx[0] * fy[0] + fx[1] * fy[1] + fx[2] * fy[2];
  const double dc = cxx * cyy - cxy * cxy;
  // dc is the squared area ratio between part and flat. Written as a negated comparison, the test
  // also turns away NaN, which would otherwise pass through the square roots below.
  if (!(dc > 0.0)) return false;
  // For a pure stretch with cxx = 4, cyy = 1, cxy = 0: sd = 2, k = sqrt(5 + 4) = 3, uxx = 6/3 = 2
  // and uyy = 3/3 = 1. The inverse then has vxx = 0.5 and vyy = 1, which scales fx of length 2
  // back to a unit vector.
  const double sd = std::sqrt(dc), k = std::sqrt(cxx + cyy + 2.0 * sd);
  const double uxx = (cxx + sd) / k, uyy = (cyy + sd) / k, uxy = cxy / k;
  const double du = uxx * uyy - uxy * uxy;
  const double vxx = uyy / du, vyy = uxx / du, vxy = -uxy / du;
  for (int i = 0; i < 3; ++i) {
    // Taking the stretch out of fx and fy leaves l and m of unit length and at right angles, both
    // in the tangent plane of the part.
    l[i] = fx[i] * vxx + fy[i] * vxy;
    m[i] = fx[i] * vxy + fy[i] * vyy;
  }
  return true;
}

// Builds the matrix that turns global strains into strains along l, m, q. Both sides use the order
// xx, yy, zz, xy, yz, zx with engineering shears. That is why the shear columns of the first three
// rows carry factor 1: for l at 45 degrees between x and y, a shear of 0.02 alone gives a normal
// strain of 0.5 * 0.02 = 0.01.
void strainrot(const double l[3], const double m[3], const double q[3], double t[6][6]) {
  const double* axes[3] = {l, m, q};
  for (int r = 0; r < 3; ++r) {
    const double* a = axes[r];
    const double row[6] = {a[0] * a[0], a[1] * a[1], a[2] * a[2], a[0] * a[1], a[1] * a[2], a[2] * a[0]};
    for (int c = 0; c < 6; ++c) t[r][c] = row[c];
  }
  // The pairs follow the order xy, yz, zx of the columns, so axes equal to the global ones give
  // the identity matrix.
  const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  for (int r = 0; r < 3; ++r) {
    const double* a = axes[pairs[r][0]];
    const double* b = axes[pairs[r][1]];
    const double row[6] = {2 * a[0] * b[0], 2 * a[1] * b[1], 2 * a[2] * b[2], a[0] * b[1] + b[0] * a[1],
                           a[1] * b[2] + b[1] * a[2], a[2] * b[0] + b[2] * a[0]};
    for (int c = 0; c < 6; ++c) t[3 + r][c] = row[c];
  }
}

}  // namespace

// Scales the summed element normals of part_normals to unit length and derives two tangent axes
// per node from them. Only a return of 0 leaves usable arrays: when normals cancel at a node, the
// nodes before it are finished and the later ones still hold raw sums and zero frames.
int works(Solver& s, std::vector<double>& pnorm, std::vector<double>& pframe, std::string& why) {
  why.clear();
  PartNormals normals = part_normals(s);
  pframe.assign(static_cast<std::size_t>(s.npoin) * 6, 0.0);
  if (normals.degenerateElement != 0) {
    const int e = normals.degenerateElement, p = normals.degenerateNode;
    s.sum.free("Error: Zero Length Normal Vector");
    s.sum.free("detected during punch force calculations");
    s.sum.free("Check element no." + freeI(s.elmlab(e)));
    why = "element " + std::to_string(s.elmlab(e)) + " has no normal at its node " + std::to_string(s.nodlab(p)) +
          " (it is degenerate in the part)";
    pnorm.assign(static_cast<std::size_t>(s.npoin) * 3, 0.0);
    return 1;
  }
  pnorm = std::move(normals.sum);
  const double ez[3] = {0, 0, 1};
  for (int p = 1; p <= s.npoin; ++p) {
    // A node that no element uses has nothing to normalise. It is skipped here and keeps its zero
    // frame instead of being reported as cancelling normals.
    if (normals.used[static_cast<std::size_t>(p - 1)] == 0) continue;
    double* n = &pnorm[static_cast<std::size_t>(p - 1) * 3];
    const double sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // This has to come before the division, since opposite normals can sum to nearly nothing.
    if (normals_cancel(n)) {
      s.sum.free("Error: Zero Normal Vector is detected in -works-");
      s.sum.free("Node No." + freeI(s.nodlab(p)));
      why = "the normals of the elements at node " + std::to_string(s.nodlab(p)) +
            " cancel out (the part folds back on itself there)";
      return 1;
    }
    for (int i = 0; i < 3; ++i) n[i] /= std::sqrt(sq);
    double v1[3], v2[3];
    // ez x n vanishes for a normal along z, so that case gets fixed axes. Otherwise v1 is
    // horizontal and v1, v2, n are right-handed: n = (1, 0, 0) gives v1 = (0, 1, 0) and v2 = (0,
    // 0, 1).
    if (std::fabs(n[0]) > 1e-06 || std::fabs(n[1]) > 1e-06) {
      cross_product(s, s.work.notes, ez, n, v1);
      cross_product(s, s.work.notes, n, v1, v2);
    } else {
      v1[0] = 1, v1[1] = 0, v1[2] = 0;
      if (n[2] > 0) {
        v2[0] = 0, v2[1] = 1, v2[2] = 0;
      } else {
        // For a downward normal v2 is turned as well, so that v1 x v2 still points along n.
        v2[0] = -0.0, v2[1] = -1, v2[2] = -0.0;
      }
    }
    double* f = &pframe[static_cast<std::size_t>(p - 1) * 6];
    for (int i = 0; i < 3; ++i) {
      f[i] = v1[i];
      f[3 + i] = v2[i];
    }
  }
  return 0;
}

namespace {

// The nodal forces of one element's stresses, its messages, and whether it
// stops the calculation.
struct ElementForce {
  bool failed = false;
  std::string why;  // of a failure, for the user
  // Force per element node in x, y, z, with room for nine nodes.
  double fe[9][3] = {};
  // Messages wait here until the calling thread writes them in element order.
  ElementNotes notes;
};

// At each integration point the stored strain gives a stress, and the strain-displacement rows of
// each node turn that stress into nodal forces, which add up over the points. Results go into r
// and messages into ew.notes, not into shared force sums, so elements can run in parallel. After a
// failure fe holds only the points done so far.
void elementForce(Solver& s, ElementWork& ew, int e, const std::vector<double>& thkip,
                  const std::vector<double>& pnorm, ElementForce& r) {
  // The record is a reused slot of the run, so what an earlier element left must be cleared before
  // any return.
  r.failed = false;
  r.why.clear();
  const ElementType& t = element_type(s.ltype(e));
  const int n = t.nnode;
  for (auto& row : r.fe) row[0] = row[1] = row[2] = 0.0;
  if (n == 0) return;
  elmgather(s, ew.elm, e);
  for (int i = 1; i <= t.ngaum; ++i) {
    // In a welded blank the material can differ from point to point, so it is looked up per point
    // rather than per element.
    const int imat = s.nwelded != 0 ? twbval(s, e, i, 0) : s.lsign(e);
    double eps[3], sig[3];
    // The strain is the sum of two stored parts with its sign reversed.
    for (int c = 0; c < 3; ++c) eps[c] = -(s.prior(c + 1, 1, i, e) + s.prior(c + 1, 2, i, e));
    // Nine slots are reserved per element whatever its number of points: element 2, point 3 is at
    // index 9 + 2 = 11.
    const double th = thkip[static_cast<std::size_t>(e - 1) * 9 + static_cast<std::size_t>(i - 1)];
    const double xi = t.gp[i - 1][0], eta = t.gp[i - 1][1], w = t.gp[i - 1][2];
    // shapfn takes eta before xi. It must run before pointAxes and the Jacobian loop, which read
    // the derivatives and shape values it leaves in ew.ea.
    shapfn(ew.ea.deriv, eta, xi, n, ew.ea.shape);
    double e1[3], e2[3], nn[3];
    if (!pointAxes(s, ew, n, e1, e2, nn)) {
      ew.notes.free(s, ElementNotes::kSummary, "Degenerate flat shape at a point of element" + freeI(s.elmlab(e)));
      r.why = "the developed shape of element " + std::to_string(s.elmlab(e)) + " is degenerate at a point";
      r.failed = true;
      return;
    }
    pointstress(s, imat, eps, sig);
    // Shell Jacobian at the mid-surface.
    double jac[3][3] = {};
    for (int k = 0; k < n; ++k) {
      // A node number may be stored with a negative sign, so the absolute value gives the index.
      const int p = std::abs(s.lnods(k + 1, e));
      const double* v3 = &pnorm[static_cast<std::size_t>(p - 1) * 3];
      for (int c = 0; c < 3; ++c) {
        jac[0][c] += ew.ea.deriv[k][0] * ew.elm.xpart[k][c];
        jac[1][c] += ew.ea.deriv[k][1] * ew.elm.xpart[k][c];
        // The third row is the change of position through the thickness: half the thickness along
        // the interpolated nodal normal, as that coordinate runs from -1 to 1.
        jac[2][c] += ew.ea.shape[k] * 0.5 * th * v3[c];
      }
    }
    const double det = jac[0][0] * (jac[1][1] * jac[2][2] - jac[1][2] * jac[2][1]) -
                       jac[0][1] * (jac[1][0] * jac[2][2] - jac[1][2] * jac[2][0]) +
                       jac[0][2] * (jac[1][0] * jac[2][1] - jac[1][1] * jac[2][0]);
    // The determinant is positive only if the nodal normals lie on the same side as the element's
    // own normal. The negated test also stops on NaN, before the division by det.
    if (!(det > 0.0)) {
      constexpr ElementNotes::Unit sum = ElementNotes::kSummary, dbg = ElementNotes::kDebug;
      const std::string area = " zero or negative area for element number  " + fmtI(s.elmlab(e), 5);
      const std::string value = "value of the jacobian determinant  " + fmtF(det, 12, 6);
      ew.notes.line(s, sum, "");
      ew.notes.line(s, sum, "");
      ew.notes.line(s, sum, area);
      ew.notes.line(s, sum, value);
      ew.notes.line(s, dbg, "");
      ew.notes.line(s, dbg, "");
      ew.notes.line(s, dbg, " program stopped in subroutine jacobm, ");
      ew.notes.line(s, dbg, "");
      ew.notes.line(s, dbg, area);
      ew.notes.line(s, dbg, value);
      ew.notes.line(s, dbg, "value of the jacobian matrix " + fmtF(jac[0][0], 12, 4) + fmtF(jac[0][1], 12, 4) +
                                fmtF(jac[1][0], 12, 4) + fmtF(jac[1][1], 12, 4));
      r.why = "element " + std::to_string(s.elmlab(e)) +
              " is turned over against its neighbours in the part (its shell Jacobian is not positive)";
      r.failed = true;
      return;
    }
    double inv[3][3];
    inv[0][0] = (jac[1][1] * jac[2][2] - jac[1][2] * jac[2][1]) / det;
    inv[0][1] = (jac[0][2] * jac[2][1] - jac[0][1] * jac[2][2]) / det;
    inv[0][2] = (jac[0][1] * jac[1][2] - jac[0][2] * jac[1][1]) / det;
    inv[1][0] = (jac[1][2] * jac[2][0] - jac[1][0] * jac[2][2]) / det;
    inv[1][1] = (jac[0][0] * jac[2][2] - jac[0][2] * jac[2][0]) / det;
    inv[1][2] = (jac[0][2] * jac[1][0] - jac[0][0] * jac[1][2]) / det;
    inv[2][0] = (jac[1][0] * jac[2][1] - jac[1][1] * jac[2][0]) / det;
    inv[2][1] = (jac[0][1] * jac[2][0] - jac[0][0] * jac[2][1]) / det;
    inv[2][2] = (jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0]) / det;
    // The 2 is the integral over the thickness coordinate from -1 to 1, the stress being constant
    // through the sheet. With in-plane tangents (2, 0, 0) and (0, 3, 0) and thickness 1, det is 6
    // * 0.5 = 3 and f is 6w, area times thickness times weight.
    const double f = 2.0 * det * w;
    double tm[6][6];
    strainrot(e1, e2, nn, tm);
    for (int k = 0; k < n; ++k) {
      double cd[3];
      // Derivatives of the shape function in x, y, z. There is no third term because the shape
      // functions do not vary through the thickness.
      for (int i3 = 0; i3 < 3; ++i3) cd[i3] = inv[i3][0] * ew.ea.deriv[k][0] + inv[i3][1] * ew.ea.deriv[k][1];
      // Global strain rows of the translations u, v, w of node k.
      const double bcol[3][6] = {{cd[0], 0, 0, cd[1], 0, cd[2]},
                                 {0, cd[1], 0, cd[0], cd[2], 0},
                                 {0, 0, cd[2], 0, cd[1], cd[0]}};
      for (int a = 0; a < 3; ++a) {
        double bl[6];
        for (int row = 0; row < 6; ++row) {
          bl[row] = 0.0;
          for (int c = 0; c < 6; ++c) bl[row] += tm[row][c] * bcol[a][c];
        }
        // Rows 0, 1 and 3 are the strains along l, along m and the shear between them, matching
        // the three in-plane stresses. The rows that involve the normal carry no stress.
        r.fe[k][a] += f * (bl[0] * sig[0] + bl[1] * sig[1] + bl[3] * sig[2]);
      }
    }
  }
}

}  // namespace

// The threads only fill the slots of a run. The calling thread then adds the forces and writes the
// messages in element order, so neither depends on how the threads were scheduled. The first
// failed element ends the calculation with punch still 0.
int outpu_of_punch_force(Solver& s, const std::vector<double>& thkip, const std::vector<double>& pnorm,
                         const std::vector<double>& /*pframe*/, double& punch, std::string& why) {
  punch = 0.0;
  why.clear();
  std::vector<double> pforce(static_cast<std::size_t>(s.npoin) * 3, 0.0);
  // The elements are taken in runs shared among the threads, each with its own
  // work record; their forces and messages go in element order.
  constexpr int kRun = 1024;
  std::vector<ElementForce> run(static_cast<std::size_t>(std::min(kRun, std::max(s.nelem, 1))));
  WorkTeam& team = element_team(s);
  std::vector<ElementWork> lanes = element_lanes(s, team);
  int first = 1;
  // first is captured by reference, so the same function serves every run with the current start
  // element.
  auto evaluate = [&](int lane, int i) {
    ElementWork& ew = lanes[static_cast<std::size_t>(lane)];
    ElementForce& r = run[static_cast<std::size_t>(i)];
    elementForce(s, ew, first + i, thkip, pnorm, r);
    // The notes leave the lane at once, since the lane's next element writes into the same work
    // record.
    r.notes.take(ew.notes);
  };
  for (; first <= s.nelem; first += kRun) {
    // With 2500 elements the runs start at 1, 1025 and 2049 and hold 1024, 1024 and 452 elements.
    const int count = std::min(kRun, s.nelem - first + 1);
    team.run(count, evaluate);
    for (int i = 0; i < count; ++i) {
      const int e = first + i;
      ElementForce& r = run[static_cast<std::size_t>(i)];
      // Flushing comes before the failure test so that the messages explaining a failure are still
      // written.
      r.notes.flush(s);
      if (r.failed) {
        why = r.why;
        return 1;
      }
      const int n = element_type(s.ltype(e)).nnode;
      for (int k = 0; k < n; ++k) {
        const int p = std::abs(s.lnods(k + 1, e));
        for (int a = 0; a < 3; ++a) pforce[static_cast<std::size_t>(p - 1) * 3 + static_cast<std::size_t>(a)] += r.fe[k][a];
      }
    }
  }
  for (int p = 1; p <= s.npoin; ++p) {
    const double fz = pforce[static_cast<std::size_t>(p - 1) * 3 + 2];
    // The internal forces of each element sum to zero, so adding all z components would give about
    // nothing. The upward ones alone give the load: 5, -3 and -2 yield 5.
    if (fz > 0.0) punch += fz;
  }
  return 0;
}

// punch is changed here: on the last step, if the force was computed, it comes in as pounds and
// goes out as kilonewtons. The result file's line is written before that and so holds pounds.
void energyrep(Solver& s, RunFile& out, ResultFields& fields, double ap, double ab, double w, int istep,
               double& punch, const std::string& notComputed) {
  // Clears the item, so a failure among these totals is not blamed on the node or element handled
  // last.
  fields.item(nullptr, 0);
  out.line("**********Total Energy & Punch Force********");
  out.line(fields.F(w, 20, 3, "total energy") + fmtF(0.0, 20, 3) + fields.F(punch, 20, 3, "punch force"));
  out.line("***********3d nodal forces");
  out.line(std::string("************mapped coord of user defined blank") + " on part");
  // A summary line is written only when its value fits.
  // The area lines keep their columns (the desktop reads the blank size by them);
  // the punch-force lines widen their field for a large force.
  auto summaryLine = [&](const std::string& text, const std::string& field, int before, const char* unit) {
    // The caller reads the failure count before it forms the field; a count that has since moved
    // means this field failed.
    if (fields.failures() == before) s.sum.line(fmtX(1) + text + field + unit);
  };
  if (s.ctl[29] == 1 || istep == s.nstep) {
    s.sum.empty();
    if (s.noStepSolved && istep == s.nstep) {
      s.sum.free(kNoStepSolved);
      s.con.free(kNoStepSolved);
    }
    int before = fields.failures();
    summaryLine("The calculated part surface area  is:  ", fields.F(ap, 13, 4, "part surface area"), before,
                " sq. in.");
    before = fields.failures();
    summaryLine("The calculated blank  size  is: .....  ", fields.F(ab, 13, 4, "blank size"), before, " sq. in.");
    before = fields.failures();
    summaryLine("The calculated total energy is: .....  ", fields.F(w, 13, 4, "total energy"), before, " in.lbs.");
  }
  if (istep == s.nstep && !notComputed.empty()) {
    s.sum.empty();
    s.sum.free(kPunchForceNotComputed + notComputed);
    s.sum.empty();
    s.con.free("The punch force could not be computed: " + notComputed);
  } else if (istep == s.nstep) {
    s.sum.empty();
    int before = fields.failures();
    summaryLine("--->Estimated Punch Force: ", fields.wideF(punch, 10, 3, "punch force"), before, " lb");
    // Pounds-force to kilonewtons: 10000 lb becomes about 44.48 KN.
    punch *= 0.0044479998759925365;
    before = fields.failures();
    summaryLine("--->Estimated Punch Force: ", fields.wideF(punch, 10, 3, "punch force"), before, " KN");
    s.sum.empty();
  }
}

}  // namespace kolvex
