// The results output driver: after every step the strain of every point of the
// flat shape against the part, the element lines of the result file, the prior
// strains of the next step, areas, energy, edge stresses and punch force.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/DeckRecords.h"
#include "base/WorkTeam.h"
#include "base/RunFiles.h"
#include "element/Material.h"
#include "element/PointStrain.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"
#include "results/BlankCheck.h"
#include "results/BlankOutline.h"
#include "results/Results.h"

namespace kolvex {

namespace {

constexpr double kHalfPi = 1.570796251296997;

// The unit the results of this call go to (the Step files between steps).
RunFile& resultUnit(Solver& s) {
  if (s.ctl[29] == 1 && s.istep >= 1 && s.istep < s.nstep) {
    const int last = s.ctl[8] == 1 ? 4 : 2;
    if (s.istep <= last && s.step[s.istep].isOpen()) return s.step[s.istep];
  }
  return s.res;
}

double corrfun(const Solver& s, int curve, double x, double s1, double s2, double sigl, double k, double e0,
               double f0) {
  const double cf = x < s2 ? 0.75 : 5.539999961853027 * std::exp(-2.0 * x / s2);
  return (sigl - cf * flowstress(s, curve, s1, x, s2) - (1.0 - cf) * (k * (x - e0) + f0)) / unitstress(s, curve, s1);
}

// Correction of the point strain between steps (advanced iteration).
void stepcorr(Solver& s, ElementNotes& notes, int curve, int& merror, double eps[3], int ielem, int igaus,
              const PntWork& pnt) {
  const double s1 = pnt.strength, s2 = pnt.unifStrain;
  double c[3] = {pnt.c[0], pnt.c[1], pnt.c[2]};
  double e0 = 0.0;
  if (s.istep >= 2) {
    double prev[3];
    for (int i = 0; i < 3; ++i) prev[i] = s.prior(i + 1, 1, igaus, ielem);
    e0 = effstrain(c, prev);
  }
  double k = 0.0, f0 = 0.0;
  if (s.istep == 1) {
    k = flowstress(s, curve, s1, s2, s2) / s2;
    e0 = 0.0;
  } else if (e0 >= 0.02) {
    k = hardslope(s, curve, s1, e0, s2);
    f0 = flowstress(s, curve, s1, e0, s2);
  } else {
    k = hardslope(s, curve, s1, 0.02, s2);
    e0 = 0.0;
  }
  const double ebar = effstrain(c, eps);
  const double sigl = (ebar - e0) * k + f0;
  const double es = flowstrain(s, notes, curve, merror, s1, sigl, s2);
  if (merror != 0) return;
  double estar = 0.0;
  if (ebar >= s2) {
    estar = std::log(1.0 + ebar);
    if (ebar < 2.0 * s2) {
      const double g = s2 / std::log(1.0 + s2);
      estar = ((1.0 - g) / s2 * (ebar - s2) + g) * estar;
    }
  } else {
    double xa = es, xb = ebar;
    double fa = corrfun(s, curve, xa, s1, s2, sigl, k, e0, f0), fb = corrfun(s, curve, xb, s1, s2, sigl, k, e0, f0);
    if (fb < fa) {
      std::swap(xa, xb);
      std::swap(fa, fb);
    }
    const double start = 0.5 * (xa + xb);
    estar = start;
    bool met = false;
    for (int it = 0; it < 30 && !met; ++it) {
      const double d = fa - fb;
      double x = estar, fx = 1.0;
      if (d != 0.0) {
        x = xa - fa / d * (xa - xb);
        fx = corrfun(s, curve, x, s1, s2, sigl, k, e0, f0);
      }
      if (std::fabs(fx) < 9.999999747378752e-06 || std::fabs(d) < 9.999999747378752e-06) {
        estar = x;
        met = true;
      } else if (fx > 0.0) {
        xb = x;
        fb = fx;
      } else {
        xa = x;
        fa = fx;
      }
    }
    if (!met) estar = start;
  }
  const double ratio = ebar == 0.0 ? 1.0 : estar / ebar;
  for (int i = 0; i < 3; ++i) eps[i] *= ratio;
}

}  // namespace

void write_result_header(Solver& s, int status) {
  s.res.restart();
  ResultFields fields;
  write_result_sections(s, s.res, status, fields);
}

double refangle(const ElmWork& rec) {
  const double dx = rec.xflat[1][0] - rec.xflat[0][0], dy = rec.xflat[1][1] - rec.xflat[0][1];
  if (std::fabs(dx) >= 9.999999747378752e-06) return angle2(dy, dx);
  return dy > 0.0 ? 1.5707963 : -1.5707963;
}

void storestrain(Solver& s, const double eps[3], int ielem, int igaus) {
  for (int i = 0; i < 3; ++i) s.prior(i + 1, 1, igaus, ielem) = eps[i];
}

void elmresult(const Solver& s, int curve, std::string* out, ResultFields& fields, int ielem, int imat,
               const double eps[3], double t0, double aref, int igaus, int ngaus, double acc[3], double& t,
               double& wdens) {
  t = std::exp(eps[0] + eps[1]) * t0;
  double c[3];
  anisocoef(s, imat, c);
  const double ebar = effstrain(c, eps);
  const double n = s.props(imat, 5);
  const double sig = flowstress(s, curve, s.props(imat, 7), ebar, n);
  wdens = plaswork(s, curve, sig, ebar, n);
  const double eqs = std::max(sig, s.props(imat, 4));
  double outv[3] = {eps[0], eps[1], eps[2]};
  const int type = s.ltype(ielem);
  double thetaM = 0.0;
  if (type == 1) {
    if (igaus == 1) acc[0] = acc[1] = acc[2] = 0.0;
    for (int i = 0; i < 3; ++i) acc[i] += eps[i];
    if (igaus == ngaus) {
      double mean[3] = {acc[0] / ngaus, acc[1] / ngaus, acc[2] / ngaus};
      if (s.ctl[24] == 1) {
        for (int i = 0; i < 3; ++i) outv[i] = mean[i];
      }
      double pm[3];
      princ2d(pm, mean);
      const double ea = (std::exp(-pm[0]) - 1.0) * 100.0, eb = (std::exp(-pm[1]) - 1.0) * 100.0;
      thetaM = eb > ea ? pm[2] + kHalfPi : pm[2];
    }
  }
  double p[3];
  princ2d(p, outv);
  double ea = (std::exp(-p[0]) - 1.0) * 100.0, eb = (std::exp(-p[1]) - 1.0) * 100.0;
  double phi = p[2];
  if (eb > ea) {
    std::swap(ea, eb);
    phi += kHalfPi;
  }
  double theta = type == 1 ? (igaus == ngaus ? thetaM - aref : 0.0) : phi - aref;
  if (out == nullptr) return;
  if (s.ctl[24] == 1 && type == 1 && igaus < ngaus) return;
  fields.item("element", s.elmlab(ielem));
  *out += (fields.I(s.elmlab(ielem), 8, "label") + fields.F(t, 15, 4, "thickness") +
            fields.F(eb, 15, 4, "minor strain") + fields.F(ea, 15, 4, "major strain") +
            fields.F(eqs, 15, 4, "equivalent stress") + fields.F(ebar, 15, 4, "equivalent strain") +
            fields.F(theta, 15, 4, "strain direction") + fields.D(outv[0], 11, 3, "strain eps-x") +
            fields.D(outv[1], 11, 3, "strain eps-y") + fields.D(outv[2], 11, 3, "strain gamma"));
  *out += '\n';
}

namespace {

// A field that failed ends the results output with its value named.
bool fieldsFailed(Solver& s, int& merror, const ResultFields& fields) {
  if (fields.failures() == 0 || merror != 0) return merror != 0;
  report_failure(s, {"Error: a result value cannot be written in its field:", fields.first()}, " merror =",
                 kErrResultField);
  merror = kErrResultField;
  return true;
}

// What the strain pass gives for one element, put together in element order:
// its result lines and their fields, its messages, the strains to keep, its
// sums, and the failure that stops the pass at it.
struct ElementStrains {
  bool taken = false;  // an element of a kind that has one
  int points = 0;      // points whose strain is kept
  int merror = 0;
  double eps[9][3] = {};
  double work[9] = {};  // plastic work of each point
  double ape = 0.0, abe = 0.0, rot = 0.0;
  double partVolume = 0.0, blankVolume = 0.0;  // at a full output
  bool turned = false;                         // a point turned over in the blank
  std::string lines;
  ResultFields fields;
  ElementNotes notes;
};

// The strain pass over element e into r, in the work record ew.
void elementStrains(Solver& s, ElementWork& ew, int e, bool full, bool last, std::vector<double>& thkip,
                    ElementStrains& r) {
  r.taken = false;
  r.points = r.merror = 0;
  r.partVolume = r.blankVolume = 0.0;
  r.turned = false;
  r.lines.clear();
  r.fields = ResultFields();
  PntWork pnt;
  elmgather(s, ew.elm, e);
  const int type = ew.elm.ltype;
  if (type <= 0) return;
  const ElementType& t = element_type(type);
  const int n = t.nnode, g = t.ngaum;
  if (n == 0 || g == 0) return;  // a kind without an element
  r.taken = true;
  int imat = s.lsign(e);
  double t0 = 1.0;
  if (s.nwelded == 0) t0 = s.props(imat, 12) == 0.0 ? 1.0 : s.props(imat, 12);
  double disp2[9][2], elcod[9][3];
  const double alpha = s.elang(e);
  elmframe(s, ew, disp2, elcod, 3, n, alpha);
  const double aref = refangle(ew.elm);
  double u[9][2] = {};
  for (int k = 0; k < n; ++k) {
    u[k][0] = ew.elm.xflat[k][0] - elcod[k][0];
    u[k][1] = ew.elm.xflat[k][1] - elcod[k][1];
  }
  double ape = 0.0, abe = 0.0, rot = 0.0, acc[3] = {0, 0, 0};
  for (int i = 1; i <= g; ++i) {
    if (s.nwelded != 0) {
      imat = twbval(s, e, i, 0);
      t0 = s.props(imat, 12) == 0.0 ? 1.0 : s.props(imat, 12);
    }
    const int curve = material_curve(s, imat);
    const double xi = t.gp[i - 1][0], eta = t.gp[i - 1][1], w = t.gp[i - 1][2];
    shapfn(ew.ea.deriv, eta, xi, n, ew.ea.shape);
    elmpoint(pnt, ew.elm, ew.ea.shape);
    int ierr = 0;
    jacobm(s, ew, elcod, e, ierr, 2, n);
    if (ierr != 0) {
      constexpr ElementNotes::Unit sum = ElementNotes::kSummary;
      ew.notes.line(s, sum, fmtX(5) + "***********");
      ew.notes.line(s, sum, fmtX(5) + "error 26");
      ew.notes.line(s, sum, fmtX(5) + "twisting or connectivity on el:" + fmtI(e, 6) + "   after step" +
                                fmtI(static_cast<long>(s.istep) + s.istep0, 6));
      r.merror = ierr;
      return;
    }
    const double dv = ew.ea.djacb * w;
    ape += dv;
    double omega = 0.0, eps[3];
    outstrain(s, ew, u, omega, eps, n);
    rot += omega;
    if (full) {
      double th = 0.0, wd = 0.0;
      elmresult(s, curve, &r.lines, r.fields, e, imat, eps, t0, aref, i, g, acc, th, wd);
      r.work[i - 1] = wd * dv * t0;
      if (last) thkip[static_cast<std::size_t>(e - 1) * 9 + static_cast<std::size_t>(i - 1)] = th;
      r.partVolume += dv * t0 * area_stretch(s, eps);
    }
    int flatErr = 0;
    jacobm(s, ew, ew.elm.xflat, e, flatErr, 2, n);
    abe += ew.ea.djacb * w;
    r.blankVolume += ew.ea.djacb * w * t0;
    if (!(ew.ea.djacb > 0.0)) r.turned = true;
    if (s.ctl[11] == 1 && s.istep < s.nstep) {
      double c[3];
      anisocoef(s, imat, c);
      pntstrength(s, pnt, c, imat);
      stepcorr(s, ew.notes, curve, r.merror, eps, e, i, pnt);
      if (r.merror != 0) return;
    }
    for (int k = 0; k < 3; ++k) r.eps[i - 1][k] = eps[k];
    r.points = i;
  }
  r.ape = ape;
  r.abe = abe;
  r.rot = rot;
}

// The text of the step's results on out, which starts empty.
void stepResults(Solver& s, int& merror, RunFile& out, ResultFields& fields) {
  const bool last = s.istep == s.nstep;
  const bool full = last || s.ctl[29] == 1;
  std::vector<double> thkip;
  if (last) thkip.assign(static_cast<std::size_t>(s.nelem) * 9, 0.0);
  if (full) write_result_sections(s, out, merror, fields);

  // The elements are taken in runs shared among the threads, each with its own
  // work record; the runs' results go into the run's tables and files in
  // element order.
  constexpr int kRun = 1024;
  std::vector<ElementStrains> run(static_cast<std::size_t>(std::min(kRun, std::max(s.nelem, 1))));
  WorkTeam& team = element_team(s);
  std::vector<ElementWork> lanes = element_lanes(s, team);
  // The element frame's angle follows from the element before, or for the
  // first element with a frame from the run's work record.
  int firstFramed = 0;
  for (int e = 1; e <= s.nelem && firstFramed == 0; ++e) {
    const int type = s.ltype(e);
    if (type > 0 && element_type(type).nnode > 0 && element_type(type).ngaum > 0) firstFramed = e;
  }
  const int firstSource = s.work.ea.frameAngleSource, laterSource = s.ctl[8] == 1 ? 1 : 0;
  int first = 1;
  auto evaluate = [&](int lane, int i) {
    const int e = first + i;
    ElementWork& ew = lanes[static_cast<std::size_t>(lane)];
    ElementStrains& r = run[static_cast<std::size_t>(i)];
    ew.ea.frameAngleSource = e == firstFramed ? firstSource : laterSource;
    elementStrains(s, ew, e, full, last, thkip, r);
    r.notes.take(ew.notes);
  };
  double ap = 0.0, ab = 0.0, work = 0.0;
  BlankTally tally;
  for (; first <= s.nelem; first += kRun) {
    const int count = std::min(kRun, s.nelem - first + 1);
    team.run(count, evaluate);
    for (int i = 0; i < count; ++i) {
      const int e = first + i;
      ElementStrains& r = run[static_cast<std::size_t>(i)];
      r.notes.flush(s);
      if (!r.taken) continue;
      out.lines(r.lines);
      fields.merge(r.fields);
      for (int p = 1; p <= r.points; ++p) storestrain(s, r.eps[p - 1], e, p);
      if (r.merror != 0) {
        merror = r.merror;
        return;
      }
      const int g = element_type(s.ltype(e)).ngaum;
      if (full) {
        for (int p = 0; p < g; ++p) work += r.work[p];
      }
      s.elang(e) += r.rot / g;
      ap += r.ape;
      ab += r.abe;
      tally.partVolume += r.partVolume;
      tally.blankVolume += r.blankVolume;
      tally.turned += r.turned ? 1 : 0;
      if (r.turned && static_cast<std::size_t>(e) < s.facing.downRegion.size() &&
          s.facing.downRegion[static_cast<std::size_t>(e)] != 0)
        ++tally.turnedFacingDown;
    }
  }
  if (firstFramed != 0) s.work.ea.frameAngleSource = laterSource;
  s.dbg.line(" the calculated part surface area  is" + fmtF(ap, 13, 4));
  s.dbg.line("                     blank   size  is" + fmtF(ab, 13, 4));
  if (s.settleFrom > 0) {
    // A curved piece facing away: has its blank settled?
    s.settled = s.istep >= 1 && tally.turnedFacingDown == 0 &&
                std::fabs(ab - s.settleBlank) <= kSettledChange * std::fabs(ab);
    s.settleBlank = ab;
  }
  if (last) {
    // A developed blank that is none is not reported as the result; nor is
    // the start of a run that solves no step where it is none.
    tally.size = ab;
    int code = kErrUnsoundBlank;
    std::string why;
    if (s.noStepSolved) {
      why = unsound_start(tally);
    } else if (s.settleFrom > 0 && !s.settled) {
      why = unsettled_blank(s.facing, s.istep, tally.turnedFacingDown);
      code = kErrFacingAway;
    }
    if (why.empty() && !s.noStepSolved) why = turned_facing_down(tally);
    if (why.empty() && !s.noStepSolved) why = unsound_blank(tally);
    if (why.empty() && !s.noStepSolved) {
      const BlankOutlineJudgement outline = judge_blank_outline(s);
      if (outline.state == BlankOutlineJudgement::State::Folded) why = outline.words;
      if (outline.state == BlankOutlineJudgement::State::Pinched) {
        s.sum.empty();
        s.sum.free(outline.words);
        s.con.free(outline.words);
      }
    }
    if (!why.empty()) {
      s.con.free(why);
      report_failure(s, {why}, " merror =", code);
      merror = code;
      return;
    }
  }

  if ((s.ctl[29] == 1 && s.istep > 0) || last) arearep(s, out, fields, ap, ab, work);

  // A punch force that cannot be computed takes nothing else with it: the
  // energy section and the summary's result lines follow, and they say that
  // the force is missing and why.
  double punch = 0.0;
  std::string notComputed;
  if (fieldsFailed(s, merror, fields)) return;
  if (last) {
    std::vector<double> pnorm, pframe;
    if (works(s, pnorm, pframe, notComputed) != 0) {
      s.sum.empty();
      s.sum.free("ERROR:Failure in the calculation of the nodal");
      s.sum.free("orthogonal coord. system for punch force cal.");
    } else if (outpu_of_punch_force(s, thkip, pnorm, pframe, punch, notComputed) != 0) {
      s.sum.empty();
      s.sum.free("ERROR: Failure in punch force calculation");
    }
    if (!notComputed.empty()) punch = 0.0;
  }
  energyrep(s, out, fields, ap, ab, work, s.istep, punch, notComputed);
  if (fieldsFailed(s, merror, fields)) return;
  copy_deck_lines(s, s.deck, out);
}

}  // namespace

void outfrm(Solver& s, int& merror) {
  merror = 0;
  RunFile& out = resultUnit(s);
  out.restart();
  ResultFields fields;
  stepResults(s, merror, out, fields);
  if (merror != 0 || (&out == &s.res && s.istep != s.nstep)) {
    // Results cut short are never written, nor those between steps, which the
    // next step replaces.
    out.restart();
    return;
  }
  // A Step file is whole now; the result file is written by the driver once the
  // last step's output is whole, before the run may say it completed.
  if (&out != &s.res && !out.commit()) write_failure(s, out, merror);
}

}  // namespace kolvex
