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

}  // namespace pellum::alt
