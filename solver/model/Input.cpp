// Deck input reader: nodes, elements, materials, the reference line, the nodal
// displacement tables and the pressure pads; start positions of the unfolding;
// model checks, element order and orientation estimate.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/DeckRecords.h"
#include "base/RunFiles.h"
#include "binder/Binder.h"
#include "binder/BinderState.h"
#include "element/Orientation.h"
#include "element/Renumber.h"
#include "element/Shape.h"
#include "frontal/Interf.h"
#include "model/Checks.h"
#include "model/Input.h"
#include "results/BlankCheck.h"

namespace kolvex {

// Codes of the checks on numbers that the deck gives.
constexpr int kErrNodeData = 51;
// Code 52, between these two, is set as a bare literal in readElements, and 55 is kErrMaterialData
// in Checks.h; a new code has to keep clear of both.
constexpr int kErrElementData = 53;
constexpr int kErrDisplacementData = 56;
constexpr int kErrPadData = 57;
constexpr int kErrUdbMarkers = 183;

namespace {

// Reports the text and sets merror, but does not end the read: the caller has to return straight
// after it, or the wrong value goes on into the tables.
void wrongData(Solver& s, int& merror, int code, const std::string& text) {
  report_failure(s, {text}, " merror =", code);
  merror = code;
}

void inputAllocationFailure(Solver& s, int& merror, int code) {
  report_failure(s, {" error in allocation of memory in routine - input"}, " merror =", code);
  merror = code;
}

// Echo of an element: values written three a record as I6, I3, I6.
void echoElement(Solver& s, const std::vector<int>& values) {
  static const int widths[3] = {6, 3, 6};
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    line += fmtI(values[i], widths[i % 3]);
    // The second test writes out a last record that is not full. A four-node element gives 5 + 4 =
    // 9 values and three full records; a three-node element gives 8, so its last record holds two.
    if (i % 3 == 2 || i + 1 == values.size()) {
      s.dbg.line(line);
      line.clear();
    }
  }
}

// Of (key, line) items, the two lines of one key whose second comes first in
// the deck (a < b), or b = 0 when every key stands once.
template <class Items>
void firstPair(Items& items, int& a, int& b) {
  std::sort(items.begin(), items.end());
  a = b = 0;
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (items[i].first != items[i - 1].first) continue;
    if (b == 0 || items[i].second < b) {
      a = items[i - 1].second;
      b = items[i].second;
    }
  }
}

// A node line given twice, so that another is missing, moves the elements of
// the missing node onto the other one without any other sign: a label taken by
// two node lines is refused with both lines named.
bool distinctNodes(Solver& s, int& merror) {
  std::vector<std::pair<int, int>> labels;
  labels.reserve(static_cast<std::size_t>(s.npoin));
  // The label is what the messages show; the place i of the line is the internal number, which
  // element lines and displacement lines use to name a node.
  for (int i = 1; i <= s.npoin; ++i) labels.emplace_back(s.nodlab(i), i);
  int a = 0, b = 0;
  firstPair(labels, a, b);
  if (b == 0) return true;
  wrongData(s, merror, kErrNodeData,
            "Wrong node data: node " + std::to_string(s.nodlab(b)) + " is given twice, on node lines " +
                std::to_string(a) + " and " + std::to_string(b));
  return false;
}

// Fills the labels, the coordinates and the bounding box in one pass. The box is kept as least and
// greatest x, then y, then z, in places 0 to 5, and input() derives depthf from it.
bool readNodes(Solver& s, int& merror) {
  if (!read_title(s, "the nodes (block III)")) {
    merror = s.merror;
    return false;
  }
  for (int i = 1; i <= s.npoin; ++i) {
    FreeRead r(s, s.deck, "the nodes (block III)");
    double x = 0, y = 0, z = 0;
    r >> s.nodlab(i) >> x >> y >> z;
    if (!r) return false;
    s.coord(1, i) = x;
    s.coord(2, i) = y;
    s.coord(3, i) = z;
    const double v[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
      // The first node sets both ends of each range, so whatever the box held before cannot count
      // as a bound.
      if (i == 1 || v[k] < s.bbox[2 * k]) s.bbox[2 * k] = v[k];
      if (i == 1 || v[k] > s.bbox[2 * k + 1]) s.bbox[2 * k + 1] = v[k];
    }
  }
  return distinctNodes(s, merror);
}

