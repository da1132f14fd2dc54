// Edge separators: where the nearest mate changes along a sampled boundary edge, a cut
// position on the edge with the mate before and the mate after it.
#pragma once

#include "alt/SamplePoints.h"
#include "alt/SurfBdyRecords.h"

namespace pellum::alt {

template <class Record>
struct ListHeader {
  Record* first = nullptr;
  int count = 0;
};

template <class Record>
void clear_list_header(ListHeader<Record>& list) {
  list.first = nullptr;
  list.count = 0;
}

struct Separator {
  int mate_before = -1;
  int mate_after = -1;
  int number = -1;  // the last edge point at or before the change
  SamplePoint* before = nullptr;
  SamplePoint* after = nullptr;
  Separator* next = nullptr;
};

struct EdgeSeparator {
  int mate_before = -1;
  int mate_after = -1;
  int walk_point = -1;
  int first_segment = 0;
  int cut_point = -1;
  PointData* new_point = nullptr;
  EdgeSeparator* next = nullptr;
};

struct RefinedPoint {
  float xyz[3] = {};
  float dist = 0;
  RefinedPoint* next = nullptr;
};

using SeparatorList = ListHeader<Separator>;
using EdgeSeparatorList = ListHeader<EdgeSeparator>;
using RefinedList = ListHeader<RefinedPoint>;

Separator* creat_separator(int mateBefore, int mateAfter, int number, SamplePoint* before,
                           SamplePoint* after);
EdgeSeparator* creat_edge_separator(int mateBefore, int mateAfter, int walkPoint, int cutPoint,
                                    PointData* newPoint);
RefinedPoint* creat_refined_sample_point(const float* xyz, float dist);
void free_separator_list(SeparatorList& list);
void free_refined_sublist(RefinedList& list);

// The separators of a sampled edge (where the sample points' mate changes by more than
// a short stretch), or its single mate when there is none.
void find_edge_separators(SamplePoint* samples, SeparatorList& separators, int& singleMate,
                          float x);
// The points from s1 to s2, stretches cut to about 2.0, with their distances to mate m.
void set_up_refined_sublist(int surf, SamplePoint* s1, SamplePoint* s2, const SurfBdyEdge* m,
                            RefinedList& list, const BdyPointTable& pts,
                            const SurfaceEval& surface);

// Where a change of mate between two sample points lies on edge e: a point on e with
// the end data of its segment, its foot and distance; status 1 when found, else -1.
struct ChangePoint {
  float point[3] = {};
  PointData* first = nullptr;
  PointData* second = nullptr;
  float foot[3] = {};
  float dist = 0;
  int status = -1;
};
ChangePoint last_close_refined_point(const SurfBdyEdge* e, const SurfBdyEdge* m,
                                     SamplePoint* s1, SamplePoint* s2,
                                     const BdyPointTable& pts, const SurfaceEval& surface);
ChangePoint first_close_refined_point(const SurfBdyEdge* e, const SurfBdyEdge* m,
                                      SamplePoint* s1, SamplePoint* s2,
                                      const BdyPointTable& pts, const SurfaceEval& surface);
// The corner of m (turning by more than 20 degrees) near the sample chain s1..s2 whose
// foot lies nearest to r; point is the corner.
ChangePoint find_mate_corner(int mode, const float* r, const SurfBdyEdge* e, const SurfBdyEdge* m,
                             SamplePoint* s1, SamplePoint* s2, float t, const BdyPointTable& pts);

// Finds the edge separators of edge e from its sample points; new boundary points go to
// the point table from pointCounter on.  err 1 when the point table is full.
void establish_edge_se(EdgeSeparatorList& list, int& singleMate, SamplePoint* samples,
                       SurfBdyEdge* e, int& pointCounter, EdgeTable& table, float v, int& err,
                       float cornerTol, float nearDist, BdyPointTable& pts,
                       const SurfaceEval& surface, const float* uvBox);
SamplePoint* last_sample_point(SamplePoint* s);

float nearest_foot_on_edge(const float* x, const SurfBdyEdge* edge, float* foot, float t,
                           const BdyPointTable& pts);
// The foot on e of the first (last) point of m within t of e; 1 when there is one, else
// 0 and foot unchanged.
int first_point_near_edge(const SurfBdyEdge* e, const SurfBdyEdge* m, float* foot, float t,
                          const BdyPointTable& pts);
int last_point_near_edge(const SurfBdyEdge* e, const SurfBdyEdge* m, float* foot, float t,
                         const BdyPointTable& pts);
float nearest_sample_chain_foot(const float* x, SamplePoint* s1, SamplePoint* s2, float* foot,
                                float t);

}  // namespace pellum::alt
