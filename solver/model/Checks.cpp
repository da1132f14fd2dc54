/*
 * Examines the model before it is solved: plausible counts, mesh connectivity and front width,
 * prescribed displacements, material values, and which way the elements face. Numbered errors are
 * gathered in ichk so that one pass can report several; a closing scan in check1 and check4 then
 * sets merror and lists the rest of the deck. disp_bc rebuilds the prescribed nodes as one entry
 * per node. The two facing searches share sideLinks, which joins elements across common sides, and
 * walk from neighbour to neighbour through each connected piece.
 */
#include "model/Checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "DrawFacing.h"
#include "base/RunFiles.h"
#include "base/SolverIo.h"
#include "element/Material.h"
#include "element/Shape.h"

namespace kolvex {

namespace {

// Sets the flag and writes the message but does not stop, so the caller can go on to the next
// test. number must be a valid index of ichk.
void checkError(Solver& s, int number, const char* text) {
  s.sum.line(fmtX(5) + "error no:" + fmtI(number, 3));
  s.sum.empty();
  s.sum.empty();
  s.sum.line(fmtX(5) + text);
  s.sum.empty();
  s.sum.line("**********");
  s.sum.empty();
  s.ichk[number] = 1;
}

}  // namespace

// Reads the deck from where it stands to its end, so no card is left for a later reader.
void data_card_listing(Solver& s) {
  s.dbg.empty();
  s.dbg.empty();
  s.dbg.line(" listing of data cards after the error ");
  s.dbg.empty();
  std::string text;
  while (s.deck.next(text)) s.dbg.line(" " + record80(text));
}

void check1(Solver& s, int& merror, int ndofn, int nmats, int nnode, int npoin, int /*nvfix*/) {
  if (npoin <= 0) checkError(s, 1, "zero or illegal number of nodes");
  if (nnode < 2 || nnode > 9) checkError(s, 6, "wrong no of nodes per element");
  if (ndofn < 2 || ndofn > 6) checkError(s, 7, "wrong no of degrees of freedom per element");
  if (nmats < 2) checkError(s, 8, "wrong no of materials lists");
  bool any = false;
  for (int k = 1; k <= 12; ++k) {
    if (s.ichk[k] == 0) continue;
    any = true;
    s.dbg.empty();
    s.dbg.empty();
    s.dbg.line(" diagnosis by check1, error" + fmtI(k, 3));
  }
  if (any) {
    data_card_listing(s);
    merror = kErrCheck1;
  }
}

// Measures the front: a node's degrees of freedom enter with its first element in elimination
// order and leave after its last, and the largest running sum is mxfron. Two four-node elements
// sharing a side, with ndofn 2, give +8 for the first, then +4 for two new nodes and -4 for two
// finished ones, so mxfron is 8. mxfron is not set when the call returns early with 231 or 100.
void check4(Solver& s, int& merror, int allowedFront, int ndofn, int nelem, int /*nnode*/, int npoin, int nvfix,
            int& mxfron) {
  // Per node: its first element, and local position, element and order position of its last one.
  std::vector<int> firstElement, lastSlot, lastElement, lastPos;
  try {
    firstElement.assign(static_cast<std::size_t>(npoin) + 1, 0);
    lastSlot.assign(static_cast<std::size_t>(npoin) + 1, 0);
    lastElement.assign(static_cast<std::size_t>(npoin) + 1, 0);
    lastPos.assign(static_cast<std::size_t>(npoin) + 1, 0);
  } catch (const std::bad_alloc&) {
    s.sum.empty();
    s.sum.free("error in memory allocation in check4");
    s.sum.empty();
    merror = 231;
    return;
  }
  for (int e = 1; e <= nelem; ++e) s.kfrinc(e) = 0;

  // Repeated nodes.
  bool firstRepeat = true;
  for (int e = 1; e <= nelem; ++e) {
    if (s.ltype(e) == 0) continue;
    const int n = s.nnodel(e);
    for (int a = 1; a <= n; ++a) {
      for (int b = a + 1; b <= n; ++b) {
        const int na = std::abs(s.lnods(a, e));
        if (na != std::abs(s.lnods(b, e))) continue;
        s.dbg.free("node with same number in el" + freeI(e));
        // The flag counts the repeats; the closing scan prints the count as the associated number.
        ++s.ichk[17];
        if (firstRepeat) {
          s.sum.line(fmtX(5) + "error: 17");
          s.sum.empty();
          s.sum.empty();
          firstRepeat = false;
        }
        const int label = na >= 1 && na <= npoin ? s.nodlab(na) : na;
        s.sum.line(fmtX(5) + "repeated node number " + fmtI(label, 9) + " in element:" + fmtI(e, 6));
        s.sum.empty();
      }
    }
  }

  // Front bookkeeping in the element order.
  for (int p = 1; p <= nelem; ++p) {
    const int e = s.nfront(p);
    for (int k = 1; k <= s.nnodel(e); ++k) {
      const int n = std::abs(s.lnods(k, e));
      if (n < 1 || n > npoin) continue;
      if (firstElement[static_cast<std::size_t>(n)] == 0) {
        firstElement[static_cast<std::size_t>(n)] = e;
        s.kfrinc(e) += ndofn;
      }
      lastSlot[static_cast<std::size_t>(n)] = k;
      lastElement[static_cast<std::size_t>(n)] = e;
      lastPos[static_cast<std::size_t>(n)] = p;
    }
  }

  // Unused nodes, and the marks of every used node's last entry.
  int unused = 0;
  std::vector<char> mark(static_cast<std::size_t>(nelem + 1) * 9, 0);
  for (int n = 1; n <= npoin; ++n) {
    if (lastElement[static_cast<std::size_t>(n)] == 0) {
      if (unused == 0) {
        s.dbg.empty();
        s.dbg.free("warning:check why these nodes never appeared");
        s.dbg.free(" in any element connectivity");
      }
      ++unused;
      s.dbg.line(fmtX(1) + fmtI(s.nodlab(n), 9));
      continue;
    }
    mark[static_cast<std::size_t>(lastElement[static_cast<std::size_t>(n)]) * 9 +
         static_cast<std::size_t>(lastSlot[static_cast<std::size_t>(n)]) - 1] = 1;
  }
  for (int p = 1; p <= nelem; ++p) {
    const int e = s.nfront(p);
    for (int k = 1; k <= s.nnodel(e) && k <= 9; ++k) {
      char& m = mark[static_cast<std::size_t>(e) * 9 + static_cast<std::size_t>(k) - 1];
      if (m == 0) continue;
      // A node still belongs to the front while its last element is worked on, so the decrease is
      // charged to the element after it. The last element in the order has none.
      if (p < nelem) s.kfrinc(s.nfront(p + 1)) -= ndofn;
      m = 0;
    }
  }

  for (int k = 1; k <= nvfix && s.nofix.allocated() && k <= s.nofix.size(); ++k) {
    const int n = s.nofix(k);
    if (n == 0 || n < 1 || n > npoin || lastElement[static_cast<std::size_t>(n)] != 0) continue;
    s.dbg.free("warning: fixed point is the unused node:" + freeI(k) + freeI(n) + freeI(s.nodlab(n)));
    s.sum.free("warning: prescribed displacement on free node " + std::to_string(s.nodlab(n)) + " is ignored");
  }

  if (unused > 0) {
    s.sum.empty();
    s.sum.free("there are " + std::to_string(unused) + " free nodes in this mesh");
    s.sum.free("these nodes can be automatically removed using");
    s.sum.free("mesh editing capabilities in the Graphic User Interface");
    s.sum.empty();
    // With ctl[8] at 1, free nodes end the check with 100 before the front width is measured;
    // otherwise the text is just a notice.
    if (s.ctl[8] == 1) {
      merror = 100;
      return;
    }
  }

  long running = 0, largest = 0;
  int where = 0;
  for (int p = 1; p <= nelem; ++p) {
    const int e = s.nfront(p);
    if (s.ltype(e) <= 0) continue;
    running += s.kfrinc(e);
    if (where == 0 || running > largest) {
      largest = running;
      where = e;
    }
  }
  mxfron = static_cast<int>(std::min(largest, 2147483647L));
  s.dbg.free("ele with max kfron :" + freeI(where) + "mx kfron:" + freeI(mxfron));
  s.dbg.empty();
  s.dbg.free("maximum frontwidth encountered =" + fmtI(mxfron, 5));

  if (mxfron > allowedFront) {
    s.ichk[21] = 1;
    s.sum.line(fmtX(5) + "error: 21");
    s.sum.empty();
    s.sum.empty();
    s.sum.line(fmtX(5) + "too large front width" + fmtI(mxfron, 5));
    s.sum.empty();
    s.sum.line("**********");
    s.sum.empty();
  }

  bool any = false;
  for (int k = 13; k <= 24; ++k) {
    if (s.ichk[k] == 0) continue;
    any = true;
    s.dbg.empty();
    s.dbg.empty();
    s.dbg.line(" diagnosis by check4, error" + fmtI(k, 3) + fmtX(6) + "associated number" + fmtI(s.ichk[k], 5));
  }
  if (any) {
    merror = kErrCheck4;
    data_card_listing(s);
  }
}

// Rebuilds nofix and presc with one entry per node that has a fixity flag, in ascending node
// order, and sets nvfix to their number. Values of a node listed twice add up: 0.1 and 0.2 give
// 0.3, unless a lock record replaces the sum. ndofn must be at least 2 because two values are
// written per entry.
void disp_bc(Solver& s, int& merror, int& nvfix, int ndofn) {
  const long m = static_cast<long>(s.nlock) + nvfix;
  if (m <= 0) return;
  std::vector<int> nodes;
  std::vector<double> values;
  std::vector<int> entryOf;
  try {
    nodes.reserve(static_cast<std::size_t>(std::min<long>(m, s.npoin)));
  } catch (const std::bad_alloc&) {
    report_failure(s, {" error in allocation of memory in disp_bc"}, " error =", 25);
    merror = 25;
    return;
  }
  entryOf.assign(static_cast<std::size_t>(s.npoin) + 1, 0);
  for (int n = 1; n <= s.npoin; ++n) {
    // ifpre decides which nodes stay; a listed node with neither flag set is dropped together with
    // its values.
    if (s.ifpre(2 * n - 1) == 0 && s.ifpre(2 * n) == 0) continue;
    nodes.push_back(n);
    entryOf[static_cast<std::size_t>(n)] = static_cast<int>(nodes.size());
  }
  values.assign(static_cast<std::size_t>(ndofn) * nodes.size(), 0.0);
  for (int j = 1; j <= nvfix && s.nofix.allocated() && j <= s.nofix.size(); ++j) {
    const int n = s.nofix(j);
    if (n < 1 || n > s.npoin || entryOf[static_cast<std::size_t>(n)] == 0) continue;
    if (std::fabs(s.presc(1, j)) + std::fabs(s.presc(2, j)) == 0.0) continue;
    const std::size_t at = static_cast<std::size_t>(entryOf[static_cast<std::size_t>(n)] - 1) * ndofn;
    values[at] += s.presc(1, j);
    values[at + 1] += s.presc(2, j);
  }
  for (const LockRec& lock : s.lockrec) {
    if (lock.node < 1 || lock.node > s.npoin || entryOf[static_cast<std::size_t>(lock.node)] == 0) continue;
    const std::size_t at = static_cast<std::size_t>(entryOf[static_cast<std::size_t>(lock.node)] - 1) * ndofn;
    // Assigned, not added, and after the loop above, so a lock offset overrides prescribed values
    // of the same node.
    values[at] = lock.offset[0];
    values[at + 1] = lock.offset[1];
  }
  if (nodes.empty()) {
    nvfix = 0;
    return;
  }
  nvfix = static_cast<int>(nodes.size());
  // The values had to be gathered first, because the tables they were read from are resized here.
  if (!s.nofix.allocate(nvfix) || !s.presc.allocate(5, nvfix)) {
    report_failure(s, {" error in allocation of memory in disp_bc"}, " error =", 27);
    merror = 27;
    return;
  }
  if (!s.pcomp.allocate(2, nvfix)) {
    report_failure(s, {" error in allocation of memory in disp_bc"}, " error =", 28);
    merror = 28;
    return;
  }
  for (int k = 1; k <= nvfix; ++k) {
    s.nofix(k) = nodes[static_cast<std::size_t>(k) - 1];
    s.presc(1, k) = values[static_cast<std::size_t>(k - 1) * ndofn];
    s.presc(2, k) = values[static_cast<std::size_t>(k - 1) * ndofn + 1];
  }
}

namespace {

// The first value of material m that the material law cannot take, as a summary
// line; empty when all are sound. Beyond the upper bounds the law's arithmetic
// overflows or its stiffness vanishes (K = 1e308, n or r = 1e300 ended the run
// inside the element loop without a word); they lie far above any sheet metal.
// A sheet thickness below kLeastThickness would be written as 0.0000 in every
// thickness field of the result (0 stands for 1 inch and stays allowed).
std::string badMaterialValue(const Solver& s, int m) {
  // A material with npts of 2 or more is taken as having a curve, and then n and K are neither
  // required nor checked against their bounds.
  const bool curve = s.npts.allocated() && m < s.npts.extent(1) && s.npts(m) >= 2;
  const struct {
    int column;
    const char* name;
    bool zeroAllowed;
    bool needed;
    double most;       // the largest value taken
    const char* unit;  // of most
  } rules[] = {{5, "hardening exponent n", false, !curve, kMostHardeningExponent, ""},
               {7, "strength coefficient K", false, !curve, kMostStrengthCoefficient, " psi"},
               {6, "anisotropy r", false, true, kMostAnisotropy, ""},
               {4, "yield stress", true, true, HUGE_VAL, ""},
               {12, "sheet thickness", true, true, HUGE_VAL, ""}};
  const std::string who = "Wrong material data: material " + std::to_string(m) + " has the ";
  for (const auto& rule : rules) {
    const double v = s.props(m, rule.column);
    if (!rule.needed) continue;
    // Written as a negated test so that a NaN, for which these comparisons are false, is rejected
    // as well.
    if (!(v > 0.0 || (rule.zeroAllowed && v == 0.0))) {
      return who + rule.name + freeD(v) + (rule.zeroAllowed ? "; it must not be negative" : "; it must be above 0");
    }
    if (v > rule.most) {
      return who + rule.name + freeD(v) + ", out of range: it must not be above" + freeD(rule.most) + rule.unit;
    }
  }
  const double t = s.props(m, 12);
  if (t > 0.0 && t < kLeastThickness) {
    return who + "sheet thickness" + freeD(t) + ", too small for the result file, which writes thicknesses with " +
           "4 decimals: it must be at least" + freeD(kLeastThickness) + " inch (or 0 for 1 inch)";
  }
  return std::string();
}

}  // namespace

void check_materials(Solver& s, int& merror) {
  // Materials that no element refers to are not checked, so bad values in an unused list do not
  // stop the run here.
  std::vector<char> used(static_cast<std::size_t>(s.nmats) + 1, 0);
  for (int e = 1; e <= s.nelem; ++e) {
    const bool welded = s.nwelded != 0 && s.twbtab.allocated();
    // A welded blank may have another material at each integration point, so the points are
    // visited up to what the table holds; otherwise one look at the element's material is enough.
    const int points = welded ? std::min<int>(element_type(s.ltype(e)).ngaum, static_cast<int>(s.twbtab.extent(1))) : 1;
    for (int i = 1; i <= points; ++i) {
      const int m = welded ? twbval(s, e, i, 0) : s.lsign(e);
      if (m >= 1 && m <= s.nmats) used[static_cast<std::size_t>(m)] = 1;
    }
  }
  for (int m = 1; m <= s.nmats; ++m) {
    if (!used[static_cast<std::size_t>(m)]) continue;
    const std::string bad = badMaterialValue(s, m);
    if (bad.empty()) continue;
    report_failure(s, {bad}, " merror =", kErrMaterialData);
    merror = kErrMaterialData;
    return;
  }
}

namespace {

// A quadrilateral whose corners turn different ways (a bow tie, or one folded
// across its diagonal): it faces no one way, and the element loop names it as
// twisted.
bool twisted(const Solver& s, int e) {
  const int kind = s.ltype(e);
  if (kind != 1 && kind != 4) return false;
  // Corners of the nine-node kind sit in slots 1, 3, 5 and 7, with mid-side nodes between them.
  const int step = kind == 1 ? 1 : 2;
  double corner[4][3], normal[4][3];
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) corner[k][i] = s.coord(i + 1, std::abs(s.lnods(1 + k * step, e)));
  for (int k = 0; k < 4; ++k) {
    const double* p = corner[k];
    const double* next = corner[(k + 1) % 4];
    const double* prev = corner[(k + 3) % 4];
    const double a[3] = {next[0] - p[0], next[1] - p[1], next[2] - p[2]};
    const double b[3] = {prev[0] - p[0], prev[1] - p[1], prev[2] - p[2]};
    // The corner's normal comes from its two adjacent sides. In the bow tie (0,0), (1,1), (1,0),
    // (0,1) the first corner gives z = 1 and the second z = -1; their product is negative, so the
    // element is twisted. A corner of zero area gives 0 and does not count.
    vcross(normal[k], a, b);
  }
  for (int k = 0; k < 4; ++k)
    for (int l = k + 1; l < 4; ++l)
      if (normal[k][0] * normal[l][0] + normal[k][1] * normal[l][1] + normal[k][2] * normal[l][2] < 0.0) return true;
  return false;
}

// Neighbours across sides held by two elements: same true where both run the
// side the same way (one of the two is turned over against the other).
struct Link {
  // Held in the list of one element, naming the other. from and to follow the direction in which
  // the lower-numbered of the two runs the side, whichever list the link is in.
  int other, from, to;
  bool same;
};

// Sorts all sides so that holders of the same node pair lie next to each other, which avoids
// comparing every pair of elements. The result is indexed by element number, with entry 0 unused.
std::vector<std::vector<Link>> sideLinks(const Solver& s) {
  // Every side of every element, its nodes in ascending order and whether the
  // element runs along it that way.
  struct Side {
    int low, high, element;
    bool ascending;
    bool operator<(const Side& o) const {
      return low != o.low ? low < o.low : high != o.high ? high < o.high : element < o.element;
    }
  };
  std::vector<Side> sides;
  for (int e = 1; e <= s.nelem; ++e) {
    // A twisted element has no facing to pass on, so it gets no links and cannot join its
    // neighbours.
    if (s.nnodel(e) == 0 || twisted(s, e)) continue;
    const int nperim = element_type(s.ltype(e)).nperim;
    for (int j = 1; j <= nperim; ++j) {
      const int v = std::abs(s.lnods(j, e)), w = std::abs(s.lnods(j == nperim ? 1 : j + 1, e));
      if (v == w) continue;
      sides.push_back({std::min(v, w), std::max(v, w), e, v < w});
    }
  }
  std::sort(sides.begin(), sides.end());

  std::vector<std::vector<Link>> links(static_cast<std::size_t>(s.nelem) + 1);
  for (std::size_t i = 0; i < sides.size();) {
    std::size_t k = i;
    while (k < sides.size() && sides[k].low == sides[i].low && sides[k].high == sides[i].high) ++k;
    // A free edge has one holder and a branching joint three or more; neither tells which way a
    // neighbour should face, so no link is made.
    if (k - i == 2 && sides[i].element != sides[i + 1].element) {
      const Side& a = sides[i];
      const Side& b = sides[i + 1];
      // Neighbours facing alike run their common side in opposite directions: for nodes 3 and 7,
      // one goes 3 to 7 and the other 7 to 3, so same is false.
      const bool same = a.ascending == b.ascending;
      const int from = a.ascending ? a.low : a.high, to = a.ascending ? a.high : a.low;
      links[static_cast<std::size_t>(a.element)].push_back({b.element, from, to, same});
      links[static_cast<std::size_t>(b.element)].push_back({a.element, from, to, same});
    }
    i = k;
  }
  return links;
}

}  // namespace

