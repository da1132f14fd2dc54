// Sample points of a surface boundary edge: its own points plus surface points inserted
// on long segments, each learning its nearest candidate edge across the boundary; and
// the split parameters of equal arc length between two surface points.
#pragma once

#include "alt/SurfBdyRecords.h"
#include "alt/SurfaceEval.h"

namespace pellum::alt {

struct SamplePoint {
  float xyz[3] = {};
  float dir[3] = {};  // unit vector from the previous sample point; zero for the first
  float seg_len = 0;  // distance from the previous sample point
  float u = 0, v = 0;
  float mate_dist = 1000000000.0f;
  int mate = -1;
  int number = -1;  // the edge point it stands on; -1 for an inserted point
  SamplePoint* next = nullptr;
};

inline constexpr int MAX_PLANE_INTERSECTIONS = 30;

SamplePoint* creat_sample_point(int number, const float* xyz, const float* dir, float segLen,
                                float u, float v);
void free_sample_point_list(SamplePoint*& head);

// Builds the chain of the edge with step x; the list stops early (after its message)
// when a sample point is refused.
void build_sample_point_list(const SurfBdyEdge* edge, float x, const IntNumber* candidates,
                             const EdgeTable& table, SamplePoint*& head,
                             const BdyPointTable& pts, const SurfaceEval& surface);
void fill_sample_mates_for_candidates(SamplePoint* head, const IntNumber* candidates,
                                      const EdgeTable& table, float limit,
                                      const BdyPointTable& pts);
void fill_sample_mates(SamplePoint* head, const SurfBdyEdge* b, float limit,
                       const BdyPointTable& pts);

// t[0..n] from 0 to 1 along the straight (u, v) line from a to b, placed so that the
// surface points are about equally far apart; new[] array the caller deletes.
double* get_parameters_for_split_points(int surf, const float* a, const float* b, float ua,
                                        float va, float ub, float vb, int n,
                                        const SurfaceEval& surface);

float min_nearby_candidate_length(const float* p, const float* q, const IntNumber* candidates,
                                  const EdgeTable& table);
float end_projection_offset(const float* x, const float* a, const float* b, float minimum);
float nearest_candidate_end_offset(const float* p, const float* q, const IntNumber* candidates,
                                   const EdgeTable& table, const BdyPointTable& pts);
// inserted holds n - 1 points (inserted point i at index i - 1).
void next_inserted_direction(const float* e, int i, int n, const float* inserted, float* out,
                             int& status);
// Crossings of the edge's polyline with the plane through o with unit normal nrm.
void edge_plane_intersections(const SurfBdyEdge* edge, const float* o, const float* nrm,
                              float (*out)[3], int& count, const BdyPointTable& pts);

}  // namespace pellum::alt
