// Auto-boundary conditions: every node on the part's free boundary is
// prescribed to its place in the developed blank of the reference result.
#include <vector>

#include "base/RunFiles.h"
#include "binder/Binder.h"
#include "binder/BinderState.h"
#include "binder/MeshMapping.h"

namespace kolvex {

// Works with q, the node's offset from refNode in the reference blank. The result is q reduced by
// the cxx, cyy and cxy terms, plus the present position of refNode, minus the node's own position.
// With q = (10, 0), refNode at (100, 50), the node at (108, 51), cxx = 0.01 and cxy = 0, x gives
// 10 - 0.1 + 100 - 108 = 1.9 and y gives 50 - 51 = -1.
void reference_displacement(Solver& s, int node, double displacement[2]) {
  const Table<double>& cref = binder_state(s).cref;
  const int r = s.refNode;
  const double qx = cref(1, node) - cref(1, r), qy = cref(2, node) - cref(2, r);
  const double p0x = s.coord(1, r), p0y = s.coord(2, r);
  displacement[0] = qx - s.cxx * qx - s.cxy * qy + p0x - s.coord(1, node);
  displacement[1] = qy - s.cyy * qy - s.cxy * qx + p0y - s.coord(2, node);
  // The whole target moves with refNode. The mapping outcome is not tested here because
  // auto_boundary_conditions has already tested the same point; a point not found would leave m at
  // zero and pull the target towards the origin.
  if (s.ctl[5] == 1) {
    // The reference node's place on the developed binder.
    const double p[3] = {p0x, p0y, 0.0};
    double m[3] = {0, 0, 0};
    int found = 0, status = 0;
    map_on_binder(s, p, false, m, found, status);
    displacement[0] += m[0] - p0x;
    displacement[1] += m[1] - p0y;
  }
}

// Tests everything the displacements depend on before touching the model, then builds the new list
// of prescribed nodes aside and finally replaces nofix and presc with it.
void auto_boundary_conditions(Solver& s, int& merror) {
  const BinderState& b = binder_state(s);
  if (!b.refLoaded) {
    report_failure(s, {"ERROR: Auto-boundary conditions need a reference result",
                       "       " + (s.refFlag == 1 ? trimRight(s.refPath) : trimRight(s.resultPath)) +
                           " holds no result of an earlier run"},
                   " merror =", kErrReferenceResult);
    merror = kErrReferenceResult;
    return;
  }
  if (s.refNode < 1 || s.refNode > s.npoin) {
    report_failure(s, {"ERROR: The reference node" + freeI(s.refNode) + " of the auto-boundary conditions",
                       "       is not a node of the model"},
                   " merror =", kErrReferenceResult);
    merror = kErrReferenceResult;
    return;
  }
  if (s.ctl[5] == 1) {
    const double p[3] = {s.coord(1, s.refNode), s.coord(2, s.refNode), 0.0};
    double m[3] = {0, 0, 0};
    int found = 0, status = 0;
    map_on_binder(s, p, false, m, found, status);
    if (found != 1 || status != 0) {
      report_failure(s, {"ERROR: The reference node" + freeI(s.refNode) + " of the auto-boundary conditions",
                         "       lies outside the Curved Binder"},
                     " merror =", kErrReferenceResult);
      merror = kErrReferenceResult;
      return;
    }
  }

  // The counting loop and the filling loop must agree on this test. They do, since the filling
  // loop changes ifpre only for the node it has just tested.
  auto qualifies = [&](int i) {
    return s.bndflag(i) != 0 || s.nslnod(i) != 0 || s.ifpre(2 * i - 1) != 0 || s.ifpre(2 * i) != 0;
  };
  // The old entry of each node, found by its node number.
  std::vector<int> oldEntry(static_cast<std::size_t>(s.npoin) + 1, 0);
  for (int j = 1; j <= s.nvfix && s.nofix.allocated() && j <= s.nofix.size(); ++j) {
    const int n = s.nofix(j);
    // Entries with a node number outside the model are passed over, and the first entry wins when
    // a node is listed twice.
    if (n >= 1 && n <= s.npoin && oldEntry[static_cast<std::size_t>(n)] == 0) oldEntry[static_cast<std::size_t>(n)] = j;
  }
  int count = 0;
  for (int i = 1; i <= s.npoin; ++i) count += qualifies(i) ? 1 : 0;

  // Separate tables are needed because the old rows of s.presc are still being read while the new
  // ones are filled.
  Table<int> nodes;
  Table<double> values;
  if (!nodes.allocate(count) || !values.allocate(5, count)) {
    report_failure(s, {" error in allocation of memory in auto_boundary_conditions"}, " error =", 12);
    merror = 12;
    return;
  }
  int k = 0;
  for (int i = 1; i <= s.npoin; ++i) {
    if (!qualifies(i)) continue;
    nodes(++k) = i;
    const int j = oldEntry[static_cast<std::size_t>(i)];
    const bool hadEntry = s.nslnod(i) != 0 || s.ifpre(2 * i - 1) != 0 || s.ifpre(2 * i) != 0;
    if (hadEntry) {
      if (j != 0) {
        for (int v = 1; v <= 5; ++v) values(v, k) = s.presc(v, j);
      }
      // A node that already had a condition and has no nodtag keeps its old values and flags
      // unchanged.
      if (s.nodtag(i) == 0) continue;
    }
    double u[2] = {0, 0};
    reference_displacement(s, i, u);
    // A direction already prescribed keeps its value, so the flags must be read before both are
    // set to 1. With flags (1, 0), old values (0.5, 0) and u = (2, -1), the entry becomes (0.5,
    // -1).
    if (s.ifpre(2 * i - 1) != 1) values(1, k) = u[0];
    if (s.ifpre(2 * i) != 1) values(2, k) = u[1];
    s.ifpre(2 * i - 1) = 1;
    s.ifpre(2 * i) = 1;
  }

  s.nvfix = count;
  if (!s.nofix.allocate(count) || !s.presc.allocate(5, count) || !s.pcomp.allocate(2, count)) {
    report_failure(s, {" error in allocation of memory in auto_boundary_conditions"}, " error =", 12);
    merror = 12;
    return;
  }
  for (int e = 1; e <= count; ++e) {
    s.nofix(e) = nodes(e);
    for (int v = 1; v <= 5; ++v) s.presc(v, e) = values(v, e);
  }
}

}  // namespace kolvex