// Sets the flat start (cflat), the binder position (cbind) and the plan position (cplan) of each
// node from the coordinates, so readNodes has to come first. A nonzero ctl[7] takes precedence
// over the tube case of ctl[10].
void startPositions(Solver& s, int& merror) {
  if (s.ctl[7] != 0) {
    refresult(s, merror, s.npoin, s.istep0);
    if (merror != 0) return;
    const Table<double>& positions = binder_state(s).cref;
    for (int i = 1; i <= s.npoin; ++i) {
      // Only the value 1 takes the positions from cref. Another nonzero value still runs
      // refresult, and stops on its error, but then lays the part flat at z = 0 as the plain case
      // does.
      if (s.ctl[7] == 1) {
        for (int k = 1; k <= 3; ++k) s.cflat(k, i) = positions(k, i);
      } else {
        s.cflat(1, i) = s.coord(1, i);
        s.cflat(2, i) = s.coord(2, i);
        s.cflat(3, i) = 0.0;
      }
      for (int k = 1; k <= 3; ++k) s.cbind(k, i) = s.cflat(k, i);
    }
  } else if (s.ctl[10] == 2) {
    // The order matters: tubebind rolls up the flat positions that tubeflat has just written.
    tubeflat(s);
    tubebind(s);
  } else {
    for (int i = 1; i <= s.npoin; ++i) {
      s.cflat(1, i) = s.coord(1, i);
      s.cflat(2, i) = s.coord(2, i);
      s.cflat(3, i) = 0.0;
      for (int k = 1; k <= 3; ++k) s.cbind(k, i) = s.cflat(k, i);
    }
  }
  // The plan position is the part's own x and y in each of the cases above, also where the flat
  // start came from cref or from a tube.
  for (int i = 1; i <= s.npoin; ++i) {
    s.cplan(1, i) = s.coord(1, i);
    s.cplan(2, i) = s.coord(2, i);
  }
}

// An element line given twice (so that another is missing) and two elements
// over the same nodes both leave a blank that is wrong without any other sign:
// a label taken by two element lines, or two elements with one set of nodes in
// any order, is refused with both elements named. Each pair is the one whose
// later element comes first in the deck.
bool distinctElements(Solver& s, int& merror) {
  using Key = std::array<int, 10>;  // the sorted nodes, then the node count
  std::vector<std::pair<int, int>> labels;
  std::vector<std::pair<Key, int>> nodeSets;
  labels.reserve(static_cast<std::size_t>(s.nelem));
  for (int e = 1; e <= s.nelem; ++e) {
    labels.emplace_back(s.elmlab(e), e);
    const int n = s.nnodel(e);
    // An element without nodes has an empty set; two of them would otherwise count as having the
    // same nodes.
    if (n == 0) continue;
    Key key{};
    for (int k = 0; k < n; ++k) key[static_cast<std::size_t>(k)] = s.lnods(k + 1, e);
    // Only the n places in use are sorted, so the zeros behind them stay at the end. Nodes 5 8 3 7
    // and 3 5 7 8 both become 3 5 7 8 0 0 0 0 0 with the count 4 in the last place, and so compare
    // equal.
    std::sort(key.begin(), key.begin() + n);
    key[9] = n;
    nodeSets.emplace_back(key, e);
  }
  int a = 0, b = 0;
  // Labels are compared before node sets, so an element line copied whole is reported as given
  // twice and not as two elements with the same nodes.
  firstPair(labels, a, b);
  if (b != 0) {
    wrongData(s, merror, kErrElementData,
              "Wrong element data: element " + std::to_string(s.elmlab(b)) + " is given twice, on element lines " +
                  std::to_string(a) + " and " + std::to_string(b));
    return false;
  }
  firstPair(nodeSets, a, b);
  if (b != 0) {
    std::string nodes;
    for (int k = 1; k <= s.nnodel(b); ++k) nodes += (k > 1 ? " " : "") + std::to_string(s.lnods(k, b));
    wrongData(s, merror, kErrElementData,
              "Wrong element data: elements " + std::to_string(s.elmlab(a)) + " and " + std::to_string(s.elmlab(b)) +
                  " have the same nodes (" + nodes + ")");
    return false;
  }
  return true;
}

