/*
 * Turns a box into a range over the key values of a front tree and collects the ids found there
 * into the caller's list. The two searches differ in how they treat memory failure: the (u, v) one
 * ends the program, the 3-D one reports it.
 */
#include "alt/FrontTreeSearch.h"

#include "alt/AltConsole.h"
#include "alt/AltExit.h"

namespace pellum::alt {

void search_for_intersecting(const FrontSegmentTree& tree, const NurbsSurface& s,
                             const double* low, const double* high, IntNumber*& list) {
  // An empty tree is reported on the console and leaves the list as it was.
  if (tree.root() == nullptr) {
    altFputs("search_for_intersecting ...: FST == NULL\n");
    return;
  }
  const double outerLow[2] = {s.umin, s.vmin}, outerHigh[2] = {s.umax, s.vmax};
  double ql[4], qh[4];
  overlapQuery<2>(outerLow, outerHigh, low, high, 0.0, ql, qh);
  int err = 0;
  collectIds(tree, ql, qh, list, err, "search_for_candidates: no enough memory");
  if (err != 0) altExit(1);
}

void search_for_intersecting_front_3d(const Front3dSegmentTree& tree, const double* outerLow,
                                      const double* outerHigh, const double* low,
                                      const double* high, IntNumber*& list, int& err) {
  // A tree without a root therefore gives err 0, the same as a search that finds nothing.
  err = 0;
  if (tree.root() == nullptr) {
    altFputs("search_for_intersecting_front_3d ...: FST == NULL\n");
    return;
  }
  double ql[6], qh[6];
  overlapQuery<3>(outerLow, outerHigh, low, high, 0.0, ql, qh);
  collectIds(tree, ql, qh, list, err, "search_for_front_3d_segments: out of memory");
}

}  // namespace pellum::alt
