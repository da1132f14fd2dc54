// Point-to-segment distances, shared by the main mesher's loop preparation and the
// alternative pipeline.  3-D points are three floats, 2-D points two.
#pragma once

namespace pellum {

// Distance from p to the segment a-b: to a when the segment is not longer than 0.0001
// or the foot falls before a, to b when it falls beyond b.
float point_segment_distance3d(const float* p, const float* a, const float* b);
// The same, the form the loop preparation of the main mesher calls.
float POINT_SEG_DIST3(const float* p, const float* a, const float* b);
// The same in 2-D, with 0.00001 as the short-segment length.
float point_segment_distance2d(const float* p, const float* a, const float* b);

}  // namespace pellum