// An element turned over against its neighbours is developed as a mirror image
// of its place in the part: the blank comes out wrong with no other sign. Such a
// deck is refused with the element and its neighbour named.
bool oneWayElements(Solver& s, int& merror) {
  const TurnedElements turned = turned_elements(s);
  // Past this return element, neighbour, from and to name real entries. They are 0 when nothing
  // was found, so the labels may not be looked up earlier.
  if (turned.count == 0 && !turned.oneSided) return true;
  const std::string a = std::to_string(s.elmlab(turned.element)), b = std::to_string(s.elmlab(turned.neighbour));
  const std::string side = "from node " + std::to_string(s.nodlab(turned.from)) + " to node " +
                           std::to_string(s.nodlab(turned.to));
  if (turned.oneSided) {
    wrongData(s, merror, kErrElementData,
              "Wrong element data: elements " + a + " and " + b + " and the elements round them cannot all be "
                  "turned to face one way (the part is one-sided there, as a band with a half twist)");
    return false;
  }
  std::string text = "Wrong element data: element " + a + " is turned over against its neighbour " + b +
                     ": both run along their common side " + side + "; give its nodes in the other order";
  if (turned.count > 1)
    text += " (" + std::to_string(turned.count) + " elements in all are turned over against their neighbours)";
  wrongData(s, merror, kErrElementData, text);
  return false;
}

// Which way the part faces the draw direction, kept for the steps and the
// judgement of the blank (results/BlankCheck). A piece facing away that curves
// round the draw direction is developed on until its blank settles; where the
// run cannot go on past its steps (the undercut analysis, which no part facing
// away passes, or a user's blank outline, developed over the deck's steps) it
// is refused here: its blank would come out wrong.
bool facingTheDrawDirection(Solver& s, int& merror) {
  // Stored before anything is decided, so the later steps find the facing also when the part is
  // let through.
  s.facing = facing_of_part(s);
  if (s.facing.curvedPieces == 0) return true;
  const std::string why = facing_away_refusal(s.facing, 1, s.advUndercut != 0 || s.ctl[8] == 1);
  // An empty text is no refusal: the run goes on although a curved piece faces away.
  if (why.empty()) return true;
  s.con.free(why);
  report_failure(s, {why}, " merror =", kErrFacingAway);
  merror = kErrFacingAway;
  return false;
}