// Gives each element of a connected part a side, 0 or 1, by walking the links, and counts the
// smaller side as turned over. When a part admits no consistent choice, oneSided is set and the
// search ends with that part.
TurnedElements turned_elements(const Solver& s) {
  const std::vector<std::vector<Link>> links = sideLinks(s);

  // Each part in turn from its first element: the side of each element, 0 as
  // the first element faces, 1 the other way.
  TurnedElements found;
  std::vector<int> facing(static_cast<std::size_t>(s.nelem) + 1, -1);
  std::vector<int> part, queue;
  for (int first = 1; first <= s.nelem; ++first) {
    if (facing[static_cast<std::size_t>(first)] >= 0 || s.nnodel(first) == 0) continue;
    part.clear();
    queue.assign(1, first);
    facing[static_cast<std::size_t>(first)] = 0;
    int turned[2] = {0, 0};
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int e = queue[q];
      part.push_back(e);
      ++turned[facing[static_cast<std::size_t>(e)]];
      for (const Link& l : links[static_cast<std::size_t>(e)]) {
        // A link with same set flips the side: from side 1, the neighbour wants 0.
        const int want = facing[static_cast<std::size_t>(e)] ^ (l.same ? 1 : 0);
        int& other = facing[static_cast<std::size_t>(l.other)];
        if (other < 0) {
          other = want;
          queue.push_back(l.other);
        } else if (other != want && !found.oneSided) {
          // The element was reached by two ways round with opposite results, as on a Moebius
          // strip. The first conflict is kept, and the assignment resets the count.
          found = {0, std::min(e, l.other), std::max(e, l.other), l.from, l.to, true};
        }
      }
    }
    if (found.oneSided) return found;
    // On a tie side 1 is the minority, so the part's first element sets the right way: 3 on each
    // side gives 1, while 1 on side 0 and 4 on side 1 gives 0.
    const int minority = turned[1] <= turned[0] ? 1 : 0;
    found.count += turned[minority];
    if (found.element != 0 || turned[minority] == 0) continue;
    // The walk visits by neighbourhood; sorting makes the lowest-numbered suitable element the one
    // named.
    std::sort(part.begin(), part.end());
    for (const int e : part) {
      if (facing[static_cast<std::size_t>(e)] != minority) continue;
      for (const Link& l : links[static_cast<std::size_t>(e)]) {
        if (!l.same || facing[static_cast<std::size_t>(l.other)] == minority) continue;
        found.element = e;
        found.neighbour = l.other;
        found.from = l.from;
        found.to = l.to;
        break;
      }
      if (found.element != 0) break;
    }
  }
  return found;
}

