// The ideal apex of a front segment: the local size from the front edges at its ends,
// the segment's midpoint on the surface, the point at near-equilateral height over it in
// the surface metric, the correction of that height on the surface, and the offset
// point record made from it, moved toward the segment and measured against the front.
#pragma once

#include "alt/FrontHeap.h"
#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

struct OffsetPoint {
  int status = -1;  // 1 when normal and metric are stored
  float u = 0, v = 0;
  float point[3] = {};
  float normal[3] = {};
  float E = 0, F = 0, G = 0;
};

// The front-node table entry of n, or nullptr when n's index lies outside the table or
// the entry holds another node id.
const FrontNodeEntry* front_node_entry(const FrontNodeEntry* table, int fill, const ElemNode* n);
// Mean length of the front edges at A and at B (count 0 when none was counted).
void mean_front_edge_length(const FrontNodeEntry* table, int fill, const NodeCoordinates& xyz,
                            const float* pa, const float* pb, const ElemNode* a,
                            const ElemNode* b, float& mean, int& count);
// g = (mean + L) / 2, or s without counted edges; at least 0.7 s.
float local_front_size(float mean, int count, float length, float size);
// status 1 when the parameter segment collapses.
void segment_surface_midpoint(const SurfaceHandles& h, const float* pa, const float* pb,
                              double ua, double va, double ub, double vb, double& u, double& v,
                              float* point, int& status);
// The ideal (u, v) on the left of A-B at the height it gives; status 1 on failure.
void ideal_point_param(const SurfaceHandles& h, double g, const ElemNode* a, const ElemNode* b,
                       double uM, double vM, double size, double& u, double& v, double& height,
                       int& status);
int param_in_surface_box(const SurfaceHandles& h, double u, double v);
// Moves (u, v) along the ray from the midpoint until its distance on the surface is
// within 5 % of height; status 1 when (u, v) is outside the box or height too small.
void correct_ideal_height(const SurfaceHandles& h, double uM, double vM, const float* pM,
                          double height, double& u, double& v, int& status);
// A record with status -1, or nullptr (after its message) when memory runs out.
OffsetPoint* create_offset_point(double u, double v, const float* point);
void make_offset_point(const SurfaceHandles& h, double u, double v, OffsetPoint*& record,
                       int& error);
// refused 1 (record unchanged) when the new point lies within d of R.
void move_offset_point(const SurfaceHandles& h, double u, double v, const float* R, double d,
                       OffsetPoint& record, int& refused);
// 1 when the record lies within d of one of the listed front segments.
int offset_point_near_front(const SurfaceHandles& h, const FrontHeap& heap,
                            const NodeCoordinates& xyz, const IntNumber* segments,
                            const OffsetPoint& o, double d);
int offset_point_near_segment(const SurfaceHandles& h, const NodeCoordinates& xyz,
                              const OffsetPoint& o, const ElemNode* a, const ElemNode* b,
                              double d);

}  // namespace pellum::alt