// Reads the element lines, keeps those with a set other than 0 under consecutive numbers e, and
// then checks the mesh as a whole. The node, material and control counts have to be known before,
// since each line is checked against them.
bool readElements(Solver& s, int& merror, int echo) {
  if (!next_block(s, "the elements (block IV)")) {
    merror = s.merror;
    return false;
  }
  // The block has iterm27 lines more than there are elements, because lines with set 0 stand in
  // the deck without counting as elements. With nelem = 100 and iterm27 = 3, 103 lines are read.
  const long lines = static_cast<long>(s.nelem) + s.iterm27;
  if (s.ctl[8] == 1) {
    if (!s.ludb.allocate(lines)) {
      inputAllocationFailure(s, merror, kErrUdbMarkers);
      return false;
    }
    s.ludb.fill(1);
  }
  if (!(s.elmlab.allocate(s.nelem) && s.ltype.allocate(s.nelem) && s.lprop.allocate(s.nelem))) {
    merror = 52;
    return false;
  }
  // Counts the uses of each node by the kept elements; it is only added to below, so it has to
  // start at 0.
  s.nelnod.fill(0);
  int e = 0;
  for (long line = 1; line <= lines; ++line) {
    FreeRead r(s, s.deck, "the elements (block IV)");
    int label = 0, set = 0, marker = 1, fourth = 0, kind = 0;
    r >> label >> set >> marker >> fourth >> kind;
    if (!r) return false;
    // Has to come before the nodes are read: the kind decides how many node numbers follow on the
    // record.
    if (kind < 1 || kind > 6) {
      wrongData(s, merror, kErrElementData,
                "Wrong element data: element " + std::to_string(label) + " has the kind " + std::to_string(kind));
      return false;
    }
    const int nnode = element_type(kind).nnode;
    int nodes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < nnode; ++k) r >> nodes[k];
    if (!r) return false;
    if (s.ctl[8] == 1) {
      if (kind > 2) {
        s.sum.free("ERROR: Quadratic Elements are not supported");
        s.sum.free("       by the User Defined Blank Analysis");
        merror = 100;
        return false;
      }
    }
    // The tests above also hold for a line with set 0, so a wrong kind there still stops the run.
    // Its node numbers are not checked, and nothing of it is stored.
    if (set == 0) continue;
    // A negative set is accepted down to -nmats and counted in nwelded below. With nmats = 3, the
    // set -2 passes, while 4 and -4 are refused.
    if (set > s.nmats || set < -s.nmats) {
      wrongData(s, merror, kErrElementData,
                "Wrong element data: material set " + std::to_string(set) + " of element " + std::to_string(label) +
                    " is not between 1 and " + std::to_string(s.nmats));
      return false;
    }
    for (int k = 0; k < nnode; ++k) {
      if (nodes[k] < 1 || nodes[k] > s.npoin) {
        wrongData(s, merror, kErrElementData,
                  "Wrong element data: node number " + std::to_string(nodes[k]) + " of element " +
                      std::to_string(label) + " is not between 1 and " + std::to_string(s.npoin));
        return false;
      }
    }
    ++e;
    if (s.ctl[8] == 1) s.ludb(e) = marker;
    s.lsign(e) = set;
    // A set above ngeos takes the last one: with ngeos = 3, set 5 gives 3. A negative set goes
    // through unchanged, and lsign keeps the set as the deck gives it.
    s.lprop(e) = set > s.ngeos ? s.ngeos : set;
    s.ltype(e) = kind;
    s.nnodel(e) = nnode;
    s.elmlab(e) = label;
    for (int k = 0; k < nnode; ++k) {
      s.lnods(k + 1, e) = nodes[k];
      ++s.nelnod(nodes[k]);
    }
    if (set < 0) ++s.nwelded;
    // The deck gives this value as a whole number of thousandths: 1250 becomes 1.25. Dividing by
    // 1000.0 and not by 1000 keeps the fraction.
    s.elreal(e) = fourth / 1000.0;
    if (echo == 1) {
      std::vector<int> values = {label, set, s.lprop(e), nnode, kind};
      values.insert(values.end(), nodes, nodes + nnode);
      echoElement(s, values);
    }
  }
  // Too many lines with set 0 leave the element tables short. With nelem = 100, 103 lines and five
  // of set 0, e ends at 98 and the message names 2 missing elements.
  if (e < s.nelem) {
    wrongData(s, merror, kErrElementData,
              "Wrong element data: " + std::to_string(s.nelem - e) + " of the " + std::to_string(s.nelem) +
                  " element lines have the set number 0; the control line counts only the elements with a set");
    return false;
  }
  // Each check runs only if the one before it passed, so the facing is judged on a mesh without
  // doubled elements and with neighbours that face one way.
  if (!distinctElements(s, merror) || !oneWayElements(s, merror) || !facingTheDrawDirection(s, merror)) return false;
  bool someArea = false;
  for (int i = 1; i <= s.nelem && !someArea; ++i) someArea = s.nnodel(i) > 0;
  if (!someArea) {
    wrongData(s, merror, kErrElementData,
              "Wrong element data: the deck holds no element, so there is no blank to develop");
    return false;
  }
  return true;
}

