// Gives the boundary nodes of a surface that lie at one place one node number: each
// segment's start node is stored in the boundary node tree unless a coincident node is
// stored already, in which case it takes that node's number and, when they map nearer
// to it, that node's (u, v).
#pragma once

#include "alt/AdTreeKinds.h"
#include "alt/BdySeg3dblList.h"
#include "alt/MeshTables.h"
#include "alt/SurfacePoint.h"

namespace pellum::alt {

void merge_coincident_bdy_nodes(const SurfacePoint& surface, const NodeCoordinates& xyz,
                                BdySeg3dblList& list);
void find_coincident_bdy_node(const BdyNodeTree& tree, const NodeCoordinates& xyz, int& found,
                              BdyNodeItem& node, const double* qlow, const double* qhigh,
                              int id);
// 0 for equal ids; else 1 when every coordinate differs by less than 0.0001.
int bdy_nodes_coincide(const NodeCoordinates& xyz, int a, int b);

}  // namespace pellum::alt
