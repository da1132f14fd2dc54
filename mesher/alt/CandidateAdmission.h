// Admissibility of a candidate apex for a front segment A-B: the triangle (A, B, apex)
// must not be inverted in (u, v), must agree with the surface normal and must not be
// crossed by the front; a new point must also keep its distance from the front.
#pragma once

#include "alt/FrontApexData.h"
#include "alt/IdealPoint.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

// 1 when the triangle A, B, apex is admissible.
int valid_node_candidate(const FrontApexContext& c, const FrontSegmentData& s, const ElemNode* apex);
int valid_offset_candidate(const FrontApexContext& c, const FrontSegmentData& s,
                           const OffsetPoint* apex);
// As valid_offset_candidate, and not within dmin of any listed front segment.
int valid_offset_point(const FrontApexContext& c, const FrontSegmentData& s, const OffsetPoint* apex,
                       const IntNumber* segments, double dmin);
// 1 when the front crosses the triangle; uvMode 1 tests in (u, v) only.
int front_crosses_node_triangle(const FrontApexContext& c, const FrontSegmentData& s,
                                const ElemNode* apex, int uvMode);
int front_crosses_offset_triangle(const FrontApexContext& c, const FrontSegmentData& s,
                                  const OffsetPoint* apex, int uvMode);

}  // namespace pellum::alt