// Each material takes three records of seven values. The first starts with the material number;
// the field in that place on the other two is skipped.
bool readMaterials(Solver& s, int& merror) {
  if (!next_block(s, "the materials (block V)")) {
    merror = s.merror;
    return false;
  }
  for (int i = 1; i <= s.nmats; ++i) {
    double values[22] = {};
    int m = 0;
    FreeRead r1(s, s.deck, "the materials (block V)");
    r1 >> m;
    for (int k = 1; k <= 7; ++k) r1 >> values[k];
    if (!r1) return false;
    FreeRead r2(s, s.deck, "the materials (block V)");
    r2.skip();
    for (int k = 8; k <= 14; ++k) r2 >> values[k];
    if (!r2) return false;
    FreeRead r3(s, s.deck, "the materials (block V)");
    r3.skip();
    for (int k = 15; k <= 21; ++k) r3 >> values[k];
    if (!r3) return false;
    // The number picks the row of props, so it has to be in range before the values are stored.
    // Since the row comes from m and not from i, the materials may stand in any order.
    if (m < 1 || m > s.nmats) {
      wrongData(s, merror, kErrMaterialData,
                "Wrong material data: material number " + std::to_string(m) + " is not between 1 and " +
                    std::to_string(s.nmats));
      return false;
    }
    for (int k = 1; k <= 21; ++k) s.props(m, k) = values[k];
  }
  return true;
}

bool readReferenceLine(Solver& s, int& merror) {
  if (!next_block(s, "the reference line (block VI)")) {
    merror = s.merror;
    return false;
  }
  // The block's start is passed either way, so the deck stays in step. Without ctl[23] = 1 the
  // reference values keep what they held before.
  if (s.ctl[23] != 1) return true;
  FreeRead r(s, s.deck, "the reference line (block VI)");
  r.skip(2) >> s.refNode >> s.cxx >> s.cyy >> s.cxy >> s.refPath >> s.refFlag;
  if (!r) return false;
  if (s.refPath.size() > 256) s.refPath.resize(256);
  return true;
}

