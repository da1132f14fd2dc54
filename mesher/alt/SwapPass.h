// The frame every diagonal-swap pass of the domain triangulation shares: the triangles
// in list order, each one's unit normal, its sliver case, and one swap at most per
// triangle.  pick(t, n) gives the side of t to swap, kNoSwap, or kLinksBroken.
#pragma once

#include "alt/DiagonalSwaps.h"

namespace pellum::alt {

constexpr int kNoSwap = -1;
constexpr int kLinksBroken = -2;

struct SwapPassKind {
  bool skipPaired = false;    // triangles with a partner are left alone
  bool swapSlivers = true;    // a sliver's longest side is swapped (else it is skipped)
};

// 1, or -1 with changed cleared when the links failed the pass.
template <class Pick>
int run_swap_pass(DomainMesh& mesh, SwapPassKind kind, bool& changed, Pick pick) {
  changed = false;
  for (TriaElem2d* t = mesh.list->first; t != nullptr; t = t->next) {
    if (kind.skipPaired && mesh.has_partner(t)) continue;
    float n[3];
    int side = -1;
    if (!swap_frame(mesh, t, n, side)) continue;
    if (side < 0) {
      side = pick(t, static_cast<const float*>(n));
    } else if (!kind.swapSlivers) {
      continue;
    } else {
      const TriaElem2d* N = t->nb[side];
      if (N == nullptr || mesh.has_partner(N)) continue;
    }
    if (side == kNoSwap) continue;
    if (side == kLinksBroken || swap_side(t, side) < 0) return changed = false, -1;
    changed = true;
  }
  return 1;
}

}  // namespace pellum::alt
