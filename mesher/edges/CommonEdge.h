// The common-edge step: boundary node chains of all selected surfaces, so that
// neighbouring surfaces share one set of nodes along their common edges.
//
// Results go to the driver's tables: for selected surface i its chains are the lines
// SLLAST(i-1)+2 .. SLLAST(i)+1 (from line 1 for i = 1); line L holds the nodes
// CELEND(L-1)+1 .. CELEND(L), each with its id in CENID and its (u,v) in CEU/CEV, every
// line closed by repeating its first node.  The model-line point table PTS is the
// work space for the boundary points.
#pragma once

#include <vector>

#include "base/MesherState.h"

namespace pellum {

struct Mesher;

// Fixed points the step may be given: list A holds node ids ordered by increasing x;
// list B holds tags (negative: a point to insert) with coordinates and (u,v).  The mesh
// driver passes both lists empty.
struct FixedPoints {
  std::vector<int> a;
  std::vector<int> btag;
  std::vector<P3> bxyz;
  std::vector<float> bu, bv;
};

// Error code: 0 done, 1 a record could not be had, 10 a table bound was reached.
// Status: 0, or 2 when the node table is full or a bound was reached.
// Uniform element size ESIZE (size mode 0).
void edge_nodes_uniform(Mesher& m, int nsel, int& err, int& status);
// Graded sizes ESIZEMAX, SIZEMIN and CHORD (size mode 1; the driver sets ESIZE).
void edge_nodes_graded(Mesher& m, int nsel, int& err, int& status);
// Either version with fixed points.
void edge_nodes_fixed(Mesher& m, int nsel, bool uniform, FixedPoints& fixed, int& err,
                      int& status);

}  // namespace pellum