// The deck gives the headers of all tables first and their lines after them, hence two loops: the
// first keeps line count, kind and direction of each table in ltabd, the second reads the lines by
// them.
bool readDisplacementTables(Solver& s, int& merror) {
  if (!(s.nodtag.allocate(s.npoin) && s.nslnod.allocate(s.npoin))) {
    merror = 12;
    return false;
  }
  s.nslide = 0;
  bool clearCxy = false;
  for (int t = 1; t <= s.ntabd; ++t) {
    int h[7] = {};
    FreeRead r(s, s.deck, "the nodal displacement tables (block VIII)");
    for (int v = 1; v <= 6; ++v) r >> h[v];
    if (!r) return false;
    s.dbg.free(freeI(h[1]) + freeI(h[2]) + freeI(h[3]) + freeI(h[4]) + freeI(h[5]) + freeI(h[6]));
    s.ltabd(1, t) = h[2];
    s.ltabd(2, t) = h[5];
    s.ltabd(3, t) = h[3];
    // Only remembered here and carried out once all tables are read. A header with kind 1 and
    // -10000 in its fourth field sets it; -9999 does not.
    if (h[5] == 1 && h[4] < -9999) clearCxy = true;
  }
  int k = 0;
  for (int t = 1; t <= s.ntabd; ++t) {
    const int lines = s.ltabd(1, t), kind = s.ltabd(2, t), direction = s.ltabd(3, t);
    for (int line = 1; line <= lines; ++line) {
      FreeRead r(s, s.deck, "the nodal displacement tables (block VIII)");
      // Lines of a table of kind 0 are read past to keep the place in the deck. They do not raise
      // k, so they take none of the nvfix entries.
      if (kind == 0) {
        r.skip(4);
        if (!r) return false;
        continue;
      }
      int n = 0, code = 0;
      double a = 0, b = 0, g = 0, hv = 0;
      r >> n >> code >> a >> b;
      r.skip(3) >> g >> hv;
      if (!r) return false;
      ++k;
      // k runs on over all tables and is the column of presc, so it is tested before anything is
      // stored.
      if (k > s.nvfix) {
        wrongData(s, merror, kErrDisplacementData,
                  "Wrong displacement table data: more lines than the " + std::to_string(s.nvfix) +
                      " prescribed-displacement entries of the control line");
        return false;
      }
      if (n < 1 || n > s.npoin) {
        wrongData(s, merror, kErrDisplacementData,
                  "Wrong displacement table data: node number " + std::to_string(n) + " is not between 1 and " +
                      std::to_string(s.npoin));
        return false;
      }
      if (s.ctl[23] == 1) s.nodtag(n) = real_to_int(hv);
      if (direction < 6) {
        s.nofix(k) = n;
        s.presc(1, k) = a;
        s.presc(2, k) = b;
        // The digits above the last four say which of the node's two freedoms are prescribed: 10
        // or more the first, a remaining 1 the second. Code 100000 gives c = 10 and sets 2n - 1
        // only, 10000 gives 1 and sets 2n only, 110000 gives 11 and sets both. Flags are only set
        // here, so a node in several tables gathers them.
        int c = code / 10000;
        if (c >= 10) {
          s.ifpre(2 * n - 1) = 1;
          c -= 10;
        }
        if (c >= 1) s.ifpre(2 * n) = 1;
      } else {
        // nslnod holds the entry number k of the node's sliding direction. Entries count from 1,
        // so 0 means that the node has none yet.
        if (s.nslnod(n) != 0) {
          s.sum.free("TWO OR MORE SLIDING DIRECTIONS SPECIFIED AT A NODE" + fmtI(n, 6));
          s.sum.free("  KOLVEX WAS STOPPED");
          s.con.free("KOLVEX WAS STOPPED:");
          s.con.free("            PLEASE CHECK THE SUMMARY FILE");
          merror = 123;
          return false;
        }
        ++s.nslide;
        s.nslnod(n) = k;
        s.presc(3, k) = a;
        s.presc(4, k) = g;
        s.presc(5, k) = 1.0;
      }
    }
  }
  // Has to follow readReferenceLine, which reads cxy from the deck and would put the value back.
  if (clearCxy) s.cxy = 0.0;
  return true;
}

}  // namespace

// Unrolls the part round the x axis: the angle of a node in the y-z plane times the tube radius
// becomes its flat y. The one radius serves all nodes, whatever their own distance from the axis.
void tubeflat(Solver& s) {
  const double radius = s.tubeParam;
  for (int i = 1; i <= s.npoin; ++i) {
    const double y = s.coord(2, i), z = s.coord(3, i);
    double t;
    if (y != 0.0) {
      t = std::atan(-z / y);
      // atan covers only the half with y above 0; the other half is moved by half a turn. For y =
      // -10, z = 10 atan gives 0.785 and t becomes -2.356; for z = -10 it becomes +2.356. The tube
      // is thus cut open along negative y, and a node with z = 0 there goes to the positive end.
      if (y < 0.0 && t <= 0.0) {
        t += 3.1415926;
      } else if (y < 0.0 && t > 0.0) {
        t -= 3.1415926;
      }
    } else {
      // With y = 0 the quotient above cannot be formed, so the quarter turn is set directly; a
      // node on the axis itself takes the negative one.
      t = z < 0.0 ? 1.5707963 : -1.5707963;
    }
    s.cflat(1, i) = s.coord(1, i);
    s.cflat(2, i) = t * radius;
    s.cflat(3, i) = 0.0;
  }
}

