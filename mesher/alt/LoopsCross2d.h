// Whether the boundary loops of a surface, projected into a local 2-D frame, cross
// themselves or each other: every segment goes into the 2-D segment tree and each is
// tested against the stored segments whose boxes touch its own.  Loop ends are
// cumulative and exclusive; a point repeating the node id before it adds no segment.
#pragma once

#include "alt/AdTreeKinds.h"

namespace pellum::alt {

// crossing 1 when two segments cross or overlap; failure 1 when the tree could not be
// built (after the tree's message).
void loops_cross_2d(double xmin, double ymin, double xmax, double ymax, int loops,
                    const int* loopEnds, const float* xy, const int* nodes, int& crossing,
                    int& failure);
void fill_seg2d_tree(Seg2dTree& tree, int loops, const int* loopEnds, const float* xy,
                     const int* nodes, int& failure);
void search_for_crossing_seg2d(const Seg2dTree& tree, const double* box, const double* pq,
                               int a, int b, int& crossing);
// 1 when segment PQ crosses or overlaps segment RS.
int segments_cross_2d(const float* P, const float* Q, const float* R, const float* S);
// 1 when the segments X-A and X-B leave their shared end X in the same direction.
int collinear_overlap_at_shared_end(const float* X, const float* A, const float* B);
// 1 when X lies strictly inside A-B's extent along its longer axis.
int point_strictly_inside_extent(const float* A, const float* B, const float* X, float tol);

}  // namespace pellum::alt
