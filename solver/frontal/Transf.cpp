// Element assembly for the frontal solver: every element is formed, brought
// into the solver's degree-of-freedom order, packed and written to scratch
// files 2 and 3, with the prescribed values put in at their imposing element.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/RunFiles.h"
#include "base/WorkTeam.h"
#include "element/ElementLoop.h"
#include "element/Shape.h"
#include "frontal/Frontal.h"

namespace kolvex {

namespace {

// Element-routine position of each solver position, by element kind.
bool kindList(int kind, int list[18], int& n) {
  // Kind 3 and other unlisted numbers leave n and list untouched and return false, which the
  // caller turns into kErrUnknownKind.
  switch (kind) {
    case 1: n = 4; break;
    case 2: n = 3; break;
    case 4: n = 9; break;
    case 5: n = 6; break;
    default: return false;
  }
  // The element routine interleaves the two displacements of a node, while the solver takes the
  // first displacement of all nodes and then the second. With n = 4, positions 1 to 4 read 1, 3,
  // 5, 7 and positions 5 to 8 read 2, 4, 6, 8.
  for (int p = 1; p <= 2 * n; ++p) list[p - 1] = p <= n ? 2 * p - 1 : 2 * (p - n);
  return true;
}

void slidingWarning(Solver& s, int node) {
  s.sum.line("WARNING!!!");
  s.sum.line(" TO SATISFY THE SLIDING AND PRESCRIBED BC AT NODE" + fmtI(node, 6));
  s.sum.line("   MAY CAUSE ZERO OR NEGATIVE AREA OF ELEMENTS");
}

}  // namespace

// merror returns 0 on success. The order matters: sliding nodes are merged into the prescribed
// ones before codes and values are copied, and imposing elements are found before elements are
// formed. prescFlag and loadFlag must already hold nelem entries.
void TRANSF(Solver& s, FrontState& f, int& merror, int istep) {
  merror = 0;
  const int nelem = f.nelem, ndofn = f.ndofn, mnode = 9, nvfix = s.nvfix;
  const int mevab = ndofn * mnode;
  const int nmpcIn = f.nmpc;
  // The length of a lower triangle for the largest element, and so of each stiffness record: with
  // two degrees of freedom mevab is 18 and packed is 171.
  const long packed = static_cast<long>(mevab) * (mevab + 1) / 2;

  std::vector<int> nfcode(static_cast<std::size_t>(nvfix > 0 ? nvfix : 0));
  std::vector<double> prval(static_cast<std::size_t>(nvfix > 0 ? nvfix : 0) * 6, 0.0);
  std::vector<int> nfxat(static_cast<std::size_t>(nelem) * 9, 0);
  std::vector<int> status(static_cast<std::size_t>(nmpcIn > 0 ? nmpcIn : 0), 0);

  // Constants act in the first step only.
  if (nmpcIn > 0 && istep > 1) {
    for (int m = 1; m <= nmpcIn; ++m) s.slide(m, 8) = 0.0;
  }

  // A sliding node that is also prescribed becomes fully prescribed.
  if (nmpcIn > 0) {
    for (int i = 1; i <= nvfix; ++i) {
      const int k = s.nofix(i);
      int m = 0;
      for (int r = 1; r <= nmpcIn && m == 0; ++r) {
        if (real_to_int(s.slide(r, 1)) == k) m = r;
      }
      if (m == 0) continue;
      // The mark keeps this line out of the active rows collected further down.
      status[static_cast<std::size_t>(m - 1)] = -1;
      const int sd = real_to_int(s.slide(m, 2));
      // With sd 1 the first displacement is a times the second plus b; otherwise the second is a
      // times the first plus b. For a = 2 and b = 1, a second displacement of 3 gives a first of
      // 7, and the inverse gives 7/2 - 1/2 = 3 back.
      const double a = s.slide(m, 6), b = s.slide(m, 8);
      int& fx = s.ifpre(2 * k - 1);
      int& fy = s.ifpre(2 * k);
      if (fx == 1 && fy == 1) continue;
      bool changed = false;
      if (fx != 1) {
        if (sd == 1) {
          s.presc(1, i) = s.presc(2, i) * a + b;
          changed = true;
        } else if (std::fabs(a) >= 1e-5) {
          // Solving the relation backwards divides by a, so it is skipped for a below 1e-5 in size
          // and warned about below 0.01, where small prescribed values become large ones.
          s.presc(1, i) = s.presc(2, i) / a - b / a;
          if (std::fabs(a) < 0.01) slidingWarning(s, k);
          changed = true;
        }
      } else {
        if (sd == 1) {
          if (std::fabs(a) >= 1e-5) {
            s.presc(2, i) = s.presc(1, i) / a - b / a;
            if (std::fabs(a) < 0.01) slidingWarning(s, k);
            changed = true;
          }
        } else {
          s.presc(2, i) = s.presc(1, i) * a + b;
          changed = true;
        }
      }
      if (changed) fx = fy = 1;
    }
  }

  for (int i = 1; i <= nvfix; ++i) {
    const int k = s.nofix(i);
    // The two flags land on the two highest of six decimal places, where six_digits looks first:
    // flags 1 and 0 give 100000, which splits into 1, 0, 0, 0, 0, 0.
    nfcode[static_cast<std::size_t>(i - 1)] = (10 * s.ifpre(2 * k - 1) + s.ifpre(2 * k)) * 10000;
    prval[static_cast<std::size_t>(i - 1) * 6 + 0] = s.presc(1, i);
    prval[static_cast<std::size_t>(i - 1) * 6 + 1] = s.presc(2, i);
  }
  for (int e = 1; e <= nelem; ++e) {
    f.prescFlag[static_cast<std::size_t>(e - 1)] = 0;
    f.loadFlag[static_cast<std::size_t>(e - 1)] = -1;
  }

  // Imposing element: the last in elimination order that holds the node.
  {
    std::vector<int> lastPos(static_cast<std::size_t>(s.npoin) + 1, 0), lastSlot(static_cast<std::size_t>(s.npoin) + 1, 0);
    for (int k = 1; k <= nelem; ++k) {
      const int e = s.nfront(k);
      // Walking the slots downwards leaves the lowest slot when an element holds the node twice,
      // and a later k overwrites an earlier one, which leaves the last element.
      for (int j = s.nnodel(e); j >= 1; --j) {
        const int p = s.lnodt(e, j);
        if (p < 1 || p > s.npoin) continue;
        lastPos[static_cast<std::size_t>(p)] = k;
        lastSlot[static_cast<std::size_t>(p)] = j;
      }
    }
    for (int i = 1; i <= nvfix; ++i) {
      const int p = s.nofix(i);
      if (p < 1 || p > s.npoin || lastPos[static_cast<std::size_t>(p)] == 0) continue;
      const int e = s.nfront(lastPos[static_cast<std::size_t>(p)]);
      f.loadFlag[static_cast<std::size_t>(e - 1)] = -1;
      f.prescFlag[static_cast<std::size_t>(e - 1)] = -1;
      nfxat[static_cast<std::size_t>(e - 1) * 9 + static_cast<std::size_t>(lastSlot[static_cast<std::size_t>(p)] - 1)] = i;
    }
  }

  // Elements are formed in runs of consecutive elements, shared among the
  // threads (each with its own work record and packing area), then checked and
  // written in element order: the files, messages and the first failure are
  // those of forming one element after the other.
  const auto& former =
      f.former ? f.former : [](Solver& so, ElementWork& ew, int e, int& err) { elmloop(so, ew, e, err); };
  constexpr int kRun = 1024;
  // The buffers hold one run, not the whole mesh, which bounds memory: with two degrees of
  // freedom, 1024 packed triangles of 171 doubles take about 1.4 MB.
  std::vector<double> run2(static_cast<std::size_t>(kRun * packed), 0.0);
  std::vector<double> run3(static_cast<std::size_t>(kRun * mevab), 0.0);
  std::vector<int> failure(kRun, 0);
  std::vector<ElementNotes> notes(kRun);
  WorkTeam& team = element_team(s);
  std::vector<ElementWork> lanes = element_lanes(s, team);
  const std::size_t packingLength = static_cast<std::size_t>(mevab * (mevab + 1));
  std::vector<double> packing(static_cast<std::size_t>(team.size()) * packingLength, 0.0);
  // The element frame's angle follows from the element before, or for the first from the run's work record.
  const int firstSource = s.work.ea.frameAngleSource, laterSource = s.ctl[8] == 1 ? 1 : 0;
  int runFirst = 1;
  auto form = [&](int lane, int i) {
    const int e = runFirst + i;
    ElementWork& ew = lanes[static_cast<std::size_t>(lane)];
    // The lane's work record may last have held some other element, so the source is set from the
    // element number and not left over from the lane.
    ew.ea.frameAngleSource = e == 1 ? firstSource : laterSource;
    int& err = failure[static_cast<std::size_t>(i)];
    err = 0;
    former(s, ew, e, err);
    // Taken before the failure test, so that the messages of a failing element still reach the
    // output.
    notes[static_cast<std::size_t>(i)].take(ew.notes);
    if (err != 0) return;
    double* estpk = run2.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(packed);
    double* erhs = run3.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(mevab);
    double* estfl = packing.data() + static_cast<std::size_t>(lane) * packingLength;
    double* eldv = estfl + mevab * mevab;
    std::fill(erhs, erhs + mevab, 0.0);
    int list[18], n = 0;
    if (!kindList(s.ltype(e), list, n)) {
      err = kErrUnknownKind;
      return;
    }
    // The lower triangle is read and mirrored into both halves, which makes the square symmetric.
    // The area is not cleared between elements, so later steps must stay within the 2n rows and
    // columns written here.
    for (int p = 1; p <= 2 * n; ++p) {
      eldv[p - 1] = s.eload(list[p - 1], e);
      for (int q = 1; q <= p; ++q) {
        const double v = ew.estif(list[p - 1], list[q - 1]);
        estfl[(p - 1) * mevab + (q - 1)] = v;
        estfl[(q - 1) * mevab + (p - 1)] = v;
      }
    }
    long at = 0;
    for (int p = 1; p <= 2 * n; ++p) {
      for (int q = 1; q <= p; ++q) estpk[at++] = estfl[(p - 1) * mevab + (q - 1)];
    }
    // Records have one fixed length, so a smaller element is padded: with two degrees of freedom,
    // four nodes fill 36 of the 171 places. The zeros also wipe what the run before left in the
    // buffer.
    for (; at < packed; ++at) estpk[at] = 0.0;
    if (f.prescFlag[static_cast<std::size_t>(e - 1)] == -1) {
      for (int j = 1; j <= n; ++j) {
        for (int d = 1; d <= ndofn; ++d) erhs[j + (d - 1) * n - 1] += eldv[j + (d - 1) * n - 1];
        const int fixed = nfxat[static_cast<std::size_t>(e - 1) * 9 + static_cast<std::size_t>(j - 1)];
        if (fixed == 0) continue;
        int digits[6], c = nfcode[static_cast<std::size_t>(fixed - 1)];
        six_digits(digits, c);
        for (int d = 1; d <= ndofn; ++d) {
          // A positive digit replaces the load by the prescribed value at that position. Node 2,
          // second displacement, of a four-node element is index 2 + 4 - 1 = 5.
          if (digits[d - 1] > 0) erhs[j + (d - 1) * n - 1] = prval[static_cast<std::size_t>((fixed - 1) * 6 + d - 1)];
        }
      }
    } else {
      for (int p = 0; p < n * ndofn; ++p) erhs[p] = eldv[p];
    }
  };
  for (; runFirst <= nelem; runFirst += kRun) {
    const int count = std::min(kRun, nelem - runFirst + 1);
    // form reads runFirst by reference, so it may move on only after the team has finished the run
    // and its records are written.
    team.run(count, form);
    for (int i = 0; i < count; ++i) {
      notes[static_cast<std::size_t>(i)].flush(s);
      // Scanning in element order picks the lowest failing element, whichever thread ended first.
      // The failing run is not written, while earlier runs already are.
      if (failure[static_cast<std::size_t>(i)] != 0) {
        merror = failure[static_cast<std::size_t>(i)];
        // The element's record is in the debug file; the user reads the summary.
        if (merror == kErrJacobian) {
          report_failure(s,
                         {"Error: element " + std::to_string(s.elmlab(runFirst + i)) +
                              " is twisted or degenerate in the part: its area at an integration point is zero or "
                              "negative (step " + std::to_string(static_cast<long>(s.istep) + s.istep0) + ").",
                          "Check the element's nodes and their order."},
                         " merror =", merror);
        } else if (merror == kErrUnknownKind) {
          report_failure(s,
                         {"Error: element " + std::to_string(s.elmlab(runFirst + i)) + " is of kind " +
                          std::to_string(s.ltype(runFirst + i)) +
                          ", which has no nodes: the solver develops elements of kind 1 (four-node quadrilateral), "
                          "2 (three-node triangle), 4 (nine-node quadrilateral) and 5 (six-node triangle)"},
                         " merror =", merror);
        }
        return;
      }
    }
    if (!(f.writeRecords(2, runFirst, count, run2.data()) && f.writeRecords(3, runFirst, count, run3.data()))) {
      scratch_io_error(s, merror, " ERROR WHILE WRITING A SCRATCH FILE OF THE SOLVER - TRANSF");
      return;
    }
  }
  // The next call takes its first element's source from this record, as if the last element had
  // been formed in it.
  if (nelem > 0 && !f.former) s.work.ea.frameAngleSource = laterSource;

  // Active constraint lines.
  struct Row {
    int nsn, nssd, nst, node, dof, code;
    double cm, cst;
  };
  std::vector<Row> rows;
  for (int m = 1; m <= nmpcIn; ++m) {
    if (status[static_cast<std::size_t>(m - 1)] == -1) continue;
    Row r{};
    r.nsn = real_to_int(s.slide(m, 1));
    r.nssd = real_to_int(s.slide(m, 2));
    r.nst = real_to_int(s.slide(m, 3));
    r.node = real_to_int(s.slide(m, 4));
    r.dof = real_to_int(s.slide(m, 5));
    r.cm = s.slide(m, 6);
    r.cst = s.slide(m, 8);
    rows.push_back(r);
  }
  const int cnt = static_cast<int>(rows.size());

  // Element-node codes.
  std::vector<int> entryOf(static_cast<std::size_t>(s.npoin) + 1, 0);
  for (int i = 1; i <= nvfix; ++i) {
    const int p = s.nofix(i);
    if (p >= 1 && p <= s.npoin) entryOf[static_cast<std::size_t>(p)] = i;  // a later entry wins
  }
  std::vector<int> slaveDofs(static_cast<std::size_t>(s.npoin) + 1, 0);
  for (const Row& r : rows) {
    if (r.nsn >= 1 && r.nsn <= s.npoin && r.nssd >= 1 && r.nssd <= ndofn) slaveDofs[static_cast<std::size_t>(r.nsn)] |= 1 << (r.nssd - 1);
  }
  const int base = ndofn == 2 ? 11 : 1;
  for (int e = 1; e <= nelem; ++e) {
    for (int j = 1; j <= 9; ++j) f.code(e, j) = 0;
    for (int j = 1; j <= s.nnodel(e); ++j) {
      const int k = s.lnodt(e, j);
      int code = base;
      if (k >= 1 && k <= s.npoin) {
        const int i = entryOf[static_cast<std::size_t>(k)];
        if (i != 0) {
          int digits[6], c = nfcode[static_cast<std::size_t>(i - 1)];
          six_digits(digits, c);
          code = 0;
          // Per degree of freedom the digit is 1 when free and 2 when prescribed: digits 1 and 0
          // give 21.
          for (int d = 1; d <= ndofn; ++d) code = code * 10 + (digits[d - 1] == 0 ? 1 : 2);
        }
        const int sl = slaveDofs[static_cast<std::size_t>(k)];
        for (int d = 1; d <= ndofn; ++d) {
          if (sl & (1 << (d - 1))) {
            int place = 1;
            for (int q = d; q < ndofn; ++q) place *= 10;
            // Clears the tied digit to 0 and leaves the others: 21 becomes 20 when the second is
            // tied and 1 when the first is.
            code -= place * ((code / place) % 10);
          }
        }
      }
      f.code(e, j) = code;
    }
  }

  if (cnt == 0) {
    std::vector<int> tmp(static_cast<std::size_t>(nelem));
    for (std::vector<int>* list : {&f.prescFlag, &f.loadFlag}) {
      // The flags change from element number to elimination order; the copy is needed because the
      // list is overwritten while it is read. With active constraint lines they stay indexed by
      // element number.
      tmp = *list;
      for (int k = 1; k <= nelem; ++k) (*list)[static_cast<std::size_t>(k - 1)] = tmp[static_cast<std::size_t>(s.nfront(k) - 1)];
    }
  } else {
    std::vector<int> firstCode(static_cast<std::size_t>(s.npoin) + 1, -1);
    for (int e = 1; e <= nelem; ++e) {
      for (int j = 1; j <= s.nnodel(e); ++j) {
        const int k = s.lnodt(e, j);
        if (k >= 1 && k <= s.npoin && firstCode[static_cast<std::size_t>(k)] < 0) firstCode[static_cast<std::size_t>(k)] = f.code(e, j);
      }
    }
    std::rewind(f.rows);
    for (Row& r : rows) {
      if (r.node >= 1 && r.node <= s.npoin && firstCode[static_cast<std::size_t>(r.node)] >= 0) r.code = firstCode[static_cast<std::size_t>(r.node)];
      std::fprintf(f.rows, " %d %d %d %d %d %d %.17g %.17g\n", r.nsn, r.nssd, r.nst, r.node, r.dof, r.code, r.cm, r.cst);
    }
    std::fflush(f.rows);
  }
  // From here on nmpc counts the active lines, without the ones marked at prescribed nodes.
  f.nmpc = cnt;
}

}  // namespace kolvex
