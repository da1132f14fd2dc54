// User-defined blank: the open outline straightened between its fixed nodes,
// the free nodes of the open elements relaxed, and the target flat positions
// carried back onto the part.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/RunFiles.h"
#include "binder/BinderState.h"
#include "binder/MeshMapping.h"
#include "binder/UserBlank.h"

namespace kolvex {

namespace {

// A sweep in which every outline node moves less than this ends the straightening.
constexpr double kSettled = 9.999999747378752e-06;

bool fixedBoth(const Table<int>& fix, int n) { return fix(n, 1) == 1 && fix(n, 2) == 1; }

// The node whose flat position is nearest to p (the first at equal distance).
int nearestFlatNode(Solver& s, const double p[3]) {
  // Stays 0 when there is no node to choose, which the caller tests before it uses the result.
  int best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int i = 1; i <= s.npoin; ++i) {
    const double d = std::hypot(s.cflat(1, i) - p[0], s.cflat(2, i) - p[1]);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

// Each node is placed between its two neighbours at the share given by the original side lengths.
// With lprev 2 and lnext 6 the weight is 0.25, so neighbours at x = 0 and x = 8 put it at 2. New
// positions are used at once within the same sweep, and after 5000 sweeps the last ones stand.
void smooth_outline(Solver& s) {
  BinderState& b = binder_state(s);
  for (int sweep = 1; sweep <= 5000; ++sweep) {
    bool settled = true;
    double w = 0.0;
    for (const BoundaryRecord& r : b.bndrec) {
      const int n = r.node;
      if (fixedBoth(b.ifixu, n) || r.prev == 0 || r.next == 0) continue;
      if (r.lprev + r.lnext > 0.0) w = r.lprev / (r.lprev + r.lnext);
      double move2 = 0.0;
      for (int d = 1; d <= 2; ++d) {
        // A node held in one direction still slides in the other.
        if (b.ifixu(n, d) == 1) continue;
        const double target = b.xtarg(r.prev, d) + w * (b.xtarg(r.next, d) - b.xtarg(r.prev, d));
        move2 += (target - b.xtarg(n, d)) * (target - b.xtarg(n, d));
        b.xtarg(n, d) = target;
      }
      if (std::sqrt(move2) >= kSettled) settled = false;
    }
    if (settled) break;
  }
  for (const BoundaryRecord& r : b.bndrec) {
    // Nodes with open sides on both hands are now held, so that smooth_region leaves the outline
    // where it is. A node with one open side keeps the fixity it had.
    if (b.nopen(r.node) > 1) b.ifixu(r.node, 1) = b.ifixu(r.node, 2) = 1;
  }
}

// At every element corner the node is drawn towards the line joining its two neighbours, along the
// bisector of the corner. The moves of a sweep are all gathered from the same positions before any
// is applied, so the result does not hang on the order of the elements.
void smooth_region(Solver& s) {
  BinderState& b = binder_state(s);
  const std::size_t n1 = static_cast<std::size_t>(s.npoin) + 1;
  std::vector<double> sum(2 * n1);
  std::vector<int> count(n1);
  for (int sweep = 1; sweep <= 1000; ++sweep) {
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(count.begin(), count.end(), 0);
    double shortest = std::numeric_limits<double>::infinity(), longest = 0.0;
    for (int e = 1; e <= s.nelem; ++e) {
      if (s.ludb(e) == 0) continue;
      const int nn = s.nnodel(e);
      for (int k = 1; k <= nn; ++k) {
        const int n = s.lnods(k, e);
        if (fixedBoth(b.ifixs, n)) continue;
        // Neighbours wrap round the element: in one with four nodes, corner 1 has next 2 and
        // previous 4.
        const int q = s.lnods(k % nn + 1, e), p = s.lnods((k + nn - 2) % nn + 1, e);
        const double a[2] = {b.xtarg(q, 1) - b.xtarg(n, 1), b.xtarg(q, 2) - b.xtarg(n, 2)};
        const double c[2] = {b.xtarg(p, 1) - b.xtarg(n, 1), b.xtarg(p, 2) - b.xtarg(n, 2)};
        const double la = std::hypot(a[0], a[1]), lc = std::hypot(c[0], c[1]);
        shortest = std::min({shortest, la, lc});
        longest = std::max({longest, la, lc});
        // Each corner adds 2 to the count but only one vector to the sum, so a node moves by half
        // the mean of its vectors. This damps the sweep.
        count[static_cast<std::size_t>(n)] += 2;
        // With both neighbours on the node itself the quotient would be 0/0; the corner then
        // counts but pulls nowhere.
        if (la + lc <= 0.0) continue;
        for (int d = 0; d < 2; ++d) {
          if (b.ifixs(n, d + 1) == 1) continue;
          // Each side is weighted by the length of the other. Sides (3, 0) and (0, 1) give (0.75,
          // 0.75), and a node on a straight line between its neighbours gets no pull, however
          // unequal the distances.
          sum[2 * static_cast<std::size_t>(n) + d] += (a[d] * lc + c[d] * la) / (la + lc);
        }
      }
    }
    // Half a percent of the sum of the shortest and longest side met at free nodes: 2 and 10 give
    // 0.06. With no free node at all nothing can move, and the first sweep is the last.
    const double tolerance = (shortest + longest) * 0.01 * 0.5;
    bool moved = false;
    for (int n = 1; n <= s.npoin; ++n) {
      const int c = count[static_cast<std::size_t>(n)];
      if (c == 0) continue;
      for (int d = 0; d < 2; ++d) {
        if (b.ifixs(n, d + 1) == 1) continue;
        const double move = sum[2 * static_cast<std::size_t>(n) + d] / c;
        b.xtarg(n, d + 1) += move;
        if (std::fabs(move) > tolerance) moved = true;
      }
    }
    if (!moved) break;
  }
}

void mapping_to_part(Solver& s, int& merror) {
  BinderState& b = binder_state(s);
  for (int i = 1; i <= s.npoin; ++i) {
    // Kept nodes hold the part position that udb_main put into xnew.
    if (b.lkeep(i) == 1) continue;
    const double p[3] = {b.xtarg(i, 1), b.xtarg(i, 2), 0.0};
    double m[3] = {0, 0, 0};
    int found = 0, status = 0;
    map_flat_to_part(s, p, m, found, status);
    if (status != 0) {
      s.sum.free("ERROR: point_mapping failed in mapping_to_part");
      s.sum.free("       UDB might be outside the predicted blank");
      merror = status;
      return;
    }
    if (found == 1) {
      for (int k = 1; k <= 3; ++k) b.xnew(i, k) = m[k - 1];
      continue;
    }
    // Outside the flat mesh: extrapolated from an element around the nearest flat node.
    const int j = nearestFlatNode(s, p);
    // Elements around the nearest node are tried in number order, and the first that can
    // extrapolate is taken. If none can and no error is raised, xnew keeps the present part
    // position.
    for (int e = 1; e <= s.nelem && j != 0; ++e) {
      bool uses = false;
      for (int k = 1; k <= s.nnodel(e); ++k) uses = uses || s.lnods(k, e) == j;
      if (!uses) continue;
      if (extrapolate_to_part(s, p, e, m, status)) {
        for (int k = 1; k <= 3; ++k) b.xnew(i, k) = m[k - 1];
        break;
      }
      if (status != 0) {
        s.sum.free("ERROR: point_mapping failed in mapping_to_part");
        s.sum.free("       UDB might be outside the predicted blank");
        merror = status;
        return;
      }
    }
  }
}

}  // namespace kolvex
