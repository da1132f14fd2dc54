// Screening of an edge's neighbour candidates (edge numbers of other surfaces whose
// boxes meet its box): the screens remove candidates that only touch the edge and leave
// it steeply, that meet it only at a common end, or that lie nowhere near it.
#pragma once

#include "alt/SurfBdyRecords.h"

namespace pellum::alt {

// Each screen unlinks and releases the cells whose candidate its test judges 1.
void screen_touching_candidates(const SurfBdyEdge* edge, IntNumber*& candidates,
                                const EdgeTable& table, float t, float c,
                                const BdyPointTable& pts);
void screen_end_touching_candidates(const SurfBdyEdge* edge, IntNumber*& candidates,
                                    const EdgeTable& table, float t, const BdyPointTable& pts);
void screen_distant_candidates(const SurfBdyEdge* edge, IntNumber*& candidates,
                               const EdgeTable& table, float t, const BdyPointTable& pts);

// Distance from x to the edge (segments whose box meets the cube of half side t around
// x), the foot, and within 1.5 t a unit tangent of the edge there; 100000000.0 when no
// segment qualifies or no tangent can be formed.
float nearest_point_on_edge(const float* x, const SurfBdyEdge* edge, float* foot, float* tangent,
                            float t, const BdyPointTable& pts);
int is_u_shaped_edge(const SurfBdyEdge* edge, const BdyPointTable& pts);

int candidate_touches_only(const SurfBdyEdge* a, const SurfBdyEdge* b, float t, float c,
                           int depth, const BdyPointTable& pts);
int candidate_meets_only_at_end(const SurfBdyEdge* a, const SurfBdyEdge* b, float t,
                                const BdyPointTable& pts);
int edges_apart(const SurfBdyEdge* a, const SurfBdyEdge* b, float t, const BdyPointTable& pts);

}  // namespace pellum::alt
