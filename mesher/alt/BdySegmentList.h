// The boundary of one surface as segments in the (u, v) plane, in two lists sorted by
// their minimum u and minimum v, which give a point's clearance along u and along v; and
// the boundary segment tree, which gives the 3-D distance of a surface point to the
// boundary (0 on its wrong side).  Loop ends are cumulative and exclusive: loop i runs
// from the end of loop i - 1 (or 0) up to but not including loopEnds[i].
#pragma once

#include "alt/AdTreeKinds.h"
#include "alt/MeshTables.h"

namespace pellum::alt {

struct BdySegment {
  int start = 0, end = 0;
  float uA = 0, vA = 0, uB = 0, vB = 0;
  float key = 0;
  float umin = 0, umax = 0, vmin = 0, vmax = 0;
  BdySegment* prev = nullptr;
  BdySegment* next = nullptr;
};

struct BdySegmentList {
  BdySegment* first = nullptr;
  BdySegment* last = nullptr;
};

// A segment with its box and key (key choice 0: minimum u, 1: minimum v); nullptr after
// the message when memory ran out.
BdySegment* creat_bdy_segment(int start, int end, float uA, float vA, float uB, float vB,
                              int keyChoice);
void build_bdy_segment_list1(BdySegmentList& list, const int* nodes, int loops,
                             const int* loopEnds, const float* u, const float* v, int keyChoice);
void insert_into_bdy_segment_list(BdySegmentList& list, BdySegment* segment);
// Ascending by key; equal keys keep their order.
void sort_bdy_segment_list(BdySegmentList& list);
void free_bdy_segment_list(BdySegmentList& list);

// Distance along u over the list sorted by minimum v (along v over the list sorted by
// minimum u); 1e9 when no segment counts.  exclude 1 passes over the segments touching
// node.
float distance_to_bdy_along_u(const BdySegmentList& byV, const DefinitionRange& range, float qu,
                              float qv, int exclude, int node);
float distance_to_bdy_along_v(const BdySegmentList& byU, const DefinitionRange& range, float qu,
                              float qv, int exclude, int node);
// 1 when (qu, qv) is too close to the boundary, -1 otherwise.
int too_close_to_bdy(const BdySegmentList& byU, const BdySegmentList& byV,
                     const DefinitionRange& range, float qu, float qv, float clearU,
                     float clearV, int exclude, int node);

void loops_3d_box(const NodeCoordinates& xyz, const int* nodes, int loops, const int* loopEnds,
                  float& xmin, float& ymin, float& zmin, float& xmax, float& ymax, float& zmax);
// Makes the tree's root over the loops' box widened by 10; false when memory ran out.
bool make_bdy_segment_tree(BdySegmentTree& tree, const float* lo, const float* hi);
void fill_bdy_segment_tree(BdySegmentTree& tree, const NodeCoordinates& xyz, const int* nodes,
                           int loops, const int* loopEnds, const float* u, const float* v);
float get_the_distance_to_3d_boundary(const BdySegmentTree* tree, const NodeCoordinates& xyz,
                                      const DefinitionRange& range, const float* P, float qu,
                                      float qv, float radius, const double* lower,
                                      const double* upper);

int nodes_coincide(const NodeCoordinates& xyz, int a, int b);
int bucket_of_key(int key);
float absolute_value(float x);
float signed_area_2d(float uA, float vA, float uB, float vB, float qu, float qv);

}  // namespace pellum::alt
