// User-defined blank: the outline polygon from the deck, and the update of the
// blank region after a step, whose first call matches the outline points to
// the boundary nodes and fixes them on the polygon.
#include <cmath>
#include <vector>

#include "base/DeckRecords.h"
#include "base/RunFiles.h"
#include "binder/Binder.h"
#include "binder/BinderState.h"
#include "binder/UserBlank.h"

namespace kolvex {

namespace {

// Only lines of this kind give outline points; read_udb reads the points of other lines too, but
// drops them.
constexpr int kKindOutline = 10;
constexpr double kCornerAngle = 2.984512932549298;  // just under 171 degrees
constexpr double kCoincident = 0.001;

// Writes the lines to the summary and sets merror to 100. It does not stop the run itself, so each
// caller returns straight afterwards.
void udbFailure(Solver& s, int& merror, std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) s.sum.free(line);
  merror = 100;
}

// Angle between u and v; below kCoincident in length gives false.
bool angleBetween(double ux, double uy, double vx, double vy, double& angle) {
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  if (lu < kCoincident || lv < kCoincident) return false;
  // Rounding can push the quotient slightly beyond 1, where acos has no value, so it is clamped to
  // -1..1.
  const double c = std::max(-1.0, std::min(1.0, (ux * vx + uy * vy) / (lu * lv)));
  angle = std::acos(c);
  return true;
}

// Reads five records to bring the deck to the outline block. False means that one of them could
// not be read; read_udb then goes on with a count of 0, which ends in its "Not enough points"
// error.
bool positionDeck(Solver& s) {
  std::string record;
  for (int skip : {0, 1, 0, 1, 0}) {
    read_deck_line(s, s.deck, s.dbg, skip, record, 1);
    if (s.deckReadStatus != 0) return false;
  }
  return true;
}

// The tables are sized by node, by outline point or by boundary position. setUp counts up in nopen
// and matchOutline tests mudb against 0 without clearing them first, so both rely on tables that
// start at zero.
bool allocateUpdate(Solver& s, BinderState& b) {
  const long n = s.npoin, nbnd = s.nbnd, npt = b.nudbpt;
  if (!b.ifixu.allocate(n, 2) || !b.xtarg.allocate(n, 3) || !b.xnew.allocate(n, 3) || !b.mudb.allocate(npt) ||
      !b.lkeep.allocate(n) || !b.ifixs.allocate(n, 2) || !b.lmove.allocate(npt) || !b.lcorn.allocate(npt) ||
      !b.lbcorn.allocate(nbnd)) {
    return false;
  }
  try {
    // bndrec is a standard vector, which reports lack of memory by an exception; it is turned into
    // the same false as the tables give.
    b.bndrec.assign(static_cast<std::size_t>(nbnd), BoundaryRecord());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return b.nopen.allocate(n);
}

// Fixity, boundary records and open sides; corners of outline and blank.
bool setUp(Solver& s, BinderState& b, int& merror) {
  for (int i = 1; i <= s.npoin; ++i) {
    for (int k = 1; k <= 3; ++k) {
      // Targets start at the flat position and new positions at the present part position, so a
      // node that no later step touches keeps both.
      b.xtarg(i, k) = s.cflat(k, i);
      b.xnew(i, k) = s.coord(k, i);
    }
  }
  std::vector<char> prescribed(static_cast<std::size_t>(s.npoin) + 1, 0);
  for (int j = 1; j <= s.nvfix && s.nofix.allocated() && j <= s.nofix.size(); ++j) {
    const int n = s.nofix(j);
    if (n < 1 || n > s.npoin) continue;
    prescribed[static_cast<std::size_t>(n)] = 1;
    // ifpre holds two entries per node, x before y: node 5 has entries 9 and 10. Nodes outside the
    // mesh were skipped above.
    b.ifixu(n, 1) = s.ifpre(2 * n - 1);
    b.ifixu(n, 2) = s.ifpre(2 * n);
  }
  for (int e = 1; e <= s.nelem; ++e) {
    // The nodes of every element not open for remeshing are held in both directions, including
    // those shared with an open element. lkeep also makes mapping_to_part pass over them. This
    // comes after the prescribed fixities so that it overrides them.
    if (s.ludb(e) == 1) continue;
    for (int k = 1; k <= s.nnodel(e); ++k) {
      const int n = s.lnods(k, e);
      b.ifixu(n, 1) = b.ifixu(n, 2) = 1;
      b.lkeep(n) = 1;
    }
  }
  for (int k = 1; k <= s.nbnd; ++k) b.bndrec[static_cast<std::size_t>(k) - 1].node = s.bndlist(k);
  for (const FreeSide& f : s.fside) {
    const int a = f.nfrom, c = f.nto;
    // bndflag gives a node's place in the boundary list, counted from 1, and 0 for a node that is
    // not on it. Without this test the index below would be -1.
    if (s.bndflag(a) == 0 || s.bndflag(c) == 0) continue;
    // The length is taken before any target moves. smooth_outline uses these lengths as constant
    // weights, which keeps the original spacing of the nodes.
    const double l = std::hypot(b.xtarg(c, 1) - b.xtarg(a, 1), b.xtarg(c, 2) - b.xtarg(a, 2));
    BoundaryRecord& ra = b.bndrec[static_cast<std::size_t>(s.bndflag(a)) - 1];
    BoundaryRecord& rc = b.bndrec[static_cast<std::size_t>(s.bndflag(c)) - 1];
    ra.next = c;
    ra.lnext = l;
    rc.prev = a;
    rc.lprev = l;
    // A side is closed only when both of its ends are prescribed. For nodes A, B, C, D in a row
    // with A and B prescribed, A-B adds nothing, while B-C and C-D give B a count of 1 and C a
    // count of 2. matchOutline needs at least 1, and smooth_outline finally fixes nodes with more
    // than 1.
    if (!prescribed[static_cast<std::size_t>(a)] || !prescribed[static_cast<std::size_t>(c)]) {
      ++b.nopen(a);
      ++b.nopen(c);
    }
  }

  const int m = b.nudbpt;
  for (int j = 1; j <= m; ++j) {
    // Neighbours wrap round the closed outline: with m = 4, point 1 has next 2 and previous 4, and
    // point 4 has next 1 and previous 3. A deck that repeats the first point at the end therefore
    // fails the coincidence test below.
    const int jn = j % m + 1, jp = (j + m - 2) % m + 1;
    double angle = 0.0;
    if (!angleBetween(b.udbpts(jn, 1) - b.udbpts(j, 1), b.udbpts(jn, 2) - b.udbpts(j, 2),
                      b.udbpts(jp, 1) - b.udbpts(j, 1), b.udbpts(jp, 2) - b.udbpts(j, 2), angle)) {
      udbFailure(s, merror, {"ERROR: Coinsident UDB points are detected",
                             "       Point" + freeI(j) + " coinside with point", freeI(jp) + "     or " + freeI(jn)});
      return false;
    }
    // The angle lies between the two sides leaving the point, so a straight run gives 180 degrees
    // and is no corner, while a square corner gives 90 and is one.
    b.lcorn(j) = angle <= kCornerAngle ? 1 : 0;
  }
  for (int k = 1; k <= s.nbnd; ++k) {
    const BoundaryRecord& r = b.bndrec[static_cast<std::size_t>(k) - 1];
    // Nodes without an open side or without both neighbours keep 0 in lbcorn and are not offered
    // to corner points.
    if (b.nopen(r.node) <= 0 || r.next == 0 || r.prev == 0) continue;
    double angle = 0.0;
    const int n = r.node;
    if (!angleBetween(s.cflat(1, r.next) - s.cflat(1, n), s.cflat(2, r.next) - s.cflat(2, n),
                      s.cflat(1, r.prev) - s.cflat(1, n), s.cflat(2, r.prev) - s.cflat(2, n), angle)) {
      udbFailure(s, merror,
                 {"ERROR: Coinsident boundary nodes are detected", "       Use mesh repair to fix the problems"});
      return false;
    }
    b.lbcorn(k) = angle <= kCornerAngle ? 1 : 0;
  }
  return true;
}

// Outline points to boundary nodes by plan distance to the part position.
bool matchOutline(Solver& s, BinderState& b, int& merror) {
  const int m = b.nudbpt;
  std::vector<double> dist(static_cast<std::size_t>(m) + 1, 1e7);
  auto distance = [&](int j, int n) {
    return std::hypot(b.udbpts(j, 1) - s.coord(1, n), b.udbpts(j, 2) - s.coord(2, n));
  };
  // The nearest eligible boundary node strictly nearer than the point's distance.
  auto nearest = [&](int j, bool cornersOnly) {
    for (int k = 1; k <= s.nbnd; ++k) {
      const int n = s.bndlist(k);
      if (b.nopen(n) <= 0 || (cornersOnly && b.lbcorn(k) != 1)) continue;
      const double d = distance(j, n);
      // At equal distance the node found first stays. If nothing is nearer, the earlier match is
      // left as it was.
      if (d < dist[static_cast<std::size_t>(j)]) {
        dist[static_cast<std::size_t>(j)] = d;
        b.mudb(j) = n;
      }
    }
  };
  for (int j = 1; j <= m; ++j) {
    if (b.lcorn(j) == 1) nearest(j, true);
  }
  for (int j = 1; j <= m; ++j) {
    // This also takes in corner points for which no corner node was found.
    if (b.mudb(j) == 0) nearest(j, false);
  }
  bool any = false;
  for (int j = 1; j <= m; ++j) any = any || b.mudb(j) != 0;
  if (!any) {
    udbFailure(s, merror, {"ERROR: No UDB outline point found a boundary node",
                           "       Review UDB line definition and the boundary conditions of the blank"});
    return false;
  }
  for (int j = 1; j <= m; ++j) {
    for (int l = j + 1; l <= m; ++l) {
      if (b.mudb(j) == 0 || b.mudb(j) != b.mudb(l)) continue;
      if (b.lcorn(j) == 1 && b.lcorn(l) == 1) {
        // Of two corner points on one node the farther gives way, and at equal distance the later
        // one: with distances 2.0 for j and 3.5 for l, l is marked. A corner point takes
        // precedence over a plain one whatever the distances.
        const bool lFarther = dist[static_cast<std::size_t>(l)] >= dist[static_cast<std::size_t>(j)];
        b.lmove(lFarther ? l : j) = 1;
        b.lmove(lFarther ? j : l) = 0;
      } else if (b.lcorn(j) == 1) {
        b.lmove(l) = 1;
      } else if (b.lcorn(l) == 1) {
        b.lmove(j) = 1;
      }
    }
  }
  for (int j = 1; j <= m; ++j) {
    if (b.lmove(j) != 1) continue;
    const int before = b.mudb(j);
    const double d = dist[static_cast<std::size_t>(j)];
    // A corner point has so far seen only corner nodes, so a nearer plain node may turn up here
    // and clears its mark. A point that already searched all nodes finds nothing nearer, stays
    // marked and is passed over below.
    nearest(j, false);
    if (dist[static_cast<std::size_t>(j)] < d || b.mudb(j) != before) b.lmove(j) = 0;
  }
  for (int j = 1; j <= m; ++j) {
    const int n = b.mudb(j);
    if (b.lmove(j) == 1 || n == 0) continue;
    // Only a free direction takes the outline coordinate: a node held in y moves to the point's x
    // and keeps its flat y. Where two plain points share a node, the first one fixes it and the
    // second then changes nothing.
    const bool fx = b.ifixu(n, 1) == 1, fy = b.ifixu(n, 2) == 1;
    if (!fx) {
      b.xtarg(n, 1) = b.udbpts(j, 1);
      b.ifixu(n, 1) = 1;
    }
    if (!fy) {
      b.xtarg(n, 2) = b.udbpts(j, 2);
      b.ifixu(n, 2) = 1;
    }
  }
  return true;
}

}  // namespace

// The block is read in the order count, headers, points. A failed read passes on s.merror, while
// unusable content gives 100.
void read_udb(Solver& s, int& merror) {
  BinderState& b = binder_state(s);
  int lines = 0;
  // A deck that ends before the block has no outline: the count stays 0.
  if (positionDeck(s)) {
    FreeRead r(s, s.deck, "the UDB line count", true);
    r >> lines;
    if (!r) lines = 0;
  }
  Table<int> heads;
  if (!heads.allocate(lines < 0 ? -1 : lines, 5)) {
    udbFailure(s, merror, {"ERROR: Memory Allocation Failure in read UDB"});
    return;
  }
  long total = 0;
  for (int h = 1; h <= lines; ++h) {
    FreeRead r(s, s.deck, "the UDB line headers");
    int number = 0, points = 0, kind = 0;
    r >> number >> points;
    r.skip(2) >> kind;
    if (!r) {
      merror = s.merror;
      return;
    }
    // heads is indexed by the line's own number, not by reading order. Column 1 stays 0 until that
    // number has appeared, which exposes a number used twice.
    if (number < 1 || number > lines || heads(number, 1) != 0 || points < 0) {
      udbFailure(s, merror, {"ERROR: Wrong UDB line header" + freeI(number) + freeI(points),
                             "   Review UDB line definition in the B.C. dialog"});
      return;
    }
    heads(number, 1) = number;
    heads(number, 2) = points;
    heads(number, 3) = kind;
    if (kind == kKindOutline) total += points;
  }
  if (total < 4) {
    udbFailure(s, merror, {"ERROR: Not enough points defining user blank",
                           "   Review UDB line definition in the B.C. dialog",
                           "   or uncheck UDB analysis button(will be ignored)"});
    return;
  }
  std::vector<double> xs, ys;
  // Points follow in the order of the line numbers, so the outline runs through the lines in that
  // order even if their headers came in another.
  for (int row = 1; row <= lines; ++row) {
    for (int p = 1; p <= heads(row, 2); ++p) {
      FreeRead r(s, s.deck, "the UDB line points");
      int flag = 0;
      double x = 0, y = 0, z = 0;
      r.skip() >> flag >> x >> y >> z;
      if (!r) {
        merror = s.merror;
        return;
      }
      // The record is read before it is judged, so that the deck stays in step. A negative flag
      // drops the point, which is why the final count comes from the vectors and not from the
      // headers.
      if (heads(row, 3) != kKindOutline || flag < 0) continue;
      xs.push_back(x);
      ys.push_back(y);
    }
  }
  b.nudbpt = static_cast<int>(xs.size());
  if (!b.udbpts.allocate(b.nudbpt, 2)) {
    udbFailure(s, merror, {"ERROR: Memory Allocation Failure in read UDB"});
    return;
  }
  for (int j = 1; j <= b.nudbpt; ++j) {
    b.udbpts(j, 1) = xs[static_cast<std::size_t>(j) - 1];
    b.udbpts(j, 2) = ys[static_cast<std::size_t>(j) - 1];
  }
}

// An unallocated xtarg marks the first call, which builds the tables, matches the outline and
// straightens it. Every call then relaxes the region and maps it to the part; results go to xnew
// and xtarg, and udb_accept copies them to the solver.
void udb_main(Solver& s, int /*nstep*/, int& merror) {
  BinderState& b = binder_state(s);
  if (!b.xtarg.allocated()) {
    bool minimumPart = false;
    // Having no element with ludb 0 only leads to a warning, and the update goes on.
    for (int e = 1; e <= s.nelem; ++e) minimumPart = minimumPart || s.ludb(e) == 0;
    if (!minimumPart) {
      for (const char* line : {"WARNING: Minimum Part Boundaries are not defined",
                               "Whole part will be made available for remeshing",
                               "If your mesh is not fine enough you might", "experience surface geometry at areas with",
                               "significant curvature"}) {
        s.sum.free(line);
      }
    }
    if (!allocateUpdate(s, b)) {
      s.sum.free("ERROR: Memory Allocation Failed in UDB main");
      merror = 12;
      return;
    }
    if (!setUp(s, b, merror) || !matchOutline(s, b, merror)) return;
    smooth_outline(s);
  } else {
    for (int i = 1; i <= s.npoin; ++i) {
      // Later calls bring nodes without an open side back to the current flat position, while
      // nodes on the open outline keep their targets from before.
      if (b.nopen(i) == 0) {
        for (int k = 1; k <= 3; ++k) b.xtarg(i, k) = s.cflat(k, i);
      }
      for (int k = 1; k <= 3; ++k) b.xnew(i, k) = s.coord(k, i);
    }
  }
  for (int i = 1; i <= s.npoin; ++i) {
    // smooth_region reads this copy. It must be taken after smooth_outline, which adds fixities to
    // ifixu.
    b.ifixs(i, 1) = b.ifixu(i, 1);
    b.ifixs(i, 2) = b.ifixu(i, 2);
  }
  smooth_region(s);
  mapping_to_part(s, merror);
}

// Makes the last update the current state. It needs an earlier udb_main, which allocates both
// tables; note that the index order is swapped between the two sides.
void udb_accept(Solver& s) {
  BinderState& b = binder_state(s);
  for (int i = 1; i <= s.npoin; ++i) {
    for (int k = 1; k <= 3; ++k) {
      s.coord(k, i) = b.xnew(i, k);
      s.cflat(k, i) = b.xtarg(i, k);
    }
  }
}

}  // namespace kolvex
