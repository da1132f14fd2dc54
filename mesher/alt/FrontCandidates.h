// Existing front nodes as apex candidates of a front segment A-B: the neighbours of A
// and B along the front, the end nodes of front segments found near a point, the best
// admissible node of a list, and the two measures that rank candidates.
#pragma once

#include "alt/FrontApexData.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

// The neighbour of A or B along the front with the widest apex angle that passes the
// angle gate and admissibility, or nullptr; error 1 when memory ran out.
void get_candidate_from_adjacent_fronts(const FrontApexContext& c, const FrontSegmentData& s,
                                        ElemNode*& result, int& error);
// The distinct end nodes of the listed segments other than A and B, newest first; a node
// seen on both sides of a seam is listed once.  error 1 when memory ran out.
void get_adjacent_valid_front_nodes(const FrontHeap& heap, const IntNumber* segments,
                                    const ElemNode* a, const ElemNode* b,
                                    ElemNodeCell*& candidates, int& error);
// The admissible node of the list with the widest apex angle, or nullptr.
void get_best_front_node_candidate(const FrontApexContext& c, const FrontSegmentData& s,
                                   const ElemNodeCell* candidates, ElemNode*& result);
// Shape times the closeness of the edge lengths to h, in [0, 1].
float triangle_quality_with_size(const float* P, const float* Q, const float* R, double h);
// Cosine of the angle at apex X between A and B; 1 when an edge is degenerate.
float apex_angle_cosine(const float* A, const float* X, const float* B);

}  // namespace pellum::alt
