// Measures and shape tests on surface boundary edges: distances from points to edges,
// chords, corner and junction cosines, and the small classifications the boundary-node
// stage applies.  Coordinates are read by point number (SurfBdyRecords.h); the 3-D
// point-to-segment distance is point_segment_distance3d (base/SegmentDistance.h) and the planar
// distance point_distance2d.
#pragma once

#include <vector>

#include "alt/SurfBdyRecords.h"

namespace pellum::alt {

// The coordinates of the edge's points in order (none for a null edge).
std::vector<const float*> edge_point_coordinates(const SurfBdyEdge* edge, const BdyPointTable& pts);

float min_candidate_edge_length(const IntNumber* candidates, const EdgeTable& table);

// Distance from p to its foot on a-b; code -10 for a segment not longer than 0.0001, -1
// when the foot is the first end, 1 when it is the second, 0 inside.
float project_point_to_segment(const float* p, const float* a, const float* b, float* foot,
                               int& code);

// The edge's segment nearest to p (strictly smaller replaces), its foot and end data.
float nearest_segment_on_edge(const float* p, const SurfBdyEdge* edge, float* foot,
                              PointData*& first, PointData*& second, const BdyPointTable& pts);

int point_in_box(const float* p, const float* boxMin, const float* boxMax);

// Closed overlap of the segment a-b's box with the cube of half side h around p.
bool segment_box_meets_cube(const float* a, const float* b, const float* p, float h);
// Closed overlap of two boxes stored as (x min, x max, y min, y max, z min, z max).
bool boxes_meet(const float* a, const float* b);

// The smallest project_point_to_segment distance from x to the edge's segments whose box
// meets the cube of half side h around x (every segment when h < 0; strictly smaller
// replaces), its foot and the first cell of that segment; 100000000.0 when none.
float nearest_segment_in_cube(const float* x, const SurfBdyEdge* edge, float h, float* foot,
                              const SurfBdyPoint*& segment, const BdyPointTable& pts);

float point_to_edge_distance(const float* p, const SurfBdyEdge* edge, float t,
                             const BdyPointTable& pts);
float max_distance_to_edge(const SurfBdyEdge* a, const SurfBdyEdge* b, float t,
                           const BdyPointTable& pts);
float edge_chord_length(const SurfBdyEdge* edge, const BdyPointTable& pts);
int is_iso_parameter_edge(const SurfBdyEdge* edge);
int is_closed_or_stubby_edge(const SurfBdyEdge* edge, const BdyPointTable& pts);
float sharpest_corner_cosine(const SurfBdyEdge* edge, const BdyPointTable& pts);
float junction_cosine(const SurfBdyEdge* a, const SurfBdyEdge* b, const BdyPointTable& pts);
int classify_short_meshed_edge(const SurfBdyEdge* edge, const BdyPointTable& pts);
int surface_box_smaller_than(const float* box, float tol);

}  // namespace pellum::alt
