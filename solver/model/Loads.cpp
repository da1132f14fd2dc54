// Loads input: traction zones (block XII), bend lines (block XV), draw beads
// (block XVII) and locked beads (block XVIII).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/DeckRecords.h"
#include "base/RunFiles.h"
#include "binder/MeshMapping.h"
#include "element/BeadBend.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"
#include "model/Input.h"

namespace kolvex {

// One code covers three faults in an edge line of block XII: an element number out of range, an
// element kind that names no edge, and a node number out of range. The message tells them apart.
constexpr int kErrTractionData = 58;

namespace {

// On failure the code that the deck reader left in s.merror is copied to the caller's merror, so
// callers only have to return. On success merror is left as it was.
bool title(Solver& s, int& merror, const char* block) {
  if (read_title(s, block)) return true;
  merror = s.merror;
  return false;
}

bool skipToSeparator(Solver& s, int& merror, const char* block) {
  if (skip_to_separator(s, block)) return true;
  merror = s.merror;
  return false;
}

// Reads past a block's comment lines, whose number the block's head gives. A count of 0 or less
// reads nothing and succeeds.
bool skipLines(Solver& s, int& merror, int count, const char* block) {
  for (int i = 0; i < count; ++i) {
    if (!skip_record(s, s.deck, block)) {
      merror = s.merror;
      return false;
    }
  }
  return true;
}

// Part position at a natural point of an element.
void pointOnPart(Solver& s, int e, double xi, double eta, double p[3]) {
  ElmWork work;
  elmgather(s, work, e);
  double shape[9] = {}, deriv[9][2] = {};
  shapfn(deriv, eta, xi, work.nnode, shape);
  PntWork pnt;
  elmpoint(pnt, work, shape);
  for (int i = 0; i < 3; ++i) p[i] = pnt.xpart[i];
}

// With a curved binder a locked node is held at the developed position of the
// binder point above or below it: its offset leads from its part position there.
bool lockOnBinder(Solver& s, LockRec& lock, int& merror) {
  const int n = lock.node;
  const double p[3] = {s.coord(1, n), s.coord(2, n), s.coord(3, n)};
  double m[3] = {0, 0, 0};
  int found = 0, status = 0;
  // Two outcomes stop the run: a nonzero status, passed on as the error code, and a search that
  // ends without exactly found = 1, which gets code 66.
  map_on_binder(s, p, false, m, found, status);
  if (status != 0) {
    merror = status;
    return false;
  }
  if (found != 1) {
    s.sum.free("Error: Nodes Outside the Curved Binder");
    s.sum.free("       Detected in -rdbead-");
    merror = 66;
    return false;
  }
  // A node at (1, 2, 0) mapped to (1.5, 2, 3) gets the offset (0.5, 0, 3).
  for (int k = 0; k < 3; ++k) lock.offset[k] = m[k] - p[k];
  return true;
}

// Works in two passes, because the deck gives the heads of all zones before their edge lines. The
// first pass collects line counts and active flags, and the largest count sizes the tables; the
// second reads two records for each edge, its nodes and then its values. The block's title must
// already have been read. merror is set only on failure.
void trzread(Solver& s, int& merror) {
  s.mxtrl = 0;
  for (int z = 1; z <= s.ntrzon; ++z) {
    FreeRead r(s, s.deck, "the blank holder zones (block XII)");
    double lineCount = 0, active = 0;
    r.skip() >> lineCount;
    r.skip(4) >> active;
    r.skip(4);
    if (!r) {
      merror = s.merror;
      return;
    }
    s.trzhead(1, z) = lineCount;
    s.trzhead(2, z) = active;
    // The zones share one table width, so the longest zone sets it: zones of 4 and 7 lines give
    // mxtrl = 7.
    s.mxtrl = std::max(s.mxtrl, real_to_int(lineCount));
  }
  if (!(s.trload.allocate(3, 2, s.mxtrl, s.ntrzon) && s.ltrnd.allocate(3, s.mxtrl, s.ntrzon) &&
        s.ltrel.allocate(s.mxtrl, s.ntrzon) && s.trlen.allocate(s.mxtrl, s.ntrzon))) {
    report_failure(s, {"ERROR IN ALLOCATION OF MEMORY"}, " MERROR =", 60);
    merror = 60;
    return;
  }
  s.dbg.empty();
  s.dbg.line(fmtX(5) + "list of loaded edges and applied loads");
  s.dbg.line(fmtX(4) + " --------------------------------------");
  s.dbg.empty();
  s.dbg.empty();
  s.dbg.line(fmtX(1) + "element" + fmtX(4) + "node(1)" + fmtX(6) + "node(2)" + fmtX(10) + "node(3)");
  s.dbg.empty();
  s.dbg.empty();
  for (int z = 1; z <= s.ntrzon; ++z) {
    const int lines = real_to_int(s.trzhead(1, z));
    // The lines of an inactive zone are still read, checked and echoed, since the deck must be
    // left at the next zone's first line. Only the storing is skipped.
    const bool isActive = real_to_int(s.trzhead(2, z)) != 0;
    for (int j = 1; j <= lines; ++j) {
      int e = 0, n[3] = {0, 0, 0};
      FreeRead r(s, s.deck, "the blank holder zones (block XII)");
      r >> e >> n[0] >> n[1] >> n[2];
      if (!r) {
        merror = s.merror;
        return;
      }
      // This must come before the lookup of the element's kind, which uses e as an index.
      if (e < 1 || e > s.nelem) {
        report_failure(s,
                       {"Wrong blank holder zone data: element number " + std::to_string(e) +
                        " is not between 1 and " + std::to_string(s.nelem)},
                       " merror =", kErrTractionData);
        merror = kErrTractionData;
        return;
      }
      const int kind = s.ltype(e);
      int sel[3] = {0, 0, 0};
      int count = 0;
      // Kinds 1 and 2 take the first and third node numbers of the line, kinds 4 and 5 take all
      // three. For the line "12 5 6 7" an element of kind 1 gives sel = 5, 7, 0, where the 0 marks
      // no third node. Any other kind leaves count at 0 and is refused below.
      if (kind == 1 || kind == 2) {
        sel[0] = n[0];
        sel[1] = n[2];
        count = 2;
      } else if (kind == 4 || kind == 5) {
        sel[0] = n[0];
        sel[1] = n[1];
        sel[2] = n[2];
        count = 3;
      }
      if (count == 0) {
        report_failure(s, {"Wrong blank holder zone data: element number " + std::to_string(e) + " has no element kind"},
                       " merror =", kErrTractionData);
        merror = kErrTractionData;
        return;
      }
      // Only the chosen nodes are checked, so the middle number of a line for kind 1 or 2 may hold
      // anything that reads as an integer.
      for (int k = 0; k < count; ++k) {
        if (sel[k] < 1 || sel[k] > s.npoin) {
          report_failure(s,
                         {"Wrong blank holder zone data: node number " + std::to_string(sel[k]) +
                          " is not between 1 and " + std::to_string(s.npoin)},
                         " merror =", kErrTractionData);
          merror = kErrTractionData;
          return;
        }
      }
      s.dbg.line(fmtI(e, 5) + fmtX(6) + fmtI(sel[0], 5) + fmtX(8) + fmtI(sel[1], 5) + fmtX(15) + fmtI(sel[2], 5));
      double values[6] = {0, 0, 0, 0, 0, 0};
      FreeRead v(s, s.deck, "the blank holder zones (block XII)");
      // Two values follow for each chosen node, so the record holds 4 values for kinds 1 and 2 and
      // 6 for kinds 4 and 5.
      for (int k = 0; k < 2 * count; ++k) v >> values[k];
      if (!v) {
        merror = s.merror;
        return;
      }
      std::string echo;
      for (int k = 0; k < 2 * count; ++k) echo += fmtF(values[k], 10, 3);
      s.dbg.line(echo);
      if (!isActive) continue;
      s.ltrel(j, z) = e;
      for (int k = 0; k < 3; ++k) s.ltrnd(k + 1, j, z) = sel[k];
      double d2 = 0.0;
      for (int i = 1; i <= 3; ++i) {
        const double d = s.coord(i, sel[1]) - s.coord(i, sel[0]);
        d2 += d * d;
      }
      s.trlen(j, z) = std::sqrt(d2);
      // The stored load is the pair of the second chosen node: values 0, 0, 150, 20 give
      // components 150 and 20. If the first of that pair is negative, neither component is written
      // here.
      if (values[2] >= 0.0) {
        s.trload(1, 2, j, z) = values[2];
        s.trload(2, 2, j, z) = values[3];
      }
      s.trload(3, 2, j, z) = 0.0;
    }
  }
}

// The head gives both the number of lines in the block and the number of bend lines switched on;
// records are sized by the latter. Each line switched on gets the next record, with its ends in
// natural coordinates and on the part, and lbend leads from the element to that record.
void bendread(Solver& s, int& merror) {
  if (!title(s, merror, "the bend lines (block XV)")) return;
  if (!s.lbend.allocate(s.nelem)) {
    merror = 67;
    return;
  }
  int comments = 0, lines = 0;
  FreeRead head(s, s.deck, "the bend lines (block XV)");
  head >> comments >> lines >> s.nbend;
  if (!head) {
    merror = s.merror;
    return;
  }
  if (s.nbend > 0) {
    // The count comes straight from the deck, so it is bounded before it sizes the records.
    if (s.nbend > tableEntryLimit / 64) {
      merror = 68;
      return;
    }
    s.bendrec.assign(static_cast<std::size_t>(s.nbend), BendRec());
  }
  if (!skipLines(s, merror, comments, "the bend lines (block XV)")) return;
  int k = 0;
  for (int line = 1; line <= lines; ++line) {
    int e = 0, flag = 0;
    double xi1 = 0, eta1 = 0, xi2 = 0, eta2 = 0, radius = 0, mu = 0, wrap = 0;
    FreeRead r(s, s.deck, "the bend lines (block XV)");
    r >> e >> flag >> xi1 >> eta1 >> xi2 >> eta2 >> radius >> mu >> wrap;
    if (!r) {
      merror = s.merror;
      return;
    }
    // A line with flag 0 is read but takes no record number. Of three lines with flags 1, 0, 1 the
    // last becomes record 2.
    if (flag == 0) continue;
    ++k;
    // The test on k keeps the record index within bendrec when more lines are switched on than the
    // head announced. With nbend = 0 the first such line already fails here.
    if (k > s.nbend || e < 1 || e > s.nelem + s.iterm27) {
      s.sum.free("Wrong bendline data");
      merror = 69;
      return;
    }
    const std::string negative = mu < 0.0 ? "friction coefficient" : wrap < 0.0 ? "wrap angle" : "";
    // The exponential is tried before it is stored: two values that are each acceptable may have a
    // product so large that the factor overflows. A negative friction coefficient is named before
    // a negative wrap angle if both occur.
    if (!negative.empty() || !std::isfinite(std::exp(mu * wrap * 0.017453299835324287))) {
      // The first letter of the text in negative tells which value to print, "f" for the friction
      // coefficient and otherwise the wrap angle. Changing those words means changing this test.
      const std::string what = negative.empty() ? "friction coefficient" + freeD(mu) + " and the wrap angle" +
                                                      freeD(wrap) + "; their friction factor is too large"
                                                : negative + freeD(negative[0] == 'f' ? mu : wrap) +
                                                      "; it must not be negative";
      report_failure(s, {"Wrong bendline data: the bend line on element " + std::to_string(e) + " has the " + what},
                     " merror =", 69);
      merror = 69;
      return;
    }
    // Record numbers count from 1 here while bendrec counts from 0. A second bend line on the same
    // element takes a record of its own, but lbend then points to the later one.
    s.lbend(e) = k;
    BendRec& b = s.bendrec[static_cast<std::size_t>(k) - 1];
    b.element = e;
    b.xi1 = xi1;
    b.eta1 = eta1;
    b.xi2 = xi2;
    b.eta2 = eta2;
    const double a[2] = {xi1, eta1}, c[2] = {xi2, eta2};
    nearpoint(s.ltype(e), a, c, b.near);
    // The direction is a unit vector in natural coordinates, unlike vec and length below, which
    // are measured on the part. Ends that coincide give a zero direction instead of a division by
    // zero.
    const double dx = xi2 - xi1, dy = eta2 - eta1, len = std::sqrt(dx * dx + dy * dy);
    b.dir[0] = len > 0.0 ? dx / len : 0.0;
    b.dir[1] = len > 0.0 ? dy / len : 0.0;
    pointOnPart(s, e, xi1, eta1, b.p1);
    pointOnPart(s, e, xi2, eta2, b.p2);
    bendnormals(s, k);
    double l2 = 0.0;
    for (int i = 0; i < 3; ++i) {
      b.vec[i] = b.p2[i] - b.p1[i];
      l2 += b.vec[i] * b.vec[i];
    }
    b.length = std::sqrt(l2);
    b.radius = radius;
    b.mu = mu;
    // With mu = 0.1 and wrap = 90 the exponent is about 0.157 and the factor about 0.170. Without
    // friction or wrap it is 0.
    b.frictionFactor = std::exp(mu * wrap * 0.017453299835324287) - 1.0;
    // A small radius does not end the loop, so further ones are reported in the same run. The code
    // stays set, and loads stops once this function returns.
    if (radius < 9.999999747378752e-05) {
      s.sum.free("too small bending radius, element " + std::to_string(e));
      merror = 691;
    }
  }
  skipToSeparator(s, merror, "the bend lines (block XV)");
}

// Reads two blocks in a row, the draw beads and then the locked beads, because the second follows
// directly in the deck. Both keep the scheme of the bend lines: a head with counts, comment lines,
// then lines of which only those switched on take a record.
void rdbead(Solver& s, int& merror) {
  merror = 0;
  if (!title(s, merror, "the draw beads (block XVII)")) return;
  if (!s.lbead.allocate(s.nelem)) {
    merror = 61;
    return;
  }
  // The value 1 stands for an element without a bead. Elements with one get a negative number
  // below, so the sign alone tells them apart.
  s.lbead.fill(1);
  int comments = 0, lines = 0;
  FreeRead head(s, s.deck, "the draw beads (block XVII)");
  head >> comments >> lines >> s.nbead;
  if (!head) {
    merror = s.merror;
    return;
  }
  if (s.nbead > 0) {
    if (s.nbead > tableEntryLimit / 16) {
      merror = 62;
      return;
    }
    s.beadrec.assign(static_cast<std::size_t>(s.nbead), BeadRec());
  }
  if (!skipLines(s, merror, comments, "the draw beads (block XVII)")) return;
  int k = 0;
  for (int line = 1; line <= lines; ++line) {
    int e = 0, flag = 0;
    double xi1 = 0, eta1 = 0, xi2 = 0, eta2 = 0, force = 0, last = 0;
    FreeRead r(s, s.deck, "the draw beads (block XVII)");
    r >> e >> flag >> xi1 >> eta1 >> xi2 >> eta2 >> force >> last;
    if (!r) {
      merror = s.merror;
      return;
    }
    if (flag == 0) continue;
    ++k;
    if (k > s.nbead || e < 1 || e > s.nelem + s.iterm27) {
      s.sum.free("Wrong drawbead data");
      merror = 63;
      return;
    }
    if (force < 0.0) {
      report_failure(s,
                     {"Wrong drawbead data: the bead on element " + std::to_string(e) + " has the restraining force" +
                      freeD(force) + "; it must not be negative"},
                     " merror =", 63);
      merror = 63;
      return;
    }
    // The third bead switched on, if on element 20, gives lbead(20) = -3 and fills beadrec[2].
    s.lbead(e) = -k;
    BeadRec& b = s.beadrec[static_cast<std::size_t>(k) - 1];
    b.element = e;
    b.xi1 = xi1;
    b.eta1 = eta1;
    b.xi2 = xi2;
    b.eta2 = eta2;
    pointOnPart(s, e, xi1, eta1, b.p1);
    pointOnPart(s, e, xi2, eta2, b.p2);
    b.force = force;
    // The sign is turned round: 0.5 in the deck is stored as -0.5.
    b.offset = -last;
  }
  if (!skipToSeparator(s, merror, "the draw beads (block XVII)")) return;
  if (!title(s, merror, "the locked beads (block XVIII)")) return;
  int comments2 = 0, lines2 = 0;
  FreeRead head2(s, s.deck, "the locked beads (block XVIII)");
  head2 >> comments2 >> lines2 >> s.nlock;
  if (!head2) {
    merror = s.merror;
    return;
  }
  // With no locked beads the comment and data lines are not read one by one; the skip to the
  // separator at the end passes over them.
  if (s.nlock > 0) {
    if (s.nlock > tableEntryLimit / 8) {
      merror = 64;
      return;
    }
    s.lockrec.assign(static_cast<std::size_t>(s.nlock), LockRec());
    if (!skipLines(s, merror, comments2, "the locked beads (block XVIII)")) return;
    int kl = 0;
    for (int line = 1; line <= lines2; ++line) {
      int n = 0, flag = 0;
      FreeRead r(s, s.deck, "the locked beads (block XVIII)");
      r >> n >> flag;
      if (!r) {
        merror = s.merror;
        return;
      }
      // Only a flag of exactly 1 locks a node, whereas any nonzero flag switches on a draw bead.
      if (flag != 1) continue;
      ++kl;
      if (kl > s.nlock || n < 1 || n > s.npoin) {
        s.sum.free("Wrong LockedBead data");
        merror = 65;
        return;
      }
      LockRec& lock = s.lockrec[static_cast<std::size_t>(kl) - 1];
      lock.node = n;
      // The offset is worked out only when there is a binder mesh, with both nodes and elements.
      // Otherwise it keeps the value that a new LockRec has.
      if (s.nbpoin != 0 && s.nbelem != 0 && !lockOnBinder(s, lock, merror)) return;
      // Each node owns two consecutive entries of ifpre, and both are fixed: node 5 sets entries 9
      // and 10.
      s.ifpre(2 * n - 1) = 1;
      s.ifpre(2 * n) = 1;
    }
  }
  skipToSeparator(s, merror, "the locked beads (block XVIII)");
}

}  // namespace

// The blocks are read strictly in deck order, so even those whose contents are not used must be
// passed over up to their separators. merror must be 0 on entry: trzread does not clear it, and a
// code left over from before would end the reading after block XII.
void loads(Solver& s, int /*nevab*/, int /*ndofn*/, int echo, int& merror) {
  s.eload.fill(0.0);
  if (!title(s, merror, "the force boundary conditions (block XI)")) return;
  if (!skipToSeparator(s, merror, "the force boundary conditions (block XI)")) return;
  if (!title(s, merror, "the blank holder zones (block XII)")) return;
  trzread(s, merror);
  if (merror != 0) return;
  if (!title(s, merror, "the friction tables (block XIII)")) return;
  if (!skipToSeparator(s, merror, "the friction tables (block XIII)")) return;
  if (!title(s, merror, "the friction nodes (block XIV)")) return;
  if (!skipToSeparator(s, merror, "the friction nodes (block XIV)")) return;
  bendread(s, merror);
  if (merror != 0) return;
  rdbead(s, merror);
  if (merror != 0) return;
  // The number of trailing blocks to pass over follows from blockCount: 18 or less gives 0, 19
  // gives 1, 20 gives 2, and 21 or more gives all 4.
  int passes = 0;
  if (s.blockCount > 18) passes = 1;
  if (s.blockCount > 19) passes = 2;
  if (s.blockCount > 20) passes = 4;
  for (int i = 0; i < passes; ++i) {
    if (!title(s, merror, "the blocks XIX to XXII")) return;
    if (!skipToSeparator(s, merror, "the blocks XIX to XXII")) return;
  }
  if (echo == 1) {
    s.dbg.empty();
    s.dbg.line(fmtX(5) + "total nodal forces for each element ");
    s.dbg.line(fmtX(5) + "-----------------------------------");
    s.dbg.line(fmtX(2) + "element" + fmtX(15) + "nodal loads at d.o.fs in x-y-z directions");
    s.dbg.line(fmtX(2) + "-------" + fmtX(15) + "---------------------------------------");
  }
}

}  // namespace kolvex
