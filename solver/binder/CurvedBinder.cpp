// Curved-binder stage: the binder mesh with its developed form, and the
// mappings that lay the flat blank onto the binder and project the part onto
// the developed binder.
#include "base/DeckRecords.h"
#include "base/RunFiles.h"
#include "binder/Binder.h"
#include "binder/BinderState.h"
#include "binder/MeshMapping.h"

namespace kolvex {

namespace {

// Nodes of the element kinds 0 to 6; 0 for a kind without an element.
constexpr int kNodesOfKind[7] = {0, 4, 3, 0, 9, 6, 0};

// Stops at the first table that cannot be had, and the code tells which one: 12 for bcoord, 13 for
// bflat, up to 16 for belmlab. Each element gets nine node slots, enough for the largest kind.
bool allocateBinder(Solver& s, BinderState& b, int& merror) {
  const long np = s.nbpoin, ne = s.nbelem;
  int code = 0;
  if (!b.bcoord.allocate(3, np)) {
    code = 12;
  } else if (!b.bflat.allocate(3, np)) {
    code = 13;
  } else if (!b.blnods.allocate(9, ne)) {
    code = 14;
  } else if (!b.bltype.allocate(ne)) {
    code = 15;
  } else if (!b.belmlab.allocate(ne)) {
    code = 16;
  }
  if (code == 0) return true;
  s.sum.empty();
  s.sum.free("Error: Memory Allocation Failure");
  s.sum.free("       Detected in -binder_analysis-");
  s.con.free("Kolvex stopped: Please check the summary file");
  merror = code;
  return false;
}

// The lines up to and including the next marker line; false at the end of the file.
bool passMarker(Solver& s, DeckFile& file, const char* what) {
  std::string record;
  read_deck_line(s, file, s.dbg, 1, record, 0);
  if (s.deckReadStatus == 0) return true;
  deck_read_failure(s, file, kErrDeckEnd, std::string("the file ends before ") + what);
  return false;
}

// nbpoin lines of a node number (not used) and x, y, z.
bool readNodeLines(Solver& s, DeckFile& file, Table<double>& xyz, const char* what) {
  // The i-th line becomes node i whatever number it carries, so the connectivity has to count
  // nodes by their position in the file.
  for (int i = 1; i <= s.nbpoin; ++i) {
    FreeRead r(s, file, what);
    r.skip() >> xyz(1, i) >> xyz(2, i) >> xyz(3, i);
    if (!r) return false;
  }
  return true;
}

// Reads on from where the deck stands, without a rewind, so the caller must have left it at the
// node block. The order of the calls follows the layout of the deck: marker, one record, nodes,
// two records, elements.
bool readBinderDeck(Solver& s, BinderState& b, int& merror) {
  if (!passMarker(s, s.bdeck, "the binder nodes") || !skip_record(s, s.bdeck, "the binder deck")) return false;
  if (!readNodeLines(s, s.bdeck, b.bcoord, "the binder nodes")) return false;
  if (!skip_record(s, s.bdeck, "the binder deck") || !skip_record(s, s.bdeck, "the binder deck")) return false;
  for (int e = 1; e <= s.nbelem; ++e) {
    FreeRead r(s, s.bdeck, "the binder elements");
    int label = 0, kind = 0;
    r >> label;
    r.skip(3) >> kind;
    if (!r) return false;
    // The range is tested before the table is indexed. Kinds 0, 3 and 6 are in range but have no
    // nodes, so they are refused like any other unknown kind.
    const int n = kind >= 0 && kind <= 6 ? kNodesOfKind[kind] : 0;
    if (n == 0) {
      report_failure(s, {"ERROR: Binder element" + freeI(label) + " has the unknown kind" + freeI(kind)}, " merror =",
                     kErrBinderElement);
      merror = kErrBinderElement;
      return false;
    }
    for (int k = 1; k <= n; ++k) {
      int node = 0;
      r >> node;
      if (!r) return false;
      // Node numbers index the columns of bcoord and bflat later, so a wrong one is refused here,
      // where the message can still name the element and the node.
      if (node < 1 || node > s.nbpoin) {
        report_failure(s,
                       {"ERROR: Binder element" + freeI(label) + " names the node" + freeI(node),
                        "       The binder deck has nodes 1 to" + freeI(s.nbpoin)},
                       " merror =", kErrBinderElement);
        merror = kErrBinderElement;
        return false;
      }
      b.blnods(k, e) = node;
    }
    // The label is the deck's own element number, kept for messages; the tables themselves are
    // indexed by e, the order of reading.
    b.belmlab(e) = label;
    b.bltype(e) = kind;
  }
  return true;
}

// Starts again from the top of the file and passes three markers to reach the nodes. The section
// must list the same nbpoin nodes in the same order as the deck, because column i of bflat and
// column i of bcoord are taken as one node.
bool readBinderResult(Solver& s, BinderState& b) {
  s.bres.rewind();
  for (int k = 0; k < 3; ++k) {
    if (!passMarker(s, s.bres, "the node section of the binder result")) return false;
  }
  return readNodeLines(s, s.bres, b.bflat, "the node section of the binder result");
}

// Maps every part node through the binder; outside nodes are listed under head.
void mapAllNodes(Solver& s, int& merror, bool toSurface, std::initializer_list<std::string> failure,
                 std::initializer_list<std::string> head, int outsideCode) {
  bool outside = false;
  for (int i = 1; i <= s.npoin; ++i) {
    // The direction picks both ends: the flat blank (cflat) goes to cbind with three coordinates,
    // the part (coord) goes to cplan with x and y only. The search is in plan view, so z is given
    // as 0.
    const double p[3] = {toSurface ? s.cflat(1, i) : s.coord(1, i), toSurface ? s.cflat(2, i) : s.coord(2, i), 0.0};
    double m[3] = {0, 0, 0};
    int found = 0, status = 0;
    map_on_binder(s, p, toSurface, m, found, status);
    // A failed mapping ends the loop at once; nodes handled before it keep their new positions.
    if (status != 0) {
      for (const std::string& line : failure) s.sum.free(line);
      merror = status;
      return;
    }
    if (found == 1) {
      if (toSurface) {
        for (int k = 1; k <= 3; ++k) s.cbind(k, i) = m[k - 1];
      } else {
        s.cplan(1, i) = m[0];
        s.cplan(2, i) = m[1];
      }
    } else {
      // An outside node does not end the loop, so that one run lists them all. The node's own
      // number serves as the mark, and its cbind or cplan entry is left as it was.
      s.noutb(i) = i;
      outside = true;
    }
  }
  if (!outside) return;
  for (const std::string& line : head) s.sum.free(line);
  for (int i = 1; i <= s.npoin; ++i) {
    if (s.noutb(i) != 0) s.sum.line(fmtI(s.noutb(i), 8));
  }
  merror = outsideCode;
}

}  // namespace

void binder_analysis(Solver& s, int& merror) {
  if (s.nbelem < 1 || s.nbpoin < 1) {
    s.sum.free("Unacceptable No. of Nodes or Elements on Binder");
    s.sum.free("Check the Binder Files if they are Empty");
    merror = 17;
    return;
  }
  BinderState& b = binder_state(s);
  if (!allocateBinder(s, b, merror)) return;
  if (!readBinderDeck(s, b, merror) || !readBinderResult(s, b)) {
    // The element checks set merror themselves, whereas a failed read may leave its code in
    // s.merror only. Without this step such a failure would return to the caller as merror 0.
    if (merror == 0) merror = s.merror != 0 ? s.merror : kErrDeckEnd;
  }
}

void mapping_to_binder(Solver& s, int& merror) {
  // mapAllNodes only sets marks and never clears them, so marks left from before would be listed
  // as outside nodes.
  s.noutb.fill(0);
  mapAllNodes(s, merror, true, {"ERROR: Failure in point_mapping", "       detected during mapping to curved binder"},
              {"Some nodes detected outside the Curved Binder", "Please try to extend the curved binder"}, 19);
}

void mapping_to_unfolded_binder(Solver& s, int& merror) {
  mapAllNodes(s, merror, false, {"ERROR:Failure in point_mapping", "      detected during mapping to unfolded binder"},
              {"Nodes detected outside the Curved Binder", std::string(40, '=')}, 191);
}

}  // namespace kolvex