void tubebind(Solver& s) {
  const double radius = s.tubeParam;
  for (int i = 1; i <= s.npoin; ++i) {
    s.cbind(1, i) = s.cflat(1, i);
    // Turns the flat y back into an angle, with the sign reversed to undo the -z in tubeflat. With
    // radius 10 the node at y = -10, z = 10 has the flat y -23.56, so p = 2.356 and it lands at y
    // = -7.07, z = 7.07, on the tube. A radius of 0 would divide by zero; the angle is then 0.
    const double p = radius != 0.0 ? -s.cflat(2, i) / radius : 0.0;
    s.cbind(2, i) = radius * std::cos(p);
    s.cbind(3, i) = radius * std::sin(p);
  }
}

// Reads the deck from front to back, so the readers have to stay in the order of the blocks. The
// run stops at the first step that leaves merror other than 0. Tables filled but not allocated
// here, such as nodlab, lnods, props and presc, need their size before their reader runs.
void input(Solver& s, int& merror, int allowedFront, int ndofn, int nelem, int nmats, int nnode, int /*nprop*/,
           int estimateOption, int /*ngeos*/, int echo) {
  for (int& flag : s.ichk) flag = 0;
  s.nwelded = 0;
  check1(s, merror, ndofn, nmats, nnode, s.npoin, s.nvfix);
  if (merror != 0) return;

  if (!(s.coord.allocate(3, s.npoin) && s.dplan.allocate(2, s.npoin) && s.cflat.allocate(3, s.npoin) &&
        s.cbind.allocate(3, s.npoin) && s.cplan.allocate(2, s.npoin))) {
    return inputAllocationFailure(s, merror, 50);
  }

  if (!readNodes(s, merror)) return;
  startPositions(s, merror);
  if (merror != 0) return;

  if (s.ctl[5] == 1) {
    if (!s.noutb.allocate(s.npoin)) {
      merror = 181;
      return;
    }
    // With ctl[9] = 1 noutb is still allocated, but the part is not projected onto the binder.
    if (s.ctl[9] != 1) {
      mapping_to_unfolded_binder(s, merror);
      if (merror != 0) {
        s.sum.free("Failure in projecting Part onto Binder");
        s.sum.free("The Binder is too small to cover the Part");
        // Replaces whatever code the projection returned, so the caller sees 511 for each failure
        // of it.
        merror = 511;
        return;
      }
    }
  }

  // l is the larger plan extent and h the depth of the part. With l = 4 and h = 3 the slant is 5,
  // v = (5 - 4) * 3.1415 and depthf is about 0.159; a deeper part gives a smaller value. A flat
  // part gives v = 0 and takes 1 in place of a division by zero.
  const double l = std::max(s.bbox[1] - s.bbox[0], s.bbox[3] - s.bbox[2]);
  const double h = s.bbox[5] - s.bbox[4];
  const double v = (std::sqrt(l * l + h * h) - l) * 3.1414999961853027;
  s.depthf = v == 0.0 ? 1.0 : 0.5 / v;

  if (!readElements(s, merror, echo)) return;

  int fold = 0, fnew = 0, ierr = 0;
  renumber(s.lnods, s.nnodel, nelem, s.npoin, s.nfront, fold, fnew, ierr);
  // Falls back to deck order when the renumbering fails or its new figure is larger than the old
  // one.
  if (ierr != 0 || fold < fnew) {
    for (int i = 1; i <= nelem; ++i) s.nfront(i) = i;
  }

  if (!readMaterials(s, merror)) return;
  if (!readReferenceLine(s, merror)) return;
  // The beam tables are passed over: the second call goes straight on to block VIII.
  if (!next_block(s, "the beam tables (block VII)") || !next_block(s, "the nodal displacement tables (block VIII)")) {
    merror = s.merror;
    return;
  }
  if (!readDisplacementTables(s, merror)) return;

  // Can only be sized now, as nslide is counted while the displacement tables are read.
  if (!s.slide.allocate(s.nslide, 8)) {
    merror = 1234;
    return;
  }
  if (s.nslide > 0) {
    build_sliding_table(s, merror);
    if (merror != 0) return;
  }

  // Block IX: pads follow only behind the title "block IX PRESSURE PAD".
  if (!next_block_after(s, "the nodal displacement tables (block VIII)", "the pressure pads (block IX)")) {
    merror = s.merror;
    return;
  }
  // Counting from 0, place 9 of "block IX PRESSURE PAD" is the P behind the second blank.
  if (s.deckTitle[9] == 'P') {
    int npad = 0;
    FreeRead head(s, s.deck, "the pressure pads (block IX)");
    head.skip() >> npad;
    if (!head) {
      merror = s.merror;
      return;
    }
    for (int pad = 1; pad <= npad; ++pad) {
      int lines = 0;
      double pressure = 0.0;
      FreeRead r(s, s.deck, "the pressure pads (block IX)");
      r.skip() >> lines >> pressure;
      r.skip(2);
      if (!r) {
        merror = s.merror;
        return;
      }
      for (int line = 1; line <= lines; ++line) {
        int e = 0, on = 0, f[4] = {0, 0, 0, 0};
        double p = 0.0;
        FreeRead q(s, s.deck, "the pressure pads (block IX)");
        q >> e >> on >> p >> f[0] >> f[1] >> f[2] >> f[3];
        if (!q) {
          merror = s.merror;
          return;
        }
        // Tested before the on mark, so a line that is switched off still needs a valid element
        // number. The number is the internal one, not the label, and indexes ltype and ppad below.
        if (e < 1 || e > nelem) {
          wrongData(s, merror, kErrPadData,
                    "Wrong pressure pad data: element number " + std::to_string(e) + " is not between 1 and " +
                        std::to_string(nelem));
          return;
        }
        if (on == 0) continue;
        if (p < 0.0) {
          wrongData(s, merror, kErrPadData,
                    "Wrong pressure pad data: element " + std::to_string(e) + " has the pressure" + freeD(p) +
                        "; it must not be negative");
          return;
        }
        const int ngaum = element_type(s.ltype(e)).ngaum;
        // The four factors scale the pressure at the first four integration points; points 5 to 9,
        // where the element has them, get 0. With p = 200 and factors 1, 1, 0.5, 0 the points get
        // 200, 200, 100 and 0.
        for (int j = 1; j <= ngaum && j <= 9; ++j) s.ppad(j, e) = j <= 4 ? f[j - 1] * p : 0.0;
      }
    }
  }

  // Block X is passed over; the deck then stands behind the separator of block XI.
  if (!next_block(s, "the constraint equations (block X)") ||
      !skip_to_separator(s, "the constraint equations (block X)")) {
    merror = s.merror;
    return;
  }

  check4(s, merror, allowedFront, ndofn, nelem, nnode, s.npoin, s.nvfix, s.mxfron);
  s.sum.line(fmtX(1) + "Maximum front width:         " + fmtI(s.mxfron, 9));
  s.sum.empty();
  // Marks and prints the error but leaves merror alone; whether the run stops here rests on what
  // check4 put there.
  if (s.mxfron > allowedFront) {
    s.ichk[21] = 1;
    s.sum.line(fmtX(5) + "error: 21");
    s.sum.empty();
    s.sum.empty();
    s.sum.line(fmtX(5) + "too large front width" + fmtI(s.mxfron, 5));
    s.sum.empty();
    s.sum.line("**********");
    s.sum.empty();
  }
  // Has to stand before the orientation estimate, whose own code overwrites merror and would wipe
  // out an error from check4.
  if (merror != 0) return;
  int ierr2 = 0;
  rotest(s, ierr2, estimateOption, 2, nelem, 9);
  merror = ierr2;
}

}  // namespace kolvex
