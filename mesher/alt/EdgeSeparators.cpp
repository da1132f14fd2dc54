#include "alt/EdgeSeparators.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "alt/ValueLists.h"

namespace pellum::alt {

namespace {

template <class Record>
Record* makeRecord(const char* message) {
  auto* r = new (std::nothrow) Record{};
  if (r == nullptr) std::fputs(message, stdout);
  return r;
}

}  // namespace

Separator* creat_separator(int mateBefore, int mateAfter, int number, SamplePoint* before,
                           SamplePoint* after) {
  Separator* s = makeRecord<Separator>("creat_separator: out of memory\n");
  if (s != nullptr) *s = Separator{mateBefore, mateAfter, number, before, after, nullptr};
  return s;
}

EdgeSeparator* creat_edge_separator(int mateBefore, int mateAfter, int walkPoint, int cutPoint,
                                    PointData* newPoint) {
  EdgeSeparator* s = makeRecord<EdgeSeparator>("creat_edge_separator: out of memory\n");
  if (s != nullptr) *s = EdgeSeparator{mateBefore, mateAfter, walkPoint, 0, cutPoint, newPoint, nullptr};
  return s;
}

RefinedPoint* creat_refined_sample_point(const float* xyz, float dist) {
  RefinedPoint* r = makeRecord<RefinedPoint>("creat_sample_point: no enough menory\n");
  if (r == nullptr) return nullptr;
  std::copy(xyz, xyz + 3, r->xyz);
  r->dist = dist;
  return r;
}

void free_separator_list(SeparatorList& list) {
  free_value_list(list.first);
  list.count = 0;
}

void free_refined_sublist(RefinedList& list) {
  free_value_list(list.first);
  list.count = 0;
}

}  // namespace pellum::alt
