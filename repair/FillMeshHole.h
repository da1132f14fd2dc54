#pragma once

// Closes one hole of a shell mesh with a patch of triangles that keeps the
// rim nodes and is refined until its inner edges are about as long as the rim
// edges.
//   nodeCount    in: the n >= 3 rim nodes; out: the number of new nodes
//   nodeIds      in: the rim node ids in loop order (malloc'ed, freed here);
//                out: the new nodes' ids, ascending (malloc'ed)
//   coordinates  in: 3 floats per rim node (malloc'ed, freed here); out: 3
//                floats per new node in the order of the new ids
//   nextFreeId   in: the id of the first new node; out: one past the last
//   elementCount out: the number of triangles
//   elements     out: (elementCount + 1) x 4 ints, element k at 4k..4k+3
//                (from 1), the first node repeated in the fourth place
//   bound        refinement steps run while their number (from 2) is below
//                it; 0 or less means n
// Triangles run counter-clockwise seen from +Z when the rim's projection on
// the XY plane does (a clockwise rim is reversed first). Returns 1, or 0 when
// an output array cannot be allocated or the input is unusable (fewer than
// three nodes or missing arrays), with every output empty.
int FillMeshHole(int& nodeCount, int*& nodeIds, float*& coordinates, int& nextFreeId, int& elementCount,
                 int*& elements, int bound);
