// The apex of the triangle that closes a front segment A-B: an adjacent front node
// within reach, else the better of the ideal offset point and the best nearby front
// node, else a node found by a wider search.  A second attempt starts from a second
// ideal point the mesher builds; the wider search alone remains when it has none.
#pragma once

#include "alt/FrontApexData.h"
#include "alt/IdealPoint.h"

namespace pellum::alt {

enum class ApexKind { None, Node, Offset };

struct ApexChoice {
  ApexKind kind = ApexKind::None;
  ElemNode* node = nullptr;        // kind Node: the existing front node C
  OffsetPoint* offset = nullptr;   // kind Offset: the new point O, the caller's to free
  int error = 0;   // out of memory, no surface midpoint or no offset record: the surface fails
  int failed = 0;  // ideal point, height correction or 3-D search failed: the surface ends
  int outside = 0; // the ideal point lay outside the parameter box
  // Kept for the second attempt:
  float g = 0;                    // local size
  double midU = 0, midV = 0;      // the segment's surface midpoint
  float mid[3] = {};
  double height = 0;              // height of the ideal point
};

// First attempt.  With kind None and neither error nor failed set, the mesher tries its
// second ideal point.
void choose_front_apex(const FrontApexContext& c, const FrontSegmentData& s, ApexChoice& choice);
// Second attempt from the second ideal point (u, v), with the choice of the first one.
void choose_apex_at_second_ideal_point(const FrontApexContext& c, const FrontSegmentData& s,
                                       double u, double v, ApexChoice& choice);
// The wider search alone, when no second ideal point could be made.
void choose_apex_by_wider_search(const FrontApexContext& c, const FrontSegmentData& s,
                                 ApexChoice& choice);

}  // namespace pellum::alt
