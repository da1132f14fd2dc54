/*
 * Makes segments whose start nodes coincide share one node number. One pass boxes the start nodes
 * to size the tree; a second looks each start up and either inserts it or takes over the stored
 * node. The first of several coincident nodes in list order therefore supplies the number.
 */
#include "alt/BdyNodeMerge.h"

#include <algorithm>
#include <cmath>

#include "alt/AltExit.h"
#include "alt/GeomTests.h"

namespace pellum::alt {

void merge_coincident_bdy_nodes(const SurfacePoint& surface, const NodeCoordinates& xyz,
                                BdySeg3dblList& list) {
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (const BdySeg3dbl* s = list.first; s != nullptr; s = s->next) {
    const float* c = xyz(s->start);
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], double(c[k])), hi[k] = std::max(hi[k], double(c[k]));
  }
  // With no segments the box would still be inverted (1e9 to -1e9), so no tree is built.
  if (list.first == nullptr) return;
  BdyNodeTree tree;
  const double low[3] = {lo[0] - 10.0, lo[1] - 10.0, lo[2] - 10.0};
  const double high[3] = {hi[0] + 10.0, hi[1] + 10.0, hi[2] + 10.0};
  if (!tree.init(low, high)) altExit(1);
  for (BdySeg3dbl* s = list.first; s != nullptr; s = s->next) {
    const float* c = xyz(s->start);
    // This 0.01 box just preselects candidates; the 0.0001 test in bdy_nodes_coincide decides.
    const double ql[3] = {c[0] - 0.01, c[1] - 0.01, c[2] - 0.01};
    const double qh[3] = {c[0] + 0.01, c[1] + 0.01, c[2] + 0.01};
    int found = 0;
    BdyNodeItem f;
    find_coincident_bdy_node(tree, xyz, found, f, ql, qh, s->start);
    if (found == 0) {
      const double key[3] = {c[0], c[1], c[2]};
      int err = 0;
      tree.insert(key, BdyNodeItem{s->start, s->su, s->sv}, err);
      continue;
    }
    s->start = f.node;
    float atFound[3], atOwn[3];
    surface(f.u, f.v, atFound);
    surface(s->su, s->sv, atOwn);
    // c was read before start changed, so both (u, v) pairs are measured against the segment's
    // former position.
    if (dist_squared3(atFound, c) < dist_squared3(atOwn, c)) s->su = f.u, s->sv = f.v;
  }
}

void find_coincident_bdy_node(const BdyNodeTree& tree, const NodeCoordinates& xyz, int& found,
                              BdyNodeItem& node, const double* qlow, const double* qhigh,
                              int id) {
  found = 0;
  tree.search(qlow, qhigh, [&](const BdyNodeTree::Node& n) {
    // Returning true continues the search; false ends it at the first match.
    if (bdy_nodes_coincide(xyz, n.item.node, id) == 0) return true;
    found = 1;
    node = n.item;
    return false;
  });
}

int bdy_nodes_coincide(const NodeCoordinates& xyz, int a, int b) {
  if (a == b) return 0;
  const float *p = xyz(a), *q = xyz(b);
  // The negated comparison makes a NaN coordinate count as not coincident.
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(p[k] - q[k]) < 0.0001f)) return 0;
  return 1;
}

}  // namespace pellum::alt