// Walks each connected piece, tallies how it faces the draw direction and marks its regions facing
// down. downRegion is indexed by element number and is not filled for the tube case, so a reader
// must allow for that.
PartFacing facing_of_part(const Solver& s) {
  PartFacing found;
  if (s.ctl[10] == 2) return found;  // unfolded round a tube: no draw direction to face
  const std::size_t count = static_cast<std::size_t>(s.nelem) + 1;
  found.downRegion.assign(count, 0);
  const std::vector<std::vector<Link>> links = sideLinks(s);
  // Each element's corners and its area vector (Newell), round its corners in their order.
  std::vector<std::array<double, 3>> vector(count, {0.0, 0.0, 0.0});
  std::vector<double> area(count, 0.0);
  const auto corners = [&](int e, double (*c)[3]) {
    const int nperim = element_type(s.ltype(e)).nperim;
    for (int j = 1; j <= nperim; ++j) {
      const int v = std::abs(s.lnods(j, e));
      for (int i = 0; i < 3; ++i) c[j - 1][i] = s.coord(i + 1, v);
    }
    return nperim;
  };
  // Adds to the stored vector, so it must run once per element. For a unit square with corners
  // (0,0), (1,0), (1,1), (0,1) the z terms are 0, 1, 1 and 0, halved to an area of 1.
  const auto faced = [&](int e) {
    double c[9][3];
    const int n = corners(e, c);
    std::array<double, 3>& a = vector[static_cast<std::size_t>(e)];
    for (int j = 0; j < n; ++j) {
      const double* p = c[j];
      const double* r = c[j + 1 == n ? 0 : j + 1];
      a[0] += 0.5 * (p[1] * r[2] - p[2] * r[1]);
      a[1] += 0.5 * (p[2] * r[0] - p[0] * r[2]);
      a[2] += 0.5 * (p[0] * r[1] - p[1] * r[0]);
    }
    area[static_cast<std::size_t>(e)] = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  };
  const auto facesUp = [&](int e) {
    // Needs the vector and area set by faced. A steep element whose upward share is at or below
    // kStandingShare does not count as facing up and may join a region facing down.
    return vector[static_cast<std::size_t>(e)][2] > kStandingShare * area[static_cast<std::size_t>(e)];
  };
  std::vector<char> reached(count, 0), inRegion(count, 0);
  std::vector<int> queue, region;
  for (int first = 1; first <= s.nelem; ++first) {
    if (reached[static_cast<std::size_t>(first)] != 0 || s.nnodel(first) == 0 || twisted(s, first)) continue;
    reached[static_cast<std::size_t>(first)] = 1;
    queue.assign(1, first);
    kestor::DrawFacingTally tally;
    // The whole piece is walked before the region search, because that search reads the vectors
    // and areas of neighbours.
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int e = queue[q];
      double c[9][3];
      tally.Add(c, corners(e, c));
      faced(e);
      for (const Link& l : links[static_cast<std::size_t>(e)]) {
        char& other = reached[static_cast<std::size_t>(l.other)];
        if (other != 0) continue;
        other = 1;
        queue.push_back(l.other);
      }
    }
    const kestor::DrawFacing facing = tally.Result();
    // The piece's regions facing down.
    for (const int start : queue) {
      if (inRegion[static_cast<std::size_t>(start)] != 0 || facesUp(start)) continue;
      inRegion[static_cast<std::size_t>(start)] = 1;
      region.assign(1, start);
      double regionArea = 0.0, regionSeen = 0.0;
      for (std::size_t q = 0; q < region.size(); ++q) {
        const int e = region[q];
        regionArea += area[static_cast<std::size_t>(e)];
        regionSeen += vector[static_cast<std::size_t>(e)][2];
        for (const Link& l : links[static_cast<std::size_t>(e)]) {
          char& other = inRegion[static_cast<std::size_t>(l.other)];
          if (other != 0 || facesUp(l.other)) continue;
          other = 1;
          region.push_back(l.other);
        }
      }
      // Standing walls alone add little to regionSeen and fail the first test; the second drops
      // regions too small against the piece's area.
      if (regionSeen < -kestor::kFacingAwayShare * regionArea && regionArea > kLeastFacingDownShare * facing.area) {
        for (const int e : region) found.downRegion[static_cast<std::size_t>(e)] = 1;
      }
    }
    if (!(facing.seen < -kestor::kFacingAwayShare * facing.area)) continue;
    ++found.awayPieces;
    const bool curved = facing.FacesAway();
    if (curved) ++found.curvedPieces;
    // The first piece facing away is named, or the first curved one.
    if (found.element != 0 && !(curved && found.curvedPieces == 1)) continue;
    found.element = s.elmlab.allocated() ? s.elmlab(first) : first;
    found.elements = static_cast<int>(queue.size());
    found.area = facing.area;
    found.seen = facing.seen;
  }
  int elements = 0;
  for (int e = 1; e <= s.nelem; ++e) elements += s.nnodel(e) > 0 ? 1 : 0;
  // Compared with all elements that have nodes, twisted ones included, so a twisted element
  // elsewhere makes this false.
  found.wholePart = found.elements == elements;
  return found;
}

}  // namespace kolvex
